/*
 * Exercises the parameter screen TFrmEmpr in its company, workstation and essential-data modes.
 * Most tests open it through its menu command: abre() queues a handler that acts as the user while
 * the modal dialog is up, and after it closes the test reads CFG, EMPRESA, CONTADOR and CLIFORN,
 * or the values kept in principal(). Messages, file choices and typed answers come from ScopedUi,
 * and printers, program end and restart are replaced, so nothing outside the test is touched by
 * them. Rows written by plain SQL have to be reloaded into the data module before the screen is
 * opened.
 */
#include "core/principal/tests/janelatest.h"

#include "app/registro.h"
#include "core/admin/tfrmempr.h"
#include "core/forms/telas.h"
#include "core/principal/comandosgerais.h"
#include "core/principal/reinicio.h"
#include "core/principal/servicos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "certificadosdeteste.h"
#include "platform/base/segredo.h"
#include "platform/report/printers.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/testing/servidorlocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::testing::ServidorLocal;
using nvx::testing::child;
using nvx::testing::click;
using nvx::testing::setText;
using nvx::testing::text;
using nvx::u8;

namespace {

// Compared character by character with the message shown, so its uneven spacing is part of the
// expected text.
const QString kIncompleto = u8("Os campos Filial, Nome, Razão Social, CNPJ, IE, Endereço,Número, Bairro, Cidade,  UF, "
                               "Diretório devem ser preenchidos pra quem usa NFe.");

// Works on branch 001. Branch 002 exists in the series, equipment and CLIFORN rows only to show
// that its data is neither offered nor changed.
class EmprTest : public testes::JanelaTest {
protected:
    void SetUp() override
    {
        JanelaTest::SetUp();
        ServidorLocal::preparaRede(pasta_.path());
        nvx::installSettings().set(QStringLiteral("Suporte/Usuario"), QStringLiteral("SUPORTE"));
        principal().fDataHoraServidor = std::make_unique<TDataHoraServidor>(conn());
        // A fixed list makes the printer choices independent of the machine that runs the tests.
        nvx::report::setInstalledPrinters([] { return QStringList{QStringLiteral("HP_Laser"), QStringLiteral("Bema_MP4200")}; });
        // Ending and restarting the program are only counted here, so a test can go on after
        // asking for them.
        defineEncerramento([this] { ++encerramentos_; });
        defineReinicio([this] { ++reinicios_; });
        principal().vTipoMenu = 1;
        todosOsDireitos("ANA");
        // Two towns in SP and one in RJ: enough to change the town within one state and to change
        // the state itself.
        for (const auto& [cod, nome, uf, coduf] : {std::tuple{3550308, "SAO PAULO", "SP", 35},
                                                   std::tuple{3509502, "CAMPINAS", "SP", 35},
                                                   std::tuple{3304557, "RIO DE JANEIRO", "RJ", 33}})
            exec("insert into MUNICIPIOS (CODMUN, MUNICIPIO, UF, CODUF) values (?, ?, ?, ?)",
                 {cod, u8(nome), u8(uf), coduf});
        exec("update EMPRESA set ESTADO = 'SP', CODMUN = 3550308, RAZSOCIAL = 'LIVRARIA CENTRAL LTDA'");
        // Series 1 and 2 belong to branch 001 and 7 to branch 002; the equipment rows below split
        // 5 and 9 in the same way.
        exec("insert into CTRDFE (FILIAL, TPNF, SERIE, NUMERO) values ('001', '55', '1', 0), ('001', '65', '2', 0), "
             "('002', '55', '7', 0)");
        exec("insert into NVSAT (FILIAL, SERIE, EQUIPAMENTO) values ('001', '5', 'SAT1'), ('002', '9', 'SAT2')");
        // A row of another branch with a known date and no DTATUAL, to be found unchanged after
        // the company save.
        exec("insert into CLIFORN (CODIGO, TIPO, NOME, DTCAD) values ('002', 'X', 'FILIAL NORTE', ?)", {QDate(2020, 1, 2)});
        // Needed before executaComando can find the menu commands by name.
        registraComandosGerais();
        entra("ANA");
        principal().vNCaixa = QStringLiteral("01");
        principal().vModImp = QStringLiteral("Deskjet/Laser");
    }
    void TearDown() override
    {
        Principal& p = principal();
        // Some tests put lambdas here that refer to their own locals; they must not outlive the
        // test.
        p.abreParametrosEstacao = nullptr;
        p.aplicaJanela = nullptr;
        // Built on the connection of this test, so it is released before the base closes down.
        p.fDataHoraServidor.reset();
        // These values live in the shared principal() and would otherwise be seen by the next
        // test.
        p.vIFundo = p.vCFundo = p.vImprNF = p.vImprConsumidor = p.vImpPed = p.vMiniImpPed = p.vModImp = p.vImpEtiq =
            p.vModEtiq = p.vSNFisc = p.vSerieNFCe = p.vSerieSAT = p.vNCaixa = p.vTimbre = QString();
        defineEncerramento(nullptr);
        defineReinicio(nullptr);
        p.vTipoMenu = 0;
        // Holds for every test of the class: saving parameters never asks for a restart.
        EXPECT_EQ(reinicios_, 0);
        nvx::report::setInstalledPrinters(nullptr);
        servicosTelas() = ServicosTelas{};
        limpaTelas();
        JanelaTest::TearDown();
    }

