/*
 * Runs the publisher and product sales rankings against a small database, through their screens
 * and through the reports built directly from ranking data. Each test starts from the same three
 * sales, so expected quantities, percentages and totals can be worked out by hand. The screen
 * tests queue a script first and then open the dialog by name, and the script drives the fields
 * and reads back the last message. The report tests skip the screen, export a PDF and check its
 * text in order.
 */
#include "cash/filtrovendas/restricaoevento.h"
#include "cash/ranking/ranking.h"
#include "cash/registrocaixa.h"
#include "cash/tfrmcrank.h"
#include "cash/tfrmcranked.h"
#include "cash/tfrmrrank.h"
#include "cash/tfrmrranked.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/testing/sistematest.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/scriptedui.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace nvx::cash;
namespace rt = nvx::report::testing;

// Three publishers' sales of one day in the working branch, one of them at an event.
class TFrmCRankedTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the branch and the inserts below depend on it, and
        // filial_ must be filled before venda uses it.
        SistemaTest::SetUp();
        filial_ = nvx::core::principal().vFilial;
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('ED0001', 'F', 'ATICA'), ('ED0002', 'F', 'BRASILIENSE')"));
        // ED0003 publishes a book but has no cliforn row, so one sale belongs to a publisher
        // without a registered name.
        exec(QStringLiteral("insert into livros (nbook, publisher, title) values ('000001', 'ED0001', 'A'),"
                            " ('000002', 'ED0002', 'B'), ('000003', 'ED0003', 'C')"));
        // Quantities add up to 14 and values to 300 + 50 + 50 = 400, the bases of the totals and
        // percentages expected below.
        venda(1, "000001", 3, 100, "");
        venda(2, "000002", 1, 50, "EV1");
        venda(3, "000003", 10, 5, "");
    }
    // Writes one order as a header in ctr and a single item in movcli, joined by nped, so nped
    // must differ between calls. Each header carries a freight of 1, which makes 3,00 for the
    // three orders.
    void venda(int nped, const char* nbook, int qtde, double preco, const char* cgr)
    {
        // The time of 23:59 puts the sale at the very end of its day, so a period whose end
        // stopped at midnight would miss it.
        exec(QStringLiteral("insert into ctr (nped, op, filial, dtped, cgr, vlfrete) values (?, '2', ?, ?, ?, 1)"),
             {nped, filial_, QDateTime(QDate(2024, 6, 3), QTime(23, 59)), cgr});
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prunit) values (?, ?, ?, ?)"), {nped, nbook, qtde, preco});
    }
    QString filial_;
    QTemporaryDir dir_;
};

TEST_P(TFrmCRankedTest, CriteriosMensagensEEvento)
{
    nvx::testing::ScopedUi ui;
    registraTelas();
    // The script must be queued before abreTela opens the dialog. The cast is unchecked, so the
    // type here has to match the screen name in the preset.
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmCRanked&>(d);
        EXPECT_EQ(f.LblProcesso->text(), RestricaoEvento::rotulo(QStringLiteral("EV1"), QStringLiteral("FEIRA")));
        // Well formed but not a calendar date, so checking the pattern alone would not be enough.
        f.dtInicio->setText(QStringLiteral("31/02/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida"));
        f.dtInicio->setText(QStringLiteral("01/06/2024"));
        // The period ends the day before the sales of 3 June, so the dates are accepted and the
        // search comes back empty.
        f.dtFim->setText(QStringLiteral("02/06/2024"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem vendas neste período"));
        // The caption follows the text as it changes, without a click, and an empty quantity means
        // no limit.
        f.Qtde->setText(QStringLiteral("2"));
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("2 editoras mais vendidas"));
        f.Qtde->setText(QString());
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Todas as editoras vendidas"));
        // Moved off the first entry so that the return to 0 proves the clear button did something.
        f.EdtOrdem->setCurrentIndex(1);
        f.BtnLimpar->click();
        EXPECT_EQ(f.EdtOrdem->currentIndex(), 0);
        return -1;
    });
    nvx::core::PresetTela p{QStringLiteral("TFrmCRanked"), {}};
    // The event reaches the screen as the caption of LblProcesso, set before the script runs,
    // which is why the script's first check can already see it.
    p.ajustes.push_back({QStringLiteral("LblProcesso"), QStringLiteral("Caption"),
                         RestricaoEvento::rotulo(QStringLiteral("EV1"), QStringLiteral("FEIRA"))});
    nvx::core::abreTela(p, QStringLiteral("MnuRankedClick"));
    nvx::core::limpaTelas();
}

