/*
 * Tests the list of not-authorised notes through its buttons, against a test database and with the
 * authority and issuing functions replaced. NaoAutorizadasTest posts a sale and plants its status
 * 9 row by hand; EmissaoNaoAutorizadaTest builds on it and replaces the issuing table too. Fixture
 * fields such as status_, ativo_, protocolo_, autoriza_ and criar_ steer the answers, and lists
 * record what was asked. Scripted answers and modal handlers have to be set before the click,
 * because the dialogs run inside it. The forms read their list when built, so rows come first or
 * AbreLista is called again.
 */
#include "cancelamentotest.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "core/principal/comandostelas.h"
#include "core/principal/senhas.h"
#include "core/sistema/principal.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "invoicing/not_authorised/carreganfe.h"
#include "invoicing/not_authorised/registronaoautorizadas.h"
#include "invoicing/not_authorised/servicosnaoautorizadas.h"
#include "invoicing/not_authorised/tfrmmsgrecuperanfe.h"
#include "invoicing/not_authorised/tfrmnfenaoaut.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nvx::invoicing;
using nvx::testing::ScopedUi;

namespace {

// The key agrees with the rest of the test data: it contains the tax number SetUp gives the
// company, series 001 and note number 501, as in the file built below.
const QString kChave = QStringLiteral("35260312345678000199550010000005011000005018");

// The recovered file as the authority's protocol leaves it: the note of kChave with
// the signature digest "ABCDEF=" and a protocol of `chProt` and `digVal`.
QByteArray documentoRecuperado(const QString& chProt, const QString& digVal)
{
    // The document's Id and its signature reference take kChave through %1, while the protocol's
    // key and digest come from the caller. A mismatch can therefore be made in the protocol alone,
    // leaving the note itself intact.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                          "<NFe><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>35</cUF><cNF>00000501</cNF><natOp>VENDA</natOp>"
                          "<mod>55</mod><serie>1</serie><nNF>501</nNF><dhEmi>2026-03-05T10:00:00-03:00</dhEmi></ide>"
                          "<total><ICMSTot><vNF>10.00</vNF></ICMSTot></total></infNFe>"
                          "<Signature><SignedInfo><Reference URI=\"#NFe%1\"><DigestValue>ABCDEF=</DigestValue>"
                          "</Reference></SignedInfo><SignatureValue>X</SignatureValue></Signature></NFe>"
                          "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chNFe>%2</chNFe>"
                          "<dhRecbto>2026-03-05T10:05:00-03:00</dhRecbto><nProt>135260000000001</nProt>"
                          "<digVal>%3</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                          "</infProt></protNFe></nfeProc>")
        .arg(kChave, chProt, digVal)
        .toUtf8();
}

// The list over sales posted with their NF-e left not authorised (status 9), the
// authority and the issuing service stood in: the consult answers `status_`, the
// voiding records what it was asked and the recovery writes `protocolo_`.
class NaoAutorizadasTest : public CancelamentoTest {
protected:
    void SetUp() override
    {
        CancelamentoTest::SetUp();
        registraTelasNaoAutorizadas();
        // The service table is shared by the process, so a copy is kept before its entries are
        // replaced.
        antes_ = servicosNFeCancelamento();
        auto& s = servicosNFeCancelamento();
        s.ServicoNFeAtivo = [this](const QString&) { return ativo_; };
        // Each request leaves its routine's name, so a test can tell not only the answer used but
        // whether the authority was asked at all.
        s.ConsultarNFe = [this](const QDate&, const QString&, const QString& rotina, const QString&) {
            consultas_ << rotina;
            return status_;
        };
        // Recorded as series, model and number range: note 701 of series 1 as an NF-e gives
        // "inut:1:55:701-701".
        s.InutilizarNFe = [this](const QString&, const QString&, const QString& serie, int, int modelo, int ini, int fim) {
            eventos_ << QStringLiteral("inut:%1:%2:%3-%4").arg(serie).arg(modelo).arg(ini).arg(fim);
            return true;
        };
        // One folder for any date, inside the temporary directory, so a recovery never reaches a
        // real document folder.
        s.CaminhoXML = [this](const QString&, const QDate&) { return pasta_.path(); };
        // Overwrites the requested file and reports success whatever protocolo_ holds; accepting
        // or refusing the content is left to the code under test.
        s.RecuperaNFe = [this](const QString&, const QString& arquivo) {
            QFile f(arquivo);
            f.open(QIODevice::WriteOnly);
            f.write(protocolo_);
            return true;
        };
        // The tax number is the one inside kChave, and dirnfe sends the screen's file lookups to
        // the temporary folder.
        exec(QStringLiteral("update empresa set cgc='12345678000199', dirnfe=?"), {pasta_.path()});
        // Simulation is off so that status_ decides; the denial test turns it on for one case.
        exec(QStringLiteral("update base set simulanfe=?"), {false});
    }
    void TearDown() override
    {
        // The replaced functions capture this fixture, so they must leave the shared table before
        // the fixture is destroyed.
        servicosNFeCancelamento() = antes_;
        CancelamentoTest::TearDown();
    }
    // A sale posted with its note `nf` of kind `tpnf`, left with status 9.
    int vendaNaoAutorizada(int nf, const char* tpnf = "NE", const char* es = "S", const char* retorno = "Rejeicao: 539")
    {
        // The item buffer and header start afresh, since a test may post several sales in a row.
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        cabecalho("FPG", QStringLiteral("R$"));
        notaNoCabecalho(nf, tpnf);
        item("000001", 1, 10, 10);
        // Leftover payments are removed so that the single one of 10 matches the one item of 10.
        exec(QStringLiteral("delete from axpgto"));
        pagamento("R$", 10);
        const int nped = posta("2");
        // The row is planted directly with status 9, which is what puts the note on the list. Its
        // total of 10 equals the sale's, so issuing it calls for no correction of totals. The file
        // name comes from kChave whatever the note number.
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, tipocf, statusnf,"
                            " dtemissao, vlcontabil, xml, retorno_sefaz) values (?, ?, '1', ?, ?, '001', true, 'C00001',"
                            " 'CL', 9, ?, 10, ?, ?)"),
             {nped, nf, QString::fromLatin1(tpnf), QString::fromLatin1(es), QDate(2026, 3, 5),
              QString(kChave + QStringLiteral("-nfe.xml")), QString::fromLatin1(retorno)});
        return nped;
    }
    // A null result counts as 0, which suits both counts and status columns.
    int conta(const char* sql, const QVariantList& p = {}) { return scalar(QString::fromLatin1(sql), p).toInt(); }
    // Selects the listed row of `nped`.
    void seleciona(TFrmNFENAOAUT& f, int nped)
    {
        // Selects by order number because row positions shift when a note leaves the list. An
        // order that is not listed leaves the selection as it was.
        for (int r = 0; r < int(f.NFE.size()); ++r)
            if (f.NFE[std::size_t(r)].nped == nped)
                f.SelecionaLinha(r);
    }

    ServicosNFeCancelamento antes_;
    QTemporaryDir pasta_;
    bool ativo_ = true;
    // "Inexistente" is the answer that lets both issuing and voiding go on, so a test sets this
    // field only when it wants something else.
    QString status_ = QStringLiteral("Inexistente");
    QByteArray protocolo_;
    QStringList consultas_, eventos_;
};

