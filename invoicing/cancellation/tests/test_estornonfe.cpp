// The reversal NF-e of a note past its cancellation term, on both engines, with the
// authority and the issuing service stood in: the search of the operations that may
// be reversed, the authority's status, an invoice of two orders reversed by one
// incoming note that references the returned note's key, and each step after the
// cancellation made to fail with nothing left of it.
#include "cancelamentotest.h"
#include "core/sistema/principal.h"
#include "invoicing/cancellation/emissaoestorno.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "../../tests/recusainsercao.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::invoicing::TFrmConsultaNFe;
using nvx::testing::ScopedUi;

namespace {

// Set-up stores this key only inside the invoice's xml file name, followed by "-nfe.xml". Finding
// the bare key in the new note shows that it was taken from there.
const QString kChaveDevolucao = QStringLiteral("35260112345678000199550010000004561000004569");
// Longer than the 15 characters the form demands, so that the tests which do not concern the
// reason get past that check.
const QString kMotivo = QStringLiteral("PRAZO DE CANCELAMENTO ESGOTADO");

// Replaces the four functions of the global NF-e services by lambdas that answer from the members
// below and record what they were given. A test sets status_, erroXML_ or autoriza_ before it
// presses the buttons.
class EstornoNFeTest : public CancelamentoTest {
protected:
    void SetUp() override
    {
        CancelamentoTest::SetUp();
        // The services and the series are global to the process, so both are kept here and put
        // back by TearDown.
        servicosAntes_ = nvx::invoicing::servicosNFeCancelamento();
        serie_ = nvx::core::principal().vSNFisc;
        nvx::core::principal().vSNFisc = QStringLiteral("1");
        auto& s = nvx::invoicing::servicosNFeCancelamento();
        // Notes which routine was requested, so that a test can also prove that the authority was
        // not asked.
        s.ConsultarNFe = [this](const QDate&, const QString&, const QString& rotina, const QString&) {
            rotinas_ << rotina;
            return status_;
        };
        // Success and failure both come back as text, a file path or an error message. The file is
        // really written, which lets nadaGravado look for one left behind.
        s.CriarXML = [this](const nvx::invoicing::ArgumentosNFe& a) {
            argumentos_ = a;
            if (!erroXML_.isEmpty())
                return erroXML_;
            const QString arquivo = pasta_.filePath(QStringLiteral("estorno-%1-nfe.xml").arg(a.NF));
            QFile f(arquivo);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<NFe/>");
            return arquivo;
        };
        // On refusal the two output texts are the parts of the message the form shows, motivo
        // first and retorno after it.
        s.EmitirNFe = [this](const QString&, const QString&, const QString&, QString& retorno, QString& motivo) {
            retorno = autoriza_ ? QStringLiteral("135260000000001") : QStringLiteral("Rejeicao: IE do destinatario");
            motivo = autoriza_ ? QStringLiteral("Autorizada") : QStringLiteral("Status: 233");
            return autoriza_;
        };
        s.ImprimirNFe = [this](const QString&, const QString& arquivo, bool) {
            // Keeps the bare file name, since the temporary folder differs from run to run.
            impressos_ << QFileInfo(arquivo).fileName();
            return true;
        };
        exec(QStringLiteral("update empresa set estado='SP', cgc='12345678000199', dirnfe=?"), {pasta_.path()});
        exec(QStringLiteral("update cliforn set fj='J', estado='SP' where codigo='F00001'"));
        exec(QStringLiteral("insert into tpop (codigo, es, nome, estado, fora) values ('6', 'E', 'COMPRA', '1102', '2102'),"
                            " ('5', 'E', 'COMPRA CONSIGNADA', '1917', '2917'), ('G', 'S', 'AJUSTE', '5949', '6949')"));
        // The last number used is 500, so the reversal note must be 501. The series matches the
        // one set in principal(), and imp starts unlocked.
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 500, ?)"),
             {false});
        // The type may exist already; its fiscal data are filled in by TipoCompleto either way.
        exec(QStringLiteral("insert into tipo_produto (codigo, nome) values ('L', 'LIVROS') on conflict (codigo) do nothing"));
        TipoCompleto();
        exec(QStringLiteral("update livros set isbn1='9788535902778'"));
        // A purchase return invoiced by note 456 over two orders.
        for (int i = 0; i < 2; ++i) {
            // Two orders of one unit at 10 make up the 20 of the invoice below, with a different
            // product in each.
            dm_->AuxPed.createDataSet();
            nvx::sales::IniciaAuxCtr();
            operacao("Dev.Compra", "S", "FF", "8", "F00001");
            notaNoCabecalho(456, "NE");
            item(i == 0 ? "000001" : "000002", 1, 10, 10);
            peds_.push_back(posta("8", "movfor"));
        }
        // The invoice row hangs on the first order alone; the second is tied to it by the note
        // number in its header. It is dated 40 days back to be past the term.
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, tipocf, statusnf,"
                            " dtemissao, dhemissao, vlcontabil, xml) values (?, 456, '1', 'NE', 'S', '001', true, 'F00001',"
                            " 'FF', 0, ?, ?, 20, ?)"),
             {peds_[0], QDate::currentDate().addDays(-40), QDateTime::currentDateTime().addDays(-40),
              QString(kChaveDevolucao + QStringLiteral("-nfe.xml"))});
    }
    void TearDown() override
    {
        // The lambdas hold a pointer to this fixture, so they must be gone from the global
        // services before it is destroyed.
        nvx::invoicing::servicosNFeCancelamento() = servicosAntes_;
        nvx::core::principal().vSNFisc = serie_;
        CancelamentoTest::TearDown();
    }
    // The book type with every fiscal datum, exempt from ICMS.
    void TipoCompleto()
    {
        // Also serves as the repair after the test that blanks these columns, so a column blanked
        // there has to be set here.
        exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                            " cstipis='53', cstipie='03', cstpis='01', cstcofins='01', cstpise='50', cstcofinse='50', pis=0,"
                            " icms=0, cofins=0"));
        // Closed so that the next use reads the updated row and not the one held in memory.
        dm_->Tipo_Produto.close();
    }
    void modo(TFrmConsultaNFe& f)
    {
        // The title selects the form's reversal mode and is read by FormShow, so it has to be set
        // first.
        f.LbTitulo->setText(QStringLiteral("Estorno/Ajuste NFe"));
        f.FormShow();
    }
    // The note searched and, with a reason, "&Estornar" pressed.
    void estorna(TFrmConsultaNFe& f, const QString& numero, const QString& motivo = kMotivo)
    {
        modo(f);
        f.NFe->setText(numero);
        f.BtnPesqNF->click();
        // The button is enabled when the search accepts the note. An empty reason stops after the
        // search, and so does a refused note.
        if (!motivo.isEmpty() && f.BtnOK->isEnabled()) {
            f.EdMotivo->setText(motivo);
            f.BtnOK->click();
        }
    }
    // Nothing of a reversal: no record, the orders as posted, the counter and its
    // lock as before, no document left.
    void nadaGravado(const char* caso)
    {
        EXPECT_EQ(conta("select count(*) from ctr where op='0'"), 0) << caso;
        // An order not cancelled may have a null bx, which coalesce turns into a comparable text.
        EXPECT_EQ(conta("select count(*) from ctr where op='8' and coalesce(bx,'')='0'"), 0) << caso;
        EXPECT_EQ(conta("select numero from ctrdfe where tpnf='NE'"), 500) << caso;
        EXPECT_FALSE(scalar("select imp from ctrdfe where tpnf='NE'").toBool()) << caso;
        // The one row is the returned note itself. The extra sale of the refusal test adds none,
        // because posting does not write to nfiscal here.
        EXPECT_EQ(conta("select count(*) from nfiscal"), 1) << caso;
        EXPECT_EQ(QDir(pasta_.path()).entryList({QStringLiteral("estorno-*")}, QDir::Files), QStringList()) << caso;
    }

    nvx::invoicing::ServicosNFeCancelamento servicosAntes_;
    QString serie_;
    QTemporaryDir pasta_;
    // The defaults describe the run in which all goes well: authorised at the authority, no XML
    // error, new note accepted. A test changes just the part it is about.
    QString status_ = QStringLiteral("Autorizada");
    QString erroXML_;
    bool autoriza_ = true;
    nvx::invoicing::ArgumentosNFe argumentos_;
    QStringList rotinas_, impressos_;
    std::vector<int> peds_;
};

