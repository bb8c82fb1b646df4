/*
 * Composes picking lists as fixed-width text lines grouped into pages. Both public functions walk
 * the rows once with a shared index, write into Paginas::atual and close a page when it is full or
 * its group ends. Groups are runs of equal neighbouring keys, so the rows must arrive sorted; a
 * key that comes back later starts a new group. Each header raises the page number, which runs on
 * through the whole list.
 */
#include "shipping/separacao/textoapanha.h"
#include "core/bib/bib_textos.h"

namespace nvx::shipping::separacao {

namespace {

QString esq(const QString& t, int n)
{
    // The text is cut before padding, so a long title cannot push the quantity out of its column.
    // The cast to quint8 limits widths to 255.
    return Bib::AlinhaEsquerda(t.left(n), static_cast<quint8>(n), QLatin1Char(' '));
}

QString dir(const QString& t, int n)
{
    // Unlike esq, nothing is cut here before the call, so callers choose a width that holds the
    // number.
    return Bib::AlinhaDireita(t, static_cast<quint8>(n), QLatin1Char(' '));
}

QString linha(QChar c, int n)
{
    return Bib::Replica(c, static_cast<quint8>(n));
}

// Collects the lines of the page being composed and closes pages.
class Paginas {
public:
    explicit Paginas(int limite) : limite_(limite) {}
    QStringList atual;
    QList<PaginaTexto> prontas;
    int numero = 0;