// Which kinds each action refuses, and what each status answer means for the three
// actions that ask the authority first.
TEST(NaoAutorizadasTabelas, KindRefusalsAndStatusAnswers)
{
    // An empty text means the action is allowed. A cancelled order ("C") is refused with the same
    // text whatever the action, except voiding and viewing the XML; the other rows use "S" and so
    // test the document kind.
    const struct {
        const char *acao, *tpnf, *es, *texto;
    } recusas[] = {
        {"Emitir", "NE", "C", "Nota Cancelada sem autorização deve ser inutilizada"},
        {"Denegar", "NE", "C", "Nota Cancelada sem autorização deve ser inutilizada"},
        {"Inutilizar", "NE", "C", ""},
        {"XML", "NE", "C", ""},
        {"Consultar", "CE", "S", "Só é possível CONSULTAR Notas Eletrônicas na SEFAZ"},
        {"XML", "CE", "S", "Só é possível visualizar o XML de Notas Eletrônicas"},
        {"Recuperar", "CE", "S", "Só é possível RECUPERAR Notas Eletrônicas"},
        {"Denegar", "NC", "S", "Só é possível DENEGAR Nota Fiscal Eletrônica"},
        {"Inutilizar", "CE", "S", "Só é possível inutilizar NFe/NFCe"},
        {"CancSAT", "NE", "S", "Só é possível CANCELAR SAT nesta rotina"},
        {"CancSAT", "CE", "S", ""},
        {"Emitir", "CE", "S", ""},
    };
    for (const auto& r : recusas)
        EXPECT_EQ(RecusaDaAcao(QString::fromLatin1(r.acao), QString::fromLatin1(r.tpnf), QString::fromLatin1(r.es)),
                  QString::fromUtf8(r.texto))
            << r.acao << " " << r.tpnf;

    // An empty text is not the same as nullptr: "Erro - timeout" stops the issue but adds no
    // message of its own. The same answer can also lead to different advice, as "Inutilizada" does
    // for the three actions.
    const struct {
        AcaoStatus acao;
        const char* resposta;
        const char* texto; // nullptr: the action goes on
    } status[] = {
        {AcaoStatus::Emitir, "Inexistente", nullptr},
        {AcaoStatus::Emitir, "Autorizada", "Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar"},
        {AcaoStatus::Emitir, "Cancelada", "Nota CANCELADA na SEFAZ. Utilize a rotina Cancelar NFe"},
        {AcaoStatus::Emitir, "Denegada", "Nota DENEGADA na SEFAZ. Clique no botão Denegar"},
        {AcaoStatus::Emitir, "Inutilizada", "Nota INUTILIZADA na SEFAZ. Entre em contato com a Norvane"},
        {AcaoStatus::Emitir, "Não verificada", "Não é possível emitir esta nota. Status: Não verificada"},
        {AcaoStatus::Emitir, "Erro - timeout", ""},
        {AcaoStatus::Denegar, "Denegada", nullptr},
        {AcaoStatus::Denegar, "Autorizada", "Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar"},
        {AcaoStatus::Denegar, "Cancelada", "Nota CANCELADA na SEFAZ. Utilize a rotina Cancelar NFe"},
        {AcaoStatus::Denegar, "Inutilizada", "Nota INUTILIZADA na SEFAZ. Clique no botão Inutilizar"},
        {AcaoStatus::Denegar, "Inexistente", "Não é possível denegar esta nota. Status: Inexistente"},
        {AcaoStatus::Inutilizar, "Inexistente", nullptr},
        {AcaoStatus::Inutilizar, "Autorizada", "Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar"},
        {AcaoStatus::Inutilizar, "Cancelada", "Nota CANCELADA na SEFAZ. Utilize a rotina Cancelar NFe/NFCe"},
        {AcaoStatus::Inutilizar, "Denegada", "Nota DENEGADA na SEFAZ. Clique no botão Denegar"},
        {AcaoStatus::Inutilizar, "Inutilizada", "Não é possível inutilizar esta nota. Status: Inutilizada"},
    };
    for (const auto& s : status) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        QString mensagem;
        // Both nullptr and "" expect an empty message, so this return value is what tells them
        // apart.
        EXPECT_EQ(StatusPermite(s.acao, QString::fromUtf8(s.resposta), mensagem), s.texto == nullptr) << s.resposta;
        EXPECT_EQ(mensagem, s.texto ? QString::fromUtf8(s.texto) : QString()) << s.resposta;
    }
}

TEST_P(NaoAutorizadasTest, AnEmptyListShowsItsMessageAndNoScreen)
{
    ScopedUi ui;
    // Opened by the main window's command, so the registration, the preset and the empty-list
    // message are tested together.
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuNFeNaoAutClick"), QStringLiteral("MnuNFeNaoAut"),
                                                   QDate::currentDate()),
                        QStringLiteral("MnuNFeNaoAutClick"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não existem Notas não Autorizadas ou Denegadas")});
    vendaNaoAutorizada(501);
    // The handler takes the user's place in the modal run: it checks which screen came up and ends
    // it with 0.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmNFENAOAUT"));
        return 0;
    });
    nvx::core::abreTela(nvx::core::presetDoComando(QStringLiteral("MnuNFeNaoAutClick"), QStringLiteral("MnuNFeNaoAut"),
                                                   QDate::currentDate()),
                        QStringLiteral("MnuNFeNaoAutClick"));
}