TEST_P(TFrmCRankedTest, RelatorioComParticipacoesETotais)
{
    CriteriosVendas c;
    c.inicio = c.fim = QDate(2024, 6, 3);
    c.filial = filial_;
    // Ranks by value and keeps two publishers, while the period totals still cover all three. The
    // shares are 300 / 400 = 75% and 50 / 400 = 12.5%.
    const Ranking r = rankingEditoras(conn(), c, OrdemRanking::Valor, 2);
    TFrmRRanked rel(r);
    rel.Tit = QStringLiteral("Ranking de Vendas por Editora: 03/06/2024 a 03/06/2024");
    const QString pdf = dir_.filePath(QStringLiteral("ranked.pdf"));
    ASSERT_TRUE(rel.QR.exportPdf(pdf));
    const QString t = rt::simplified(rt::pdfPages(pdf).join(QString()));
    // The ranking totals count only the listed rows: 3 + 1 = 4 units and 300 + 50 = 350, or 87.5%
    // of 400. The period's sales add the freight: 400 + 3 = 403.
    rt::expectInOrder(t, {QStringLiteral("Ranking de Vendas por Editora: 03/06/2024 a 03/06/2024"),
                          QStringLiteral("# Editora Nome Qtde Valor Venda Perc%"),
                          QStringLiteral("1 ED0001 ATICA 3 300,00 75,0%"), QStringLiteral("2 ED0002 BRASILIENSE 1 50,00 12,5%"),
                          QStringLiteral("Totais do período: 14 400,00 100,0%"),
                          QStringLiteral("Totais do Ranking: 4 350,00 87,5%"),
                          QStringLiteral("Valor Frete/IPI/Outros: 3,00"), QStringLiteral("Vendas do Período: 403,00")});
}

// The product ranking's workbook from the screen: written, or refused with no file.
TEST_P(TFrmCRankedTest, RankingDeProdutosPlanilhaERelatorio)
{
    nvx::testing::ScopedUi ui;
    registraTelas();
    const QString bom = dir_.filePath(QStringLiteral("rank.xlsx"));
    // The answers are used in the order queued: the first export gets a writable path, the second
    // one in a directory that does not exist.
    ui.answerFile(bom);
    ui.answerFile(dir_.filePath(QStringLiteral("nao/existe/rank.xlsx")));
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmCRank&>(d);
        f.dtInicio->setText(QStringLiteral("03/06/2024"));
        f.dtFim->setText(QStringLiteral("03/06/2024"));
        f.BtnXLS->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));
        f.BtnXLS->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não foi possível gravar o arquivo."));
        f.EdtEdit->setText(QStringLiteral("ED0001"));
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("ATICA"));
        f.EdtEdit->setText(QStringLiteral("ZZZZZZ")); // no supplier: the label stays
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("ATICA"));
        // The unknown code still filters the search although the label shows ATICA, so no sales
        // are found on a day that has some.
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem vendas neste período"));
        f.BtnLimpar->click();
        EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
        return -1;
    });
    nvx::core::abreTela({QStringLiteral("TFrmCRank"), {}}, QStringLiteral("MnuAVRankingClick"));
    nvx::core::limpaTelas();
    EXPECT_TRUE(QFile::exists(bom));
    // A refused export must not create the missing directory either.
    EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("nao"))).exists());

    CriteriosVendas c;
    c.inicio = c.fim = QDate(2024, 6, 3);
    c.filial = filial_;
    // By quantity the 10 units of 000003 come first, yet the percentage stays one of value: 50 /
    // 400 = 12.5%, not 10 / 14.
    TFrmRRank rel(rankingProdutos(conn(), c, OrdemRanking::Quantidade, 1));
    rel.Tit = QStringLiteral("Ranking de Vendas: 03/06/2024 a 03/06/2024");
    const QString pdf = dir_.filePath(QStringLiteral("rank.pdf"));
    ASSERT_TRUE(rel.QR.exportPdf(pdf));
    const QString t = rt::simplified(rt::pdfPages(pdf).join(QString()));
    rt::expectInOrder(t, {QStringLiteral("Ranking de Vendas: 03/06/2024 a 03/06/2024"), QStringLiteral("000003"),
                          QStringLiteral("10 50,00 12,5%"), QStringLiteral("Totais do período: 14 400,00 100,0%"),
                          QStringLiteral("Totais do Ranking: 10 50,00 12,5%"), QStringLiteral("Vendas do Período: 403,00")});
}

NVX_INSTANTIATE_DB_TEST(TFrmCRankedTest);

} // namespace
