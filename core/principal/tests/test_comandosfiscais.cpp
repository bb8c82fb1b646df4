// The fiscal-document, cash and service commands of the main window, with the
// issuing service and the screens of other subsystems stubbed.
#include "core/bib/bib_numeronf.h"
#include "core/forms/telas.h"
#include "core/principal/comandosfiscais.h"
#include "core/principal/comandostelas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/servicos.h"
#include "core/principal/sinalorc.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/scriptedui.h"

#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::u8;

namespace {

// Fixture for commands that reach the issuing service and other screens through global hooks. The
// hooks write to the lists below, so a test sets its rows and answers, runs a command, then
// compares what was asked, opened and shown.
class ComandosFiscaisTest : public nvx::testing::SistemaTest {
protected:
    // The company, base and workstation rows go in before their datasets open, and Empr is placed
    // on filial 001 because the commands read its current row.
    void SetUp() override
    {
        SistemaTest::SetUp();
        // dirnfe is the temporary folder, so the folder check passes unless a test points it
        // elsewhere.
        exec(QStringLiteral("insert into empresa (filial, nome, estado, dirnfe, contingencia, cont_nfce) values ('001', 'LIVRARIA', 'SP', ?, 0, 0)"),
             {pasta_.path()});
        // With simulation off, the service stub is really consulted; one test turns it on later.
        exec(QStringLiteral("insert into base (codigo, simulanfe) values ('77', ?)"), {false});
        // An empty tpnfconsumidor means the workstation issues no consumer document; tests set
        // 'NC' to get the other branch.
        exec(QStringLiteral("insert into cfg (nrohd, filial, tpnfconsumidor) values ('1', '001', '')"));
        dm_->AbreTabelasAuxiliares();
        dm_->Empr.open();
        dm_->Empr.locate(QStringLiteral("FILIAL"), QStringLiteral("001"));
        dm_->CFG.setSql(QStringLiteral("select * from cfg"));
        dm_->CFG.open();
        // Records the document kind together with the issuing form in force at that moment, so
        // 'NE@SVC-AN' proves the form was switched before the question was asked.
        servicosTelas().StatusServicoNFe = [this](const QString& tp) {
            consultas_ << tp + QLatin1Char('@') + forma_;
            // Answers are consumed in order; once the queue is empty the service counts as
            // available.
            const bool r = respostas_.empty() ? true : respostas_.front();
            if (!respostas_.empty())
                respostas_.pop_front();
            return r;
        };
        servicosTelas().DefineFormaEmissao = [this](const QString& f) { forma_ = f; };
    }
    // The stubs capture this fixture and live in global state, so they are cleared before it is
    // destroyed; otherwise a later call would use a dead object.
    void TearDown() override
    {
        servicosTelas() = ServicosTelas{};
        limpaTelas();
        SistemaTest::TearDown();
    }
    // Takes the raw text of a SET clause and applies it to the whole table. The refresh and locate
    // afterwards are needed because the commands read DM->Empr, not the table.
    void empresa(const QString& sets)
    {
        exec(QStringLiteral("update empresa set ") + sets);
        DM->Empr.refresh();
        DM->Empr.locate(QStringLiteral("FILIAL"), QStringLiteral("001"));
    }
    // The screens opened by name, each with its presets in one line.
    void registra(const char* tela)
    {
        // One opening becomes one string, such as 'TFrmSgrSup; LblProcesso.Caption=Sangria', with
        // the presets in the order the command gave them. An adjustment with no component name
        // starts with the dot and belongs to the screen itself.
        registraTela(u8(tela), [this](const PresetTela& p) {
            QStringList partes{p.tela};
            for (const Ajuste& a : p.ajustes)
                partes << a.componente + u'.' + a.propriedade + u'=' + a.valor.toString();
            abertas_ << partes.join(QStringLiteral("; "));
        });
    }