// Denying through the screen: the question, then the status by the simulation switch,
// by "denegada" in the reason or by the authority; an NF-e that invoiced two orders
// leaves both without invoice, one NFISCAL row fewer and the denial row.
TEST_P(NaoAutorizadasTest, DenialByEachWayOfKnowingTheStatus)
{
    struct Caso {
        bool simula;
        const char* retorno;
        const char* status;
        bool ativo;
        bool denega;
        int consultas;
    };
    // In the first two cases the authority would say "Autorizada", yet the note is denied with no
    // request, because the simulation switch or the stored reason already decides. In the last one
    // the authority would confirm the denial, but the service is inactive, so nothing is asked and
    // nothing changes.
    const Caso casos[] = {
        {true, "Rejeicao", "Autorizada", true, true, 0},
        {false, "Uso Denegada: irregularidade", "Autorizada", true, true, 0},
        {false, "Rejeicao", "Denegada", true, true, 1},
        {false, "Rejeicao", "Autorizada", true, false, 1},
        {false, "Rejeicao", "Denegada", false, false, 0},
    };
    // Each case takes its own number, 601 to 605, so the counts by number below are not mixed with
    // those of earlier cases.
    int nf = 600;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.retorno) + " " + c.status);
        exec(QStringLiteral("update base set simulanfe=?"), {c.simula});
        status_ = QString::fromLatin1(c.status);
        ativo_ = c.ativo;
        consultas_.clear();
        const int nped = vendaNaoAutorizada(++nf, "NE", "S", c.retorno);
        // A second order of the same note.
        const int outro = vendaNaoAutorizada(nf, "NE", "S", c.retorno);
        // Leaves two orders carrying the number but a single NFISCAL row, as when one NF-e
        // invoices both.
        exec(QStringLiteral("delete from nfiscal where nped=?"), {outro});
        ScopedUi ui;
        TFrmNFENAOAUT f;
        seleciona(f, nped);
        ui.answer(nvx::ui::Yes);
        f.BtnDenegar->click();
        EXPECT_EQ(consultas_.size(), c.consultas);
        EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped}), c.denega ? 0 : 1);
        EXPECT_EQ(conta("select count(*) from nfinutil where nf=? and status='D'", {nf}), c.denega ? 1 : 0);
        // After a denial neither order may still carry the number, although only one of them was
        // selected.
        EXPECT_EQ(conta("select count(*) from ctr where nf=? and nped in (?,?)", {nf, nped, outro}), c.denega ? 0 : 2);
        if (c.denega)
            EXPECT_EQ(scalar(QStringLiteral("select xml from nfinutil where nf=?"), {nf}).toString(), kChave);
        else if (c.ativo)
            EXPECT_EQ(ui.lastText(), QStringLiteral("Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar"));
    }
}

// "Consultar" asks the authority and leaves the list as it is; without the service
// for the kind nothing is asked.
TEST_P(NaoAutorizadasTest, ConsultLeavesTheListAlone)
{
    vendaNaoAutorizada(751);
    ScopedUi ui;
    TFrmNFENAOAUT f;
    // No row is selected by hand: the single note is already the current one.
    f.BtnConsulta->click();
    EXPECT_EQ(consultas_, QStringList{QStringLiteral("Consulta")});
    ativo_ = false;
    f.BtnConsulta->click();
    // Still the one request of the first click, so the second asked nothing.
    EXPECT_EQ(consultas_.size(), 1);
    EXPECT_EQ(conta("select count(*) from nfiscal where statusnf=9"), 1);
    EXPECT_EQ(f.NFE.size(), 1u);
}

// Voiding: the model by kind, one number, and a number already voided taken off
// without a new request; the screen stays open with an empty list.
TEST_P(NaoAutorizadasTest, VoidingAndAVoidingNotTakenOff)
{
    const int ne = vendaNaoAutorizada(701, "NE");
    const int nc = vendaNaoAutorizada(702, "NC");
    // Without a stored file name this note follows the path that skips the authority's consult.
    exec(QStringLiteral("update nfiscal set xml=null where nped=?"), {nc});
    ScopedUi ui;
    TFrmNFENAOAUT f;
    // The first voiding shortens the list, so the second note is looked up again by its order
    // number.
    for (const int nped : {ne, nc}) {
        seleciona(f, nped);
        ui.answer(nvx::ui::Yes);
        f.BtnInutiliza->click();
    }
    // The NFC-e without XML counts as unknown to the authority without asking.
    EXPECT_EQ(consultas_, QStringList{QStringLiteral("Inutilizar")});
    // First and last number are equal, since a note voids only itself. Model 55 goes with "NE" and
    // 65 with "NC".
    EXPECT_EQ(eventos_, (QStringList{QStringLiteral("inut:1:55:701-701"), QStringLiteral("inut:1:65:702-702")}));
    EXPECT_EQ(conta("select count(*) from nfiscal where statusnf=9"), 0);
    EXPECT_TRUE(f.NFE.empty());

    // The authority voided the number but the note stayed listed: taken off at once.
    const int outra = vendaNaoAutorizada(703, "NE");
    // Same branch, number and series as the note just posted, which is how the earlier voiding is
    // recognised.
    exec(QStringLiteral("insert into nfinutil (filial, nf, serie, status) values ('001', 703, '1', 'I')"));
    f.AbreLista();
    seleciona(f, outra);
    // Emptied first, so that an empty list afterwards proves that no new voiding was requested.
    eventos_.clear();
    ui.answer(nvx::ui::Yes);
    f.BtnInutiliza->click();
    EXPECT_TRUE(eventos_.isEmpty());
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {outra}), 0);
}

