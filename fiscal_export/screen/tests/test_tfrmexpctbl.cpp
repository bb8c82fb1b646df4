/*
 * Drives the fiscal export screen through its own buttons and fields, on a database filled by the
 * fixture, and checks the prompts, the fields each layout shows and the file left on disk. A test
 * passes a script to abre(), which runs it inside the modal loop of the screen. Answers to
 * questions and file dialogs are queued in ui_ before the click that raises them, and the recorded
 * messages are cleared between runs so that ui_.texts() holds just the last one. Some tests
 * register a writer for a layout, to see the state it is given or to make it fail; the others
 * expect the message that the file is not available yet.
 */
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/screen/registroexportacao.h"
#include "fiscal_export/screen/tfrmexpctbl.h"
#include "core/forms/gruporadio.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/base/utf8.h"
#include "platform/db/dberror.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"
#include "core/principal/contextooperacao.h"
#include "mail/tfrmemail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <optional>

#include <gtest/gtest.h>

using nvx::u8;
using namespace nvx::fiscal_export;
namespace drv = nvx::testing;
namespace ui = nvx::ui;

namespace {

// Holds one company, branch 001, and one user, MARIA, who is not an administrator. The order audit
// test depends on that: it first expects a refusal and only then raises ADMIN.
class TelaExportacaoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        // The base class goes first because exec() and dm_ are used right after it. The screens
        // are registered last; without that, abreTela() could not find TFrmExpCtbl by its name.
        SistemaTest::SetUp();
        exec("INSERT INTO EMPRESA (FILIAL, NOME, CRT) VALUES ('001', 'LIVRARIA CENTRAL', 3)");
        exec("INSERT INTO US (NOME, FILIAL, ADMIN) VALUES ('MARIA', '001', ?)", {false});
        // The rows above go in by plain SQL, so the datasets are opened again before the screen
        // reads the company from them.
        reabre();
        registraTelas();
    }
    void reabre()
    {
        // Closing and opening runs the query again. A test that changes EMPRESA or US by SQL calls
        // this when the screen must see the change through the datasets; values the screen reads
        // by its own SELECT, such as DTINVENTARIO, do not need it.
        for (nvx::db::DataSet* d : std::initializer_list<nvx::db::DataSet*>{&dm_->Empr, &dm_->US}) {
            d->close();
            d->open();
        }
    }
    // Opens the screen as the main window's command does and drives it.
    void abre(const std::function<void(TFrmExpCtbl&)>& roteiro)
    {
        // The hook must be in place before abreTela(), which does not return until the modal
        // screen closes. The script therefore runs while the screen is open, and mrCancel then
        // closes it.
        ui_.onModal([&](QDialog& d) {
            // The cast is to a reference, so a dialog of another class throws std::bad_cast
            // instead of letting the script run on the wrong screen.
            roteiro(dynamic_cast<TFrmExpCtbl&>(d));
            return int(ui::mrCancel);
        });
        nvx::core::abreTela({QStringLiteral("TFrmExpCtbl"), {}}, QStringLiteral("MnuExpCtblClick"));
    }
    void periodo(TFrmExpCtbl& f, const char* inicio, const char* fim)
    {
        // setText() does not emit editingFinished, so setting the period here does not refill the
        // carried credit of the SPED layouts. A test that needs the refill emits the signal itself
        // or changes the layout afterwards.
        f.edtInicio->setText(QString::fromLatin1(inicio));
        f.edtFim->setText(QString::fromLatin1(fim));
    }
    // Changing the layout clears the file name, so scripts call this first and fill edtNomeArq
    // after it.
    void padrao(TFrmExpCtbl& f, const QString& p) { drv::setText(f, "cmbPadrao", p); }

    drv::ScopedUi ui_;
    // Receives the files the runs write and is deleted with the fixture, so one test never finds
    // the files of another.
    QTemporaryDir pasta_;
};