TEST_P(EstornoNFeTest, DevolucaoDeCompraEstornadaPorNotaDeEntradaQueReferenciaAChave)
{
    ScopedUi ui;
    TFrmConsultaNFe f;
    // Run once before the search so that the label and the button text can be checked on their
    // own.
    modo(f);
    EXPECT_FALSE(f.LblEstorno->isHidden());
    EXPECT_EQ(f.BtnOK->text(), QStringLiteral("&Estornar"));
    estorna(f, QStringLiteral("456"));
    EXPECT_TRUE(ui.messages().empty()) << ui.lastText().toStdString();
    EXPECT_EQ(rotinas_, QStringList{QStringLiteral("Status")});
    // Both orders cancelled, both records carrying the reversal note.
    EXPECT_EQ(conta("select count(*) from ctr where op='8' and bx='0'"), 2);
    // Both records carry 501, the number after the counter's 500. It is an assertion because the
    // lowest record number is read next.
    ASSERT_EQ(conta("select count(*) from ctr where op='0' and nf=501 and serie='1' and tpnf='NE'"), 2);
    // The first record is the one the new note is issued for, and its number is above those of
    // both orders.
    const int registro = conta("select min(nped) from ctr where op='0'");
    EXPECT_GT(registro, peds_[1]);
    // The return, operation 8, is undone by an incoming operation 6 that cites the returned note's
    // key and gives the typed reason to the tax authority.
    EXPECT_EQ(argumentos_.Op, QStringLiteral("6"));
    EXPECT_EQ(argumentos_.NaturezaOperacao, QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal"));
    EXPECT_EQ(argumentos_.cChaveEstorno, kChaveDevolucao);
    EXPECT_EQ(argumentos_.ObsFisco, kMotivo);
    EXPECT_EQ(argumentos_.NF, 501);
    EXPECT_EQ(argumentos_.Nped, registro);
    EXPECT_EQ(conta("select numero from ctrdfe where tpnf='NE'"), 501);
    // The counter has moved on and its lock is released again.
    EXPECT_FALSE(scalar("select imp from ctrdfe where tpnf='NE'").toBool());
    // The reversal note hangs on the first record, incoming, authorised.
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {registro}), 0);
    EXPECT_EQ(scalar("select es from nfiscal where nped=?", {registro}).toString(), QStringLiteral("E"));
    EXPECT_EQ(scalar("select natop from nfiscal where nped=?", {registro}).toString(),
              QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal"));
    // The referenced key is also kept on the saved note, in obs2.
    EXPECT_EQ(scalar("select obs2 from nfiscal where nped=?", {registro}).toString(), kChaveDevolucao);
    EXPECT_EQ(impressos_, QStringList{QStringLiteral("estorno-501-nfe.xml")});
    // Reversed once: the note is no longer found.
    TFrmConsultaNFe g;
    // A new form and the same number: with both orders cancelled the search finds nothing, and its
    // message lists the possible causes together.
    estorna(g, QStringLiteral("456"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Ocorreu um dos erros abaixo:\r- Nota Fiscal não encontrada\r"
                                            "- Nota estornada/cancelada\r- Operação inválida"));
}