// A note whose order was cancelled can only be voided or have its XML seen.
TEST_P(NaoAutorizadasTest, ANoteOfACancelledOrder)
{
    // The "C" is what marks the order as cancelled; kind and status are those of an ordinary
    // listed note.
    vendaNaoAutorizada(801, "NE", "C");
    ScopedUi ui;
    TFrmNFENAOAUT f;
    // The XML and voiding buttons are left out because those two actions remain allowed for such a
    // note.
    for (QPushButton* b : {f.BtnVis, f.BtnImp, f.BtnConsulta, f.BtnDenegar, f.BtnRecuperarXML, f.BtnCancSAT}) {
        // Cleared before each click, so the comparison sees that button's message alone.
        ui.clearMessages();
        b->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Nota Cancelada sem autorização deve ser inutilizada")})
            << b->objectName().toStdString();
    }
    EXPECT_EQ(conta("select count(*) from nfiscal where statusnf=9"), 1);
    // Its XML file is missing: the platform's error names it; a name with a folder is
    // never followed.
    ui.clearMessages();
    f.BtnXML->click();
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Arquivo XML não encontrado: "))) << ui.lastText().toStdString();
    exec(QStringLiteral("update nfiscal set xml='../../etc/passwd'"));
    QDir(pasta_.path()).mkpath(QStringLiteral("202603"));
    // The form keeps the file name it read earlier, so the list is reloaded after the row changes.
    f.AbreLista();
    f.BtnXML->click();
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Arquivo XML não encontrado: ")));
    // The file in its month folder is shown.
    exec(QStringLiteral("update nfiscal set xml=?"), {QString(kChave + QStringLiteral("-nfe.xml"))});
    // The month folder follows from the emission date: 5 March 2026 gives 202603.
    QFile x(QDir(pasta_.path()).filePath(QStringLiteral("202603/") + kChave + QStringLiteral("-nfe.xml")));
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write("<nfeProc/>");
    // Closed before the click, so that the content is on disk when the screen reads it.
    x.close();
    f.AbreLista();
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Visualização de XM"));
        EXPECT_EQ(d.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), QStringLiteral("<nfeProc/>"));
        return 1;
    });
    f.BtnXML->click();
}

// The take-off is one transaction under the note's lock: a failing step leaves the
// note listed and the orders as they were; a note another workstation settled is
// left alone with its message.
TEST_P(NaoAutorizadasTest, TakeOffWholeOrNotAtAll)
{
    const int nped = vendaNaoAutorizada(901);
    NotaNaoAutorizada n;
    {
        // The form serves only to copy the listed note as a workstation would hold it, and is gone
        // before the actions are called directly.
        TFrmNFENAOAUT f;
        n = *f.Atual();
    }
    AcoesNaoAutorizada acoes(conn(), QStringLiteral("001"));
    // With the cash table out of the way one statement of the take-off fails, which must undo the
    // steps already done.
    exec(QStringLiteral("alter table caixa rename to caixa_fora"));
    EXPECT_ANY_THROW(acoes.RetiraNota(n, true));
    // Renamed back before the checks, and for the teardown that follows.
    exec(QStringLiteral("alter table caixa_fora rename to caixa"));
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=? and statusnf=9", {nped}), 1);
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and nf=901", {nped}), 1);
    // The number of titles is not fixed here, so the test compares two counts: the titles still
    // carrying note 901 must be as many as the order has.
    EXPECT_EQ(conta("select count(*) from movfin where nped=? and nf=901", {nped}), conta("select count(*) from movfin where nped=?", {nped}));
    EXPECT_EQ(conta("select count(*) from nfinutil"), 0);

    // Imitates another workstation settling the note, while n still holds it as it was listed.
    exec(QStringLiteral("update nfiscal set statusnf=0 where nped=?"), {nped});
    try {
        acoes.RetiraNota(n);
        // Reached only when no exception came, which would mean a settled note had been taken off.
        ADD_FAILURE() << "taken off a note no longer listed";
    } catch (const NotaAlterada& e) {
        EXPECT_STREQ(e.what(), "Esta nota já foi alterada em outra estação. Atualize a lista.");
    }
    // The refused take-off must leave both the note and the order's number in place.
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped}), 1);
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and nf=901", {nped}), 1);
}

// The recovery: the prompt checks the password when pressed, three times at most,
// and is offered to administrators only; a protocol of the document's own key and
// signature marks it authorised with its audit row, any other is refused and the
// file put back.
TEST_P(NaoAutorizadasTest, RecoveryAndItsPrompt)
{
    // One administrator and one ordinary user, because the prompt enables its button by that flag.
    exec(QStringLiteral("insert into us (nome, filial, admin, senha) values ('ANA', '001', ?, ?), ('BIA', '001', ?, ?)"),
         {true, nvx::core::GeraHashSenha(QStringLiteral("SEGREDO")), false,
          nvx::core::GeraHashSenha(QStringLiteral("OUTRA"))});
    // Reopened so that the dataset holds the two users just inserted.
    dm_->US.close();
    dm_->US.open();
    nvx::core::principal().vUsuario = QStringLiteral("BIA");
    {
        TFrmMsgRecuperaNFe p;
        EXPECT_FALSE(p.BtnOK->isEnabled());
    }
    nvx::core::principal().vUsuario = QStringLiteral("ANA");
    {
        ScopedUi ui;
        TFrmMsgRecuperaNFe p;
        EXPECT_TRUE(p.BtnOK->isEnabled());
        EXPECT_EQ(p.LblUsuario->text(), QStringLiteral("ANA"));
        // The prompt stays open after the first and second wrong passwords; the third ends it as
        // cancelled.
        for (int i = 0; i < 3; ++i) {
            p.EdtSenha->setText(QStringLiteral("ERRADA"));
            p.BtnOK->click();
        }
        EXPECT_EQ(ui.texts(), QStringList(3, QStringLiteral("Senha inválida")));
        EXPECT_EQ(p.modalResult(), int(nvx::ui::mrCancel));
    }

    const int nped = vendaNaoAutorizada(511);
    const QString nome = kChave + QStringLiteral("-nfe.xml");
    const QByteArray original = "<NFe>original</NFe>";
    // Writes the original file again before each try and returns the messages with the file's
    // content afterwards, so one case cannot influence the next.
    const auto recupera = [&](const QByteArray& protocolo) {
        QFile f(QDir(pasta_.path()).filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(original);
        f.close();
        protocolo_ = protocolo;
        ScopedUi ui;
        TFrmNFENAOAUT tela;
        seleciona(tela, nped);
        // The password is typed in lower case although the stored hash was made from capitals, so
        // the prompt must accept it regardless of case.
        ui.onModal([](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EdtSenha"))->setText(QStringLiteral("segredo"));
            d.findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
            return -1;
        });
        tela.BtnRecuperarXML->click();
        QFile r(QDir(pasta_.path()).filePath(nome));
        r.open(QIODevice::ReadOnly);
        return std::pair{ui.texts(), r.readAll()};
    };
    // Each protocol is wrong in one respect only: the first has another key with the right digest,
    // the second the right key with another digest. Each check is thus tested by itself, with its
    // own message.
    for (const auto& [protocolo, motivo] :
         {std::pair{documentoRecuperado(QStringLiteral("35260399999999000199550010000005011000005010"), QStringLiteral("ABCDEF=")),
                    "O protocolo recebido pertence a outra chave de acesso."},
          std::pair{documentoRecuperado(kChave, QStringLiteral("OUTRO=")),
                    "O protocolo recebido não corresponde à assinatura desta nota."}}) {
        const auto [textos, arquivo] = recupera(protocolo);
        EXPECT_EQ(textos, QStringList{QStringLiteral("O XML da Nota Fiscal não foi recuperado.\r") + QString::fromUtf8(motivo)});
        // The recovery had already overwritten the file, so finding the original again proves that
        // it was put back.
        EXPECT_EQ(arquivo, original);
        EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 9);
        EXPECT_EQ(conta("select count(*) from auditoria"), 0);
    }
    // Key and digest both agree, so this time the new file stays, the status becomes 0 and one
    // audit row is written.
    const QByteArray bom = documentoRecuperado(kChave, QStringLiteral("ABCDEF="));
    const auto [textos, arquivo] = recupera(bom);
    EXPECT_EQ(arquivo, bom);
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 0);
    EXPECT_EQ(conta("select count(*) from auditoria where tpev='RecupNFe' and nped=? and nf=511", {nped}), 1);
    EXPECT_EQ(scalar(QStringLiteral("select atualizar from ctr where nped=?"), {nped}).toString(), QStringLiteral("S"));
}

