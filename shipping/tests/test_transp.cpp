#include "shipping/tfrmtransp.h"
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QTableView>
#include <gtest/gtest.h>

namespace drv = nvx::testing;

namespace {

class TranspTest : public nvx::testing::SistemaTest {};

TEST_P(TranspTest, PickerAnswersTheChosenCarrier)
{
    exec(QStringLiteral("INSERT INTO TRANSP (CODIGO, NOME) VALUES ('00001', 'RAPIDO SUL'), ('00002', 'CORREIO NORTE')"));
    nvx::shipping::registraTelas();
    struct Limpa {
        ~Limpa() { nvx::core::limpaTelas(); }
    } limpa;
    nvx::testing::ScopedUi ui;
    ui.onModal([](QDialog& d) {
        EXPECT_FALSE(drv::child<QWidget>(d, QStringLiteral("BtnIncluir")).isEnabled());
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        grade.setCurrentIndex(grade.model()->index(1, 0));
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    const QVariantMap t = nvx::core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, nullptr, QStringLiteral("teste"));
    EXPECT_EQ(t.value(QStringLiteral("CODIGO")).toString(), QStringLiteral("00002"));
    EXPECT_EQ(t.value(QStringLiteral("NOME")).toString(), QStringLiteral("CORREIO NORTE"));

    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnCancelar2"));
        return -1;
    });
    EXPECT_TRUE(nvx::core::escolheEmTela({QStringLiteral("TFrmTransp"), {}}, nullptr, QStringLiteral("teste")).isEmpty());
}

} // namespace

NVX_INSTANTIATE_DB_TEST(TranspTest);
