/*
 * Checks the bonus credited to collection agents on received instalments, from the computed rows
 * to the printed report and the selection screen. The fixture writes the receipts straight into
 * the database, dated back from today so that they fall inside the queried period whenever the
 * tests run. One test loads them through CarregaBonus, walks the filled dataset and hands that
 * same dataset to the report in both layouts, reading the PDF text back. The other drives the form
 * by its buttons and reads the messages captured by ui_.
 */
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/memdataset.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "receivables/bonuscobranca.h"
#include "receivables/criterioscobranca.h"
#include "receivables/tfrmcobrbonus.h"
#include "receivables/tfrmrcobrbonus.h"

#include <QDate>
#include <QDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::receivables::TFrmCobrBonus;
namespace drv = nvx::testing;

namespace {

// Instalments received ten days ago: two of agent A1 (2,5 % on 33,33, and none on
// 50,00), one of A2 (3 % on 100,00), one without agreement agent, one cancelled.
class BonusCobrancaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO ATENDENTE (CODIGO, NOME, BONUS, ATIVO) VALUES ('A1', 'ALICE', 2, ?), ('A2', 'BRUNO', 3, ?)"),
             {true, true});
        exec(QStringLiteral("INSERT INTO CLIFORN (TIPO, CODIGO, NOME) VALUES ('C', 'C1', 'ANA'), ('C', 'C2', 'BETO')"));
        // 33,33 at 2,5 % gives 0,83325, the one bonus here that needs rounding. The next row has
        // no rate of its own although A1 carries 2 in ATENDENTE, so a bonus of 1,00 there would
        // mean the agent's rate had been used instead.
        parcela("C1", 33.33, "A1", 2.5);
        parcela("C2", 50, "A1", QVariant());
        parcela("C1", 100, "A2", 3);
        parcela("C2", 70, QVariant(), QVariant());
        parcela("C2", 80, "A2", 3, "E");
    }
    void parcela(const char* cliente, double valor, const QVariant& atendente, const QVariant& bonus,
                 const char* baixa = "S")
    {
        // DTPGTO is twenty days ago and DTBAIXA ten days ago, both within the thirty days that
        // criterios() asks for.
        exec(QStringLiteral("INSERT INTO MOVFIN (TIPO, CLIFORN, FILIAL, FPG, BAIXA, DC, VLPGTO, DTPGTO, DTBAIXA, COMPL,"
                            " AT_COBRANCA, BONUS_COBRANCA, NF) VALUES ('C', ?, '001', 'BR', ?, 'C', ?, ?, ?, '1', ?, ?, 77)"),
             {QString::fromLatin1(cliente), QString::fromLatin1(baixa), valor, QDate::currentDate().addDays(-20),
              QDate::currentDate().addDays(-10), atendente, bonus});
    }
    nvx::receivables::CriteriosCobranca criterios()
    {
        nvx::receivables::CriteriosCobranca c;
        c.filial = QStringLiteral("001");
        c.inicio = QDate::currentDate().addDays(-30);
        c.fim = QDate::currentDate();
        return c;
    }
    nvx::testing::ScopedUi ui_;
};

// Each row's bonus rounded to cents, a row without bonus adding nothing, the sum the
// sum of the rounded rows; the report "Detalhado" and "Resumido" read back.
TEST_P(BonusCobrancaTest, BonusPerRowAndReports)
{
    nvx::db::MemDataSet lista;
    // The returned sum is of amounts, not bonuses: 33,33 + 50,00 + 100,00 = 183,33. The 70,00 has
    // no agent and the 80,00 has BAIXA 'E'.
    const nvx::Currency soma = nvx::receivables::CarregaBonus(lista, criterios());
    EXPECT_EQ(soma, nvx::Currency::fromDouble(183.33));
    QStringList linhas;
    double bonus = 0;
    for (lista.first(); !lista.eof(); lista.next()) {
        linhas << lista[QStringLiteral("Atd_Acordo")].asString() + QLatin1Char(' ')
                      + QString::number(lista[QStringLiteral("VlBonus")].asFloat(), 'f', 2);
        // Added from the field itself because the text above is already cut to two decimals: an
        // unrounded 0,83325 would still print as 0.83, but would make this sum 3,83325.
        bonus += lista[QStringLiteral("VlBonus")].asFloat();
    }
    EXPECT_EQ(linhas, (QStringList{"A1 0.83", "A1 0.00", "A2 3.00"}));
    EXPECT_DOUBLE_EQ(bonus, 3.83);

    namespace rt = nvx::report::testing;
    QTemporaryDir dir;
    for (const bool resumido : {false, true}) {
        SCOPED_TRACE(resumido ? "Resumido" : "Detalhado");
        // The period is plain text for the heading, so its fixed dates need not match the
        // criteria.
        nvx::receivables::TFrmRCobrBonus r(lista, QStringLiteral("Bonificação por Atendente"),
                                           QStringLiteral("Período: 01/03/2026 a 31/03/2026"), resumido);
        const QString pdf = dir.filePath(resumido ? QStringLiteral("r.pdf") : QStringLiteral("d.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        const QString texto = rt::simplified(rt::pdfPages(pdf).join(QString()));
        // 83,33 is A1's 33,33 + 50,00, and 0,83 the bonus on it. The order ties these figures to
        // A1, since they must come before A2's total.
        rt::expectInOrder(texto, {QStringLiteral("Bonificação de Cobrança Recebida"),
                                  QStringLiteral("Período: 01/03/2026 a 31/03/2026"),
                                  resumido ? QStringLiteral("Atendente") : QStringLiteral("Cliente"),
                                  QStringLiteral("Total de A1"), QStringLiteral("83,33"), QStringLiteral("0,83"),
                                  QStringLiteral("Total de A2"), QStringLiteral("Totais do período"),
                                  QStringLiteral("183,33"), QStringLiteral("3,83")});
        EXPECT_EQ(texto.contains(QStringLiteral("ANA")), !resumido);
        EXPECT_EQ(texto.contains(QStringLiteral("%Bônus")), !resumido);
    }
}

// The screen: a selection without agreement agent's rows refused; the agent chosen
// narrows it.
TEST_P(BonusCobrancaTest, ScreenSelection)
{
    TFrmCobrBonus f;
    f.show();
    drv::click(f, QStringLiteral("BtnImp"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Filtre os registros antes de gerar o relatório."));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // No date is entered, so finding three rows also depends on the form's initial period covering
    // these receipts.
    EXPECT_EQ(f.Lista.recordCount(), 3);
    EXPECT_EQ(drv::text(f, QStringLiteral("Total")), QStringLiteral("Total: 183,33"));
    f.DBAtendente->setCurrentText(QStringLiteral("A2"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    // A2 has two receipts, but the one with BAIXA 'E' stays out.
    EXPECT_EQ(f.Lista.recordCount(), 1);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblAtendente")), QStringLiteral("BRUNO"));
    // With the amounts at zero the same filter finds nothing: a receipt of zero does not make a
    // row.
    exec(QStringLiteral("UPDATE MOVFIN SET VLPGTO=0"));
    drv::click(f, QStringLiteral("BtnFiltrar"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Não existem registros que atendem a estes critérios"));
}

} // namespace

// TEST_P bodies have no parameters of their own; they run only for the values an instantiation
// supplies.
NVX_INSTANTIATE_DB_TEST(BonusCobrancaTest);
