/*
 * Holds the state shared by one run: records go to the output and are counted by type, product
 * codes are collected, and progress is reported through the export's state.
 */
#include "fiscal_export/sintegra/execucaosintegra.h"
#include "fiscal_export/screen/estadoexportacao.h"

namespace nvx::fiscal_export::sintegra {

void ExecucaoSintegra::grava(const QString& tipo90, const QString& linha)
{
    saida.escreve(linha);
    ++contagem[tipo90];
}

void ExecucaoSintegra::incluiProduto(const QString& codigo)
{
    // Codes that differ only in case, outer spaces or text after the 14th character become one
    // entry.
    produtos.insert(codigo.trimmed().toUpper().left(14));
}

void ExecucaoSintegra::etapa(const QString& texto, int maximo)
{
    texto_ = texto;
    processados_ = 0;
    maximo_ = maximo;
    e.informa(texto_, 0, 0, maximo_);
}

void ExecucaoSintegra::avanca()
{
    ++processados_;
    e.informa(texto_, processados_, processados_, maximo_);
}

void ExecucaoSintegra::limpaProgresso()
{
    e.informa(QString(), 0, 0, 0);
}

QString ExecucaoSintegra::filtroFilial(const QString& coluna, QVariantList& valores) const
{
    if (e.filial.isEmpty())
        return QString();
    // Bound here, so the returned text must come after the conditions already bound.
    valores << e.filial;
    return QStringLiteral(" AND ") + coluna + QStringLiteral(" = ?");
}

} // namespace nvx::fiscal_export::sintegra