TEST_P(TelaExportacaoTest, OpensFromItsCommandOnThePreviousMonth)
{
    ASSERT_TRUE(nvx::core::telaRegistrada("TFrmExpCtbl"));
    const QDate hoje = QDate::currentDate();
    // The screen works from the server's date and the test from the local one, so both are
    // expected to be in the same month. On 15/03/26 this gives 01/03/26, and the screen should
    // show 01/02/26 to 28/02/26.
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    abre([&](TFrmExpCtbl& f) {
        EXPECT_EQ(f.windowTitle(), u8("Exportação"));
        EXPECT_EQ(f.LblProcesso->text(), u8("Exportação de dados Fiscais"));
        EXPECT_EQ(f.cmbPadrao->currentIndex(), -1);
        QStringList itens;
        for (int i = 0; i < f.cmbPadrao->count(); ++i)
            itens << f.cmbPadrao->itemText(i);
        // The order is checked along with the names because the screen finds the description by
        // position and treats positions 2 to 4 as the SPED layouts.
        EXPECT_EQ(itens, QStringList({"SINTEGRA", "NFP MODELO 1 OU 1-A", "SPED FISCAL - SEFAZ", "SPED - CONTMATIC G5",
                                      "SPED - FORTES/PROSOFT", "ALTERDATA", "SUPERSOFT", u8("SPED CONTRIBUIÇÕES - LUCRO REAL"),
                                      "BLOCO K - Arquivo texto"}));
        EXPECT_EQ(f.lblPortaria->text(), u8("Selecione um padrão acima."));
        EXPECT_EQ(f.edtInicio->text(), primeiro.addMonths(-1).toString("dd/MM/yy"));
        EXPECT_EQ(f.edtFim->text(), primeiro.addDays(-1).toString("dd/MM/yy"));
        // The month and year follow the start of the period, not today: in January they are 12 and
        // the year before.
        EXPECT_EQ(f.vMes, primeiro.addMonths(-1).month());
        EXPECT_EQ(f.vAno, primeiro.addMonths(-1).year());
        EXPECT_FALSE(f.BtnEmail->isEnabled());
        EXPECT_EQ(f.RGTipoNF->currentText(), "Todos");
        EXPECT_TRUE(f.ChkBlocoK->isChecked());
        EXPECT_FALSE(f.ChkInventario->isChecked());
        EXPECT_EQ(f.Perfil->text(), "A");
        EXPECT_EQ(f.TpConta->text(), "A");
        // One export screen at a time: the command while it is open opens nothing more.
        nvx::core::abreTela({QStringLiteral("TFrmExpCtbl"), {}}, QStringLiteral("MnuExpCtblClick"));
    });
}

TEST_P(TelaExportacaoTest, EachLayoutShowsItsDescriptionAndItsFields)
{
    // The three flags tell which group of fields a layout shows: sped the inventory, profile,
    // account type and Block K row, empresa the company code, alterdata the cash code and the
    // choice of documents. SPED CONTRIBUIÇÕES has sped false, since despite its name it shows none
    // of that row.
    struct Caso {
        const char* padrao;
        const char* primeiraLinha;
        bool sped, empresa, alterdata;
    } casos[] = {
        {"SINTEGRA", "Sistema Integrado de Informações sobre Operações Interestaduais com Mercadorias e ", false, false, false},
        {"NFP MODELO 1 OU 1-A", "Portaria CAT - 102/2007", false, false, false},
        {"SPED FISCAL - SEFAZ", "Sistema Público de Escrituração Digital (SPED)", true, false, false},
        {"SPED - CONTMATIC G5", "Sistema Público de Escrituração Digital (SPED)", true, false, false},
        {"SPED - FORTES/PROSOFT", "Sistema Público de Escrituração Digital (SPED)", true, false, false},
        {"ALTERDATA", "Sistema Público de Escrituração Digital (SPED)", false, true, true},
        {"SUPERSOFT", "Sistema Público de Escrituração Digital (SPED)", false, true, false},
        {"SPED CONTRIBUIÇÕES - LUCRO REAL", "Gera arquivo EFD PIS/COFINS padrão SEFAZ, usando:", false, false, false},
        {"BLOCO K - Arquivo texto", "Arquivo com os dados do Bloco K, seguindo layout específico", false, false, false},
    };
    abre([&](TFrmExpCtbl& f) {
        for (const Caso& c : casos) {
            // A name is put in before each change, so that finding the field empty afterwards
            // proves the change cleared it. For SUPERSOFT the field takes the remembered folder
            // instead, which is empty here because none was stored.
            f.edtNomeArq->setText("C:\\FISCAL\\ARQ.TXT");
            padrao(f, u8(c.padrao));
            const std::string nome = c.padrao;
            EXPECT_EQ(f.lblPortaria->text().section('\n', 0, 0), u8(c.primeiraLinha)) << nome;
            // isVisible() is true only when the windows around the widget are shown too, so these
            // checks work only inside the open screen.
            for (QWidget* w : std::initializer_list<QWidget*>{f.ChkInventario, f.Perfil, f.LblPerfil, f.TpConta, f.LblTpConta,
                                                              f.ChkBlocoK})
                EXPECT_EQ(w->isVisible(), c.sped) << nome << " " << w->objectName().toStdString();
            EXPECT_EQ(f.EdtCodEmpr->isVisible(), c.empresa) << nome;
            EXPECT_EQ(f.LblCodEmpr->isVisible(), c.empresa) << nome;
            EXPECT_EQ(f.EdtCaixa->isVisible(), c.alterdata) << nome;
            EXPECT_EQ(f.RGTipoNF->isVisible(), c.alterdata) << nome;
            EXPECT_EQ(f.TipoNF->isEnabled(), c.alterdata) << nome;
            // The focus goes to the company code only for the layouts that show it, so it is not
            // checked for the others.
            if (c.empresa) {
                EXPECT_EQ(f.focusWidget(), f.EdtCodEmpr) << nome;
            }
            const bool supersoft = nome == "SUPERSOFT";
            // SUPERSOFT's folder is chosen with BDir and shown read-only.
            EXPECT_EQ(f.edtNomeArq->text(), QString()) << nome;
            EXPECT_EQ(f.edtNomeArq->isReadOnly(), supersoft) << nome;
            EXPECT_TRUE(f.BDir->isEnabled()) << nome;
        }
        // The loop ended on BLOCO K, so this checks the last line of that layout's description,
        // where the loop compared just the first.
        EXPECT_TRUE(f.lblPortaria->text().endsWith("entrar em contato com o suporte"));
        // ALTERDATA sets "Ambos"; the choice of documents stays as the user left it.
        f.TipoNF->setCurrentIndex(0);
        padrao(f, "ALTERDATA");
        EXPECT_EQ(f.TipoNF->currentText(), "Ambos");
        EXPECT_EQ(f.lblPortaria->text(), u8("Sistema Público de Escrituração Digital (SPED)\nGera arquivo no formato ALTERDATA"));

        // "..." puts the chosen file into the name.
        ui_.answerFile("/tmp/SINTEGRA1126.TXT");
        // The answer is queued before the click because the dialog opens and returns within it.
        drv::click(f, "BDir");
        EXPECT_EQ(f.edtNomeArq->text(), "/tmp/SINTEGRA1126.TXT");
        ui_.answerFile("");
        // An empty answer stands for a cancelled dialog, which must leave the name chosen before
        // untouched.
        drv::click(f, "BDir");
        EXPECT_EQ(f.edtNomeArq->text(), "/tmp/SINTEGRA1126.TXT");
        EXPECT_EQ(ui_.messages().back().caption, u8("Diretório de backup"));
    });
}

