/*
 * Checks the fiscal lock date at three levels: the function that stores it, the check that other
 * screens call, and the screen where it is edited. Storing works by comparison: the caller passes
 * the date it read along with the new one, and the write is refused if the stored date has moved.
 * The tests read the database directly after each step and count the audit rows, so a refused
 * change must leave no trace in either place.
 */
#include "core/bib/bib_numeronf.h"
#include "core/forms/telas.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal_export/lock/tfrmtravafiscal.h"
#include "fiscal_export/lock/travafiscal.h"
#include "fiscal_export/reports/registrorelatoriosfiscais.h"
#include "platform/testing/scriptedui.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace nvx::fiscal_export::lock;
using nvx::core::DM;

// Two branches with their company rows; the user an administrator or not.
class TravaFiscalTest : public nvx::testing::SistemaTest {
protected:
    // The two branches get different locks, so a write or a check that used the wrong branch would
    // show. US and Empr are reopened after the inserts, since what they loaded earlier lacks these
    // rows.
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial, nome, travafiscal) values ('001', 'LOJA', ?), ('002', 'FILIAL', ?)"),
             {QDate(2026, 1, 31), QDate(2025, 12, 31)});
        exec(QStringLiteral("insert into us (nome, filial, admin) values ('MARIA', '001', ?)"), {true});
        DM->US.close();
        DM->US.open();
        DM->Empr.close();
        DM->Empr.open();
        nvx::fiscal_export::reports::registraTelas();
    }
    // Screens are cleared before the base class tears down the environment they were opened in.
    void TearDown() override
    {
        nvx::core::limpaTelas();
        SistemaTest::TearDown();
    }
    // Reads the table and not a dataset; a null comes back as an invalid date, which is how a
    // cleared lock is recognised.
    QDate trava(const char* filial = "001")
    {
        return scalar(QStringLiteral("select travafiscal from empresa where filial = ?"), {QString::fromLatin1(filial)}).toDate();
    }
    // Opens the screen through its menu command and drives it.
    void abre(const std::function<void(TFrmTravaFiscal&)>& conduz)
    {
        // Registered before abreTela, which blocks while the dialog is open. Capturing conduz by
        // reference is enough, as the dialog ends before this method returns.
        ui_.onModal([&](QDialog& d) {
            conduz(static_cast<TFrmTravaFiscal&>(d));
            return -1;
        });
        nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuTravaFiscalClick"), QStringLiteral("MnuTravaFiscal"),
                                                       QDate::currentDate()),
                            QStringLiteral("MnuTravaFiscalClick"));
    }
    nvx::testing::ScopedUi ui_;
};

TEST_P(TravaFiscalTest, OnlyTheRowReadIsWrittenAndTheChangeIsAudited)
{
    const GravacaoTrava g = GravaTravaFiscal(conn(), QStringLiteral("001"), QDate(2026, 1, 31), QDate(2026, 2, 28));
    EXPECT_TRUE(g.gravada);
    EXPECT_EQ(trava(), QDate(2026, 2, 28));
    EXPECT_EQ(trava("002"), QDate(2025, 12, 31));
    EXPECT_EQ(scalar(QStringLiteral("select motivo from auditoria where tpev = 'TRAVAFISC'")).toString(),
              QStringLiteral("Trava fiscal de 31/01/2026 para 28/02/2026"));

    // Another workstation moved it since: nothing written, the stored date told.
    const GravacaoTrava outra = GravaTravaFiscal(conn(), QStringLiteral("001"), QDate(2026, 1, 31), QDate(2026, 3, 31));
    EXPECT_FALSE(outra.gravada);
    EXPECT_EQ(outra.atual, QDate(2026, 2, 28));
    EXPECT_EQ(trava(), QDate(2026, 2, 28));
    // Still the one row of the first change: the refused write audited nothing.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from auditoria")), 1);

    // Cleared, and set again from no date.
    EXPECT_TRUE(GravaTravaFiscal(conn(), QStringLiteral("001"), QDate(2026, 2, 28), QDate()).gravada);
    EXPECT_FALSE(trava().isValid());
    // The expected old date is now none. An SQL equality with null is never true, so this case
    // fails if the stored date is compared with a plain equals sign.
    EXPECT_TRUE(GravaTravaFiscal(conn(), QStringLiteral("001"), QDate(), QDate(2026, 1, 31)).gravada);
    EXPECT_EQ(trava(), QDate(2026, 1, 31));
}