#ifdef NVX_POSTO_NAOAUTORIZADA
// Two workstations, one issuing the note and the other voiding its number at once:
// one acts, the other is told the note changed; the note ends issued or taken off.
TEST_P(NaoAutorizadasTest, IssueAndVoidAtOnceOnTwoWorkstations)
{
    // The race needs two processes on one server database, which only this engine offers.
    if (!isPostgres())
        GTEST_SKIP() << "the file engine has one workstation";
    const int nped = vendaNaoAutorizada(521);
    // Real processes, because each workstation needs a connection and process-wide state of its
    // own.
    QProcess estacoes[2];
    const char* acoes[] = {"Emitir", "Inutilizar"};
    for (int e = 0; e < 2; ++e)
        estacoes[e].start(QStringLiteral(NVX_POSTO_NAOAUTORIZADA),
                          {tempDb().databaseName(), QString::number(nped), QString::fromLatin1(acoes[e])});
    QStringList saidas;
    for (QProcess& p : estacoes) {
        // Waits up to 120000 ms, two minutes, for each process, so a deadlock fails the test
        // instead of hanging it.
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Either workstation may win, so the test counts one success and one refusal without fixing
    // which is which.
    EXPECT_EQ(saidas.count(QStringLiteral("ok")), 1) << saidas.join(u'/').toStdString();
    EXPECT_EQ(saidas.count(QStringLiteral("Esta nota já foi alterada em outra estação. Atualize a lista.")), 1)
        << saidas.join(u'/').toStdString();
    // The outputs are collected in the order the processes were started, so index 0 belongs to
    // "Emitir".
    const bool emitida = saidas[0] == QLatin1String("ok");
    // If the issue won, the note remains with status 0 and the order keeps its number; if the
    // voiding won, all three counts are 0.
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=? and statusnf=0", {nped}), emitida ? 1 : 0);
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped}), emitida ? 1 : 0);
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and nf=521", {nped}), emitida ? 1 : 0);
}
#endif

NVX_INSTANTIATE_DB_TEST(NaoAutorizadasTest);

} // namespace

namespace {

// "Emitir" and "Visualizar" over a sale of 110,00 whose note was stored with 100,00 and
// three open boleto titles: viewing writes nothing; the issue rescales the titles,
// corrects the totals in one step, issues and writes the document back.
class EmissaoNaoAutorizadaTest : public NaoAutorizadasTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first: it prepares the database and the authority's functions used
        // below.
        NaoAutorizadasTest::SetUp();
        // This is a second shared table, beside the cancellation one the base fixture keeps, and
        // needs its own copy.
        emissaoAntes_ = servicosNaoAutorizadas();
        auto& e = servicosNaoAutorizadas();
        // Records number, kind and operation, as in "511:NE:2". An empty criar_ answers a path in
        // the month folder; otherwise criar_ is returned as it is, which lets a test choose an
        // error text or another path.
        e.CriarXML = [this](const ArgumentosNFe& a) {
            argumentos_ << QString::number(a.NF) + QStringLiteral(":") + a.TPNF + QStringLiteral(":") + a.Op;
            return criar_.isEmpty() ? QDir(pasta_.path()).filePath(QStringLiteral("202603/") + kChave + QStringLiteral("-nfe.xml"))
                                    : criar_;
        };
        // The reason and the answer change together with autoriza_, so the refusal message can be
        // compared word for word.
        e.EmitirNFe = [this](const QString&, const QString&, const QString&, QString& motivo, QString& retorno) {
            motivo = autoriza_ ? QStringLiteral("Autorizada") : QStringLiteral("Status: 539");
            retorno = autoriza_ ? QStringLiteral("135260000000009") : QStringLiteral("Rejeicao: Duplicidade");
            return autoriza_;
        };
        // The lines are copied because the test reads them after the click, when the loading may
        // no longer exist.
        e.VisualizaPedido = [this](const CarregaNFe& c) { memo_ = c.Memo; };
        e.EmitirSAT = [this](int nped) { sat_.push_back(nped); };
        // The product type is replaced so that the loaded item meets known tax codes and rates.
        exec(QStringLiteral("delete from tipo_produto where codigo='L'"));
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, cstnac, csosn, un, origem, cstipis, cstipie,"
                            " cstpis, cstcofins, cstpise, cstcofinse, icms, pis, cofins) values ('L', 'LIVRO', '49019900',"
                            " '00', '102', 'UN', 0, '53', '03', '01', '01', '50', '50', 18, 1.65, 7.6)"));
    }
    void TearDown() override
    {
        // Restored before the base teardown, in the reverse order of SetUp.
        servicosNaoAutorizadas() = emissaoAntes_;
        NaoAutorizadasTest::TearDown();
    }
    // The sale, its titles and its stored total; its order number.
    int vendaComBoletos()
    {
        dm_->AuxPed.createDataSet();
        nvx::sales::IniciaAuxCtr();
        operacao("Venda", "S", "CL", "2", "C00001");
        cabecalho("FPG", QStringLiteral("BR"));
        notaNoCabecalho(511, "NE");
        // The item is worth 110 while the note below is stored with 100; that gap is what the
        // issue has to correct.
        item("000001", 1, 110, 110);
        exec(QStringLiteral("delete from axpgto"));
        pagamento("R$", 110);
        const int nped = posta("2");
        // The titles made by the posting give way to three open ones: 33.33 + 33.33 + 33.34 =
        // 100.00, the stored total and not the items' 110.
        exec(QStringLiteral("delete from movfin where nped=?"), {nped});
        for (const double v : {33.33, 33.33, 33.34})
            exec(QStringLiteral("insert into movfin (nped, filial, fpg, vlpgto, baixa, dtpgto, dc, tipo, cliforn)"
                                " values (?, '001', 'BR', ?, 'N', ?, 'C', 'C', 'C00001')"),
                 {nped, v, QDate(2026, 4, 5)});
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, tipocf, statusnf,"
                            " dtemissao, vlcontabil, xml, natop, retorno_sefaz) values (?, 511, '1', 'NE', 'S', '001', true,"
                            " 'C00001', 'CL', 9, ?, 100, ?, 'VENDA', 'Rejeicao: 539')"),
             {nped, QDate(2026, 3, 5), QString(kChave + QStringLiteral("-nfe.xml"))});
        return nped;
    }
    // Joins the amounts in creation order with two decimals, so a whole set of titles is compared
    // as one text, such as "33.33+33.33+33.34".
    QString titulos(int nped)
    {
        QStringList r;
        QSqlQuery& q = conn().select(QStringLiteral("select vlpgto from movfin where nped=? order by nreg"), {nped});
        while (q.next())
            r << QString::number(q.value(0).toDouble(), 'f', 2);
        // Ends the query before the connection is used for the next statement.
        q.finish();
        return r.join(u'+');
    }

    ServicosNaoAutorizadas emissaoAntes_;
    QString criar_;
    bool autoriza_ = true;
    QStringList argumentos_, memo_;
    std::vector<int> sat_;
};