    // Removed from disk together with the fixture, so it has to outlive the commands that use its
    // path.
    QTemporaryDir pasta_;
    QStringList consultas_, abertas_;
    std::deque<bool> respostas_;
    // Last form passed to DefineFormaEmissao; it persists between calls, so a loop over several
    // cases has to reset it.
    QString forma_ = QStringLiteral("Normal");
};

// The contingency service by the company's state when the normal one is down, the
// mode written back to 0 when it answers again, and the cases that ask nothing.
TEST_P(ComandosFiscaisTest, ServicoNFeAtivoChoosesTheServiceToIssueWith)
{
    // Each case gives the columns to change, the kind asked for, the service's answers in order,
    // and then the expected result, queries and messages. Two answers mean the normal service is
    // tried first and the contingency one second.
    const struct {
        const char* caso;
        const char* empresa;
        const char* tpnf;
        std::deque<bool> respostas;
        bool resposta;
        QStringList consultas;
        QStringList mensagens;
    } casos[] = {
        {"normal", "contingencia=0", "NE", {false}, false, {"NE@Normal"}, {}},
        {"SP em contingência", "contingencia=1, estado='SP'", "NE", {false, true}, true, {"NE@Normal", "NE@SVC-AN"}, {}},
        {"BA em contingência", "contingencia=1, estado='BA'", "NE", {false, true}, true, {"NE@Normal", "NE@SVC-RS"}, {}},
        {"sem estado", "contingencia=1, estado=''", "NC", {false, true}, true, {"NC@Normal", "NC@SVC-RS"}, {}},
        {"contingência fora", "contingencia=1", "NE", {false, false}, false, {"NE@Normal", "NE@SVC-RS"},
         {u8("Serviço indisponível em contingência.\rAguarde a normalização dos serviços da SEFAZ")}},
        {"normalizado", "contingencia=1", "NE", {true}, true, {"NE@Normal"},
         {u8("Serviço já normalizado. Forma de emissão alterada para \"Normal\" automaticamente.")}},
        {"NFC-e off-line", "contingencia=0, cont_nfce=2", "NC", {}, true, {}, {}},
        {"NF-e na mesma empresa", "contingencia=0, cont_nfce=2", "NE", {true}, true, {"NE@Normal"}, {}},
        {"modo desconhecido", "contingencia=5, cont_nfce=0", "NE", {}, false, {}, {}},
    };
    for (const auto& c : casos) {
        // Restores a common baseline, since a case names only the columns it changes.
        // 'contingência fora' sets just contingencia=1, so it keeps state BA and must ask SVC-RS.
        empresa(QStringLiteral("estado='BA', contingencia=0, cont_nfce=0"));
        empresa(QString::fromUtf8(c.empresa));
        consultas_.clear();
        forma_ = QStringLiteral("Normal");
        respostas_ = c.respostas;
        ScopedUi ui;
        EXPECT_EQ(ServicoNFeAtivo(QString::fromLatin1(c.tpnf)), c.resposta) << c.caso;
        EXPECT_EQ(consultas_, c.consultas) << c.caso;
        EXPECT_EQ(ui.texts(), c.mensagens) << c.caso;
    }
    // The last case left mode 5, and the call did not write it back to 0.
    EXPECT_EQ(conta(QStringLiteral("select contingencia from empresa")), 5);
    // Mode 1 with the normal service answering: the 0 must reach both the table and the open
    // dataset, or later commands would still read the old mode.
    empresa(QStringLiteral("contingencia=1"));
    respostas_ = {true};
    {
        ScopedUi ui;
        EXPECT_TRUE(ServicoNFeAtivo(QStringLiteral("NE")));
    }
    EXPECT_EQ(conta(QStringLiteral("select contingencia from empresa")), 0);
    EXPECT_EQ(DM->Empr[QStringLiteral("CONTINGENCIA")].asInteger(), 0);

    // Simulation passes every kind, after its warning and without any query.
    empresa(QStringLiteral("contingencia=1"));
    exec(QStringLiteral("update base set simulanfe=?"), {true});
    // An open dataset could still hold the row read before the update; closing it makes the next
    // read come from the table.
    DM->Base.close();
    consultas_.clear();
    ScopedUi ui;
    // contingencia is still 1 here, yet no query is made: simulation is decided before the
    // contingency mode matters.
    EXPECT_TRUE(ServicoNFeAtivo(QStringLiteral("CE")));
    EXPECT_TRUE(consultas_.isEmpty());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().first().startsWith(u8("Você está utilizando o ambiente de SIMULAÇÃO DE NFE")));
}