    void exec(const char* sql, const QVariantList& params = {}) { conn().exec(u8(sql), params); }
    int conta(const char* sql) { return conn().scalar(u8(sql)).toInt(); }
    QVariant cfg(const char* coluna)
    {
        // The column name is joined to the text because it cannot be bound; the branch is fixed at
        // 001, the one these tests log in to.
        return conn().scalar(QStringLiteral("select ") + u8(coluna) + QStringLiteral(" from CFG where FILIAL = '001'"));
    }
    QVariant empresa(const char* coluna)
    {
        return conn().scalar(QStringLiteral("select ") + u8(coluna) + QStringLiteral(" from EMPRESA where FILIAL = '001'"));
    }
    // The CFG row as the data module reads it.
    void recarregaCfg()
    {
        // Closing and opening again makes the dataset drop what it had read, so that a change made
        // by exec() is seen by the screen.
        DM->CFG.close();
        DM->CFG.open();
    }

    // Opens the screen through the command `comando` and hands it to `driver`.
    void abre(ScopedUi& ui, const char* comando, const std::function<void(TFrmEmpr&)>& driver)
    {
        // Queued before the command, because the command does not return until the dialog has
        // closed.
        ui.onModal([driver](QDialog& d) {
            // A cast to a reference throws when the command opened some other dialog, so the
            // driver never works on the wrong one.
            driver(dynamic_cast<TFrmEmpr&>(d));
            return -1;
        });
        executaComando(u8(comando));
    }
    static void pagina(TFrmEmpr& f, QWidget* pg) { f.PageControl1->setCurrentWidget(pg); }
    static void pagina(TFrmEmpr& f, const char* sub)
    {
        // Two levels of tabs: the outer page has to be shown before the inner one can be visible.
        f.PageControl1->setCurrentWidget(f.tbshCadastro);
        auto& pg = child<QTabWidget>(f, QStringLiteral("PgCadastro"));
        pg.setCurrentWidget(&child<QWidget>(f, u8(sub)));
    }
    static QStringList abasVisiveis(TFrmEmpr& f)
    {
        QStringList abas;
        for (int i = 0; i < f.PageControl1->count(); ++i)
            if (f.PageControl1->isTabVisible(i))
                abas << f.PageControl1->widget(i)->objectName();
        return abas;
    }
    static QString placeholder(TFrmEmpr& f, const char* nome) { return child<QLineEdit>(f, u8(nome)).placeholderText(); }

    QTemporaryDir pasta_;
    int encerramentos_ = 0;
    int reinicios_ = 0;
};

} // namespace

TEST_P(EmprTest, EachModeShowsItsTabsAndTitleAndOnlyTheEssentialDataCancelEndsTheProgram)
{
    // Shared by the workstation and the essential-data modes, which differ in title and in what
    // Cancel does.
    const QStringList estacao{QStringLiteral("tbshConfiguracao"), QStringLiteral("tbshTelaPrincipal")};
    const struct {
        const char* modo;
        std::function<void()> abre;
        QString titulo;
        QStringList abas;
        // How many times Cancel must end the program: 1 only for the essential data, which is why
        // it also serves below to tell that mode.
        int encerra;
    } casos[] = {
        {"empresa", [] { executaComando(QStringLiteral("mntParametrosEmpresaClick")); }, u8("Parâmetros da Empresa"),
         {QStringLiteral("tbshCadastro"), QStringLiteral("tbshTimbre"), QStringLiteral("tbshEmail"), QStringLiteral("tbshGeral"),
          QStringLiteral("tbshDanfe"), QStringLiteral("tbshNFeNFCe"), QStringLiteral("tbshContador")},
         0},
        {"estação", [] { executaComando(QStringLiteral("mntParametrosMaquinaClick")); }, u8("Parâmetros da Máquina"),
         estacao, 0},
        {"dados essenciais", [] { principal().abreParametrosEstacao(); }, u8("Parâmetros do Sistema"), estacao, 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modo);
        // Counted anew for each case, since the fixture's counter would add up over the loop.
        encerramentos_ = 0;
        ScopedUi ui;
        QStringList abas;
        QString titulo, ativa;
        bool essenciais = false;
        // The values are copied out and compared later, because the dialog no longer exists once
        // the opener returns.
        ui.onModal([&](QDialog& d) {
            auto& f = dynamic_cast<TFrmEmpr&>(d);
            abas = abasVisiveis(f);
            titulo = f.LblProcesso->text();
            ativa = f.PageControl1->currentWidget()->objectName();
            essenciais = f.SemDadosEssenciais;
            click(f, QStringLiteral("BtnCancelar"));
            return -1;
        });
        caso.abre();
        EXPECT_EQ(abas, caso.abas);
        EXPECT_EQ(titulo, caso.titulo);
        // The first visible tab has to be the current one too, not a page hidden in this mode.
        EXPECT_EQ(ativa, caso.abas.front());
        EXPECT_EQ(essenciais, caso.encerra == 1);
        EXPECT_EQ(encerramentos_, caso.encerra);
    }
}

