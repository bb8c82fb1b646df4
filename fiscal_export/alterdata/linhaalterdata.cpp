#include "fiscal_export/alterdata/linhaalterdata.h"
#include "fiscal_export/alterdata/notascontabeis.h"

namespace nvx::fiscal_export::alterdata {

LinhaAlterdata::LinhaAlterdata(const QString& tipo, const QString& onde) : tipo_(tipo), onde_(onde)
{
    linha_.reserve(1100);
    linha_ = tipo;
}

LinhaAlterdata& LinhaAlterdata::texto(const QString& valor, int largura)
{
    linha_ += valor.left(largura).leftJustified(largura, QLatin1Char(' '));
    return *this;
}

LinhaAlterdata& LinhaAlterdata::esquerda(const QString& valor, int largura, const QString& campo)
{
    if (valor.size() > largura)
        recusa(QStringLiteral("valor longo demais"), campo, posicao());
    linha_ += valor.leftJustified(largura, QLatin1Char(' '));
    return *this;
}

LinhaAlterdata& LinhaAlterdata::zeros(const QString& valor, int largura, const QString& campo)
{
    if (valor.size() > largura)
        recusa(QStringLiteral("valor longo demais"), campo, posicao());
    linha_ += valor.rightJustified(largura, QLatin1Char('0'));
    return *this;
}

LinhaAlterdata& LinhaAlterdata::numero(qint64 valor, int largura, const QString& campo)
{
    if (valor < 0)
        recusa(QStringLiteral("valor negativo"), campo, posicao());
    return zeros(QString::number(valor), largura, campo);
}

LinhaAlterdata& LinhaAlterdata::taxa(double aliquota, int largura, const QString& campo)
{
    return numero(centavosDe(Currency::fromDouble(aliquota)), largura, campo);
}

LinhaAlterdata& LinhaAlterdata::data(const QDate& d)
{
    linha_ += d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString(6, QLatin1Char(' '));
    return *this;
}

LinhaAlterdata& LinhaAlterdata::fixo(const QString& valor)
{
    linha_ += valor;
    return *this;
}

const QString& LinhaAlterdata::fecha(int tamanho) const
{
    if (linha_.size() != tamanho)
        recusa(QStringLiteral("registro com %1 caracteres (o leiaute tem %2)").arg(linha_.size()).arg(tamanho),
               QString(), 0);
    return linha_;
}

void LinhaAlterdata::recusa(const QString& motivo, const QString& campo, int posicao) const
{
    QString m = QStringLiteral("ALTERDATA: ") + onde_ + QStringLiteral(" — ") + motivo;
    if (!campo.isEmpty())
        m += QStringLiteral(" no campo %1 (%2, posição %3)").arg(campo, tipo_).arg(posicao);
    else
        m += QStringLiteral(" (%1)").arg(tipo_);
    throw RecusaAlterdata(m + QLatin1Char('.'));
}

qint64 LinhaAlterdata::centavosDe(Currency v)
{
    return contabil::centavos(v);
}

} // namespace nvx::fiscal_export::alterdata
