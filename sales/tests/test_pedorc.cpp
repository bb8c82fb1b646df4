/*
 * Checks the dialog where the user chooses between sale, quote and reservation, through the two
 * values it leaves in the shared operation context, Op and vES. Each test first stores a user with
 * chosen rights, then builds the form or opens it by name, and a queued modal handler presses a
 * button. The context outlives a single test, so the fixture presets it and puts the earlier
 * values back afterwards.
 */
#include "core/sistema/principal.h"
#include "core/principal/contextooperacao.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"
#include "sales/tfrmpedorc.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace nvx;
namespace drv = nvx::testing;

namespace {

class PedOrcTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        antes_ = {core::contexto().Op, core::contexto().vES};
        core::contexto().Op = QStringLiteral("Pesq");
        core::contexto().vES = QStringLiteral("E");
    }
    void TearDown() override
    {
        core::limpaTelas();
        core::contexto().Op = antes_.value(0);
        core::contexto().vES = antes_.value(1);
        SistemaTest::TearDown();
    }
    // Call it before building the form: the row has to be in place when US is opened. With (true,
    // false, true) only the quote button ends up disabled.
    void usuario(bool vcli, bool orc, bool reserva)
    {
        exec(QStringLiteral("INSERT INTO US (NOME, VCLI, ORC, RESERVA) VALUES ('MARIA', ?, ?, ?)"),
             {vcli, orc, reserva});
        dm_->US.open();
    }
    // Op first, then vES; TearDown restores them by position.
    QStringList antes_;
};

TEST_P(PedOrcTest, BotoesSeguemOsDireitosDoUsuario)
{
    usuario(true, false, true);
    sales::TFrmPedOrc f;
    EXPECT_TRUE(f.BtnVenda->isEnabled());
    EXPECT_FALSE(f.BtnOrcamento->isEnabled());
    EXPECT_TRUE(f.BtnReserva->isEnabled());
    EXPECT_TRUE(f.BtnCancelar->isEnabled());
}

TEST_P(PedOrcTest, CadaBotaoEscreveAOperacaoECancelarNadaMuda)
{
    usuario(true, true, true);
    struct Caso {
        const char* botao;
        const char* op;
        const char* es;
        int resultado;
    };
    // The start values are Pesq and E, so only the sale row shows vES changing, to S.
    const Caso casos[] = {{"BtnCancelar", "Pesq", "E", nvx::ui::mrCancel},
                          {"BtnOrcamento", "Orçamento", "E", nvx::ui::mrOk},
                          {"BtnReserva", "Reserva", "E", nvx::ui::mrOk},
                          {"BtnVenda", "Venda", "S", nvx::ui::mrOk}};
    nvx::testing::ScopedUi ui;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        // Reset on each pass, or the cancel case could not be told from leftovers of another
        // button.
        core::contexto().Op = QStringLiteral("Pesq");
        core::contexto().vES = QStringLiteral("E");
        sales::TFrmPedOrc f;
        ui.onModal([&c](QDialog& d) {
            drv::click(d, QString::fromLatin1(c.botao));
            // With -1 the result set by the clicked button stands, as the check on showModal
            // shows.
            return -1;
        });
        EXPECT_EQ(f.showModal(), c.resultado);
        // Orçamento is not plain ASCII, so this column is read as UTF-8.
        EXPECT_EQ(core::contexto().Op, QString::fromUtf8(c.op));
        EXPECT_EQ(core::contexto().vES, QString::fromLatin1(c.es));
    }
}

TEST_P(PedOrcTest, OutrasTelasAbremODialogoPeloNome)
{
    usuario(false, true, false);
    // Registers the dialog under its name for abreTela; TearDown clears the registrations.
    sales::registraTelas();
    nvx::testing::ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmPedOrc"));
        drv::click(d, QStringLiteral("BtnOrcamento"));
        return -1;
    });
    core::abreTela({QStringLiteral("TFrmPedOrc"), {}}, QStringLiteral("BtnIncluirClick"));
    EXPECT_EQ(core::contexto().Op, QStringLiteral("Orçamento"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(PedOrcTest);