TEST_P(EmprTest, TheEssentialDataModeEndsOnlyWithAValidSaveOrTheProgram)
{
    // The cash register number is taken from the row, from the dataset and from memory, so no copy
    // is left that could fill the field.
    exec("update CFG set NCAIXA = null");
    recarregaCfg();
    principal().vNCaixa.clear();
    ScopedUi ui;
    ui.onModal([&](QDialog& d) {
        auto& f = dynamic_cast<TFrmEmpr&>(d);
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(), u8("Informe o número do caixa!"));
        // Leaving without a valid save ends the program, just as Cancel does in the test above.
        f.reject(); // Esc or the window's close button
        return -1;
    });
    principal().abreParametrosEstacao();
    EXPECT_EQ(encerramentos_, 1);

    ui.onModal([&](QDialog& d) {
        setText(d, QStringLiteral("DBNCaixa"), QStringLiteral("03"));
        click(d, QStringLiteral("BtnConfirmar"));
        return -1;
    });
    principal().abreParametrosEstacao();
    // Still 1 from the first showing: a valid save closes the screen without ending the program.
    EXPECT_EQ(encerramentos_, 1);
    EXPECT_EQ(cfg("NCAIXA").toString(), QStringLiteral("03"));
    // The save reaches both the row and the value in memory, so the new number counts without a
    // new login.
    EXPECT_EQ(principal().vNCaixa, QStringLiteral("03"));
}

TEST_P(EmprTest, AnEmptyOrNonNumericCashRegisterIsRefused)
{
    ScopedUi ui;
    abre(ui, "mntParametrosMaquinaClick", [&](TFrmEmpr& f) {
        for (const char* digitado : {"A1", ""}) {
            // Cleared on each pass, so that the second message cannot be the first one read again.
            ui.clearMessages();
            setText(f, QStringLiteral("DBNCaixa"), u8(digitado));
            // Calls the handler for leaving the field directly, without depending on the focus
            // really moving.
            f.DBNCaixaExit();
            EXPECT_EQ(ui.lastText(), u8("Digite apenas números no número do caixa!")) << digitado;
            EXPECT_EQ(text(f, QStringLiteral("DBNCaixa")), QString());
        }
        // The field was emptied by the refusals above, so Confirm now stops at its own, different
        // message.
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(), u8("Informe o número do caixa!"));
        EXPECT_TRUE(f.isVisible());
        click(f, QStringLiteral("BtnCancelar"));
    });
    // Cancelled after the refusals: the stored number is the one from before.
    EXPECT_EQ(cfg("NCAIXA").toString(), QStringLiteral("01"));
}

TEST_P(EmprTest, WorkstationSaveStoresTheConsumerDocumentPrinterAndPageChoices)
{
    const struct {
        const char* nome;
        const char* tipo;
        const char* serie;
        const char* modelo;
        const char* pagina;
        // What CFG must hold afterwards: SAT is stored as CE, NFC-e as NC and "Nenhum" as an empty
        // text.
        const char* tpEsperado;
        // Each kind of document keeps its series in a column of its own; null where there is none
        // to compare.
        const char* serieColuna;
        const char* pagPed;
        const char* mCupomAntes;
    } casos[] = {
        {"SAT", "SAT", "5", "Cupom - Impr Windows", "Meia Página", "CE", "SERIESAT", "2", "Epson"},
        {"NFC-e", "NFC-e", "2", "A4 - Deskjet/Laser", "Pág Inteira", "NC", "SERIENFCE", "1", "Epson"},
        {"nenhum", "Nenhum", nullptr, "A4 - Deskjet/Laser", "Pág Inteira", "", nullptr, "1", nullptr},
    };
    QString caption;
    principal().aplicaJanela = [&](const QString& c) { caption = c; };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Page code 0 stands for a workstation never saved, which makes the screen offer its
        // defaults. MCUPOM starts filled in two cases so that its clearing can be seen.
        exec("update CFG set PAGINACODIMP = 0, SERIESAT = null, SERIENFCE = null, IMPRCONSUMIDOR = null, MCUPOM = ?, "
             "MODIMP = 'Matricial (Texto)', PAGPED = null",
             {caso.mCupomAntes ? u8(caso.mCupomAntes) : QVariant()});
        recarregaCfg();
        // The print model is also kept in memory, so both copies are set to the same value before
        // opening.
        principal().vModImp = QStringLiteral("Matricial (Texto)");
        ScopedUi ui;
        abre(ui, "mntParametrosMaquinaClick", [&](TFrmEmpr& f) {
            // Never saved: the defaults of the receipt printer.
            EXPECT_EQ(child<QSpinBox>(f, QStringLiteral("edtPaginaCodImp")).value(), 65001);
            EXPECT_EQ(child<QSpinBox>(f, QStringLiteral("edtLarguraBobinaImp")).value(), 302);
            setText(f, QStringLiteral("cmbxTipoVendaConsumidor"), u8(caso.tipo));
            if (caso.serie) {
                auto& series = child<QComboBox>(f, QStringLiteral("cmbSerieConsumidor"));
                // Only the branch's own series.
                EXPECT_GE(series.findText(u8(caso.serie)), 0);
                // 7 is a series of branch 002, and so is 9 in the next line; finding either would
                // mean the list is not filtered by branch.
                EXPECT_LT(series.findText(QStringLiteral("7")), 0);
                EXPECT_LT(series.findText(QStringLiteral("9")), 0);
                setText(f, QStringLiteral("cmbxModeloImpConsumidor"), u8(caso.modelo));
                // A missing printer is refused before anything is written.
                click(f, QStringLiteral("BtnConfirmar"));
                // Only the beginning is compared, because the rest of the message differs with the
                // kind of printer.
                EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Informe a"))) << ui.lastText().toStdString();
                setText(f, QStringLiteral("cmbSerieConsumidor"), u8(caso.serie));
                // Models that start with A are the A4 ones and take the ordinary printer; the
                // receipt model takes the small one.
                setText(f, caso.modelo[0] == 'A' ? QStringLiteral("cmbImpressoraDeskJet") : QStringLiteral("cmbMiniImpressora"),
                        QStringLiteral("HP_Laser"));
            }
            setText(f, QStringLiteral("DBPagPed"), u8(caso.pagina));
            setText(f, QStringLiteral("DBNCaixa"), QStringLiteral("07"));
            // The earlier refusal is removed first, so an empty list proves that this save raised
            // nothing.
            ui.clearMessages();
            click(f, QStringLiteral("BtnConfirmar"));
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
        });
        EXPECT_EQ(cfg("TPNFCONSUMIDOR").toString(), u8(caso.tpEsperado));
        if (caso.serieColuna) {
            EXPECT_EQ(cfg(caso.serieColuna).toString(), u8(caso.serie));
        }
        // "Meia Página" is stored as 2 and "Pág Inteira" as 1.
        EXPECT_EQ(cfg("PAGPED").toString(), u8(caso.pagPed));
        EXPECT_EQ(cfg("NCAIXA").toString(), QStringLiteral("07"));
        EXPECT_EQ(cfg("PAGINACODIMP").toInt(), 65001);
        EXPECT_EQ(cfg("LARGURABOBINAIMP").toInt(), 302);
        // Two margins in one comparison: top 2 and right 5 give 2 * 1000 + 5 = 2005.
        EXPECT_EQ(cfg("MARGEMTOPOIMP").toInt() * 1000 + cfg("MARGEMDIREITAIMP").toInt(), 2005);
        // The direct-printing model is emptied, since none of these choices prints straight to the
        // device.
        EXPECT_EQ(cfg("MCUPOM").toString(), QString());
        // True only for the receipt printed through a Windows printer, which is the first case.
        EXPECT_EQ(nvx::db::Field::toBool(cfg("MINIIMPCONSUMIDOR")), u8(caso.modelo) == QLatin1String("Cupom - Impr Windows"));
        // The computer name is stored with at most 15 characters, so a longer host name is cut
        // before comparing.
        EXPECT_EQ(cfg("NOMECOMPUTADOR").toString(), QSysInfo::machineHostName().left(15));
        EXPECT_EQ(principal().vNCaixa, QStringLiteral("07"));
        // Without a consumer document no printer was chosen, so there is nothing to compare in
        // that case.
        if (caso.serie) {
            EXPECT_EQ(principal().vImprConsumidor, QStringLiteral("HP_Laser"));
        }
        EXPECT_EQ(caption, QStringLiteral("nvx - LIVRARIA CENTRAL"));
    }
}