// The folder is checked before the service is asked: the query list stays empty and the single
// message names the configured path.
TEST_P(ComandosFiscaisTest, AMissingNFeFolderIssuesNothing)
{
    empresa(QStringLiteral("dirnfe='/nao/existe/nfe'"));
    ScopedUi ui;
    EXPECT_FALSE(ServicoNFeAtivo(QStringLiteral("NE")));
    EXPECT_TRUE(consultas_.isEmpty());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().first().startsWith(u8("O diretório \"/nao/existe/nfe\" não existe ou não está acessível. \r")));
    EXPECT_EQ(ui.messages().front().icon, nvx::ui::Icon::Warning);
}

// Withdrawal and supply are NVCASH's where it keeps the cash and the workstation
// issues no consumer document of its own.
TEST_P(ComandosFiscaisTest, WithdrawalAndSupplyAreRefusedWhereNVCASHKeepsTheCash)
{
    registra("TFrmSgrSup");
    // The cash number appears in the preset caption, as 'Caixa: 03'.
    principal().vNCaixa = QStringLiteral("03");
    {
        // With no r01 row for the filial the withdrawal screen opens without a message.
        ScopedUi ui;
        mnuSangriaClick();
        EXPECT_TRUE(ui.texts().isEmpty());
    }
    // This one row is what turns the refusal on; both commands then show their own text and open
    // nothing.
    exec(QStringLiteral("insert into r01 (filial, numerodefabricacao, caixa) values ('001', 'BE0001', '001')"));
    {
        ScopedUi ui;
        mnuSangriaClick();
        mnuSuprimentoClick();
        EXPECT_EQ(ui.texts(), (QStringList{u8("Sangria de caixa só pode ser realizada no NVCASH"),
                                           u8("Suprimento de caixa só pode ser realizado no NVCASH")}));
    }
    // The r01 row stays, but a workstation issuing 'NC' is let through again.
    exec(QStringLiteral("update cfg set tpnfconsumidor='NC'"));
    DM->CFG.refresh();
    mnuSuprimentoClick();
    // Four commands ran and two screens opened: the first withdrawal and the last supply. The
    // refused pair in between left no entry.
    EXPECT_EQ(abertas_, (QStringList{QStringLiteral("TFrmSgrSup; LblProcesso.Caption=Sangria; LblCaixa.Caption=Caixa: 03"),
                                     QStringLiteral("TFrmSgrSup; LblProcesso.Caption=Suprimento; LblCaixa.Caption=Caixa: 03")}));
}

// The status command: the status screen on an NFC-e workstation, the result box
// elsewhere.
TEST_P(ComandosFiscaisTest, StatusCommandByTheWorkstationsDocument)
{
    registra("TFrmStatusNFe");
    // One answer for each of the first two clicks, which gives the active message and then the
    // unavailable one.
    respostas_ = {true, false};
    ScopedUi ui;
    MnuConsStatusClick();
    MnuConsStatusClick();
    EXPECT_EQ(ui.texts(), (QStringList{u8("Status de Serviço ativo."),
                                       u8("Status de Serviço indisponível. Verifique a conexão com a internet.")}));
    exec(QStringLiteral("update cfg set tpnfconsumidor='NC'"));
    DM->CFG.refresh();
    MnuConsStatusClick();
    EXPECT_EQ(abertas_, QStringList{QStringLiteral("TFrmStatusNFe")});
    // Still two queries after three clicks: on the NFC-e workstation the command leaves the
    // question to the status screen.
    EXPECT_EQ(consultas_.size(), 2);
}

