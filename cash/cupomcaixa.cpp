/*
 * Lays out cash reports as lists of fixed-width text lines. TextoFCaixa builds the cash closing
 * from the sections of a MovimentoCaixa plus totals already formatted by the caller, and
 * TextoResumo a list of daily values. A section is printed by walking its data set from the first
 * row and breaking on NOME, so rows of one name must be adjacent. The walk leaves the data sets'
 * cursors at the end.
 */
#include "cash/cupomcaixa.h"
#include "cash/fechamentocaixa.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_textos.h"

namespace nvx::cash {

namespace {

// Widths come from subtractions and can turn negative when a text exceeds the line. Without the
// bound, converting to quint8 would wrap -3 to 253 columns of padding.
quint8 larg(int n)
{
    return quint8(qBound(0, n, 255));
}

QString direita(const QString& t, int n)
{
    return Bib::AlinhaDireita(t, larg(n), QLatin1Char(' '));
}

QString esquerda(const QString& t, int n)
{
    return Bib::AlinhaEsquerda(t, larg(n), QLatin1Char(' '));
}

QString centro(const QString& t, int n)
{
    return Bib::Centraliza(t, larg(n), QLatin1Char(' '));
}

// Chooses the columns: Financeiro prints a due date, Credito leaves it out, and SangriaSuprimento
// takes OBS and VALOR in place of the order columns and VLPGTO.
enum class Tipo { Financeiro, Credito, SangriaSuprimento };

// A section to print. The data set is borrowed from the MovimentoCaixa and must outlive it.
struct SecaoCupom {
    db::DataSet* ds;
    const char* titulo;
    const char* total;
    Tipo tipo;
};

// The column header of a section, with the padding after "Descricao" narrowed to W.
QString cabecalhoColunas(Tipo tipo, int w)
{
    // The layouts are designed for 64 columns and the description gap absorbs the difference. At
    // 48, `menos` is 16 and the short header is 13+30+5=48. The gap stops at 1, so a narrower
    // width gives a header longer than the line.
    const int menos = 64 - w;
    if (tipo == Tipo::SangriaSuprimento)
        return QStringLiteral("Cx  Descricao") + QString(qMax(1, 46 - menos), QLatin1Char(' ')) + QStringLiteral("Valor");
    return QStringLiteral("Cx  Pedido  NF     Descricao") + QString(qMax(1, 17 - menos), QLatin1Char(' ')) +
           QStringLiteral("DtVencto      Valor");
}

QString campo(db::DataSet& ds, const char* nome)
{
    return ds[QLatin1String(nome)].asString().trimmed();
}

QString linhaDetalhe(db::DataSet& ds, Tipo tipo, int w)
{
    const int menos = 64 - w;
    const QString caixa = esquerda(campo(ds, "CAIXA"), 3) + QLatin1Char(' ');
    if (tipo == Tipo::SangriaSuprimento) {
        // Register 4, text 49, space 1 and amount 10 make 64 columns. At 48 the text shrinks to
        // 33.
        const int n = qMax(1, 49 - menos);
        return caixa + esquerda(campo(ds, "OBS").left(n), n) + QLatin1Char(' ') +
               direita(Valor(ds[QStringLiteral("VALOR")].asFloat()), 10);
    }
    // The fixed columns take 39 of the 64 when the date is printed, leaving 25 for the
    // description, or 9 at a width of 48. It is cut before padding so a long text does not push
    // the amount to the right.
    const int n = qMax(1, 25 - menos);
    QString l = caixa + esquerda(campo(ds, "NPED"), 7) + QLatin1Char(' ') + esquerda(campo(ds, "NF"), 6) +
                QLatin1Char(' ') + esquerda(campo(ds, "DESCRICAO").left(n), n) + QLatin1Char(' ');
    if (tipo == Tipo::Financeiro)
        l += ds[QStringLiteral("DTVENCTO")].asDate().toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ');
    return l + direita(Valor(ds[QStringLiteral("VLPGTO")].asFloat()), 10);
}

// Without `detalhado` the same walk prints one line per name in place of the detail rows and their
// subtotal. Sums are kept in Currency and become double just for formatting.
void secao(QStringList& c, const SecaoCupom& s, int w, bool detalhado)
{
    db::DataSet& ds = *s.ds;
    const QString traco(w, QLatin1Char('-'));
    c << QString() << QLatin1String(s.titulo) << traco;
    if (detalhado)
        c << cabecalhoColunas(s.tipo, w);
    const QString coluna = s.tipo == Tipo::SangriaSuprimento ? QStringLiteral("VALOR") : QStringLiteral("VLPGTO");
    Currency total;
    ds.first();
    while (!ds.eof()) {
        const QString nome = campo(ds, "NOME");
        if (detalhado)
            c << traco;
        Currency soma;
        // This loop is what advances the data set; the outer one relies on it. Its first pass is
        // certain to match, as `nome` was read from the same row. A name that returns after
        // another one gets a second subtotal, though the section total stays right.
        while (!ds.eof() && campo(ds, "NOME") == nome) {
            if (detalhado)
                c << linhaDetalhe(ds, s.tipo, w);
            soma += ds[coluna].asCurrency();
            ds.next();
        }
        total += soma;
        // The 9 is the length of "Total em ". For a name of 8 letters at width 48 the amount is
        // aligned in 31 columns and the line ends at 48.
        if (detalhado)
            c << QStringLiteral("Total em ") + nome + direita(Valor(soma.toDouble()), w - 9 - int(nome.size()));
        else
            c << nome + direita(Valor(soma.toDouble()), w - int(nome.size()));
    }
    const QString legenda = QLatin1String(s.total);
    c << traco << legenda + direita(Valor(total.toDouble()), w - int(legenda.size())) << QString(w, QLatin1Char('='));
}

} // namespace

QString Valor(double valor)
{
    return Bib::FormataNumero("###,##0.00", valor);
}

QStringList CabecalhoCupom(int w, const QString& empresa)
{
    const QString igual(w, QLatin1Char('='));
    // The name is cut to the width before centring, so a long one cannot overrun the line.
    return {QString(), igual, centro(Bib::RetiraAcentos(empresa).left(w), w), igual};
}

// With `mapa` the sections are skipped and just the heading and totals line remain.
QStringList TextoFCaixa(MovimentoCaixa& m, int w, bool detalhado, bool mapa, const QString& empresa,
                        const TextosFCaixa& t)
{
    QStringList c = CabecalhoCupom(w, empresa);
    c << centro(t.titulo, w) << centro(t.detalhes, w);
    if (!mapa) {
        const SecaoCupom secoes[] = {
            {&m.QryRecebimentos, "VENDA VISTA/RECEBIMENTOS", "Total Vendas a Vista/Recebimentos:", Tipo::Financeiro},
            {&m.QryVendasPrazo, "VENDAS A PRAZO", "Total Vendas a Prazo:", Tipo::Financeiro},
            {&m.QrySuprimentos, "SUPRIMENTOS", "Total Suprimentos:", Tipo::SangriaSuprimento},
            {&m.QrySangrias, "SANGRIAS", "Total Sangrias:", Tipo::SangriaSuprimento},
            {&m.QryCredCliente, "CREDITO CLIENTE", "Total Credito Cliente:", Tipo::Credito},
        };
        // A section whose data set is closed or empty is left out whole, title and zero total
        // included.
        for (const SecaoCupom& s : secoes)
            if (s.ds->active() && !s.ds->isEmpty())
                secao(c, s, w, detalhado);
    }
    QString esq;
    if (!t.titTotal.isEmpty() || !t.vlTotal.isEmpty())
        esq = t.titTotal + QLatin1Char(' ') + t.vlTotal;
    QString dir;
    if (!t.titEntradas.isEmpty() || !t.vlEntradas.isEmpty())
        dir = t.titEntradas + QLatin1Char(' ') + t.vlEntradas;
    // The entries text is aligned in what the left text leaves: 20 characters on the left at width
    // 48 leave 28. With both texts empty a blank line is still added.
    c << (dir.isEmpty() ? esq : esq + direita(dir, w - int(esq.size())));
    c << QString(w, QLatin1Char('='));
    return c;
}

QStringList TextoResumo(db::DataSet& r, const QString& empresa, const QString& titulo)
{
    // The column widths below depend on this value: a date of 8 plus 40, and "Total: " with 7 plus
    // 41, both make 48.
    const int w = 48;
    const QString traco(w, QLatin1Char('-'));
    QStringList c = CabecalhoCupom(w, empresa);
    c << titulo << traco << QStringLiteral("Data                 Vendas a Vista/Recebimentos") << traco;
    Currency total;
    for (r.first(); !r.eof(); r.next()) {
        const Currency v = r[QStringLiteral("VALOR")].asCurrency();
        c << r[QStringLiteral("DTLCTO")].asDate().toString(QStringLiteral("dd/MM/yy")) + direita(Valor(v.toDouble()), 40);
        total += v;
    }
    c << traco << QStringLiteral("Total: ") + direita(Valor(total.toDouble()), 41) << QString(w, QLatin1Char('='));
    return c;
}

} // namespace nvx::cash