TEST_P(EstornoNFeTest, RecusasAntesDoEstornoNaoMudamNada)
{
    // A sale's note is not among the operations that may be reversed.
    dm_->AuxPed.createDataSet();
    nvx::sales::IniciaAuxCtr();
    operacao("Venda", "S", "CL", "2", "C00001");
    // Saved with the same kind and series as the return's note, so it is the operation that gets
    // 457 refused.
    notaNoCabecalho(457, "NE");
    item("000001", 1, 10, 10);
    exec(QStringLiteral("delete from axpgto"));
    pagamento("R$", 10);
    ASSERT_GT(posta("2"), 0);
    const QString tresLinhas = QStringLiteral(
        "Ocorreu um dos erros abaixo:\r- Nota Fiscal não encontrada\r- Nota estornada/cancelada\r- Operação inválida");
    // An empty motivo here means the standard reason, not a missing one; the short text has 12
    // characters against the 15 required.
    const struct {
        const char* caso;
        const char* numero;
        const char* status;
        const char* motivo;
        QString mensagem;
    } casos[] = {
        {"venda", "457", "Autorizada", "", tresLinhas},
        {"nota inexistente", "999", "Autorizada", "", tresLinhas},
        {"motivo curto", "456", "Autorizada", "CURTO DEMAIS", QStringLiteral("Informe o motivo do estorno com no mínimo 15 caracteres.")},
        {"cancelada na SEFAZ", "456", "Cancelada", "", QStringLiteral("Nota já cancelada no SEFAZ!")},
        {"inexistente na SEFAZ", "456", "Inexistente", "", QStringLiteral("Nota inexistente na base do SEFAZ!")},
        {"denegada", "456", "Denegada", "", QStringLiteral("Denegada")},
    };
    for (const auto& c : casos) {
        // Set before the form is used, because the status is asked for during the run. A fresh
        // ScopedUi per case keeps an earlier message from being taken for this one.
        status_ = QString::fromLatin1(c.status);
        ScopedUi ui;
        TFrmConsultaNFe f;
        estorna(f, QString::fromLatin1(c.numero), *c.motivo ? QString::fromUtf8(c.motivo) : kMotivo);
        EXPECT_EQ(ui.lastText(), c.mensagem) << c.caso;
        nadaGravado(c.caso);
    }
    // With the simulation switch the authority is not asked.
    rotinas_.clear();
    status_ = QStringLiteral("Cancelada");
    // The status is left at "Cancelada", which was refused above. With the switch on the reversal
    // goes through, so the status cannot have been consulted.
    exec(QStringLiteral("update base set simulanfe=?"), {true});
    ScopedUi ui;
    TFrmConsultaNFe f;
    estorna(f, QStringLiteral("456"));
    EXPECT_TRUE(rotinas_.isEmpty());
    EXPECT_EQ(conta("select count(*) from ctr where op='0' and nf=501"), 2);
}

