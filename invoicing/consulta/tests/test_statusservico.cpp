// The status dialog and the viewer's reprint on the issuing service, against the
// local authority stand-in.
#include "emissaotest.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/tdm.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/consulta/tfrmstatusnfe.h"
#include "invoicing/consulta/tfrmvisped.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace nvx;
using nvx::testing::ScopedUi;

namespace {

// Connects the status dialog to the issuing form of the base fixture and keeps the document model
// that each configuration left, so that a test can see which kind was really asked for.
class StatusServicoTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        // The services are shared by all instances of the dialog, so they are kept here and put
        // back in TearDown.
        antes_ = invoicing::TFrmStatusNFe::servicos();
        auto& s = invoicing::TFrmStatusNFe::servicos();
        s.ConfiguraNFe = [this](const QString& t, const QString& op, const QDate& d) {
            form_->ConfiguraNFe(t, op, d);
            // Read after the form has configured itself; before that it would still be the model
            // of the previous call.
            modelos_ << form_->NvNFe->Configuracoes().Geral().ModeloDF();
        };
        s.StatusServicoNFe = [this](const QString& t) { return form_->StatusServicoNFe(t); };
    }
    void TearDown() override
    {
        // Goes first because the lambdas use form_, which belongs to the base fixture.
        invoicing::TFrmStatusNFe::servicos() = antes_;
        EmissaoTest::TearDown();
    }
    invoicing::TFrmStatusNFe::Servicos antes_;
    QList<nfe::TdfModeloDF> modelos_;
};

// Asks the status for both document kinds on one dialog, then once more with the authority
// stopped.
TEST_P(StatusServicoTest, NFCeThenNFeThenTheServiceDown)
{
    ScopedUi ui;
    invoicing::TFrmStatusNFe f;
    // Button 1 is the NFC-e and button 0 the NF-e, so the models are expected in that order.
    f.TpNFGrupo->button(1)->setChecked(true);
    f.BtnOK->click();
    f.TpNFGrupo->button(0)->setChecked(true);
    f.BtnOK->click();
    EXPECT_EQ(modelos_, (QList<nfe::TdfModeloDF>{nfe::moNFCe, nfe::moNFe}));
    // Two clicks make two requests: the second answer is not taken over from the first.
    EXPECT_EQ(Pedidos("consStatServ"), 2);
    EXPECT_EQ(ui.texts(), (QStringList{u8("Status de Serviço ativo."), u8("Status de Serviço ativo.")}));
    // The third click keeps the NF-e chosen, so the stopped authority is the only thing that
    // differs from the second.
    autoridade_->sefaz().para();
    ui.clearMessages();
    f.BtnOK->click();
    // The service's own message first, then the dialog's.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.texts().last(), u8("Status de Serviço indisponível. Verifique a conexão com a internet."));
    EXPECT_EQ(ui.messages().back().icon, ui::Icon::Error);
}

} // namespace

// The tests above are parameterised by database; without this line they would have no parameter to
// run with.
NVX_INSTANTIATE_DB_TEST(StatusServicoTest);

namespace {

// The viewer's reprint of an authorised NF-e through the issuing service, up to the
// DANFE in the report viewer.
class ReimpressaoServicoTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        antes_ = invoicing::servicosNFeCancelamento();
        // Only printing is redirected to the issuing form; the other services stay as they were.
        invoicing::servicosNFeCancelamento().ImprimirNFe = [this](const QString& t, const QString& x, bool c) {
            return form_->ImprimirNFe(t, x, c);
        };
        Empresa(QStringLiteral("mod_danfe=1, danfe_simplificado=?"), {false});
        exec(QStringLiteral("update cfg set imprnf='LASER_NF'"));
        // The dataset is already open and would go on showing the old printer setting, so it is
        // read again.
        dm_->CFG.close();
        dm_->CFG.open();
    }
    void TearDown() override
    {
        invoicing::servicosNFeCancelamento() = antes_;
        EmissaoTest::TearDown();
    }
    invoicing::ServicosNFeCancelamento antes_;
};

// Emits a note, stores it as a sale would, and has the viewer find its file again and print it.
TEST_P(ReimpressaoServicoTest, TheStoredNFeReachesTheInvoicePrinter)
{
    const QString xml = Documento(901);
    // The emission comes first because the reprint needs the note's file; a refusal ends the test
    // here with the service's reason.
    ASSERT_TRUE(form_->EmitirNFe(QStringLiteral("NE"), xml, QStringLiteral("8"))) << form_->MsgMotivo.toStdString();
    // The file name starts with the access key of 44 digits. The table keeps only that key, so the
    // viewer has to work out the full path by itself.
    const QString chave = QFileInfo(xml).fileName().left(44);
    exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', 'CLIENTE')"));
    exec(QStringLiteral("insert into nfiscal (nped, nf, tpnf, serie, filial, cliforn, nossanf, dtemissao, xml) values"
                        " (1, 901, 'NE', '1', '001', 'C00001', ?, ?, ?)"),
         {true, QDate(2026, 3, 10), chave});
    // The viewer reads the item buffer, which is open but empty here.
    dm_->AuxPed.createDataSet();
    ASSERT_TRUE(Bib::AbreCliforn(QStringLiteral("C"), QStringLiteral("C00001")));
    ScopedUi ui;
    invoicing::TFrmVisPed v;
    // The labels stand in for the consult, which would normally fill them; they name the stored
    // note by number, series, kind and date.
    v.LblNF->setText(QStringLiteral("901"));
    v.LblSerie->setText(QStringLiteral("1"));
    v.LblTpnf->setText(QStringLiteral("NE"));
    v.lblData->setText(QStringLiteral("10/03/26"));
    // The service shows its DANFE in the report viewer first.
    int paginas = 0;
    // The widgets are counted inside the handler, while the preview still exists. A number above
    // zero shows that it opened with content.
    ui.onModal([&paginas](QDialog& d) {
        paginas = d.findChildren<QWidget*>().size();
        return 0;
    });
    v.BtnImp->click();
    // The path rebuilt from the key is exactly the file that was emitted.
    EXPECT_EQ(v.XML, xml);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().kind, QStringLiteral("modal"));
    EXPECT_EQ(ui.messages().back().text, QStringLiteral("FrmPreview"));
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("DANFe"));
    EXPECT_GT(paginas, 0);
    EXPECT_TRUE(v.LinhasMemo().isEmpty());
}

} // namespace

NVX_INSTANTIATE_DB_TEST(ReimpressaoServicoTest);