TEST_P(EmissaoNaoAutorizadaTest, ViewingWritesNothingAndTheIssueCorrectsTheTotals)
{
    const int nped = vendaComBoletos();
    ScopedUi ui;
    TFrmNFENAOAUT f;
    seleciona(f, nped);
    f.BtnVis->click();
    // Viewing finds the difference but may only report it: titles and stored total stay at 100,
    // and the text shown mentions the gap.
    EXPECT_EQ(titulos(nped), QStringLiteral("33.33+33.33+33.34")) << ui.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlcontabil from nfiscal where nped=?"), {nped}).toDouble(), 100);
    EXPECT_FALSE(memo_.isEmpty());
    EXPECT_TRUE(memo_.join(u'\n').contains(QStringLiteral("difere do total gravado"))) << memo_.join(u'|').toStdString();

    ui.clearMessages();
    f.BtnImp->click();
    EXPECT_EQ(argumentos_, QStringList{QStringLiteral("511:NE:2")}) << ui.texts().join(u'|').toStdString();
    // Scaled by 110/100, 33.33 becomes 36.663 and 33.34 becomes 36.674. Rounded, they add up to
    // 36.66 + 36.66 + 36.67 = 109.99, and the missing cent is expected on the first title.
    EXPECT_EQ(titulos(nped), QStringLiteral("36.67+36.66+36.67"));
    EXPECT_TRUE(ui.texts().contains(
        QStringLiteral("O valor total da NF foi alterado. Gere novamente os boletos, caso já tenham sido emitidos")));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlcontabil from nfiscal where nped=?"), {nped}).toDouble(), 110);
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 0);
    // CriarXML answered a full path, but the row must keep the file name alone.
    EXPECT_EQ(scalar(QStringLiteral("select xml from nfiscal where nped=?"), {nped}).toString(),
              kChave + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(scalar(QStringLiteral("select atualizar from ctr where nped=?"), {nped}).toString(), QStringLiteral("S"));
}

// With a title written off the titles stay as they are and the user is told to check.
TEST_P(EmissaoNaoAutorizadaTest, AWrittenOffTitleIsLeftAlone)
{
    const int nped = vendaComBoletos();
    // The lowest nreg is the first title; one written-off title is enough to keep all three from
    // being rescaled.
    exec(QStringLiteral("update movfin set baixa='S' where nreg=(select min(nreg) from movfin where nped=?)"), {nped});
    ScopedUi ui;
    TFrmNFENAOAUT f;
    seleciona(f, nped);
    f.BtnImp->click();
    EXPECT_EQ(titulos(nped), QStringLiteral("33.33+33.33+33.34"));
    EXPECT_TRUE(ui.texts().contains(
        QStringLiteral("O valor total da NF foi alterado. Verificar o financeiro desta nota, se houver")))
        << ui.texts().join(u'|').toStdString();
    // The note's own total is still corrected to 110, although the titles are not.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlcontabil from nfiscal where nped=?"), {nped}).toDouble(), 110);
}