TEST_P(TelaExportacaoTest, EachMissingFieldIsToldWithItsFocusAndNothingRuns)
{
    abre([&](TFrmExpCtbl& f) {
        // The steps build on each other: each one repairs what the step before complained about
        // and leaves the next field wrong. Their order is therefore the order in which the screen
        // checks its fields, and moving one breaks those after it.
        struct Passo {
            std::function<void()> prepara;
            const char* mensagem;
            QWidget* foco;
        } passos[] = {
            {[] {}, "Selecione o padrão do arquivo a ser gerado para continuar...", f.cmbPadrao},
            {[&] { padrao(f, "ALTERDATA"); f.edtInicio->clear(); }, "Selecione a data inicial para continuar", f.edtInicio},
            {[&] { f.edtInicio->setText("01/11/26"); f.edtFim->setText("30/11"); }, "Selecione a data final para continuar",
             f.edtFim},
            {[&] { f.edtFim->setText("30/11/26"); }, "Digite um nome de arquivo para continuar", f.edtNomeArq},
            {[&] { f.edtNomeArq->setText("/tmp/x.txt"); }, "Digite o código da empresa", f.EdtCodEmpr},
            {[&] { f.EdtCodEmpr->setText("1"); periodo(f, "01/12/26", "30/11/26"); }, "A data inicial é posterior à final.",
             f.edtInicio},
        };
        for (const Passo& p : passos) {
            p.prepara();
            // The focus is parked on another button first; otherwise a focus left by the step
            // before could pass for one set by this run.
            f.BtnCancelar->setFocus();
            ui_.clearMessages();
            drv::click(f, "BtnDisk");
            EXPECT_EQ(ui_.texts(), QStringList(u8(p.mensagem)));
            EXPECT_EQ(f.focusWidget(), p.foco) << p.mensagem;
            // A field error returns before the run switches BtnDisk off and before the writer is
            // reached, so saving stays possible and the e-mail button stays disabled.
            EXPECT_TRUE(f.BtnDisk->isEnabled());
            EXPECT_FALSE(f.BtnEmail->isEnabled());
        }
    });
}

