// The progress window: its components as the callers find them, the scope guard that
// frees it and clears the shared reference on every way out, the reuse of a shared
// window, and repainting that runs pending events.
#include "core/forms/tfrmstatus.h"
#include "platform/testing/screendriver.h"
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using nvx::core::frmStatus;
using nvx::core::JanelaStatus;
using nvx::core::TfrmStatus;

namespace {

TEST(TfrmStatus, ComponentesEGuardaQueLiberaEmQualquerSaida)
{
    nvx::testing::ensureApplication();
    QWidget tela;
    // A QPointer turns null when its object is destroyed, so the freed window can be checked after
    // the block without touching it.
    QPointer<TfrmStatus> criada;
    try {
        // Created inside the try so that the exception thrown below unwinds through its
        // destructor, the same path a failing caller would take.
        JanelaStatus janela(&tela);
        criada = &*janela;
        ASSERT_EQ(frmStatus, criada.data());
        EXPECT_EQ(criada->parent(), &tela);
        EXPECT_EQ(criada->findChild<QLabel*>(QStringLiteral("lbl1"))->text(), QStringLiteral("Nota Fiscal Eletrônica"));
        EXPECT_EQ(criada->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Aguarde..."));
        auto* barra = criada->findChild<QProgressBar*>(QStringLiteral("Barra1"));
        ASSERT_NE(barra, nullptr);
        EXPECT_TRUE(barra->isHidden());
        EXPECT_EQ(barra->maximum(), 4);
        EXPECT_TRUE(criada->findChild<QLabel*>(QStringLiteral("Image2"))->isHidden());
        janela->Barra1->setRange(0, 20);
        janela->Barra1->show();
        janela->Mostra();
        EXPECT_TRUE(criada->isVisible());
        janela->Status(QStringLiteral("Juntando MOVCLI"), QStringLiteral("Junção de produtos"));
        EXPECT_EQ(janela->lbl1->text(), QStringLiteral("Junção de produtos"));
        janela->Avanca();
        EXPECT_EQ(janela->Barra1->value(), 1);
        throw std::runtime_error("falha no meio do trabalho");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(criada.isNull());
    EXPECT_EQ(frmStatus, nullptr);
}

TEST(TfrmStatus, JanelaCompartilhadaEhReaproveitadaEEscondida)
{
    nvx::testing::ensureApplication();
    auto* compartilhada = new TfrmStatus;
    // Set before the guard is made, so the guard takes this window instead of creating one. On
    // leaving it hides the window and the two optional components, ready for the next use, and
    // leaves the freeing to whoever created it.
    frmStatus = compartilhada;
    {
        JanelaStatus janela;
        EXPECT_EQ(&*janela, compartilhada);
        janela->Image2->show();
        janela->Barra1->show();
        janela->Mostra();
    }
    EXPECT_EQ(frmStatus, compartilhada);
    EXPECT_FALSE(compartilhada->isVisible());
    EXPECT_TRUE(compartilhada->Barra1->isHidden());
    EXPECT_TRUE(compartilhada->Image2->isHidden());
    // Destroying the window itself clears the shared reference, with no guard involved.
    delete compartilhada;
    EXPECT_EQ(frmStatus, nullptr);
}

TEST(TfrmStatus, RepintarProcessaOsEventosPendentes)
{
    nvx::testing::ensureApplication();
    JanelaStatus janela;
    bool rodou = false;
    // A zero timer fires only when events are processed, so the flag proves that Repinta ran them.
    QTimer::singleShot(0, [&] { rodou = true; });
    janela->Repinta();
    EXPECT_TRUE(rodou);
    // The owner going away takes the window with it and clears the reference.
    auto* dono = new QWidget;
    {
        // The guard `janela` is still in scope and is destroyed at the end of the test, so its
        // destructor has to cope with a window that is already gone.
        delete &*janela;
        EXPECT_EQ(frmStatus, nullptr);
        // With the reference null again, this guard creates a new window as a child of `dono`. Qt
        // deletes children with their parent, so the window goes first and the guard ends
        // afterwards, at the closing brace.
        JanelaStatus outra(dono);
        delete dono;
        EXPECT_EQ(frmStatus, nullptr);
    }
}

} // namespace