// What the authority answered decides; a refusal keeps the note listed with status 9.
TEST_P(EmissaoNaoAutorizadaTest, TheIssueByTheAuthoritysAnswer)
{
    const int nped = vendaComBoletos();
    ScopedUi ui;
    TFrmNFENAOAUT f;
    seleciona(f, nped);
    // An authorised note stops before the loading's corrections: nothing is built and the titles
    // keep their amounts.
    status_ = QStringLiteral("Autorizada");
    f.BtnImp->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar"));
    EXPECT_TRUE(argumentos_.isEmpty());
    EXPECT_EQ(titulos(nped), QStringLiteral("33.33+33.33+33.34"));

    // The file is not found: the user may issue anyway; refused, the note stays.
    status_ = QStringLiteral("Erro - NFe não carregada");
    autoriza_ = false;
    // This status leads to a question instead of a refusal, so the answer is queued before the
    // click.
    ui.answer(nvx::ui::Yes);
    f.BtnImp->click();
    // One build proves that the issue went on after the question; the refusal tested next comes
    // from autoriza_.
    EXPECT_EQ(argumentos_.size(), 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\rStatus: 539 Rejeicao: Duplicidade\r"
                                            "O pedido foi gravado e poderá ser impresso em NFe não Autorizadas."));
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 9);
    // Voided at another workstation since the list was read: its message, nothing built.
    exec(QStringLiteral("update nfiscal set statusnf=0 where nped=?"), {nped});
    argumentos_.clear();
    f.BtnImp->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Esta nota já foi alterada em outra estação. Atualize a lista."));
    EXPECT_TRUE(argumentos_.isEmpty());
    exec(QStringLiteral("update nfiscal set statusnf=9 where nped=?"), {nped});
    // A build that fails: its text, nothing sent.
    status_ = QStringLiteral("Inexistente");
    criar_ = QStringLiteral("Erro - Falha ao gerar o XML");
    argumentos_.clear();
    // Reloads the list, so the next case starts from the row's present state and fails at the
    // build alone.
    f.AbreLista();
    seleciona(f, nped);
    f.BtnImp->click();
    EXPECT_EQ(ui.lastText(), criar_);
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 9);
    // Signed in contingency: the write-back keeps status 2 for the resend, and the
    // file name is the one of the path the service answered.
    criar_ = QDir(pasta_.path()).filePath(QStringLiteral("CONTINGENCIA/202603/") + kChave + QStringLiteral("-nfe.xml"));
    autoriza_ = true;
    // Writes status 2, as a contingency issue would leave it, to show that the later write-back
    // does not turn it into 0. TearDown puts the original function back.
    servicosNaoAutorizadas().GravaRetornoNFe = [this](int n, const QString&, const QString&, const QString&) {
        exec(QStringLiteral("update nfiscal set statusnf=2 where nped=?"), {n});
    };
    f.BtnImp->click();
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 2);
    EXPECT_EQ(scalar(QStringLiteral("select xml from nfiscal where nped=?"), {nped}).toString(),
              kChave + QStringLiteral("-nfe.xml"));
    // A note with status 2 no longer belongs on the list.
    EXPECT_TRUE(f.NFE.empty());
}

// "Canc SAT": the checks first; a coupon the coupon program did issue is refused;
// otherwise the sale is reversed and the coupon taken off together.
TEST_P(EmissaoNaoAutorizadaTest, SatCouponCancelledOrRefused)
{
    const int nped = vendaNaoAutorizada(0, "CE");
    exec(QStringLiteral("update nfiscal set xml=? where nped=?"), {QStringLiteral("CFe35260312345678000199590001234"), nped});
    // The series names the folder: "1" leads to SAT1 in the path below.
    nvx::core::principal().vSerieSAT = QStringLiteral("1");
    // The stored name with "AD" before it and ".xml" after it, in the sale's month folder; finding
    // this file is what shows that the coupon was issued.
    const QString venda = QDir(pasta_.path()).filePath(QStringLiteral("SAT1/VENDAS/202603/ADCFe35260312345678000199590001234.xml"));
    QDir().mkpath(QFileInfo(venda).path());
    // The file is left empty, since its presence alone decides.
    QFile(venda).open(QIODevice::WriteOnly);
    ScopedUi ui;
    {
        TFrmNFENAOAUT f;
        f.BtnCancSAT->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("O cupom SAT foi emitido. Utilize Cancelar NF-e/NFC-e/SAT."));
        EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped}), 1);
    }
    // Without the file the same click goes through, which shows that the refusal above depended on
    // it.
    QFile::remove(venda);
    TFrmNFENAOAUT f;
    f.BtnCancSAT->click();
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {nped}), 0) << ui.texts().join(u'|').toStdString();
    // The order is not deleted: it stays with bx '0', the mark of the reversed sale.
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), 1);
}

// The corrections before the issue are one step: a failing one leaves every title
// and total as it was and nothing is built; a SAT coupon settled at another
// workstation meanwhile leaves its sale unreversed.
TEST_P(EmissaoNaoAutorizadaTest, CorrectionsAndSatReversalWholeOrNotAtAll)
{
    const int nped = vendaComBoletos();
    {
        ScopedUi ui;
        TFrmNFENAOAUT f;
        seleciona(f, nped);
        // The form has read its list before the table is renamed, so the failure falls in the
        // issue's corrections and not in opening the screen.
        exec(QStringLiteral("alter table caixa rename to caixa_fora"));
        f.BtnImp->click();
        exec(QStringLiteral("alter table caixa_fora rename to caixa"));
        // It failed at the cash row, after the titles were rescaled in the same step.
        EXPECT_EQ(ui.lastText(), QStringLiteral("Erro ao executar o comando no banco de dados."));
        EXPECT_EQ(titulos(nped), QStringLiteral("33.33+33.33+33.34"));
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select vlcontabil from nfiscal where nped=?"), {nped}).toDouble(), 100);
        // The corrections come before the build, so a failure there leaves nothing built.
        EXPECT_TRUE(argumentos_.isEmpty());
        EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 9);
    }
    const int sat = vendaNaoAutorizada(0, "CE");
    ScopedUi ui;
    TFrmNFENAOAUT f;
    seleciona(f, sat);
    // Changed after the form read its list, so the cancellation starts from a row that is out of
    // date.
    exec(QStringLiteral("update nfiscal set statusnf=0 where nped=?"), {sat});
    f.BtnCancSAT->click();
    // The sale's reversal and the coupon's take-off belong together: with the coupon already
    // settled, neither may happen.
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {sat}), 0) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(conta("select count(*) from nfiscal where nped=?", {sat}), 1);
}

// "troco incorreto": the first cash title takes the document's total at the issue,
// not when the document is only looked at.
TEST_P(EmissaoNaoAutorizadaTest, WrongChangeIsFixedAtTheIssue)
{
    // The stored reason is what calls for the change fix; the note's total and the items agree at
    // 10, so no other correction interferes.
    const int nped = vendaNaoAutorizada(531, "NE", "S", "Rejeicao: Valor do troco incorreto");
    exec(QStringLiteral("delete from movfin where nped=?"), {nped});
    // A cash title of 12 for a document of 10 carries 2 too much, the change that was left in it.
    exec(QStringLiteral("insert into movfin (nped, filial, fpg, vlpgto, baixa, dtpgto, dc, tipo, cliforn)"
                        " values (?, '001', 'R$', 12, 'N', ?, 'C', 'C', 'C00001')"),
         {nped, QDate(2026, 3, 5)});
    ScopedUi ui;
    TFrmNFENAOAUT f;
    seleciona(f, nped);
    f.BtnVis->click();
    // Viewing loads the same document but leaves the title at 12.
    EXPECT_EQ(titulos(nped), QStringLiteral("12.00"));
    f.BtnImp->click();
    EXPECT_EQ(titulos(nped), QStringLiteral("10.00")) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(argumentos_.size(), 1);
}