// The print control release frees the locks whose holder is gone and names the
// series a live workstation still prints; without the support right it does nothing.
TEST_P(ComandosFiscaisTest, RestoringThePrintControlKeepsTheLiveLocks)
{
    // QTemporaryDir::path() has no trailing slash, so it is added here, before the reservation
    // below.
    principal().Dirdados = pasta_.path() + QLatin1Char('/');
    for (const char* serie : {"1", "2"})
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp, impnfce) values ('001', 'NE', ?, 10, ?, ?)"),
             {QString::fromLatin1(serie), false, false});
    exec(QStringLiteral("update ctrdfe set imp=?, imp_estacao='99' where serie='2'"), {true}); // its holder is gone
    // Series 1 is locked through the real reservation, so its holder is this running process,
    // while series 2 is only marked in the table. The test stops here if the reservation fails, as
    // the rest depends on it.
    ASSERT_FALSE(Bib::ReservaNumeroNF(QStringLiteral("NE"), QStringLiteral("1")).isEmpty());
    // sql_ is the support right; the reopened US dataset has this user as its current row.
    exec(QStringLiteral("insert into us (nome, sql_) values ('MARIA', ?)"), {false});
    DM->US.close();
    DM->US.open();
    {
        ScopedUi ui;
        MnuRestCtrNFClick();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Usuário sem permissão para esta rotina.")});
        // Both locks, the live one and the orphan, are untouched after the refusal.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrdfe where imp=?"), {true}), 2);
    }
    exec(QStringLiteral("update us set sql_=?"), {true});
    DM->US.refresh();
    ScopedUi ui;
    // Answers the confirmation, which is the first text; the second text is the result checked
    // below.
    ui.answer(nvx::ui::Yes);
    MnuRestCtrNFClick();
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[1].startsWith(u8("O controle de impressão de Notas fiscais está liberado")));
    EXPECT_TRUE(ui.texts()[1].contains(QStringLiteral("Filial 001, NE série 1"))) << ui.texts()[1].toStdString();
    EXPECT_FALSE(ui.texts()[1].contains(QStringLiteral("série 2")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrdfe where imp=? and serie='2'"), {true}), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrdfe where imp=? and serie='1'"), {true}), 1);
    // The command rightly kept this lock, so the test releases it itself.
    Bib::LiberaImpressaoNF(QStringLiteral("NE"), QStringLiteral("1"));
}

