/*
 * Builds small picking lists in memory and compares the composed text pages line by line, so a
 * change of a column width, a header line or the break rule shows up here. Rows come from one
 * helper and the header from another, and both go to PaginasApanhaCliente or PaginasApanhaOnda.
 * The expectations index fixed positions in a page, so adding or removing a header line shifts the
 * numbers used in the first two tests.
 */
#include "shipping/separacao/textoapanha.h"

#include <gtest/gtest.h>

namespace nvx::shipping::separacao {
namespace {

// The customer name is derived from the code, so C00001 gives "CLIENTE C00001". The publisher name
// stays the same whatever code is passed, which is why the E00002 heading below also reads EDITORA
// AURORA.
LinhaApanha linha(const char* cliforn, const char* nbook, int qtde, const char* publisher = "E00001")
{
    LinhaApanha l;
    l.cliforn = QString::fromLatin1(cliforn);
    l.nomecli = QStringLiteral("CLIENTE ") + l.cliforn;
    l.shortn = QStringLiteral("AURORA");
    l.nbook = QString::fromLatin1(nbook);
    l.isbn = QStringLiteral("9788500000011");
    l.title = QStringLiteral("DOM CASMURRO - 3 ed");
    l.publisher = QString::fromLatin1(publisher);
    l.nomeff = QStringLiteral("EDITORA AURORA");
    l.nped = 1234;
    l.qtde = qtde;
    l.dtped = QDate(2026, 12, 1);
    return l;
}

CabecalhoTexto cabecalho()
{
    // The blanks around the company name are deliberate: the centred header line matches only if
    // they are trimmed first.
    return {QDate(2026, 12, 18), QStringLiteral(" LIVRARIA NORVANE "), QStringLiteral("18/12/2026 07:00:00"), 96};
}

TEST(TextoApanha, ThePerCustomerListGivesEachCustomerItsPagesAndBreaksAfterTwentyEightLines)
{
    QList<LinhaApanha> linhas;
    for (int i = 0; i < 19; ++i)
        linhas << linha("C00001", "L00001", 2);
    linhas << linha("C00002", "L00002", 3);
    const QList<PaginaTexto> p = PaginasApanhaCliente(linhas, cabecalho());
    ASSERT_EQ(p.size(), 3);

    // Ten header lines and eighteen items fill the first page; the customer goes on.
    EXPECT_TRUE(p[0].continua);
    ASSERT_EQ(p[0].linhas.size(), 28);
    EXPECT_EQ(p[0].linhas[0], QStringLiteral("</zera><c>"));
    // The widths add up to 96: 10 for the date and two blanks, 78 for the centred name, 8 for the
    // page number. The 16-letter name leaves 62 blanks, 31 on each side.
    EXPECT_EQ(p[0].linhas[1], QStringLiteral("18/12/26  ") + QString(31, QLatin1Char(' ')) +
                                  QStringLiteral("LIVRARIA NORVANE") + QString(31, QLatin1Char(' ')) +
                                  QStringLiteral("  Pag: 1"));
    EXPECT_EQ(p[0].linhas[6], QStringLiteral("Nome: C00001 - CLIENTE C00001"));
    EXPECT_EQ(p[0].linhas[8], QStringLiteral("Editora Pedido  DtPedido Codigo ISBN          Descricao").leftJustified(92) +
                                  QStringLiteral("Qtde"));
    EXPECT_EQ(p[0].linhas[10], QStringLiteral("AURORA  1234    01/12/26 L00001 9788500000011 ") +
                                   QStringLiteral("DOM CASMURRO - 3 ed").leftJustified(45) + QStringLiteral("    2"));

    // The continuation: a new header, the last item, the customer's total; a short
    // page, printed before the next customer's header.
    EXPECT_FALSE(p[1].continua);
    EXPECT_TRUE(p[1].linhas[1].endsWith(QStringLiteral("Pag: 2")));
    ASSERT_EQ(p[1].linhas.size(), 10 + 1 + 3);
    // Index 12 follows ten header lines, the nineteenth item and a rule. The total covers both
    // pages of the customer: 19 rows of 2 make 38.
    EXPECT_EQ(p[1].linhas[12], QStringLiteral("Total do cliente").leftJustified(91) + QStringLiteral("   38"));

    EXPECT_EQ(p[2].linhas[6], QStringLiteral("Nome: C00002 - CLIENTE C00002"));
    EXPECT_EQ(p[2].linhas.mid(p[2].linhas.size() - 4),
              (QStringList{QString(), QString(96, QLatin1Char('-')),
                           QStringLiteral("Total de Itens:").leftJustified(91) + QStringLiteral("   41"),
                           QString(96, QLatin1Char('-'))}));
    EXPECT_FALSE(p[2].continua);
}

TEST(TextoApanha, TheWaveListSumsAProductsRowsPerPublisherAndBreaksAfterSixtyLines)
{
    // The first two rows share product and publisher but not customer, so they must merge into one
    // line of 2 + 3 = 5. The list total is 5 + 1 + 4 = 10.
    QList<LinhaApanha> linhas{linha("C00001", "L00001", 2), linha("C00002", "L00001", 3),
                              linha("C00001", "L00002", 1), linha("C00001", "L00003", 4, "E00002")};
    QList<PaginaTexto> p = PaginasApanhaOnda(linhas, cabecalho());
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0].linhas;
    EXPECT_EQ(l[1], QStringLiteral("18/12/26  ") + QString(30, QLatin1Char(' ')) + QStringLiteral("LIVRARIA NORVANE") +
                        QString(30, QLatin1Char(' ')) + QStringLiteral("    Pag: 1"));
    EXPECT_EQ(l[9], QStringLiteral("Nome: E00001 - EDITORA AURORA"));
    EXPECT_EQ(l[10], QStringLiteral("L00001 9788500000011 ") + QStringLiteral("DOM CASMURRO - 3 ed").leftJustified(70) +
                         QStringLiteral("    5"));
    EXPECT_EQ(l[12], QString(96, QLatin1Char('-')));
    EXPECT_EQ(l[13], QStringLiteral("Nome: E00002 - EDITORA AURORA"));
    EXPECT_EQ(l[l.size() - 2], QStringLiteral("Total de Itens:").leftJustified(89) + QStringLiteral("    10"));

    // Sixty lines: nine of header, then the page breaks with rows left.
    QList<LinhaApanha> muitas;
    // Each row gets its own six-digit code, so no two rows merge. Nine header lines, one publisher
    // line and 50 items fill page one, leaving ten items for page two.
    for (int i = 0; i < 60; ++i)
        muitas << linha("C00001", QString::number(100000 + i).toLatin1().constData(), 1);
    p = PaginasApanhaOnda(muitas, cabecalho());
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].continua);
    EXPECT_EQ(p[0].linhas.size(), 60);
    EXPECT_TRUE(p[1].linhas[1].endsWith(QStringLiteral("Pag: 2")));
}

TEST(TextoApanha, AnEmptyListPrintsNothing)
{
    EXPECT_TRUE(PaginasApanhaCliente({}, cabecalho()).isEmpty());
    EXPECT_TRUE(PaginasApanhaOnda({}, cabecalho()).isEmpty());
}

} // namespace
} // namespace nvx::shipping::separacao
