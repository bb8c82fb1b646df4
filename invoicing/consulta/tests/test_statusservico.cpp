// The status dialog on the issuing service, against the local authority stand-in.
#include "emissaotest.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/consulta/tfrmstatusnfe.h"
#include "invoicing/tfrmnfe.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>

using namespace nvx;
using nvx::testing::ScopedUi;

namespace {

class StatusServicoTest : public nvx::testing::EmissaoTest {
protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        antes_ = invoicing::TFrmStatusNFe::servicos();
        auto& s = invoicing::TFrmStatusNFe::servicos();
        s.ConfiguraNFe = [this](const QString& t, const QString& op, const QDate& d) {
            form_->ConfiguraNFe(t, op, d);
            modelos_ << form_->NvNFe->Configuracoes().Geral().ModeloDF();
        };
        s.StatusServicoNFe = [this](const QString& t) { return form_->StatusServicoNFe(t); };
    }
    void TearDown() override
    {
        invoicing::TFrmStatusNFe::servicos() = antes_;
        EmissaoTest::TearDown();
    }
    invoicing::TFrmStatusNFe::Servicos antes_;
    QList<nfe::TdfModeloDF> modelos_;
};

TEST_P(StatusServicoTest, NFCeThenNFeThenTheServiceDown)
{
    ScopedUi ui;
    invoicing::TFrmStatusNFe f;
    f.TpNFGrupo->button(1)->setChecked(true);
    f.BtnOK->click();
    f.TpNFGrupo->button(0)->setChecked(true);
    f.BtnOK->click();
    EXPECT_EQ(modelos_, (QList<nfe::TdfModeloDF>{nfe::moNFCe, nfe::moNFe}));
    EXPECT_EQ(Pedidos("consStatServ"), 2);
    EXPECT_EQ(ui.texts(), (QStringList{u8("Status de Serviço ativo."), u8("Status de Serviço ativo.")}));
    autoridade_->sefaz().para();
    ui.clearMessages();
    f.BtnOK->click();
    // The service's own message first, then the dialog's.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.texts().last(), u8("Status de Serviço indisponível. Verifique a conexão com a internet."));
    EXPECT_EQ(ui.messages().back().icon, ui::Icon::Error);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(StatusServicoTest);
