/*
 * Holds the shared layout arithmetic and the shared way of opening a query for the receipt lists.
 * The callers size their name column first, then build header and rows with that same width. The
 * data routines work on the data module's connection and company row.
 */
#include "cash/listacupom.h"
#include "core/bib/bib_textos.h"
#include "cash/cupomcaixa.h"
#include "core/impressao/visualizadortexto.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

#include <algorithm>

namespace nvx::cash {

namespace {

quint8 larg(int n)
{
    // Limits before narrowing: 256 cast directly to quint8 would become 0.
    return quint8(std::clamp(n, 0, 255));
}

} // namespace

int LarguraColuna(int normal, int largura)
{
    // At 48 columns a width of 21 becomes 5; at 80 the inner max keeps it at 21.
    return std::max(0, normal - std::max(0, 64 - largura));
}

QStringList CabecalhoLista(int largura, const QString& empresa, const QString& titulo, const QString& subtitulo,
                           const QString& colunas)
{
    const QString traco(largura, QLatin1Char('-'));
    QStringList l = CabecalhoCupom(largura, empresa);
    l << Bib::Centraliza(titulo, larg(largura), QLatin1Char(' '));
    if (!subtitulo.isEmpty())
        l << Bib::Centraliza(subtitulo, larg(largura), QLatin1Char(' '));
    l << traco << colunas << traco;
    return l;
}

QString LinhaDosLados(const QString& esquerda, const QString& direita, int largura)
{
    // Texts too long for the line are not cut, so the result may then exceed `largura`.
    const int brancos = std::max(1, int(largura - esquerda.size() - direita.size()));
    return esquerda + QString(brancos, QLatin1Char(' ')) + direita;
}

QString Coluna(const QString& texto, int largura)
{
    return texto.left(largura).leftJustified(largura, QLatin1Char(' '));
}

QString DocumentoLinha(db::DataSet& linha)
{
    // The order of the names is the priority: NF 0 with NPED 120 gives "120".
    for (const char* campo : {"NF", "NPED"})
        if (linha[QString::fromLatin1(campo)].asInteger() > 0)
            return linha[QString::fromLatin1(campo)].asString().trimmed();
    return linha[QStringLiteral("NORC")].asString().trimmed();
}

void AbreConsulta(db::Query& q, const QStringList& linhas, const QVariantMap& parametros)
{
    // Closed first, since the query may still be open from an earlier selection.
    q.close();
    q.setConnection(&core::DM->connection());
    q.setSql(linhas.join(QLatin1Char(' ')));
    for (auto i = parametros.cbegin(); i != parametros.cend(); ++i)
        q.setParam(i.key(), i.value());
    q.open();
}

QString NomeEmpresa()
{
    using nvx::core::DM;
    if (!DM || !DM->Empr.active() || DM->Empr.isEmpty())
        return QString();
    return DM->Empr[QStringLiteral("NOME")].asString();
}

void SaidaCupom(Bib::VisualizadorTexto& v, const QString& tipo)
{
    if (tipo == QLatin1String("Vis"))
        v.MostraCupom();
    else
        v.ImprimeCupom();
}

} // namespace nvx::cash