TEST_P(EstornoNFeTest, FalhaDepoisDoCancelamentoDesfazTudo)
{
    // Prepara breaks one step that comes after the cancellation and desfaz mends it, so the next
    // case starts from a working set-up.
    const struct {
        const char* caso;
        std::function<void()> prepara, desfaz;
        QString mensagem;
    } casos[] = {
        // The item check's report, kept while the transaction ran.
        {"itens",
         [this] {
             // The dataset is closed after the update; otherwise the item check could still read
             // the complete type from memory.
             exec(QStringLiteral("update tipo_produto set classfisc=null, cstnac=null, un=null"));
             dm_->Tipo_Produto.close();
         },
         [this] { TipoCompleto(); },
         QStringLiteral("Itens faltando informações no Tipo de Produto:")},
        {"número", [this] { exec(QStringLiteral("update ctrdfe set serie='2'")); },
         [this] { exec(QStringLiteral("update ctrdfe set serie='1'")); },
         QStringLiteral("Atenção: Série não cadastrada. Entre em contato com a Norvane.")},
        {"documento", [this] { erroXML_ = QStringLiteral("Erro ao gerar o XML: CFOP inválido"); },
         [this] { erroXML_.clear(); }, QStringLiteral("Erro ao gerar o XML: CFOP inválido")},
        {"gravação", [this] { nvx::testing::RecusaInsercoes(conn(), QStringLiteral("nfiscal")); },
         [this] { nvx::testing::LiberaInsercoes(conn(), QStringLiteral("nfiscal")); },
         QStringLiteral("Ocorreu um erro ao gravar: Tabela de Nota Fiscal\r Pedido: ")},
    };
    for (const auto& c : casos) {
        c.prepara();
        ScopedUi ui;
        TFrmConsultaNFe f;
        estorna(f, QStringLiteral("456"));
        // One message and no more: the failure is reported once, even though the cancellation had
        // already been carried out inside the transaction.
        ASSERT_EQ(ui.messages().size(), 1u) << c.caso;
        EXPECT_TRUE(ui.lastText().startsWith(c.mensagem)) << c.caso << ": " << ui.lastText().toStdString();
        // The button stays enabled, so the user can try again once the cause is removed.
        EXPECT_TRUE(f.BtnOK->isEnabled()) << c.caso;
        // Checked while the fault is still in place, so that the repair cannot hide something left
        // behind.
        nadaGravado(c.caso);
        c.desfaz();
    }
}

TEST_P(EstornoNFeTest, RecusadaPelaAutoridadeFicaEntreAsNaoAutorizadas)
{
    // The note is built and saved as usual; the refusal comes from the issuing service afterwards.
    autoriza_ = false;
    ScopedUi ui;
    TFrmConsultaNFe f;
    estorna(f, QStringLiteral("456"));
    EXPECT_EQ(ui.lastText(), QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\rStatus: 233 Rejeicao: IE do"
                                            " destinatario\rO pedido foi gravado e poderá ser impresso em NFe não"
                                            " Autorizadas."));
    const int registro = conta("select min(nped) from ctr where op='0'");
    // A refused note is saved with status 9, where an authorised one has 0.
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {registro}), 9);
    // Unlike the failures of the previous test, a refusal undoes nothing: the orders stay
    // cancelled and the note waits among those not authorised.
    EXPECT_EQ(conta("select count(*) from ctr where op='8' and bx='0'"), 2);
    EXPECT_TRUE(impressos_.isEmpty());
}

// Runs the tests of this fixture on the database engines the macro supplies.
NVX_INSTANTIATE_DB_TEST(EstornoNFeTest);

} // namespace
