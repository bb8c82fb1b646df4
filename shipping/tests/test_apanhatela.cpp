/*
 * Drives the picking-list and audit screens through their buttons against a small seeded database,
 * then checks labels, row counts, messages and the text of the reports. Answers to questions are
 * queued on the scripted dialogs before the click that asks them, because the click runs its
 * handler to the end. Reports are exported to PDF and read back with pdftotext, which must be
 * installed where the tests run. Expected totals follow from the one order line that SetUp
 * inserts.
 */
#include "shipping/tfrmapanha.h"
#include "shipping/tfrmapanha2.h"
#include "shipping/tfrmaudsep.h"
#include "shipping/tfrmraudsep.h"
#include "shipping/tfrmrapanha.h"
#include "shipping/tfrmrapanha2.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/field.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace nvx::shipping {
namespace {

namespace drv = nvx::testing;

// Two released customer orders of one publisher's products and the branch's stock;
// the picking-list screens shown offscreen.
class ApanhaTelaTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The tests create widgets on the stack, and Qt needs an application object before the
        // first of them.
        drv::ensureApplication();
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME) VALUES ('001', 'LIVRARIA NORVANE')"));
        exec(QStringLiteral("INSERT INTO US (NOME, ADMIN) VALUES ('MARIA', ?)"), {true});
        // Opened after the insert, so that the user row is there to be read.
        dm_->US.open();
        // Customer and publisher live in the same table and differ by TIPO. The address parts
        // reappear joined into one line in the per-customer report.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, ENDERECO, NUM, CIDADE, ESTADO, CEP) VALUES "
                            "('C00001', 'C', 'ANA SOUZA', 'RUA DAS FLORES', '10', 'CURITIBA', 'PR', '80000000'), "
                            "('E00001', 'F', 'EDITORA AURORA', '', '', '', '', '')"));
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, PUBLISHER, ISBN1) VALUES "
                            "('L00001', 'DOM CASMURRO', 'E00001', '9788500000011')"));
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA) VALUES "
                            "(10, 'O', 'P', 'C00001', '001', '2026-12-01', '2026-12-17 10:00:00')"));
        // One order line of 3 with nothing separated yet, which is where "Total: 3" in both
        // reports comes from.
        exec(QStringLiteral("INSERT INTO ORC (NPED, NBOOK, FILIAL, QTDE, QTSEP, QTBAIXA, BAIXA, ENV) VALUES "
                            "(10, 'L00001', '001', 3, 0, 0, 'R', ?)"),
             {true});
        // The 5 available cover the 3 ordered. The location B2 is looked for again in the wave
        // report.
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, QTSEP, LOCEST) VALUES ('L00001', '001', 5, 0, 'B2')"));
        ui = std::make_unique<nvx::testing::ScopedUi>();
    }
    void TearDown() override
    {
        // Removed before the base class tears down; the screens are locals of each test and are
        // already gone by then.
        ui.reset();
        SistemaTest::TearDown();
    }
    std::unique_ptr<nvx::testing::ScopedUi> ui;
};

