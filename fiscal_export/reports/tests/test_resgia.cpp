/*
 * Checks the GIA summary from the query through the printed report to the workbook written by its
 * screen. The expected figures follow from the items of the shared month, so they also cover the
 * formulas in LinhaGia. Workbook cells are read back by zero-based row and column, and the screen
 * is driven by a handler queued before it opens.
 */
#include "core/principal/comandostelas.h"
#include "fiscal_export/reports/resumogia.h"
#include "fiscal_export/reports/tests/mesfiscalteste.h"
#include "fiscal_export/reports/tfrmrelgia.h"
#include "fiscal_export/reports/tfrmresgia.h"
#include "core/forms/gruporadio.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/sheet/leitorplanilha.h"
#include "platform/testing/scriptedui.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace nvx::fiscal_export::reports;
namespace rt = nvx::report::testing;

// Runs the summary on March of branch 001 and turns its rows into comparable text.
class ResumoGiaTest : public teste::MesFiscalTest {
protected:
    std::vector<LinhaGia> resumo(bool porEstado)
    {
        return ResumoGia(conn(), QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("001"), porEstado);
    }
    // Fields are, in order, state if present, entry or exit, CFOP, accounting value, ICMS base,
    // ICMS, untaxed value, substitution base and substitution tax. Freight and IPI show up through
    // the accounting value.
    static QStringList texto(const std::vector<LinhaGia>& linhas)
    {
        QStringList r;
        // The first three texts go into one arg call, which fills them together, so a percent sign
        // in one would not be taken for a later place marker. Numbers print without trailing
        // zeros: 115, 22.8.
        for (const LinhaGia& l : linhas)
            r << QStringLiteral("%1%2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(l.uf.isEmpty() ? QString() : l.uf + QLatin1Char(' '), l.es, l.codfiscal)
                     .arg(l.valorContabil().toDouble())
                     .arg(l.baseicms.toDouble())
                     .arg(l.impicms.toDouble())
                     .arg(l.isentas().toDouble())
                     .arg(l.baseicmsst.toDouble())
                     .arg(l.impicmsst.toDouble());
        return r;
    }
    QTemporaryDir dir_;
};

// One line per CFOP with all three tables' items (the supplier return and the transfer
// have equal sums, both count); cancelled invoices, the cancellation record, other
// branches and months never count.
TEST_P(ResumoGiaTest, EachCfopOnceWithAllItsItems)
{
    // For 5102 the accounting value is 100 + 10 + 5 = 115, and less the base of 100 it leaves 15
    // untaxed. For 5152 the two items of 100 give 200.
    EXPECT_EQ(texto(resumo(false)),
              (QStringList{QStringLiteral("E 1102 400 400 72 0 0 0"), QStringLiteral("S 5102 115 100 18 15 50 5"),
                           QStringLiteral("S 5152 200 0 0 200 0 0"), QStringLiteral("S 6102 197 190 22.8 7 70 7"),
                           QStringLiteral("S 6110 300 0 0 300 0 0")}));
    // Rows sort by state, then entry or exit, then CFOP, so SP's entry 1102 comes before its
    // exits.
    EXPECT_EQ(texto(resumo(true)),
              (QStringList{QStringLiteral("AM S 6110 300 0 0 300 0 0"), QStringLiteral("RJ S 6102 197 190 22.8 7 70 7"),
                           QStringLiteral("SP E 1102 400 400 72 0 0 0"), QStringLiteral("SP S 5102 115 100 18 15 50 5"),
                           QStringLiteral("SP S 5152 200 0 0 200 0 0")}));
}

// SP's exits close with 115 + 200 = 315 accounting value and 15 + 200 = 215 untaxed, kept apart
// from its entries of 400.
TEST_P(ResumoGiaTest, ReportGroupsEntriesAndExitsPerState)
{
    TFrmRelGIA rel(resumo(true), true);
    rel.Tit2 = QStringLiteral("01/03/2026 a 31/03/2026");
    const QString pdf = dir_.filePath(QStringLiteral("gia.pdf"));
    ASSERT_TRUE(rel.QR.exportPdf(pdf));
    rt::expectInOrder(rt::simplified(rt::pdfPages(pdf).join(QString())),
                      {QStringLiteral("Resumo da GIA por Estado"), QStringLiteral("01/03/2026 a 31/03/2026"),
                       QStringLiteral("Código Fiscal Valor Contábil Base ICMS Valor ICMS Isentas Base ST Valor ST"),
                       QStringLiteral("6110 300,00"), QStringLiteral("AM - Total de Saídas 300,00"),
                       QStringLiteral("RJ - Total de Saídas 197,00 190,00 22,80 7,00 70,00 7,00"),
                       QStringLiteral("SP - Total de Entradas 400,00 400,00 72,00"),
                       QStringLiteral("SP - Total de Saídas 315,00 100,00 18,00 215,00 50,00 5,00")});
}

TEST_P(ResumoGiaTest, TheScreenWritesTheWorkbookWithNumbers)
{
    nvx::testing::ScopedUi ui;
    const QString planilha = dir_.filePath(QStringLiteral("gia.xlsx"));
    // The answers are used in order: the first export gets a writable path, the second a folder
    // that does not exist.
    ui.answerFile(planilha);
    ui.answerFile(dir_.filePath(QStringLiteral("nao/existe/gia.xlsx")));
    ui.onModal([&](QDialog& d) {
        auto& f = static_cast<TFrmResGia&>(d);
        // February has no 31st, so a well-formed text must still be refused as a date.
        f.EdtInicio->setText(QStringLiteral("31/02/2026"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida."));
        // January holds no invoices in the test data, so a valid period reaches the empty-result
        // message.
        f.EdtInicio->setText(QStringLiteral("01/01/2026"));
        f.EdtFim->setText(QStringLiteral("31/01/2026"));
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem notas fiscais com estes critérios"));
        f.EdtInicio->setText(QStringLiteral("01/03/2026"));
        f.EdtFim->setText(QStringLiteral("31/03/2026"));
        // Index 1 groups by state, which the UF column checked below depends on.
        f.Ordem->setCurrentIndex(1);
        f.BtnPlanilha->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Planilha gerada com sucesso."));
        f.BtnPlanilha->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não foi possível gravar o arquivo."));
        return -1;
    });
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuResGiaClick"), QStringLiteral("MnuResGia"),
                                                   QDate::currentDate()),
                        QStringLiteral("MnuResGiaClick"));
    QList<nvx::sheet::LinhaPlanilha> linhas;
    ASSERT_TRUE(nvx::sheet::LeitorPlanilha::le(planilha, QString(), linhas));
    // Title, headings and five summary rows make seven; the check also guards the indexes used
    // below.
    ASSERT_GE(linhas.size(), 7);
    EXPECT_EQ(linhas[0].value(1).toString(), QStringLiteral("LIVRARIA - Resumo para GIA: 01/03/2026 a 31/03/2026"));
    EXPECT_EQ(linhas[1].value(0).toString(), QStringLiteral("UF"));
    EXPECT_EQ(linhas[1].value(7).toString(), QStringLiteral("Vl S Trib"));
    EXPECT_EQ(linhas[3].value(0).toString(), QStringLiteral("RJ"));
    EXPECT_EQ(linhas[3].value(1).toString(), QStringLiteral("6102"));
    // Amounts must arrive as numbers, since text cells would look alike but could not be summed in
    // the sheet.
    EXPECT_EQ(linhas[3].value(2).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(linhas[3].value(2).toDouble(), 197.0);
    // The last row is SP's 5152, and column 5 holds "Isentas": 200 for its two untaxed items.
    EXPECT_DOUBLE_EQ(linhas[6].value(5).toDouble(), 200.0);
    // The failed export must not create the folder it lacked.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("nao"))));
}

NVX_INSTANTIATE_DB_TEST(ResumoGiaTest);

} // namespace