// A SAT coupon goes to the coupon program (status 5) with its sale loaded first.
TEST_P(EmissaoNaoAutorizadaTest, SatCouponHandedToTheCouponProgram)
{
    const int nped = vendaNaoAutorizada(0, "CE");
    ScopedUi ui;
    TFrmNFENAOAUT f;
    seleciona(f, nped);
    f.BtnImp->click();
    EXPECT_EQ(sat_, std::vector<int>{nped}) << ui.texts().join(u'|').toStdString();
    // The replaced EmitirSAT writes nothing, so status 5 must come from the screen's own step.
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 5);
    // A coupon is not consulted at the authority before it is handed over.
    EXPECT_TRUE(consultas_.isEmpty());
}

// The recovered document is printed and mailed for an NF-e only: to the party's
// address without asking, or after the question when only its NF-e address is set.
TEST_P(EmissaoNaoAutorizadaTest, RecoveredDocumentPrintedAndMailed)
{
    QStringList feitos;
    auto& s = servicosNFeCancelamento();
    // Leaves the file alone and reports success, so what is checked is the valid document written
    // below.
    s.RecuperaNFe = [](const QString&, const QString&) { return true; };
    s.ImprimirNFe = [&](const QString& tpnf, const QString&, bool) {
        feitos << QStringLiteral("imprime:") + tpnf;
        return true;
    };
    s.EnviarEmail = [&](const QString& tpnf, const QString&, const QString& email, const QString&, const QString&,
                        const QString&, const QString&, const QString&) {
        feitos << QStringLiteral("email:") + tpnf + QStringLiteral(":") + email;
        return true;
    };
    const QString nome = kChave + QStringLiteral("-nfe.xml");
    const QByteArray doc = documentoRecuperado(kChave, QStringLiteral("ABCDEF="));
    QFile f(QDir(pasta_.path()).filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(doc);
    f.close();
    const auto recupera = [&](const QString& tpnf) {
        // The party is opened again at each call, so the second one sees the addresses changed in
        // between.
        Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("C00001"));
        TFrmConsultaNFe c;
        return c.RecuperaXML(nome, tpnf, QStringLiteral("501"), QStringLiteral("1"), QDate(2026, 3, 5));
    };
    ScopedUi ui;
    EXPECT_TRUE(recupera(QStringLiteral("NC")));
    // A consumer note is recovered as well, but neither printed nor mailed.
    EXPECT_TRUE(feitos.isEmpty());
    // With the ordinary address null and the NF-e address set, the mail has to be confirmed first.
    exec(QStringLiteral("update cliforn set email=null, emailnfe='nfe@cliente.com.br' where codigo='C00001'"));
    ui.answer(nvx::ui::Yes);
    EXPECT_TRUE(recupera(QStringLiteral("NE")));
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("Deseja enviar a Nota Fiscal Eletrônica por e-mail?"));
    // The order matters in this comparison: the print comes before the mail.
    EXPECT_EQ(feitos, (QStringList{QStringLiteral("imprime:NE"), QStringLiteral("email:NE:nfe@cliente.com.br")}));
}

// One loader over two documents: the school sale's student and delivery lines, then
// a substitute of a coupon that references it and carries none of them.
TEST_P(EmissaoNaoAutorizadaTest, EachLoadingStartsEmpty)
{
    const int escolar = vendaComBoletos();
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('E00001', 'C', 'COLEGIO MODELO')"));
    exec(QStringLiteral("insert into alunos (nreg, codigo, nome, escola, serie) values (7, 'C00001', 'JOAO', 'E00001', '5A')"));
    exec(QStringLiteral("insert into entrega (nreg, codigo, ende, nume, comple, bairroe, cepe, cide, ufe) values"
                        " (3, 'C00001', 'RUA A', '10', 'AP 1', 'CENTRO', '01000-000', 'SAO PAULO', 'SP')"));
    // Ties the sale to the student and delivery rows by their nreg, 7 and 3.
    exec(QStringLiteral("update ctr set aluno=7, entrega=3 where nped=?"), {escolar});
    const int substituta = vendaNaoAutorizada(512);
    // The operation's text makes this note a substitute; obs1 and obs2 hold the coupon and the
    // register it refers to.
    exec(QStringLiteral("update nfiscal set natop='nf substitutiva de cupom', obs1='001234', obs2='002' where nped=?"),
         {substituta});
    ScopedUi ui;
    TFrmNFENAOAUT f;
    // The same object loads both documents, so anything the second does not set itself would show
    // up as a leftover of the first.
    CarregaNFe carga(conn(), QStringLiteral("001"));
    seleciona(f, escolar);
    ASSERT_TRUE(carga.Carrega(*f.Atual(), QStringLiteral("Visualizar"))) << ui.texts().join(u'|').toStdString();
    // Name, school and class joined by " / "; the school's name comes from the party row that the
    // student's row points to.
    EXPECT_EQ(carga.Aluno, QStringLiteral("JOAO / COLEGIO MODELO / 5A"));
    EXPECT_TRUE(carga.Memo.contains(QStringLiteral("LOCAL DE ENTREGA:")));
    EXPECT_TRUE(carga.Memo.contains(QStringLiteral("RUA A 10 AP 1 CENTRO")));
    seleciona(f, substituta);
    ASSERT_TRUE(carga.Carrega(*f.Atual(), QStringLiteral("Visualizar")));
    // obs1 and obs2 arrive as the reference fields, and the coupon number also goes into the note
    // to the tax authority.
    EXPECT_EQ(carga.vCupomRef, QStringLiteral("001234"));
    EXPECT_EQ(carga.vnECFRef, QStringLiteral("002"));
    EXPECT_EQ(carga.vObsFisco, QStringLiteral("ESTA NF SUBSTITUI O CUPOM FISCAL 001234"));
    // These fields were filled or could have been by the first loading; empty now, they show that
    // each loading clears them.
    EXPECT_TRUE(carga.Aluno.isEmpty());
    EXPECT_TRUE(carga.Entrega.isEmpty());
    EXPECT_TRUE(carga.ChaveEstornada.isEmpty());
    EXPECT_FALSE(carga.Memo.contains(QStringLiteral("LOCAL DE ENTREGA:")));
    // One item, the second sale's own: the first sale's row was not kept in the buffer.
    EXPECT_EQ(dm_->AuxPed.recordCount(), 1);
}

NVX_INSTANTIATE_DB_TEST(EmissaoNaoAutorizadaTest);

} // namespace