// The down payment: nothing to pay, a cash payment with change, a store-credit part
// beyond the customer's credit, a cancelled dialog.
TEST_P(ComandosFiscaisTest, SinalOrcAnswersTheDownPaymentCode)
{
    // The dialogs capture these by reference, so changing sinal or fat between calls changes what
    // the next SinalOrc is answered.
    QVariantMap sinal;
    // A function rather than a map, because the payment screen must also leave its rows in axpgto
    // before it returns.
    std::function<QVariantMap()> fat;
    QStringList vistas;
    registraEscolha(QStringLiteral("TFrmSinal"), [&](const PresetTela& p, QWidget*) {
        vistas << p.tela + QLatin1Char(' ') + p.valor(QStringLiteral("LblCli"), QStringLiteral("Caption")).toString();
        return sinal;
    });
    registraEscolha(QStringLiteral("TFrmFat"), [&](const PresetTela& p, QWidget*) {
        // Only the sixth item of the Configura() arguments is recorded; value(5) gives an empty
        // variant if the list is shorter.
        vistas << p.tela + QLatin1Char(' ') + p.valor(QString(), QStringLiteral("Configura()")).toList().value(5).toString();
        return fat();
    });
    // Replaces all payment rows and reopens the dataset, so that SinalOrc sees them through
    // DM->AxPgto.
    auto pagamentos = [&](std::initializer_list<std::pair<const char*, double>> linhas) {
        exec(QStringLiteral("delete from axpgto"));
        for (const auto& [tipo, valor] : linhas)
            exec(QStringLiteral("insert into axpgto (tipo, valor) values (?, ?)"), {QString::fromLatin1(tipo), valor});
        DM->AxPgto.close();
        DM->AxPgto.open();
    };
    auto sinalDe = [&] {
        return SinalOrc(QStringLiteral("C1"), QStringLiteral("BR"), QStringLiteral("ANA"), QStringLiteral("Escola X"),
                        QStringLiteral("123"), QStringLiteral("ORC"), 3, 900.0, 900.0);
    };
    ScopedUi ui;
    sinal = {{"ModalResult", 1}, {"valor", 0.0}, {"DBFpg", "R$"}, {"DBParc", 1}};
    // The code is the payment form, two digits of instalments and eight digits of cents: 'R$',
    // '01', '00000000'.
    EXPECT_EQ(sinalDe(), QStringLiteral("R$0100000000"));
    // With nothing to pay the payment screen is never opened; fat is still empty here and calling
    // it would throw.
    EXPECT_EQ(vistas, QStringList{QStringLiteral("TFrmSinal Cliente: Escola X")});

    // 150.00 answered, paid with 170.00 in cash: the 20.00 change comes off the cash row.
    sinal = {{"ModalResult", 1}, {"valor", 150.0}, {"DBFpg", "R$"}, {"DBParc", 1}};
    fat = [&] {
        pagamentos({{"R$", 170.0}});
        return QVariantMap{{"ModalResult", 1}, {"vlTroco", 20.0}};
    };
    // 150.00 is 15000 cents, padded to '00015000' after 'R$' and '01'.
    EXPECT_EQ(sinalDe(), QStringLiteral("R$0100015000"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(valor) from axpgto")).toDouble(), 150.0);

    // A store-credit part the customer does not have.
    fat = [&] {
        // The parts add up to the 150.00 asked, so only the 50.00 of type 'CL' can cause the
        // refusal.
        pagamentos({{"R$", 100.0}, {"CL", 50.0}});
        return QVariantMap{{"ModalResult", 1}, {"vlTroco", 0.0}};
    };
    EXPECT_EQ(sinalDe(), QString());
    EXPECT_EQ(ui.lastText(), u8("Não existe crédito do cliente suficiente para esta operação"));

    // Cancelled at either screen.
    fat = [] { return QVariantMap{{"ModalResult", 2}}; };
    EXPECT_EQ(sinalDe(), QString());
    sinal = {};
    EXPECT_EQ(sinalDe(), QString());
}

// The commands that preset a shared screen per entry: the variants differ where
// the entry does, the event reports set the operation context.
TEST_P(ComandosFiscaisTest, PresetTablesOfTheCashFiscalAndReportCommands)
{
    // A fixed day for the presets that take the date as a parameter, such as
    // DtFecha.Date=2024-05-10. MnuResMovDiario is compared with the system date instead, from 30
    // days back up to today.
    const QDate hoje(2024, 5, 10);
    auto preset = [&](const char* comando, const char* entrada) {
        // Only the preset is computed; no screen is registered or opened, so the table checks the
        // text alone.
        const PresetTela p = presetDoComando(QString::fromLatin1(comando), QString::fromLatin1(entrada), hoje);
        QStringList partes{p.tela};
        for (const Ajuste& a : p.ajustes)
            partes << a.componente + u'.' + a.propriedade + u'=' + a.valor.toString();
        return partes.join(QStringLiteral("; "));
    };
    // tem lists fragments that must appear and naoTem those that must not. A closing semicolon
    // pins the whole value: 'Cancelamento;' does not match 'Cancelamento Extemporâneo NFe'.
    const struct {
        const char* comando;
        const char* entrada;
        QStringList tem;
        QStringList naoTem;
    } casos[] = {
        {"MnuCancNFeClick", "MnuCancNFe", {"LbTitulo.Caption=Cancelamento;", "BtnOK.Hint=Cancelar NFe"}, {"cmbxTPNF.Enabled"}},
        {"MnuCancNFeClick", "aAdm_Dfe_CancExt",
         {u8("LbTitulo.Caption=Cancelamento Extemporâneo NFe"), "cmbxTPNF.Enabled=false", "LblCancExtNFe.Visible=true"}, {}},
        {"MnuInutNFeClick", "MnuInutNFe", {"NFe.OnKeyPress=", "cmbxTPNF.Enabled=true", "SerieNFe.Visible=true"}, {}},
        {"MnuCxChequesClick", "MnuCxCheques", {u8("LblProcesso.Caption=Relação de Cheques"), "BtnImp.Enabled=true", ".Height=230"}, {"Auditoria"}},
        {"MnuCxChequesClick", "aRel_Cx_Auditoria", {"LblProcesso.Caption=Auditoria", "BtnImp.Enabled=true"}, {"Cheques"}},
        {"MnuResMovDiarioClick", "MnuResMovDiario",
         {"PC.ActivePage=TabResumo", "DtInicio.Date=" + QDate::currentDate().addDays(-30).toString(Qt::ISODate),
          "DtFim.Date=" + QDate::currentDate().toString(Qt::ISODate)}, {}},
        {"mnuFechaCaixaClick", "MnuFechaCaixa", {".vTipoRelCx=RF", "DtFecha.Date=2024-05-10", "BtnGravar.Enabled=false", "CxFecha.Text="}, {}},
        {"mnuMovDClick", "mnuMovD", {"LblNFecha.Visible=false", "rdgTipoRelatorio.Top=60", "PC.Height=115"}, {}},
        {"RelFisc", "aRel_RF_NFOp", {".vTipoRel=O", u8("LblProcesso.Caption=Notas Fiscais por Operação"), "OP.Visible=true", "Resumo.Visible=false"}, {}},
        {"RelFisc", "MnuTodasOp", {".vTipoRel=T", "OD.Visible=false"}, {"Resumo.Visible"}},
        {"MnuVdEscolaClick", "MnuVdEscPend", {"LblProcesso.Caption=Detalhado por Escola", ".Height=310", "PnProdutos.Visible=true"}, {"Agrupar"}},
        {"MnuVdEscolaClick", "aRel_Esc_Editora", {"LblProcesso.Caption=Vendas por Produtos", ".Height=340", "Agrupar.Visible=true"}, {}},
        {"MnuVdCgrClick", "aCaixaCgr_Res", {u8("LblProcesso.Caption=Resumo Diário de Congresso/Evento"), "EdtData.Date=2024-05-10"}, {}},
        {"MnuChaveAcessoClick", "MnuChaveAcesso", {"NFe.Width=340", "grpbxImportaChaveAutomaticamente.Visible=false"}, {}},
    };
    for (const auto& c : casos) {
        const QString d = preset(c.comando, c.entrada);
        for (const QString& t : c.tem)
            EXPECT_TRUE(d.contains(t)) << c.entrada << ": " << t.toStdString() << " in " << d.toStdString();
        for (const QString& t : c.naoTem)
            EXPECT_FALSE(d.contains(t)) << c.entrada << ": " << t.toStdString();
    }
    // The automatic key import follows the user's right IMPCHAVE, the support user's too.
    exec(QStringLiteral("insert into US (NOME, FILIAL, IMPCHAVE) values ('FISCAL', '001', ?), ('SUPORTE', '001', ?)"),
         {true, false});
    DM->US.close();
    DM->US.open();
    for (const auto& [usuario, importa] : {std::pair{"FISCAL", true}, std::pair{"SUPORTE", false}}) {
        // The preset is computed again for each user, and both the button and its group must
        // follow that user's right.
        principal().vUsuario = QString::fromLatin1(usuario);
        const QString d = preset("MnuChaveAcessoClick", "MnuChaveAcesso");
        // Matches the text that QVariant::toString() gives for a bool.
        const QString sim = importa ? QStringLiteral("true") : QStringLiteral("false");
        EXPECT_TRUE(d.contains(QStringLiteral("btnImportacaoAutomatica.Enabled=") + sim)) << usuario;
        EXPECT_TRUE(d.contains(QStringLiteral("grpbxImportaChaveAutomaticamente.Visible=") + sim)) << usuario;
    }
}

// TEST_P only defines the bodies; they run through this instantiation, once for each of its
// parameters.
NVX_INSTANTIATE_DB_TEST(ComandosFiscaisTest);

} // namespace
