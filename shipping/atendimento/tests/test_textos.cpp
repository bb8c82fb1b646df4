#include "shipping/atendimento/textosatendimento.h"

#include "platform/testing/printto.h"
#include <gtest/gtest.h>

namespace nvx::shipping::atendimento {
namespace {

CabecalhoTexto cabecalho()
{
    CabecalhoTexto c;
    c.data = QDate(2026, 12, 19);
    c.empresa = QStringLiteral("  LIVRARIA NORVANE ");
    c.largura = 80;
    return c;
}

ListaTexto lista()
{
    ListaTexto l;
    l.titulo = QStringLiteral("Itens a Separar");
    l.colunas = QStringLiteral("Editora Pedido  DtPedido Codigo ISBN           Descricao");
    l.larguraColunas = 75;
    l.sufixoColunas = QStringLiteral(" Qtde");
    l.limite = 28;
    return l;
}

BlocoTexto bloco(const QString& nome, int itens)
{
    BlocoTexto b;
    b.parte = {QStringLiteral("Nome: ") + nome, QStringLiteral("End : RUA"), QStringLiteral("      SANTOS")};
    b.rotuloTotal = QStringLiteral("Total do cliente");
    for (int i = 0; i < itens; ++i)
        b.itens << QStringLiteral("item %1 %2").arg(nome).arg(i);
    b.total = itens;
    return b;
}

// The header's eight parts, the item line's fixed widths, and the totals' widths.
TEST(TextosAtendimento, HeaderItemLineAndTotalsKeepTheirWidths)
{
    const QList<PaginaTexto> p = PaginasTexto(cabecalho(), lista(), {bloco(QStringLiteral("ANA"), 2)},
                                              FechamentoTotal(80, 12345));
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0].linhas;
    EXPECT_EQ(l[0], QStringLiteral("</zera><c>"));
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("19/12/26"))) << l[1].toStdString();
    EXPECT_TRUE(l[1].endsWith(QStringLiteral("Pag: 001")));
    EXPECT_EQ(l[1].size(), 8 + 64 + 8);
    EXPECT_EQ(l[1].indexOf(QStringLiteral("LIVRARIA NORVANE")), 8 + 24);
    EXPECT_EQ(l[2], QString(80, QLatin1Char('=')));
    EXPECT_EQ(l[3].trimmed(), QStringLiteral("Itens a Separar"));
    EXPECT_EQ(l[4], QStringLiteral("Nome: ANA"));
    EXPECT_EQ(l[7], QString(80, QLatin1Char('-')));
    EXPECT_EQ(l[8], QStringLiteral("Editora Pedido  DtPedido Codigo ISBN           Descricao").leftJustified(75) +
                        QStringLiteral(" Qtde"));
    EXPECT_EQ(l[13], QStringLiteral("Total do cliente").leftJustified(75) + QStringLiteral("    2"));
    EXPECT_EQ(l.mid(15), (QStringList{QString(), QString(80, QLatin1Char('=')),
                                      QStringLiteral("Total de Itens:").leftJustified(75) + QStringLiteral("12345"),
                                      QString(80, QLatin1Char('-'))}));
    EXPECT_EQ(FechamentoTotalEditora(80, 7).mid(2, 2), (QStringList{QStringLiteral("Total de Itens:"),
                                                                   QStringLiteral("   7")}));

    LinhaFila f;
    f.shortn = QStringLiteral("AURORA");
    f.nped = 123;
    f.dtped = QDate(2026, 12, 1);
    f.nbook = QStringLiteral("L00001");
    f.isbn = QStringLiteral("9788500000011");
    f.title = QString(50, QLatin1Char('T'));
    f.qtde = 4;
    EXPECT_EQ(LinhaItemFila(f, 80), QStringLiteral("AURORA  123     01/12/26 L00001 9788500000011 ") +
                                        QString(36, QLatin1Char('T')) + QStringLiteral("    4"));
    f.shortn = QStringLiteral("EDITORA1"); // 8 wide and longer values are not cut
    f.nbook = QStringLiteral("L000011");
    EXPECT_TRUE(LinhaItemFila(f, 80).startsWith(QStringLiteral("EDITORA1123     01/12/26 L000011")));
}

// A block reaching the limit with its own lines to come continues on a new page with
// the note and the header again; each block its own page; the grand total after the
// last block on its page; a block ending at the limit does not continue.
TEST(TextosAtendimento, BlocksBreakOnlyWithinThemselves)
{
    // 10 header lines + 18 items = 28: the 19th item starts a new page.
    const QList<PaginaTexto> p = PaginasTexto(cabecalho(), lista(),
                                              {bloco(QStringLiteral("ANA"), 25), bloco(QStringLiteral("BETO"), 18)},
                                              FechamentoTotal(80, 43));
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(p[0].continua);
    EXPECT_EQ(p[0].linhas.size(), 28);
    EXPECT_EQ(p[0].linhas.last(), QStringLiteral("item ANA 17"));
    EXPECT_EQ(p[1].linhas[4], QStringLiteral("Nome: ANA"));
    EXPECT_TRUE(p[1].linhas[1].endsWith(QStringLiteral("Pag: 002")));
    EXPECT_EQ(p[1].linhas[10], QStringLiteral("item ANA 18"));
    EXPECT_FALSE(p[1].continua);
    EXPECT_TRUE(p[1].linhas.contains(QStringLiteral("Total do cliente").leftJustified(75) + QStringLiteral("   25")));
    EXPECT_FALSE(p[1].linhas.contains(QStringLiteral("Total de Itens:").leftJustified(75) + QStringLiteral("   43")));
    // BETO: 18 items fill exactly 28 lines, then its total and the grand total follow.
    EXPECT_FALSE(p[2].continua);
    EXPECT_EQ(p[2].linhas[4], QStringLiteral("Nome: BETO"));
    EXPECT_EQ(p[2].linhas.size(), 28 + 3 + 4);
    EXPECT_EQ(p[2].linhas[p[2].linhas.size() - 2],
              QStringLiteral("Total de Itens:").leftJustified(75) + QStringLiteral("   43"));
}

} // namespace
} // namespace nvx::shipping::atendimento