TEST_P(TelaExportacaoTest, TheInventoryQuestionsOfSpedAndSintegra)
{
    // The message of a run that passed its checks for a layout with no writer registered. Seeing
    // it alone proves that no question was asked on the way.
    const QString indisponivel = u8("A geração deste arquivo ainda não está disponível nesta versão.");
    abre([&](TFrmExpCtbl& f) {
        padrao(f, "SPED FISCAL - SEFAZ");
        f.edtNomeArq->setText(pasta_.filePath("sped.txt"));
        // Block K starts checked and would ask for consigned stock and an inventory date that this
        // test does not insert, so the run would stop there instead of going on.
        f.ChkBlocoK->setChecked(false);
        // February asks for the annual inventory, checked or not.
        periodo(f, "01/02/26", "28/02/26");
        // The No is consumed by the February question and ends the run before its writer, which is
        // why the e-mail button must still be disabled below.
        ui_.answer(ui::No);
        drv::click(f, "BtnDisk");
        ASSERT_EQ(ui_.texts().size(), 1);
        EXPECT_TRUE(ui_.lastText().startsWith(u8("Em Fevereiro é obrigatório enviar o inventário de 31/12.\n")));
        EXPECT_EQ(ui_.messages().back().caption, u8("Atenção!"));
        EXPECT_FALSE(f.BtnEmail->isEnabled());
        // Another month asks only when the inventory is checked, for the month before.
        ui_.clearMessages();
        periodo(f, "01/03/26", "31/03/26");
        // The date asked for is the day before the first of the month in which the period ends:
        // 31/03/26 gives 01/03/26, less one day 28/02/26.
        f.ChkInventario->setChecked(true);
        ui_.answer(ui::No);
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(u8("Gere o Inventário CONTÁBIL de 28/02/26 antes de continuar.\n"
                                             "Caso já tenha feito, tecle SIM, caso contrário tecle NÃO para sair.")));
        ui_.clearMessages();
        f.ChkInventario->setChecked(false);
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(indisponivel));
        // The e-mail button comes on once the run gets as far as its writer, even though the
        // answer there was that the file is not available.
        EXPECT_TRUE(f.BtnEmail->isEnabled());

        // Sintegra in December or January asks for the inventory of 31/12.
        padrao(f, "SINTEGRA");
        f.edtNomeArq->setText(pasta_.filePath("sintegra.txt"));
        // Just the end of the period counts: with 01/12/26 as the start in both cases, an end in
        // December and one in January raise the same question.
        for (const char* fim : {"31/12/26", "31/01/27"}) {
            ui_.clearMessages();
            periodo(f, "01/12/26", fim);
            ui_.answer(ui::No);
            drv::click(f, "BtnDisk");
            EXPECT_EQ(ui_.texts(), QStringList(u8("Neste mês é obrigatório enviar o inventário de 31/12.\n"
                                                 "Gere o Inventário INTERNO deste período antes de continuar.\n"
                                                 "Caso já tenha feito, tecle SIM, caso contrário tecle NÃO para sair.")));
        }
        ui_.clearMessages();
        periodo(f, "01/11/26", "30/11/26");
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(indisponivel));
    });
    // Refused twice and then run without a writer, the SPED export must have left nothing under
    // the name typed.
    EXPECT_FALSE(QFile::exists(pasta_.filePath("sped.txt")));
}

TEST_P(TelaExportacaoTest, BlockKNeedsTheInventoryOfThePeriodsLastDay)
{
    const QString erro = u8("Gere o Inventário CONTÁBIL deste período antes de continuar.");
    // Block K has two conditions, a consigned stock row and an inventory dated exactly the last
    // day of the period. This row meets the first, so the date one day short, 29/11 against 30/11,
    // is what stops the first run.
    exec("INSERT INTO MOVEST_CSG (FILIAL, NBOOK, OP, CLIFORN, QTDE) VALUES ('001', '000001', 'E', 'F00001', 3)");
    exec("UPDATE EMPRESA SET DTINVENTARIO = ?", {QDate(2026, 11, 29)});
    abre([&](TFrmExpCtbl& f) {
        padrao(f, "BLOCO K - Arquivo texto");
        f.edtNomeArq->setText(pasta_.filePath("blocok.txt"));
        periodo(f, "01/11/26", "30/11/26");
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(erro));
        EXPECT_EQ(ui_.messages().back().icon, ui::Icon::Error);
        // No reabre() is needed: the screen reads DTINVENTARIO from the table on each run, not
        // from the open dataset.
        exec("UPDATE EMPRESA SET DTINVENTARIO = ?", {QDate(2026, 11, 30)});
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(u8("A geração deste arquivo ainda não está disponível nesta versão.")));
        // Without the consigned-stock summary of the inventory the run stops as well.
        exec("DELETE FROM MOVEST_CSG");
        // The inventory date is still right at this point, so the error can come only from the
        // empty MOVEST_CSG.
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(erro));
    });
}

