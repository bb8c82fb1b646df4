// Every window the main window's commands open, measured for a 1366 × 768 screen.
#include "app/tests/medidajanela.h"
#include "core/principal/tests/janelatest.h"

#include "app/registro.h"
#include "core/forms/telapendente.h"
#include "core/forms/telas.h"
#include "core/forms/tfrmpergimp.h"
#include "core/principal/comandostelas.h"
#include "core/principal/menuprincipal.h"
#include "core/principal/reinicio.h"
#include "core/principal/servicos.h"
#include "core/sistema/semente.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/testing/screendriver.h"
#include "platform/ui/form.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ui.h"
#include "platform/testing/uisemescolha.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>

#include <set>

using namespace nvx::core;
using nvx::testes::ProblemasDaJanela;
using nvx::testes::TamanhoAoAbrir;

namespace {

// A person who opens each window, looks at it and closes it: every window run
// modally is shown at the size it opens with and measured, then closed with
// Cancel; every question is answered No or Cancel, every prompt and choice
// cancelled, so that no command goes further than its first screen.
class MedidorUi : public nvx::testing::UiSemEscolha {
public:
    QStringList problemas;
    // objectName of every window measured, in order.
    QStringList abertas;

    nvx::ui::Button message(const QString&, const QString&, nvx::ui::Icon, int buttons,
                            nvx::ui::Button) override
    {
        for (nvx::ui::Button b : {nvx::ui::Cancel, nvx::ui::No, nvx::ui::Ok, nvx::ui::Abort, nvx::ui::Ignore})
            if (buttons & b)
                return b;
        return nvx::ui::Ok;
    }
    int runModal(QDialog& d) override
    {
        const bool tamanhoProprio = d.testAttribute(Qt::WA_Resized);
        QPointer<QDialog> janela(&d);
        d.show();
        QApplication::processEvents();
        if (!janela)
            return nvx::ui::mrCancel;
        if (!tamanhoProprio)
            d.resize(TamanhoAoAbrir(d));
        abertas << d.objectName();
        for (const QString& p : ProblemasDaJanela(d))
            if (!problemas.contains(p))
                problemas << p;
        if (janela && janela->isVisible())
            janela->hide();
        return nvx::ui::mrCancel;
    }
};

struct UiInstalada {
    explicit UiInstalada(nvx::ui::Ui& u)
    {
        nvx::testing::ensureApplication();
        nvx::ui::setUi(&u);
    }
    ~UiInstalada() { nvx::ui::setUi(nullptr); }
};

// The entries a person can fire on the surface the workstation shows.
QStringList entradasOferecidas(TFrmPrincipal& w)
{
    QStringList r;
    auto junta = [&r](QObject* o) {
        if (!o->objectName().isEmpty() && !r.contains(o->objectName()))
            r << o->objectName();
    };
    if (nvx::ui::Ribbon* rb = w.menu().Ribbon1()) {
        for (QAction* a : rb->findChildren<QAction*>())
            if (!a->menu() && a->isEnabled() && rb->shows(a))
                junta(a);
        for (QAction* a : w.findChildren<QAction*>())
            if (!a->menu() && a->isEnabled() && rb->shows(a))
                junta(a);
        return r;
    }
    for (QToolButton* b : w.menu().Panel3()->findChildren<QToolButton*>())
        if (b->isEnabled() && b->isVisibleTo(&w))
            junta(b);
    for (QAction* a : w.menu().MainMenu1()->findChildren<QAction*>())
        if (!a->menu() && a->isEnabled() && a->isVisible())
            junta(a);
    return r;
}

void dispara(TFrmPrincipal& w, const QString& entrada)
{
    if (auto* b = w.menu().Panel3() ? w.menu().Panel3()->findChild<QToolButton*>(entrada) : nullptr;
        b && !w.menu().Ribbon1()) {
        b->click();
        return;
    }
    for (QAction* a : w.findChildren<QAction*>(entrada)) {
        if (!a->menu()) {
            a->trigger();
            return;
        }
    }
}

// The entries that close or restart the program rather than open a window.
const QStringList EntradasSemJanela{QStringLiteral("BtnSair"), QStringLiteral("MnuSair"), QStringLiteral("a_Sair"),
                                    QStringLiteral("Sair1")};

class JanelasTest : public testes::JanelaTest {
protected:
    void SetUp() override
    {
        JanelaTest::SetUp();
        semeiaInstalacao(conn(), principal().NrHDLocal);
        principal().fDataHoraServidor = std::make_unique<TDataHoraServidor>(conn());
        defineEncerramento([] {});
        defineReinicio([] {});
        nvx::registraServicos();
        telasPendentes().clear();
    }
    void TearDown() override
    {
        telasPendentes().clear();
        defineEncerramento(nullptr);
        defineReinicio(nullptr);
        servicosTelas() = ServicosTelas{};
        servicosInicio() = ServicosInicio{};
        limpaTelas();
        principal().fDataHoraServidor.reset();
        JanelaTest::TearDown();
    }
};

// The support user, who has every right, fires every entry of the classic menu and
// its toolbar and of the ribbon: every window that opens fits the screen, with its
// buttons reachable, its texts whole and its money and name columns wide enough.
TEST_P(JanelasTest, EveryWindowOfTheMainWindowFitsTheScreen)
{
    const QString suporte = QStringLiteral("SUPORTE");
    MedidorUi medidor;
    UiInstalada instalada(medidor);
    std::set<QString> medidas;
    const QStringList& fora = EntradasSemJanela;
    for (int tipoMenu : {1, 0}) {
        estacao(tipoMenu);
        auto w = janelaDe("SUPORTE");
        ASSERT_TRUE(principal().vUsuario == suporte);
        // The program shows its main window maximized: the whole screen measured for.
        w->resize(nvx::testes::TelaUtil);
        w->show();
        for (const QString& p : ProblemasDaJanela(*w))
            medidor.problemas << QStringLiteral("menu %1: ").arg(tipoMenu) + p;
        for (const QString& e : entradasOferecidas(*w)) {
            if (fora.contains(e))
                continue;
            medidor.abertas.clear();
            try {
                dispara(*w, e);
            } catch (const std::exception& x) {
                ADD_FAILURE() << e.toStdString() << ": " << x.what();
            }
            for (const QString& a : medidor.abertas)
                medidas.insert(a);
        }
    }
    // The walk reached the screens the counter and the office use every day.
    for (const char* tela : {"FrmEmpr", "FrmTelaPendente", "FrmPesq", "FrmCadLv", "FrmPed", "FrmCliforn"})
        EXPECT_TRUE(medidas.count(QString::fromLatin1(tela))) << tela;
    EXPECT_TRUE(medidor.problemas.isEmpty()) << medidor.problemas.join(QLatin1Char('\n')).toStdString();
}

// Windows opened from inside other screens, measured on their own.
TEST_P(JanelasTest, DialogsOpenedFromScreensFit)
{
    nvx::testing::ensureApplication();
    TFrmPergImp pergunta;
    pergunta.show();
    QStringList problemas = ProblemasDaJanela(pergunta);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
}

NVX_INSTANTIATE_DB_TEST(JanelasTest);

} // namespace