    // Moves the current lines into the finished pages and starts an empty one. The page number is
    // left alone, so a header has to be written after each close that is followed by more lines.
    void fecha(bool continua)
    {
        prontas.append({atual, continua});
        atual.clear();
    }
    bool cheia() const { return atual.size() >= limite_; }

private:
    int limite_;
};

QString dataCurta(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yy"));
}

} // namespace

QList<PaginaTexto> PaginasApanhaCliente(const QList<LinhaApanha>& linhas, const CabecalhoTexto& cab)
{
    // Must exceed 51, since the title column gets what the fixed columns leave, and must not
    // exceed 255 because of the quint8 casts.
    const int L = cab.largura;
    Paginas p(28);
    auto cabecalho = [&](const LinhaApanha& l) {
        ++p.numero;
        p.atual << QStringLiteral("</zera><c>")
                << dataCurta(cab.data) + QStringLiteral("  ") +
                       Bib::Centraliza(cab.empresa.trimmed(), static_cast<quint8>(L - 18), QLatin1Char(' ')) +
                       dir(QStringLiteral("Pag: ") + QString::number(p.numero), 8)
                << linha(QLatin1Char('='), L) << QString()
                << Bib::Centraliza(QStringLiteral("Itens a Separar (Geral): ") + cab.inicio, static_cast<quint8>(L),
                                   QLatin1Char(' '))
                << QString() << QStringLiteral("Nome: ") + l.cliforn + QStringLiteral(" - ") + l.nomecli
                << linha(QLatin1Char('-'), L)
                << esq(QStringLiteral("Editora Pedido  DtPedido Codigo ISBN          Descricao"), L - 4) +
                       QStringLiteral("Qtde")
                << linha(QLatin1Char('-'), L);
    };
    int total = 0;
    for (int i = 0; i < linhas.size();) {
        const QString cliente = linhas[i].cliforn;
        // Closes the previous customer's page, totals included. The first customer has nothing to
        // close, and the last one's page stays open for the list total.
        if (i > 0)
            p.fecha(false);
        cabecalho(linhas[i]);
        int doCliente = 0;
        for (; i < linhas.size() && linhas[i].cliforn == cliente; ++i) {
            const LinhaApanha& l = linhas[i];
            // The fixed columns take 8 + 8 + 9 + 7 + 14 + 5 = 51, so at width 96 the title gets
            // 45.
            p.atual << esq(l.shortn, 8) + esq(QString::number(l.nped), 8) + esq(dataCurta(l.dtped), 9) +
                           esq(l.nbook, 7) + esq(l.isbn, 14) + esq(l.title, L - 51) + dir(QString::number(l.qtde), 5);
            doCliente += l.qtde;
            // Breaks just when the same customer has another row. With exactly 18 rows the page
            // reaches 28 lines and stays open, so the customer's total follows the last item
            // instead of standing alone under a new header.
            if (p.cheia() && i + 1 < linhas.size() && linhas[i + 1].cliforn == cliente) {
                p.fecha(true);
                cabecalho(linhas[i + 1]);
            }
        }
        p.atual << linha(QLatin1Char('-'), L)
                << esq(QStringLiteral("Total do cliente"), L - 5) + dir(QString::number(doCliente), 5)
                << linha(QLatin1Char('-'), L);
        total += doCliente;
    }
    if (linhas.isEmpty())
        return {};
    p.atual << QString() << linha(QLatin1Char('-'), L)
            << esq(QStringLiteral("Total de Itens:"), L - 5) + dir(QString::number(total), 5)
            << linha(QLatin1Char('-'), L);
    p.fecha(false);
    return p.prontas;
}

QList<PaginaTexto> PaginasApanhaOnda(const QList<LinhaApanha>& linhas, const CabecalhoTexto& cab)
{
    // Tested before anything is composed, because the first header below is written
    // unconditionally.
    if (linhas.isEmpty())
        return {};
    const int L = cab.largura;
    Paginas p(60);
    auto cabecalho = [&] {
        ++p.numero;
        p.atual << QStringLiteral("</zera><c>")
                << dataCurta(cab.data) + QStringLiteral("  ") +
                       Bib::Centraliza(cab.empresa.trimmed(), static_cast<quint8>(L - 20), QLatin1Char(' ')) +
                       dir(QStringLiteral("Pag: ") + QString::number(p.numero), 10)
                << linha(QLatin1Char('='), L) << QString()
                << Bib::Centraliza(QStringLiteral("Itens a Separar (Apanha): ") + cab.inicio, static_cast<quint8>(L),
                                   QLatin1Char(' '))
                << QString() << linha(QLatin1Char('-'), L)
                << esq(QStringLiteral("Codigo  ISBN           Descricao"), L - 4) + QStringLiteral("Qtde")
                << linha(QLatin1Char('-'), L);
    };
    cabecalho();
    int total = 0;
    for (int i = 0; i < linhas.size();) {
        const QString editora = linhas[i].publisher;
        p.atual << QStringLiteral("Nome: ") + editora + QStringLiteral(" - ") + linhas[i].nomeff;
        while (i < linhas.size() && linhas[i].publisher == editora) {
            // Stays on the first row of the product while i moves on, so code, ISBN and title come
            // from that row.
            const LinhaApanha& l = linhas[i];
            int soma = 0;
            // Stops at a change of publisher or product. Rows of 2 and 3 for one product give a
            // single line of 5; the same product further down would get a line of its own.
            for (; i < linhas.size() && linhas[i].publisher == editora && linhas[i].nbook == l.nbook; ++i)
                soma += linhas[i].qtde;
            p.atual << esq(l.nbook, 7) + esq(l.isbn, 14) + esq(l.title, L - 26) + dir(QString::number(soma), 5);
            total += soma;
            // By now i points at the next unread row, so a break happens whenever rows remain,
            // even of another publisher. The publisher line is not repeated on the continuation
            // page.
            if (p.cheia() && i < linhas.size()) {
                p.fecha(true);
                cabecalho();
            }
        }
        p.atual << linha(QLatin1Char('-'), L);
    }
    p.atual << QString() << linha(QLatin1Char('-'), L)
            << esq(QStringLiteral("Total de Itens:"), 89) + dir(QString::number(total), 6) << linha(QLatin1Char('-'), L);
    p.fecha(false);
    return p.prontas;
}

} // namespace nvx::shipping::separacao