TEST_P(EmprTest, DirectPrintingTakesTheModelAndAPortTheDeviceTransportReads)
{
    // Values other than the defaults, so that the screen shows 850 instead of 65001 and the test
    // can see whether the save keeps them.
    exec("update CFG set PAGINACODIMP = 850, LARGURABOBINAIMP = 280, TPNFCONSUMIDOR = 'NC', SERIENFCE = '2'");
    recarregaCfg();
    ScopedUi ui;
    abre(ui, "mntParametrosMaquinaClick", [&](TFrmEmpr& f) {
        EXPECT_EQ(child<QSpinBox>(f, QStringLiteral("edtPaginaCodImp")).value(), 850);
        // Direct printing asks for a model and a port, where the other models ask for an installed
        // printer.
        setText(f, QStringLiteral("cmbxModeloImpConsumidor"), QStringLiteral("Cupom - Impr Direta"));
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(),
                  u8("Informe o modelo da impressora e a porta serial onde a venda consumidor deve ser impressa"));
        setText(f, QStringLiteral("cmbModeloCupom"), QStringLiteral("Elgin"));
        // The prefix alone is refused: a network port needs the address after it.
        setText(f, QStringLiteral("cmbPorta"), QStringLiteral("TCP:"));
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(), u8("Endereço não informado na porta TCP:"));
        setText(f, QStringLiteral("cmbPorta"), QStringLiteral("TCP:192.168.0.50:9100"));
        child<QSpinBox>(f, QStringLiteral("edtSaltoCupom")).setValue(4);
        ui.clearMessages();
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    });
    EXPECT_EQ(cfg("MCUPOM").toString(), QStringLiteral("Elgin"));
    EXPECT_EQ(cfg("PORTAC").toString(), QStringLiteral("TCP:192.168.0.50:9100"));
    EXPECT_EQ(cfg("SALTO_CUPOM").toInt(), 4);
    // Direct printing does not go through a Windows printer, so this flag stays false although a
    // receipt is printed.
    EXPECT_FALSE(nvx::db::Field::toBool(cfg("MINIIMPCONSUMIDOR")));
    EXPECT_EQ(cfg("PAGINACODIMP").toInt(), 850); // the driver printer's numbers stay
}

