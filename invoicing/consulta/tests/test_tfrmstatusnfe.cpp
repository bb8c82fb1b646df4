/*
 * Exercises the service status dialog without a network, by swapping its shared service callbacks
 * for lambdas that log each call and return scripted answers. Three clicks on the OK button cover
 * an active service, an unavailable one and a failed call, checked through the call log and the
 * recorded messages. A second test checks that the screens can be found by name in the registry.
 */
#include "core/forms/telas.h"
#include "invoicing/consulta/registroconsulta.h"
#include "invoicing/consulta/tfrmstatusnfe.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace nvx;
using namespace nvx::invoicing;
using nvx::testing::ScopedUi;

// The dialog against a stand-in of the service: each question reconfigures the
// component for its kind first, the answer is told, and the dialog stays open.
TEST(StatusNFe, EachQuestionConfiguresTheKindAndTellsTheAnswer)
{
    // The callbacks are shared by all dialogs, and the lambdas below capture locals by reference,
    // so this copy must be put back before the test returns.
    const TFrmStatusNFe::Servicos antes = TFrmStatusNFe::servicos();
    QStringList chamadas;
    // Two answers for three clicks: the first gives true, the second false, and the third finds
    // the list empty and takes the failure branch.
    QList<bool> respostas{true, false};
    TFrmStatusNFe::servicos().ConfiguraNFe = [&](const QString& t, const QString& op, const QDate& d) {
        // An invalid date would add " sem data" to the log; the expected entries lack it, so they
        // also prove that a valid date is passed.
        chamadas << QStringLiteral("Configura ") + t + QLatin1Char(' ') + op + (d.isValid() ? "" : " sem data");
    };
    TFrmStatusNFe::servicos().StatusServicoNFe = [&](const QString& t) {
        chamadas << QStringLiteral("Status ") + t;
        if (respostas.isEmpty()) {
            // The service shows its own failure and answers false.
            ui::ui().message(QStringLiteral("Nota Fiscal Eletrônica"), QStringLiteral("Falha de comunicação"),
                             ui::Icon::Error);
            return false;
        }
        return respostas.takeFirst();
    };
    {
        ScopedUi ui;
        TFrmStatusNFe f;
        EXPECT_EQ(f.windowTitle(), u8("Consulta Status de Serviço "));
        EXPECT_EQ(f.TpNFGrupo->button(1)->text(), u8("Nota Fiscal ao Consumidor Eletrônica (NFCe)"));
        EXPECT_TRUE(f.TpNFGrupo->button(0)->isChecked());
        f.TpNFGrupo->button(1)->setChecked(true);
        f.BtnOK->click();
        f.TpNFGrupo->button(0)->setChecked(true);
        f.BtnOK->click();
        f.BtnOK->click();
        // The third click repeats NE and still configures again.
        EXPECT_EQ(chamadas, (QStringList{QStringLiteral("Configura NC Nota"), QStringLiteral("Status NC"),
                                         QStringLiteral("Configura NE Nota"), QStringLiteral("Status NE"),
                                         QStringLiteral("Configura NE Nota"), QStringLiteral("Status NE")}));
        // Three clicks give four texts, because the failed call shows its own message before the
        // dialog adds the unavailable one.
        EXPECT_EQ(ui.texts(), (QStringList{u8("Status de Serviço ativo."),
                                           u8("Status de Serviço indisponível. Verifique a conexão com a internet."),
                                           QStringLiteral("Falha de comunicação"),
                                           u8("Status de Serviço indisponível. Verifique a conexão com a internet.")}));
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
        EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Error);
        EXPECT_EQ(ui.messages()[0].caption, u8("Nota Fiscal Eletrônica"));
        EXPECT_EQ(f.modalResult(), 0); // still open
    }
    TFrmStatusNFe::servicos() = antes;
}

// Registered under their names for the main window's commands and the other screens.
TEST(StatusNFe, RegisteredForTheCommand)
{
    registraTelasConsulta();
    EXPECT_TRUE(core::telaRegistrada(QStringLiteral("TFrmStatusNFe")));
    EXPECT_TRUE(core::telaRegistrada(QStringLiteral("TFrmCNF")));
    EXPECT_TRUE(core::telaRegistrada(QStringLiteral("TFrmVisPed")));
    // Empties the registry so these registrations don't carry over into other tests.
    core::limpaTelas();
}
