/*
 * Opens the sales order screen the way a caller outside the sales library does, through
 * AbreDevolucao, and checks what the dialog shows and what the call reports. The test first sees
 * the opening fail with no screen registered, then registers the sales screens and runs a return
 * until the user leaves it. The steps taken inside the dialog are given to onModal beforehand,
 * because AbreDevolucao comes back only after the dialog has closed.
 */
#include "core/principal/contextooperacao.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/telapedido.h"
#include "sales/registrovendas.h"
#include "sales/tests/clientepedido.h"

#include "platform/ui/form.h"
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace nvx;
namespace drv = nvx::testing;

namespace {

class ClientePedidoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        antes_ = core::contexto();
        dm_->AbreTabelasAuxiliares();
        core::limpaTelas();
        // The test itself registers the screens later on, so the factory is put back to null
        // before each run; a registration left by the run before would let the first opening
        // succeed.
        sales::registraFabricaTelaPedido(nullptr);
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ, ESTADO) VALUES ('000100', 'C', 'ANA', 'F', 'RJ')"));
    }
    void TearDown() override
    {
        core::limpaTelas();
        core::contexto() = antes_;
        SistemaTest::TearDown();
    }
    core::ContextoOperacao antes_;
};

TEST_P(ClientePedidoTest, AnotherSubsystemOpensFillsRunsAndReadsTheOrderScreenThroughItsInterface)
{
    // Without the sales library's registration there is no screen, and nothing pretends.
    {
        nvx::testing::ScopedUi ui;
        // A dialog does come up here, naming the absent screen in its Tela property. Answering it
        // with mrOk must not count as an opened screen.
        ui.onModal([](QDialog& d) {
            EXPECT_EQ(d.property("Tela").toString(), QStringLiteral("TFrmPed"));
            return int(nvx::ui::mrOk);
        });
        EXPECT_FALSE(sales::teste::AbreDevolucao(QStringLiteral("000100"), 10).aberto);
    }

    sales::registraTelas();
    nvx::testing::ScopedUi ui;
    ui.onModal([&ui](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u8("Devolução de Venda - Nota 77"));
        EXPECT_EQ(drv::text(d, QStringLiteral("LblCliente")), QStringLiteral("ANA"));
        EXPECT_EQ(drv::text(d, QStringLiteral("TNF")), QStringLiteral("10,00"));
        EXPECT_EQ(drv::child<QPlainTextEdit>(d, QStringLiteral("Memo1")).toPlainText(), u8("Devolução parcial"));
        EXPECT_FALSE(drv::child<QWidget>(d, QStringLiteral("EdtCod")).isEnabled());
        // Queued before the click, since BtnSair asks its question while the click is still being
        // handled.
        ui.answer(nvx::ui::Yes); // "Abandonar esta operação sem gravar?"
        drv::click(d, QStringLiteral("BtnSair"));
        return -1;
    });
    const sales::teste::Atendido a = sales::teste::AbreDevolucao(QStringLiteral("000100"), 10);
    ASSERT_TRUE(a.aberto);
    EXPECT_EQ(a.resultado, nvx::ui::mrCancel);
    EXPECT_TRUE(a.gravarHabilitado); // nothing was saved
    EXPECT_EQ(a.numero, QStringLiteral("Gerar"));
    EXPECT_EQ(a.vNPED, 0);
    // AuxPed belongs to the shared data module and outlives the screen, so an abandoned return
    // must leave no items in it.
    EXPECT_EQ(dm_->AuxPed.recordCount(), 0);
}

NVX_INSTANTIATE_DB_TEST(ClientePedidoTest);

} // namespace