TEST_P(EmprTest, TheBackgroundPictureAndColourGoToTheRowAndTheMainWindow)
{
    // The same picture is saved under two names, so only the extension can make the difference.
    const QString png = pasta_.path() + QStringLiteral("/fundo.png");
    const QString wmf = pasta_.path() + QStringLiteral("/fundo.wmf");
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::gray);
    ASSERT_TRUE(img.save(png));
    ASSERT_TRUE(img.save(wmf, "PNG")); // readable, but a WMF name is not taken
    QString caption;
    principal().aplicaJanela = [&](const QString& c) { caption = c; };
    ScopedUi ui;
    abre(ui, "mntParametrosMaquinaClick", [&](TFrmEmpr& f) {
        pagina(f, f.tbshTelaPrincipal);
        ui.answerFile(wmf);
        // The refused file leaves the field empty, and the button can be used again at once with
        // the other name.
        click(f, QStringLiteral("BtnImagem"));
        EXPECT_EQ(text(f, QStringLiteral("DBIFUNDO")), QString());
        ui.answerFile(png);
        click(f, QStringLiteral("BtnImagem"));
        EXPECT_FALSE(child<QLabel>(f, QStringLiteral("ImgFundo")).pixmap().isNull());
        // The colour choice takes its answer from the same queue as the file choice, given as a
        // colour text.
        ui.answerFile(QStringLiteral("#336699"));
        click(f, QStringLiteral("BtnColor"));
        click(f, QStringLiteral("BtnConfirmar"));
    });
    // The colour choice is still the last entry, so the Confirm after it showed no message.
    EXPECT_EQ(ui.messages().back().kind, QStringLiteral("color"));
    // The row holds the path of the picture and not its contents.
    EXPECT_EQ(cfg("IFUNDO").toString(), png);
    EXPECT_EQ(cfg("CFUNDO").toString(), QStringLiteral("#336699"));
    EXPECT_EQ(principal().vIFundo, png);
    EXPECT_EQ(principal().vCFundo, QStringLiteral("#336699"));
    EXPECT_EQ(caption, QStringLiteral("nvx - LIVRARIA CENTRAL"));
}

TEST_P(EmprTest, StoredWidthsOutsideTheKindsRangeShowItsFirstWidth)
{
    const struct {
        const char* largura;
        const char* tipo;
        const char* mostrada;
    } casos[] = {{"120", "Mini Impressora", "48"}, {"64", "Matricial (Texto)", "95"}, {"120", "Matricial (Texto)", "120"}};
    // 120 does not fit the mini printer, which shows 48; 64 does not fit the matrix printer, which
    // shows 95; and 120 does fit that one and stays as it is.
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipo) + " " + caso.largura);
        exec("update CFG set LARGURA = ?, MODIMP = ?", {u8(caso.largura), u8(caso.tipo)});
        recarregaCfg();
        // Set in memory as well as in the row, so that both name the same kind of printer when the
        // screen opens.
        principal().vModImp = u8(caso.tipo);
        ScopedUi ui;
        abre(ui, "mntParametrosMaquinaClick", [&](TFrmEmpr& f) {
            EXPECT_EQ(text(f, QStringLiteral("DBLargura")), u8(caso.mostrada));
            click(f, QStringLiteral("BtnConfirmar"));
        });
        // Confirm without touching the field stores the width shown, so a value out of range is
        // replaced at the first save.
        EXPECT_EQ(cfg("LARGURA").toString(), u8(caso.mostrada));
    }
}

