/*
 * Lays out blocks of item lines as fixed-width text pages for the order printer. PaginasTexto
 * fills one page at a time, opening it with InicioCabecalho and the block's own lines, and ends
 * the last page with the closing lines the caller got from one of the FechamentoTotal functions.
 * Columns line up only through the padding of Esq and Dir, so a width changed in an item line must
 * also change in the column title that the caller passes.
 */
#include "shipping/atendimento/textosatendimento.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_textos.h"

namespace nvx::shipping::atendimento {

// A value longer than its column pushes the rest of the line to the right instead of losing
// characters.
QString Esq(const QString& texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), false);
}

QString Dir(const QString& texto, int largura)
{
    return texto.rightJustified(largura, QLatin1Char(' '), false);
}

namespace {

// A negative width gives an empty rule.
QString regua(QChar c, int largura)
{
    return QString(std::max(0, largura), c);
}

QString totalEm5(int total)
{
    return Dir(Bib::FormataNumero("####0", total), 5);
}

} // namespace

// The date and "Pag: 001" take 8 columns each, so the company is centred in the remaining L - 16:
// at 80 columns, 8 + 64 + 8.
QStringList InicioCabecalho(const CabecalhoTexto& cab, int pagina, const QString& titulo)
{
    const int l = cab.largura;
    return {QStringLiteral("</zera><c>"),
            cab.data.toString(QStringLiteral("dd/MM/yy")) +
                Bib::Centraliza(cab.empresa.trimmed(), quint8(std::max(0, l - 16)), QLatin1Char(' ')) +
                QStringLiteral("Pag: ") + QString::number(pagina).rightJustified(3, QLatin1Char('0')),
            regua(QLatin1Char('='), l), Bib::Centraliza(titulo, quint8(l), QLatin1Char(' '))};
}

QList<PaginaTexto> PaginasTexto(const CabecalhoTexto& cab, const ListaTexto& lista, const QList<BlocoTexto>& blocos,
                                const QStringList& fechamento)
{
    const int l = cab.largura;
    QList<PaginaTexto> paginas;
    QStringList atual;
    int pagina = 0;
    // Starts a page and advances the page number, so it must run exactly once for each page.
    const auto cabecalho = [&](const BlocoTexto& b) {
        atual << InicioCabecalho(cab, ++pagina, lista.titulo) << b.parte << regua(QLatin1Char('-'), l)
              << Esq(lista.colunas, lista.larguraColunas) + lista.sufixoColunas << regua(QLatin1Char('-'), l);
    };
    const auto fecha = [&](bool continua) {
        paginas.append({atual, continua});
        atual.clear();
    };
    for (int i = 0; i < blocos.size(); ++i) {
        const BlocoTexto& b = blocos[i];
        // With paginaPorBloco off, a later block goes on under the header already on the page.
        if (atual.isEmpty())
            cabecalho(b);
        for (int j = 0; j < b.itens.size(); ++j) {
            atual << b.itens[j];
            // Tested after the item is added, so each page takes at least one item even if the
            // header alone reaches the limit. With 10 header lines and a limit of 28, item 18
            // fills the page and only a 19th opens another; the block's total may pass the limit.
            if (atual.size() >= lista.limite && j + 1 < b.itens.size()) {
                fecha(lista.notaContinua);
                cabecalho(b);
            }
        }
        if (!b.rotuloTotal.isEmpty())
            atual << regua(QLatin1Char('-'), l) << Esq(b.rotuloTotal, l - 5) + totalEm5(b.total)
                  << regua(QLatin1Char('-'), l);
        // The last block's page stays open so that the closing lines land on it.
        if (lista.paginaPorBloco && i + 1 < blocos.size())
            fecha(false);
    }
    if (atual.isEmpty() && !fechamento.isEmpty() && !blocos.isEmpty())
        cabecalho(blocos.last());
    // With no blocks, the closing lines make a page of their own without a header; with no closing
    // lines either, the result is empty.
    atual << fechamento;
    if (!atual.isEmpty())
        fecha(false);
    return paginas;
}

QStringList FechamentoTotal(int largura, int total, QChar regraFinal)
{
    return {QString(), regua(QLatin1Char('='), largura),
            Esq(QStringLiteral("Total de Itens:"), largura - 5) + totalEm5(total), regua(regraFinal, largura)};
}

QStringList FechamentoTotalEditora(int largura, int total)
{
    return {QString(), regua(QLatin1Char('='), largura), QStringLiteral("Total de Itens:"),
            Dir(Bib::FormataNumero("###0", total), 4), regua(QLatin1Char('='), largura)};
}

QString LinhaItemFila(const LinhaFila& l, int largura)
{
    // The title is the one column that is cut: at 80 columns it keeps 80 - 44 = 36 characters.
    const int t = std::max(0, largura - 44);
    return Esq(l.shortn, 8) + Esq(QString::number(l.nped), 8) + Esq(l.dtped.toString(QStringLiteral("dd/MM/yy")), 9) +
           Esq(l.nbook, 7) + Esq(l.isbn, 14) + Esq(l.title.left(t), t) + Dir(QString::number(l.qtde), 5);
}

} // namespace nvx::shipping::atendimento