// The check the other screens call: the lock's own day is closed, the next one open,
// each branch with its own date, and no date closes nothing.
TEST_P(TravaFiscalTest, TheCheckRefusesTheLockDayAndAcceptsTheNext)
{
    // True means refused, and the user has been told; false lets the caller go on.
    EXPECT_TRUE(Bib::ChecaTravaFiscal(QDate(2026, 1, 31)));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("A data do pedido é inferior a data da Trava Fiscal\r"
                                             "Procure o departamento financeiro/contábil."));
    EXPECT_FALSE(Bib::ChecaTravaFiscal(QDate(2026, 2, 1)));
    // Branch 002 is locked up to 31/12/2025, so the day just refused for 001 is open here.
    nvx::core::principal().vFilial = QStringLiteral("002");
    EXPECT_FALSE(Bib::ChecaTravaFiscal(QDate(2026, 1, 31)));
    // Empr isn't reopened after this update, so the check has to see the stored value and not the
    // rows loaded in SetUp.
    exec(QStringLiteral("update empresa set travafiscal = null"));
    EXPECT_FALSE(Bib::ChecaTravaFiscal(QDate(2020, 1, 1)));
}

// The attempts run in one open dialog: an impossible date, a future one, a step back declined,
// then the same step accepted. The dialog must survive the first three.
TEST_P(TravaFiscalTest, TheScreenAsksBeforeReopeningAndRefusesWhatItMust)
{
    abre([&](TFrmTravaFiscal& f) {
        EXPECT_EQ(f.DBTravaFiscal->text(), QStringLiteral("31/01/2026"));
        f.DBTravaFiscal->setText(QStringLiteral("32/01/2026"));
        f.BtnOK->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Data inválida."));
        // Tomorrow is counted from the server's date, so the test doesn't depend on the
        // workstation's clock.
        const QDate amanha = nvx::core::TDataHoraServidor(conn()).pegaData().addDays(1);
        f.DBTravaFiscal->setText(amanha.toString(QStringLiteral("dd/MM/yyyy")));
        f.BtnOK->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("A trava fiscal não pode ser posterior à data de hoje."));
        // Moved back: asked, No keeps the date.
        f.DBTravaFiscal->setText(QStringLiteral("15/01/2026"));
        ui_.answer(nvx::ui::No);
        f.BtnOK->click();
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Reabrir o período fiscal? Movimentos até 31/01/2026 poderão ser alterados."));
        EXPECT_EQ(trava(), QDate(2026, 1, 31));
        ui_.answer(nvx::ui::Yes);
        f.BtnOK->click();
    });
    EXPECT_EQ(trava(), QDate(2026, 1, 15));
    // One row for the accepted change; the two refusals and the declined question add none.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from auditoria where tpev = 'TRAVAFISC'")), 1);
}

// The screen opened with 31/01 and the row is then moved to 10/02 behind it, so saving 28/02 must
// fail. The field then shows 10/02, and the dialog stays open until cancelled.
TEST_P(TravaFiscalTest, AChangeMadeElsewhereWhileOpenIsNotOverwritten)
{
    abre([&](TFrmTravaFiscal& f) {
        exec(QStringLiteral("update empresa set travafiscal = ? where filial = '001'"), {QDate(2026, 2, 10)});
        f.DBTravaFiscal->setText(QStringLiteral("28/02/2026"));
        f.BtnOK->click();
        EXPECT_EQ(ui_.lastText(),
                  QStringLiteral("A trava fiscal foi alterada por outro usuário (agora 10/02/2026). Confira e grave de novo."));
        EXPECT_EQ(f.DBTravaFiscal->text(), QStringLiteral("10/02/2026"));
        f.BtnCancelar->click();
    });
    EXPECT_EQ(trava(), QDate(2026, 2, 10));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from auditoria")), 0);
}

// The user is reloaded so that the withdrawn right takes effect. No dialog handler is set, because
// the refusal must come before the screen opens.
TEST_P(TravaFiscalTest, OnlyAnAdministratorOpensIt)
{
    exec(QStringLiteral("update us set admin = ?"), {false});
    DM->US.close();
    DM->US.open();
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuTravaFiscalClick"), QStringLiteral("MnuTravaFiscal"),
                                                   QDate::currentDate()),
                        QStringLiteral("MnuTravaFiscalClick"));
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Usuário sem permissão para esta rotina."));
}

// Without this instantiation the TEST_P bodies above would not run.
NVX_INSTANTIATE_DB_TEST(TravaFiscalTest);

} // namespace