TEST_P(EmprTest, CompanySaveCreatesTheBranchRowAndTheAccountantInOneStep)
{
    // A headquarters code that the branch list no longer offers.
    exec("update EMPRESA set EMATRIZ = '009'");
    // The update went past the dataset, so it is read again before the screen opens.
    DM->Empr.refresh();
    ScopedUi ui;
    abre(ui, "mntParametrosEmpresaClick", [&](TFrmEmpr& f) {
        // The accountant of the branch exists from the first showing.
        EXPECT_EQ(conta("select count(*) from CONTADOR where CODIGO = 'CTD001'"), 1);
        // The screen shows the name of the town whose code, 3550308, is in the row.
        EXPECT_EQ(text(f, QStringLiteral("DBCODMUN")), QStringLiteral("SAO PAULO"));
        EXPECT_FALSE(child<QComboBox>(f, QStringLiteral("DBCONT_NFCE")).isEnabled()); // SP
        pagina(f, f.tbshNFeNFCe);
        // Turning NF-e on makes the list of company fields compulsory; it is turned off again
        // below so that the rest of the test can save.
        child<QCheckBox>(f, QStringLiteral("DBNFE")).setChecked(true);
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(), kIncompleto);
        EXPECT_EQ(ui.messages().back().icon, nvx::ui::Icon::Warning);
        child<QCheckBox>(f, QStringLiteral("DBNFE")).setChecked(false);
        // The accountant's state is checked and listed on its own.
        pagina(f, f.tbshContador);
        // AC has no town among those SetUp inserts; it is refused at once and the field emptied.
        setText(f, QStringLiteral("DBESTADO_CTD"), QStringLiteral("AC"));
        EXPECT_EQ(ui.lastText(), u8("Digite um estado válido."));
        EXPECT_EQ(ui.messages().back().caption, u8("Atenção!"));
        EXPECT_EQ(text(f, QStringLiteral("DBESTADO_CTD")), QString());
        setText(f, QStringLiteral("DBESTADO_CTD"), QStringLiteral("RJ"));
        // Choosing another state leaves the town blank, so a town of the former state cannot be
        // kept by mistake.
        EXPECT_EQ(text(f, QStringLiteral("DBCODMUN_CTD")), QString());
        setText(f, QStringLiteral("DBCODMUN_CTD"), QStringLiteral("RIO DE JANEIRO"));
        setText(f, QStringLiteral("DBNOME_CTD"), QStringLiteral("CONTABIL SILVA"));
        pagina(f, "tbshEndereco");
        // Typed with its punctuation; the CLIFORN row below must hold the 14 digits alone.
        setText(f, QStringLiteral("DBCGC"), QStringLiteral("11.222.333/0001-81"));
        setText(f, QStringLiteral("DBCODMUN"), QStringLiteral("CAMPINAS"));
        pagina(f, "tbshSite");
        // A point as the decimal mark is refused. In the accepted 1.234,56 the point separates
        // thousands, and 1234.56 is stored.
        setText(f, QStringLiteral("DBVLBOLSITE"), QStringLiteral("12.5"));
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.lastText(), u8("Digite um número válido (use vírgula para os decimais)."));
        setText(f, QStringLiteral("DBVLBOLSITE"), QStringLiteral("1.234,56"));
        ui.clearMessages();
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    });
    // Taken from the same date source the screen has, not from the clock of the test, so the dates
    // below can be compared.
    const QDate hoje = principal().fDataHoraServidor->pegaData();
    EXPECT_EQ(empresa("CIDADE").toString(), QStringLiteral("CAMPINAS"));
    // The list no longer offers 009, yet the save keeps it instead of emptying the column.
    EXPECT_EQ(empresa("EMATRIZ").toString(), QStringLiteral("009"));
    EXPECT_EQ(empresa("CODUF").toInt(), 35);
    EXPECT_DOUBLE_EQ(empresa("VLBOLSITE").toDouble(), 1234.56);
    EXPECT_EQ(conn().scalar(u8("select CIDADE from CONTADOR where CODIGO = 'CTD001'")).toString(), QStringLiteral("RIO DE JANEIRO"));
    // The branch gets its own CLIFORN row at this save, with the same code as the branch and type
    // X.
    EXPECT_EQ(conn().scalar(u8("select TIPO from CLIFORN where CODIGO = '001'")).toString(), QStringLiteral("X"));
    EXPECT_EQ(conn().scalar(u8("select CGC from CLIFORN where CODIGO = '001'")).toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(conn().scalar(u8("select CIDADE from CLIFORN where CODIGO = '001'")).toString(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(conn().scalar(u8("select DTCAD from CLIFORN where CODIGO = '001'")).toDate(), hoje);
    // A row just created has the same day as registration and as last update.
    EXPECT_EQ(conn().scalar(u8("select DTATUAL from CLIFORN where CODIGO = '001'")).toDate(), hoje);
    // Other branch rows keep their data.
    EXPECT_EQ(conn().scalar(u8("select DTCAD from CLIFORN where CODIGO = '002'")).toDate(), QDate(2020, 1, 2));
    // DTATUAL was never filled for 002, so null shows that the update kept to the row of the
    // branch.
    EXPECT_TRUE(conn().scalar(u8("select DTATUAL from CLIFORN where CODIGO = '002'")).isNull());
    EXPECT_EQ(principal().vFilial, QStringLiteral("001"));
}

TEST_P(EmprTest, ACompanySaveThatFailsHalfWayLeavesNothing)
{
    // An accountant with a known name, so that an update left behind by the failed save would
    // show.
    exec("insert into CONTADOR (CODIGO, NOME) values ('CTD001', 'ANTIGO')");
    ScopedUi ui;
    abre(ui, "mntParametrosEmpresaClick", [&](TFrmEmpr& f) {
        setText(f, QStringLiteral("DBNOME"), QStringLiteral("LIVRARIA NOVA"));
        pagina(f, f.tbshContador);
        setText(f, QStringLiteral("DBNOME_CTD"), QStringLiteral("NOVO"));
        // Takes the CLIFORN table away while the screen is open, so the save fails when it gets
        // there, after EMPRESA and CONTADOR have had changes to write.
        exec("alter table CLIFORN rename to CLIFORN_FORA");
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui.messages().back().icon, nvx::ui::Icon::Error);
        EXPECT_TRUE(f.isVisible());
        // The name is given back before leaving, because the last check of this test reads the
        // table again.
        exec("alter table CLIFORN_FORA rename to CLIFORN");
        click(f, QStringLiteral("BtnCancelar"));
    });
    EXPECT_EQ(empresa("NOME").toString(), QStringLiteral("LIVRARIA CENTRAL"));
    // The old name is back, so the accountant is saved in the same transaction as the company and
    // undone with it.
    EXPECT_EQ(conn().scalar(u8("select NOME from CONTADOR where CODIGO = 'CTD001'")).toString(), QStringLiteral("ANTIGO"));
    EXPECT_EQ(conta("select count(*) from CLIFORN where CODIGO = '001'"), 0);
}

TEST_P(EmprTest, PasswordsAreStoredProtectedNeverShownAndKeptWhenLeftEmpty)
{
    const QString senha = QStringLiteral("Mail#Senha-1");
    const QString ftp = QStringLiteral("Ftp#Senha-2");
    // A password from before they were protected, stored as plain text.
    exec("update EMPRESA set SENHAFTP_SITE = 'velha-em-claro'");
    DM->Empr.refresh();
    ScopedUi ui;
    abre(ui, "mntParametrosEmpresaClick", [&](TFrmEmpr& f) {
        // The placeholder tells that a password exists, while the field itself stays empty, so the
        // value never reaches the screen.
        EXPECT_EQ(placeholder(f, "DBSENHAFTP_SITE"), QStringLiteral("(gravada)"));
        EXPECT_EQ(text(f, QStringLiteral("DBSENHAFTP_SITE")), QString());
        pagina(f, f.tbshEmail);
        setText(f, QStringLiteral("DBSENHA"), senha);
        setText(f, QStringLiteral("DBSENHAFTP"), ftp);
        click(f, QStringLiteral("BtnConfirmar"));
    });
    const QString guardada = empresa("SENHA").toString();
    const QString guardadaFtp = empresa("SENHAFTP").toString();
    const QString legado = empresa("SENHAFTP_SITE").toString();
    QString claro;
    ASSERT_TRUE(nvx::Segredo::protegido(guardada));
    // revela() gives the text through its second argument; the result is asserted so that `claro`
    // is not compared with an earlier value.
    ASSERT_TRUE(nvx::Segredo::revela(guardada, claro));
    EXPECT_EQ(claro, senha);
    ASSERT_TRUE(nvx::Segredo::revela(guardadaFtp, claro));
    EXPECT_EQ(claro, ftp);
    // The legacy clear value is protected at this save.
    ASSERT_TRUE(nvx::Segredo::protegido(legado));
    ASSERT_TRUE(nvx::Segredo::revela(legado, claro));
    EXPECT_EQ(claro, QStringLiteral("velha-em-claro"));
    if (!isPostgres()) {
        // SQLite keeps recent writes in the -wal file until they are moved to the main one, so
        // both are searched. PostgreSQL has no such local file to read.
        QByteArray bytes = nvx::testing::leArquivo(conn().params().file);
        bytes += nvx::testing::leArquivo(conn().params().file + QStringLiteral("-wal"));
        EXPECT_FALSE(bytes.contains(senha.toUtf8()));
        EXPECT_FALSE(bytes.contains(ftp.toUtf8()));
    }

    // Reopened: nothing shown; left empty, the stored values stay as they are.
    ScopedUi ui2;
    abre(ui2, "mntParametrosEmpresaClick", [&](TFrmEmpr& f) {
        for (const char* campo : {"DBSENHA", "DBSENHAFTP", "DBSENHAFTP_SITE"}) {
            EXPECT_EQ(text(f, u8(campo)), QString()) << campo;
            EXPECT_EQ(placeholder(f, campo), QStringLiteral("(gravada)")) << campo;
        }
        click(f, QStringLiteral("BtnConfirmar"));
    });
    // The stored text is exactly the same, so an empty field leaves the column alone and does not
    // even protect the password again.
    EXPECT_EQ(empresa("SENHA").toString(), guardada);
    EXPECT_EQ(empresa("SENHAFTP").toString(), guardadaFtp);

    // Without the installation's key a typed password is not stored.
    QFile::remove(nvx::Segredo::arquivoChave());
    ScopedUi ui3;
    abre(ui3, "mntParametrosEmpresaClick", [&](TFrmEmpr& f) {
        // A second, harmless change: finding the old name afterwards shows that the whole save was
        // refused and not only the password.
        setText(f, QStringLiteral("DBNOME"), QStringLiteral("NAO GRAVA"));
        pagina(f, f.tbshEmail);
        setText(f, QStringLiteral("DBSENHA"), QStringLiteral("outra"));
        click(f, QStringLiteral("BtnConfirmar"));
        EXPECT_EQ(ui3.lastText(), u8("Chave de proteção da instalação não configurada."));
        click(f, QStringLiteral("BtnCancelar"));
    });
    EXPECT_EQ(empresa("SENHA").toString(), guardada);
    EXPECT_EQ(empresa("NOME").toString(), QStringLiteral("LIVRARIA CENTRAL"));

    // Under another key the stored passwords cannot be opened: the screen says so
    // and keeps them.
    ASSERT_TRUE(nvx::Segredo::criaChave(nvx::Segredo::arquivoChave()));
    ScopedUi ui4;
    abre(ui4, "mntParametrosEmpresaClick", [&](TFrmEmpr& f) {
        EXPECT_EQ(placeholder(f, "DBSENHA"), u8("(gravada com outra chave: digite-a novamente)"));
        click(f, QStringLiteral("BtnConfirmar"));
    });
    // Confirming with the field empty keeps what was stored, so it can be read again if the former
    // key comes back.
    EXPECT_EQ(empresa("SENHA").toString(), guardada);
}

TEST_P(EmprTest, TheCertificateIsChosenFromItsPkcs12FileAndItsPasswordStoredProtected)
{
    nvx::registraServicos(); // the certificate reader of the fiscal services
    CertificadosDeTeste certs;
    // A certificate with serial 0A1B2C that is valid for 30 days and carries the CNPJ in an extra
    // name; these values come back in the grid below.
    const QString pfx = certs.pfx(QStringLiteral("empresa"), QStringLiteral("/C=BR/O=ICP-Brasil/CN=LIVRARIA TESTE LTDA"),
                                  QStringLiteral("0A1B2C"), 30, QStringLiteral("otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181"));
    ScopedUi ui;
    abre(ui, "mntParametrosMaquinaClick", [&](TFrmEmpr& f) {
        // A wrong password stores nothing.
        ui.answerFile(pfx);
        // The file and its password are asked for one after the other, and each answer is queued
        // before the click.
        ui.answerInput(QStringLiteral("errada"));
        click(f, QStringLiteral("BtnCertificado"));
        EXPECT_EQ(ui.lastText(), u8("Não foi possível abrir o certificado. Verifique o arquivo e a senha."));
        EXPECT_EQ(text(f, QStringLiteral("DBCERTIFICADODIGITAL")), QString());

        QStringList linhas;
        ui.answerFile(pfx);
        ui.answerInput(QString::fromLatin1(CertificadosDeTeste::senha));
        // Answers the list of certificates, a second dialog opened on top of the parameter screen;
        // accepting it returns the selected row to the screen.
        ui.onModal([&](QDialog& d) {
            auto& grade = child<QTableWidget>(d, QStringLiteral("StringGrid1"));
            EXPECT_EQ(grade.horizontalHeaderItem(0)->text(), u8("Num.Série"));
            for (int r = 0; r < grade.rowCount(); ++r) {
                QStringList celulas;
                for (int c = 0; c < grade.columnCount(); ++c)
                    celulas << grade.item(r, c)->text();
                linhas << celulas.join(QLatin1Char('|'));
            }
            click(static_cast<QWidget&>(d), QStringLiteral("BtnOk"));
            return -1;
        });
        click(f, QStringLiteral("BtnCertificado"));
        // The same 30 days given when the certificate was made, counted from today, since the grid
        // shows the date on which it ends.
        const QString validade = QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
        // Asserted, because front() on an empty list would be undefined.
        ASSERT_EQ(linhas.size(), 1); // the CA of the chain carries no CNPJ
        EXPECT_EQ(linhas.front(), QStringLiteral("0A1B2C|LIVRARIA TESTE LTDA|11222333000181|") + validade
                                      + QStringLiteral("|AC TESTE"));
        EXPECT_EQ(text(f, QStringLiteral("DBCERTIFICADODIGITAL")), QStringLiteral("0A1B2C"));
        click(f, QStringLiteral("BtnConfirmar"));
    });
    EXPECT_EQ(cfg("CERTIFICADODIGITAL").toString(), QStringLiteral("0A1B2C"));
    // The file's path goes to the settings of this installation, while the serial number and the
    // password go to the CFG row.
    EXPECT_EQ(nvx::installSettings().value(QStringLiteral("Certificado/Arquivo")), pfx);
    const QString guardada = cfg("SENHA_CERT").toString();
    QString claro;
    ASSERT_TRUE(nvx::Segredo::protegido(guardada));
    ASSERT_TRUE(nvx::Segredo::revela(guardada, claro));
    EXPECT_EQ(claro, QString::fromLatin1(CertificadosDeTeste::senha));
    // Neither the text nor the detail of a message may show the password; the comparison above has
    // already proved that `claro` holds it.
    for (const auto& m : ui.messages())
        EXPECT_FALSE(m.text.contains(claro) || m.detail.contains(claro));
}

TEST_P(EmprTest, TheEmailHeadingIsPublishedUnderTheInstallationCode)
{
    QTemporaryDir raiz;
    // An FTP server on this machine, with a temporary folder as its root, so the upload can be
    // read back as an ordinary file.
    ServidorLocal s;
    const QString senha = QStringLiteral("Ftp#Timbre-3");
    ASSERT_TRUE(s.inicia({QStringLiteral("ftp"), raiz.path(), QStringLiteral("loja"), senha, QStringLiteral("127.0.0.1"),
                          QStringLiteral("none"), ServidorLocal::certificados()}))
        << s.erros().toStdString();
    // The folder named in the settings must exist on the server side before the upload.
    QDir(raiz.path()).mkpath(QStringLiteral("timbres"));
    nvx::InstallSettings& i = nvx::installSettings();
    // The port is given by the server when it starts, so the address can be written only after
    // inicia().
    i.set(QStringLiteral("ServidorAtualizacao/Timbres/Host1"), QString(QStringLiteral("127.0.0.1:") + QString::number(s.porta())));
    i.set(QStringLiteral("ServidorAtualizacao/Timbres/Usuario1"), QStringLiteral("loja"));
    // Stored in protected form, as the screen's own passwords are.
    i.set(QStringLiteral("ServidorAtualizacao/Timbres/Senha1"), nvx::Segredo::protege(senha));
    i.set(QStringLiteral("ServidorAtualizacao/Timbres/Pasta1"), QStringLiteral("timbres"));
    nvx::registraServicos();
    const QString png = pasta_.path() + QStringLiteral("/cabecalho.png");
    const QString jpeg = pasta_.path() + QStringLiteral("/cabecalho.jpeg");
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(png));
    ASSERT_TRUE(img.save(jpeg, "JPEG"));
    // The published name comes from this code without its prefix: NV-77 gives 77.png.
    exec("update BASE set CODIGO = 'NV-77'");
    exec("update EMPRESA set FTPPASSIVO = ?", {true});
    // Both rows were changed by SQL and are read through datasets, so both are refreshed before
    // opening.
    DM->Empr.refresh();
    DM->Base.refresh();

    ScopedUi ui;
    abre(ui, "mntParametrosEmpresaClick", [&](TFrmEmpr& f) {
        pagina(f, f.tbshTimbre);
        // The content is a proper JPEG, but .jpeg is not among the extensions listed in the
        // message, so the sending is refused.
        ui.answerFile(jpeg);
        click(f, QStringLiteral("BtnTimbreWeb"));
        click(f, QStringLiteral("BtnEnviaWeb"));
        EXPECT_TRUE(ui.lastText().contains(QStringLiteral(".jpg, .png, .gif ou .bmp"))) << ui.lastText().toStdString();
        ui.answerFile(png);
        click(f, QStringLiteral("BtnTimbreWeb"));
        EXPECT_EQ(text(f, QStringLiteral("DBTIMBREWEB")), png);
        click(f, QStringLiteral("BtnEnviaWeb"));
        EXPECT_EQ(ui.lastText(), u8("Operação realizada com sucesso."));
        // Leaves by Cancel on purpose: the picture is sent by its own button and does not wait for
        // the screen to be saved.
        click(f, QStringLiteral("BtnCancelar"));
    });
    // Compared byte by byte with the local file, so a transfer that altered or cut the picture
    // would show.
    EXPECT_EQ(nvx::testing::leArquivo(raiz.path() + QStringLiteral("/timbres/77.png")), nvx::testing::leArquivo(png));
    EXPECT_FALSE(QFile::exists(raiz.path() + QStringLiteral("/timbres/77.jpeg")));
}

// Without this line the parameterised tests above would be compiled but not run.
NVX_INSTANTIATE_DB_TEST(EmprTest);