TEST_P(ApanhaTelaTest, TheWaveScreenBuildsShowsFiltersAndDeletesItsWave)
{
    TFrmApanha2 tela;
    tela.show();
    EXPECT_TRUE(tela.Inicio->text().isEmpty());

    // Declined: nothing built.
    ui->answer(nvx::ui::No);
    tela.BtnVis->click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep")), 0);

    tela.Repescagem->setChecked(true);
    ui->answer(nvx::ui::Yes);
    tela.BtnVis->click();
    // Cleared again at once, so the second build further down runs without it and is expected to
    // find nothing new.
    tela.Repescagem->setChecked(false);
    EXPECT_EQ(ui->messages().back().text, QStringLiteral("Você criará um novo relatório com os produtos a separar.\rContinuar?"));
    EXPECT_TRUE(tela.Inicio->text().startsWith(QStringLiteral("Apanha: 1 - "))) << tela.Inicio->text().toStdString();
    // Stops the test when the wave is empty, since the label and filter checks after it rely on
    // this single row.
    ASSERT_EQ(tela.AxItSep.recordCount(), 1);
    EXPECT_EQ(tela.LblCliente->text(), QStringLiteral("ANA SOUZA"));

    // A publisher code that no seeded row has, so the filter must empty the view; clearing it has
    // to bring the one row back.
    tela.EdtCF->setText(QStringLiteral("E00009"));
    tela.BtnFiltrar->click();
    EXPECT_EQ(tela.AxItSep.recordCount(), 0);
    tela.BtnLimpar->click();
    EXPECT_EQ(tela.AxItSep.recordCount(), 1);
    EXPECT_EQ(tela.LblCF->text(), QStringLiteral("Todas as Editoras"));

    // Nothing new since the wave: the old one stays.
    ui->answer(nvx::ui::Yes);
    tela.BtnVis->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem itens a separar"));

    // Deleting needs an enabled button and a confirmation. The count is taken from the table
    // itself, so it does not depend on what the screen still shows.
    ASSERT_TRUE(tela.BtnExcluiApanha->isEnabled());
    ui->answer(nvx::ui::Yes);
    tela.BtnExcluiApanha->click();
    EXPECT_EQ(ui->lastText(), QStringLiteral("A apanha atual foi excluida"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axitsep")), 0);
}

TEST_P(ApanhaTelaTest, BothReportsReadBackFromPdf)
{
    TFrmApanha tela;
    tela.Repescagem->setChecked(true);
    ui->answer(nvx::ui::Yes);
    tela.BtnVis->click();
    ASSERT_EQ(tela.AxItSep.recordCount(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("apanha.pdf"));
    {
        // The report works on the screen's own query, so the screen has to outlive it; the inner
        // block ends the report first.
        TFrmRApanha r(tela.AxItSep);
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        // The final "-" sends the text to standard output, and -layout keeps the words of a
        // printed line together, which the address check depends on.
        const QString texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(texto.contains(QStringLiteral("Itens a Separar por Cliente")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Cliente: C00001 - ANA SOUZA"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Endereço: RUA DAS FLORES 10 - CURITIBA PR CEP: 80000000"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("DOM CASMURRO")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Total: 3")));
    }
    TFrmApanha2 tela2;
    // The first screen has already built a list from the same order line. With the box ticked,
    // this second build is still expected to deliver it, again with a total of 3.
    tela2.Repescagem->setChecked(true);
    ui->answer(nvx::ui::Yes);
    tela2.BtnVis->click();
    {
        TFrmRApanha2 r(tela2.AxItSep);
        // Reuses the path of the first report, whose text has already been read.
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        const QString texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(texto.contains(QStringLiteral("Itens a Separar (Apanha)")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Editora: E00001 EDITORA AURORA"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("B2")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Total: 3")));
    }
}

TEST_P(ApanhaTelaTest, TheAuditListsTheSeparatedItemsPerPartyWithTheirValue)
{
    TFrmAudSep tela;
    tela.show();
    bool chamado = false;
    QString texto;
    QTemporaryDir dir;
    // Takes the report in place of the normal output, exports it while the reference is at hand
    // and keeps the text for later. The flag must be false for BtnVis. A failed ASSERT leaves just
    // this lambda, not the test, so the text would stay empty and the checks below would fail too.
    tela.SaidaRelatorio = [&](TFrmRAudSep& r, bool imprimir) {
        chamado = true;
        EXPECT_FALSE(imprimir);
        const QString pdf = dir.filePath(QStringLiteral("aud.pdf"));
        ASSERT_TRUE(r.QR.exportPdf(pdf));
        texto = drv::saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    };
    // The seeded line still has QTSEP 0, so a message must appear and the report must not be
    // produced.
    tela.BtnVis->click();
    EXPECT_FALSE(chamado);
    EXPECT_EQ(ui->lastText(), QStringLiteral("Não existem produtos separados com estes critérios"));

    // Without a WHERE this reaches the single order line. Two separated at 30 each give the 60,00
    // expected at the end.
    exec(QStringLiteral("UPDATE ORC SET QTSEP = 2, PRUNIT = 30"));
    tela.BtnVis->click();
    ASSERT_TRUE(chamado);
    EXPECT_TRUE(texto.contains(QStringLiteral("Auditoria de Produtos Separados - "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("C00001 ANA SOUZA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("DOM CASMURRO - ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Total do Cliente")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Totais (utilizando preço de venda atual):")));
    EXPECT_TRUE(texto.contains(QStringLiteral("60,00")));
}

// Tests written with TEST_P need an instantiation to run; each then runs once for every parameter
// that the macro supplies.
NVX_INSTANTIATE_DB_TEST(ApanhaTelaTest);

} // namespace
} // namespace nvx::shipping