// A run that reaches its writer: the coupon flags of the period, the file in place
// only when the writer ended well, a database error leaving no file.
TEST_P(TelaExportacaoTest, TheWriterGetsTheRunsStateAndItsFileOnlyWhenItEndsWell)
{
    // Gives the coupon checks something to find: a coupon of 03/11/26 on printer ECF-A with an R02
    // row for the same printer and day, and a CE invoice of 04/11/26 for the SAT flag.
    exec("INSERT INTO R01 (FILIAL, NUMERODEFABRICACAO) VALUES ('001', 'ECF-A')");
    exec("INSERT INTO R04 (FILIAL, NPED, NUMERODEFABRICACAO, DATA) VALUES ('001', 1, 'ECF-A', ?)", {QDate(2026, 11, 3)});
    exec("INSERT INTO R02 (NFABRICACAO, FILIAL, CRZ, DATA) VALUES ('ECF-A', '001', 1, ?)", {QDate(2026, 11, 3)});
    exec("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, DTCAD, STATUSNF, FILIAL) VALUES (9, 9, '1', 'CE', ?, 0, '001')",
         {QDate(2026, 11, 4)});
    const QString nfp = QStringLiteral("NFP MODELO 1 OU 1-A");
    // The writer holds this variable by reference, so one registration serves the good run and the
    // failing one.
    bool falha = false;
    registraEscritor(nfp, [&](EstadoExportacao& e, QTextStream& saida) {
        if (falha)
            throw nvx::db::DbError(nvx::db::DbError::Kind::Other, u8("Falha de leitura planejada"));
        // Turns the state into text, so that the file itself shows what the writer was given: the
        // start date, then a word for each flag that is up.
        saida << e.inicio.toString("yyyyMMdd") << (e.vTemNVCASH ? " ECF" : "") << (e.vTemSAT ? " SAT" : "") << "\r\n";
        // The screen shows avisoFinal as the message of the run, and the true returned next is
        // what allows the file to take its final name.
        e.avisoFinal = QStringLiteral("Arquivo NFP gerado!");
        return true;
    });
    const QString arquivo = pasta_.filePath("nfp.txt");
    abre([&](TFrmExpCtbl& f) {
        padrao(f, nfp);
        f.edtNomeArq->setText(arquivo);
        periodo(f, "01/11/26", "30/11/26");
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList("Arquivo NFP gerado!"));
        EXPECT_TRUE(f.BtnEmail->isEnabled());
        EXPECT_TRUE(f.BtnDisk->isEnabled());
        // A database error inside the writer: the application's message, the earlier
        // file intact.
        falha = true;
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(u8("Falha de leitura planejada")));
        // The exception left through the writer, and the button must be on again all the same.
        EXPECT_TRUE(f.BtnDisk->isEnabled());

        // With the ALTERDATA choice "NFe" neither coupon check runs: both flags down.
        padrao(f, "ALTERDATA");
        f.EdtCodEmpr->setText("1");
        f.edtNomeArq->setText(pasta_.filePath("alterdata.txt"));
        // The choice of documents counts only while ALTERDATA shows it. "NFe" skips the coupon
        // check and the SAT check alike, so neither flag can rise although the period holds both
        // kinds of documents.
        drv::setText(f, "RGTipoNF", "NFe");
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        // The state of the last run stays with the screen after the run ends, which is what lets
        // the flags be read here.
        ASSERT_TRUE(f.Estado());
        EXPECT_FALSE(f.Estado()->vTemNVCASH);
        EXPECT_FALSE(f.Estado()->vTemSAT);
        drv::setText(f, "RGTipoNF", "SAT");
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        // Each run gets a new state, so these flags come from the "SAT" run alone: the SAT check
        // ran and the coupon check did not.
        EXPECT_FALSE(f.Estado()->vTemNVCASH);
        EXPECT_TRUE(f.Estado()->vTemSAT);
        EXPECT_EQ(f.Estado()->filial, "001");

        // SUPERSOFT saves a set of files of its own, not the name on the screen.
        padrao(f, "SUPERSOFT");
        f.EdtCodEmpr->setText("1");
        // Even a layout that writes its own set of files needs this field filled, because it holds
        // the folder they go to.
        f.edtNomeArq->clear();
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList("Digite um nome de arquivo para continuar"));
        // Its folder is chosen with BDir.
        ui_.answerFile(pasta_.path());
        drv::click(f, "BDir");
        // The caption shows that BDir opened the folder dialog here and not the file dialog of the
        // other layouts.
        EXPECT_EQ(ui_.messages().back().caption, "Pasta dos arquivos SUPERSOFT");
        EXPECT_EQ(f.edtNomeArq->text(), pasta_.path());
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
        EXPECT_EQ(ui_.texts(), QStringList(u8("A geração deste arquivo ainda não está disponível nesta versão.")));
    });
    EXPECT_FALSE(QFile::exists(u8("Arquivos TXT padrão SUPERSOFT")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // This is still the line of the first run, so the failed second run neither replaced nor
    // emptied the file.
    EXPECT_EQ(f.readAll(), "20261101 ECF SAT\r\n");
}

// The SPED Fiscal layouts start E110 from last month's credit, which the user may edit.
TEST_P(TelaExportacaoTest, TheCarriedCreditOfTheSpedLayouts)
{
    // The credit is looked up for the month before the end of the period: 30/11/26 leads to ANOMES
    // 202610 and so to 150.
    exec("INSERT INTO SPED_SALDOICMS (FILIAL, ANOMES, SLDCREDOR) VALUES ('001', '202610', 150)");
    const QString sefaz = QStringLiteral("SPED FISCAL - SEFAZ");
    // Left empty until the writer runs, so that a writer never called can be told from one given a
    // credit of zero.
    std::optional<nvx::Currency> recebido;
    registraEscritor(sefaz, [&](EstadoExportacao& e, QTextStream&) {
        recebido = e.saldoCredorAnterior;
        // Returning false is enough here: the test wants the state and no file.
        return false;
    });
    abre([&](TFrmExpCtbl& f) {
        // The period comes before the layout because choosing a SPED layout fills the credit from
        // the end date at that moment.
        periodo(f, "01/11/26", "30/11/26");
        padrao(f, "SINTEGRA");
        EXPECT_FALSE(f.edtSaldoCredorAnt->isVisibleTo(&f));
        padrao(f, "SPED - FORTES/PROSOFT");
        ASSERT_TRUE(f.edtSaldoCredorAnt->isVisibleTo(&f));
        EXPECT_EQ(f.LblSaldoCredorAnt->text(), "Saldo credor anterior (E110):");
        EXPECT_EQ(f.edtSaldoCredorAnt->text(), "150,00");
        // Another period end: its own previous month, none stored.
        f.edtFim->setText("31/12/26");
        // Stands for the user leaving the field, since setText() alone does not emit this signal.
        // An end of 31/12/26 asks for November, which has no row, so the credit becomes zero.
        Q_EMIT f.edtFim->editingFinished();
        EXPECT_EQ(f.edtSaldoCredorAnt->text(), "0,00");
        f.edtFim->setText("30/11/26");
        // The end date was put back without the signal, so it is the change of layout that fetches
        // October's credit again.
        padrao(f, sefaz);
        EXPECT_EQ(f.edtSaldoCredorAnt->text(), "150,00");
        f.ChkBlocoK->setChecked(false);
        f.edtNomeArq->setText(pasta_.filePath("sped.txt"));
        // Text, a negative amount and an empty field are refused alike. An empty field is not read
        // as zero, so a user without credit must leave or type 0,00.
        for (const char* ruim : {"abc", "-5,00", ""}) {
            ui_.clearMessages();
            f.edtSaldoCredorAnt->setText(QString::fromLatin1(ruim));
            drv::click(f, "BtnDisk");
            EXPECT_EQ(ui_.texts(), QStringList(u8("Informe o saldo credor anterior (E110) com um valor válido."))) << ruim;
            EXPECT_FALSE(recebido.has_value());
        }
        ui_.clearMessages();
        f.edtSaldoCredorAnt->setText("80,50");
        drv::click(f, "BtnDisk");
    });
    ASSERT_TRUE(recebido.has_value());
    // The amount typed wins over the stored 150. The raw value counts ten-thousandths, so 80,50 is
    // 80.5 times 10000, or 805000.
    EXPECT_EQ(*recebido, nvx::Currency::fromRaw(805000));
}

// The SPED layouts: the order audit runs before the file, refuses it to a user when
// it finds a critical inconsistency, and offers an administrator its adjustments.
TEST_P(TelaExportacaoTest, TheOrderAuditBeforeTheSpedFile)
{
    const QString contmatic = QStringLiteral("SPED - CONTMATIC G5");
    // Counts the calls of the writer, which tells a refused run from one that wrote its file.
    int escritas = 0;
    registraEscritor(contmatic, [&](EstadoExportacao&, QTextStream& saida) {
        ++escritas;
        saida << "|0000|\r\n";
        return true;
    });
    // Inserts one order with its invoice and a single item. The item is worth valor and the
    // invoice says contabil, and the gap between them is what the audit judges: 10 against 10.004
    // is less than a cent, 10 against 15 is a real difference.
    auto venda = [&](int nped, double valor, double contabil) {
        exec("INSERT INTO CTR (NPED, TIPO, ES, NF, SERIE, TPNF, CLIFORN, FILIAL, DTPED, OP) "
             "VALUES (?, 'C', 'S', ?, '1', 'NE', 'C00001', '001', ?, '1')",
             {nped, nped, QDateTime(QDate(2026, 11, 10), QTime(9, 0))});
        exec("INSERT INTO NFISCAL (NPED, NF, SERIE, TPNF, ES, CLIFORN, FILIAL, VLCONTABIL, NATOP, NOSSANF, STATUSNF, XML, "
             "DTCAD) VALUES (?, ?, '1', 'NE', 'S', 'C00001', '001', ?, '5102', ?, 0, ?, ?)",
             {nped, nped, contabil, false, QString(44, '1'), QDate(2026, 11, 10)});
        exec("INSERT INTO MOVCLI (NPED, NBOOK, QTDE, PRUNIT, PRLISTA, VLVENDA, CST, NCM, CFOP, TPPROD) "
             "VALUES (?, '000001', 1, ?, ?, ?, '000', '49019900', '5102', 'L')",
             {nped, valor, valor, valor});
    };
    // The product type of the items has a row with their own NCM and CST, so the two orders differ
    // only in number and in the value of the invoice.
    exec("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, CSTNAC, UN, ORIGEM, CSTIPIS, CSTCOFINS, CSTPIS, CSTIPIE, "
         "CSTCOFINSE, CSTPISE) VALUES ('L', 'LIVRO', '49019900', '000', 'UN', 0, '53', '07', '07', '03', '70', '70')");
    venda(1, 10, 10.004); // rounding: an adjustment
    venda(2, 10, 15);     // a critical finding
    const QString sped = pasta_.filePath("SPED1126.txt");
    const QString log = pasta_.filePath("SPED1126_LOG.TXT");
    // The same run for each of the three cases. An answer must be queued before the call, because
    // the questions come up inside the click.
    auto roda = [&](TFrmExpCtbl& f) {
        padrao(f, contmatic);
        f.ChkBlocoK->setChecked(false);
        f.edtNomeArq->setText(sped);
        periodo(f, "01/11/26", "30/11/26");
        ui_.clearMessages();
        drv::click(f, "BtnDisk");
    };
    abre([&](TFrmExpCtbl& f) {
        roda(f);
        EXPECT_EQ(ui_.texts(), QStringList(u8("O SPED FISCAL não foi gerado, pois há inconsistências nos dados. Entre em contato "
                                             "com o suporte!")));
        EXPECT_EQ(ui_.messages().back().caption, "SPED FISCAL");
        EXPECT_EQ(ui_.messages().back().icon, ui::Icon::Error);
    });
    // A refused run must not reach the writer, yet its log is there, beside the file's intended
    // name, to show what was found.
    EXPECT_EQ(escritas, 0);
    EXPECT_FALSE(QFile::exists(sped));
    EXPECT_TRUE(QFile::exists(log));
    // The rounding adjustment was found as well, but a user who is no administrator is not offered
    // it, so the value stays as it was.
    EXPECT_DOUBLE_EQ(scalar("SELECT VLCONTABIL FROM NFISCAL WHERE NPED = 1").toDouble(), 10.004);

    // An administrator is warned, asked about the adjustments, and gets the file.
    exec("UPDATE US SET ADMIN = ?", {true});
    // The right was changed by SQL, behind the open datasets, so they are reopened before the next
    // screen checks the user.
    reabre();
    abre([&](TFrmExpCtbl& f) {
        ui_.answer(ui::Yes);
        roda(f);
        // Order 1 alone counts as an adjustment. The finding on order 2 is reported in the log and
        // is not something the program offers to correct.
        EXPECT_EQ(ui_.texts(), QStringList({u8("Foram encontradas inconsistências nos dados. Verifique o arquivo ") + log,
                                            u8("Aplicar os 1 ajustes encontrados?")}));
    });
    EXPECT_EQ(escritas, 1);
    EXPECT_TRUE(QFile::exists(sped));
    EXPECT_DOUBLE_EQ(scalar("SELECT VLCONTABIL FROM NFISCAL WHERE NPED = 1").toDouble(), 10.0);
    // The correction leaves one log row, under the order and the user who agreed to it.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM LOGUS WHERE OP = 'AjFiscal' AND NPED = 1 AND USUARIO = 'MARIA'"), 1);

    // Behind the fiscal lock nothing is offered.
    exec("UPDATE NFISCAL SET VLCONTABIL = 10.004 WHERE NPED = 1");
    // The lock date of 30/11/26 is after both invoices of 10/11/26, so no adjustment is left to
    // apply. The question is then not asked at all, and no answer is queued for it.
    exec("UPDATE EMPRESA SET TRAVAFISCAL = ?", {QDate(2026, 11, 30)});
    abre([&](TFrmExpCtbl& f) {
        roda(f);
        EXPECT_EQ(ui_.texts(), QStringList(u8("Foram encontradas inconsistências nos dados. Verifique o arquivo ") + log));
    });
    // Having nothing to adjust does not stop the run: the administrator still gets the file,
    // written from the value of 10.004 as it stands.
    EXPECT_EQ(escritas, 2);
    EXPECT_DOUBLE_EQ(scalar("SELECT VLCONTABIL FROM NFISCAL WHERE NPED = 1").toDouble(), 10.004);
}

// "&Email" after a run: the e-mail screen filled with the layout, the company and the
// period, sent through the local SMTP stand-in with the three lines and no attachment.
TEST_P(TelaExportacaoTest, TheEmailAboutTheFile)
{
    QTemporaryDir rede, caixa;
    drv::ServidorLocal::preparaRede(rede.path());
    drv::ServidorLocal smtp;
    ASSERT_TRUE(smtp.inicia({"smtp", "starttls", drv::ServidorLocal::certificados(), caixa.path(), "loja@livraria.com.br",
                             "smtp-segredo"}))
        << smtp.erros().toStdString();
    // The company row keeps the password in protected form, while the local server was started
    // with the plain one, so sending works only if the mail code turns it back.
    exec("UPDATE EMPRESA SET EMAIL = 'loja@livraria.com.br', SERVIDOR = '127.0.0.1', PORTASMTP = ?, "
         "USERID = 'loja@livraria.com.br', SENHA = ?",
         {smtp.porta(), nvx::Segredo::protege("smtp-segredo")});
    reabre();
    abre([&](TFrmExpCtbl& f) {
        padrao(f, "BLOCO K - Arquivo texto");
        f.edtNomeArq->setText(pasta_.filePath("blocok.txt"));
        periodo(f, "01/11/26", "30/11/26");
        // The date and the stock row are both needed for the Block K run to reach its writer;
        // stopped before that, it would leave the e-mail button disabled.
        exec("UPDATE EMPRESA SET DTINVENTARIO = ?", {QDate(2026, 11, 30)});
        exec("INSERT INTO MOVEST_CSG (FILIAL, NBOOK, OP, CLIFORN, QTDE) VALUES ('001', '000001', 'E', 'F00001', 3)");
        drv::click(f, "BtnDisk");
        ASSERT_TRUE(f.BtnEmail->isEnabled());
        QString op, descricao, assunto;
        // A second hook, for the e-mail screen that opens from within the export screen. The texts
        // are copied out because that screen no longer exists once the click returns.
        ui_.onModal([&](QDialog& d) {
            auto& m = dynamic_cast<nvx::mail::TFrmEmail&>(d);
            op = m.LblOp->text();
            descricao = m.LblDescricao->text();
            assunto = m.EdAssunto->text();
            m.Emailto->setText("contador@escritorio.com.br");
            // The click goes to d, the e-mail screen, which has a button of the same name as the
            // one on f.
            drv::click(d, "BtnEmail");
            return 1;
        });
        drv::click(f, "BtnEmail");
        EXPECT_EQ(op, "Arquivo:");
        EXPECT_EQ(descricao, "BLOCO K - Arquivo texto - 01/11/26 a 30/11/26");
        EXPECT_EQ(assunto, "BLOCO K - Arquivo texto - LIVRARIA CENTRAL");
        EXPECT_EQ(nvx::core::contexto().Op, "Outras");
    });
    // The server is stopped before its folder is read.
    smtp.para();
    const QStringList cartas = QDir(caixa.path()).entryList({"*.eml"});
    ASSERT_EQ(cartas.size(), 1);
    QProcess leitor;
    leitor.start("/usr/bin/python3", {drv::ServidorLocal::script(), "parse", caixa.filePath(cartas.first())});
    ASSERT_TRUE(leitor.waitForFinished(10000));
    const QJsonObject carta = QJsonDocument::fromJson(leitor.readAllStandardOutput()).object();
    EXPECT_EQ(carta.value("headers").toObject().value("Subject").toString(), "BLOCO K - Arquivo texto - LIVRARIA CENTRAL");
    // Mail lines end in CR LF, and the parser may hand them on with or without the CR, so the
    // split accepts both.
    EXPECT_EQ(carta.value("body").toString().trimmed().split(QRegularExpression("\\r?\\n")),
              QStringList({"BLOCO K - Arquivo texto - LIVRARIA CENTRAL", "Empresa: LIVRARIA CENTRAL",
                           u8("Período do Arquivo: 01/11/26 a 30/11/26")}));
    EXPECT_TRUE(carta.value("attachments").toArray().isEmpty());
    // The settings of the installation do not belong to the fixture, so they are emptied here to
    // keep them from reaching later tests.
    nvx::installSettings().clear();
}

} // namespace

// The tests above are written with TEST_P, which yields runnable tests only for the parameters a
// suite is instantiated with.
NVX_INSTANTIATE_DB_TEST(TelaExportacaoTest);
