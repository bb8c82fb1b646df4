/*
 * Checks which commands each user can reach on the classic menu, the toolbar and the ribbon, and
 * what those commands run. Small helpers look for an entry through the widgets themselves and
 * answer whether a person could use it. The tests create users with chosen rights, set the
 * workstation row with estacao, open a main window and ask the helpers about each entry by object
 * name. The row has to be set before the window is opened, since it decides the surface. Opened
 * screens are recorded through scripted modal handlers, and two tests exercise the Ribbon widget
 * without a database.
 */
#include "core/principal/tests/janelatest.h"
#include "core/testing/esquemas.h"
#include "core/principal/comandos.h"
#include "core/principal/menuprincipal.h"
#include "core/principal/tfrmprincipal.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"
#include "platform/ui/ribbon.h"
#include <QImage>
#include <QToolButton>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtGui/qtguiglobal.h>
#include <gtest/gtest.h>
// qt_sendShortcutOverrideEvent: the entry through which QTest hands a key press to the
// shortcut map, as the window system does before the key reaches any widget; true when
// a shortcut took it.
#include <QTest>

#include <memory>
#include <ostream>
#include <vector>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::ui::Ribbon;

using nvx::u8;

namespace {

// ---------------------------------------------------------------------------
// What a person can reach on each surface, found through the widgets themselves.

// The classic item is shown and enabled, and so is every menu above it up to the bar.
bool noMenu(TFrmPrincipal& w, const char* nome)
{
    QMenuBar* barra = w.menu().MainMenu1();
    QAction* a = nullptr;
    // Several actions may carry the name. One that opens a menu counts only if that menu bears the
    // name too; of those that qualify the last is used.
    for (QAction* x : barra->findChildren<QAction*>(QString::fromLatin1(nome))) {
        if (!x->menu() || x->menu()->objectName() == QLatin1String(nome))
            a = x;
    }
    // isHidden() tells whether the bar itself was hidden, whatever the state of the window, so
    // this works on a window that is not shown.
    if (!a || !a->isVisible() || !a->isEnabled() || barra->isHidden())
        return false;
    // Climbs from the item to the menu that holds it, then to that menu's own action, until the
    // bar is reached. A hidden menu on the way, or an action that sits in no menu, ends the climb
    // with false.
    for (;;) {
        QMenu* dono = nullptr;
        for (QObject* o : a->associatedObjects()) {
            if (o == barra)
                return true;
            if (auto* m = qobject_cast<QMenu*>(o))
                dono = m;
        }
        if (!dono || !dono->menuAction()->isVisible())
            return false;
        a = dono->menuAction();
    }
}

// False for a button that does not exist as well as for a hidden or disabled one. A hidden toolbar
// hides its buttons too, because isVisibleTo looks at the parents up to the window.
bool naBarra(TFrmPrincipal& w, const char* nome)
{
    auto* b = w.menu().Panel3()->findChild<QToolButton*>(QString::fromLatin1(nome));
    return b && b->isEnabled() && b->isVisibleTo(&w);
}

// Null both when the window has no ribbon and when the action was removed from it, so callers can
// use it to check that a command is gone.
QAction* acaoRibbon(TFrmPrincipal& w, const char* nome)
{
    Ribbon* r = w.menu().Ribbon1();
    return r ? r->findChild<QAction*>(QString::fromLatin1(nome)) : nullptr;
}

// The action is on a shown ribbon: a button of a group, an entry of a drop-down list
// or of the application menu.
bool noRibbon(TFrmPrincipal& w, const char* nome)
{
    Ribbon* r = w.menu().Ribbon1();
    QAction* a = acaoRibbon(w, nome);
    // The null test on the action covers the ribbon as well, since acaoRibbon finds nothing
    // without one; that is why r can be used after it.
    return a && r->isVisibleTo(&w) && a->isEnabled() && r->shows(a);
}

// Keeps the order of the list, so comparing names also checks the order of the entries.
QStringList nomes(const QList<QAction*>& acoes)
{
    QStringList r;
    for (QAction* a : acoes)
        r << a->objectName();
    return r;
}

// The menus of the bar that are shown.
QStringList menusVisiveis(TFrmPrincipal& w)
{
    QStringList r;
    for (QAction* a : w.menu().MainMenu1()->actions()) {
        if (a->isVisible())
            r << a->objectName();
    }
    return r;
}

QStringList botoesVisiveis(TFrmPrincipal& w)
{
    QStringList r;
    // The names come in the order of the child objects, not by position on the bar.
    for (QToolButton* b : w.menu().Panel3()->findChildren<QToolButton*>()) {
        if (b->isVisibleTo(&w))
            r << b->objectName();
    }
    return r;
}

// Presses a key on the window, shown and active (a modal run that closed may have
// taken the activation away), shortcuts first; true when a shortcut took it.
bool atalho(QWidget& w, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The shortcut map answers only for shortcuts whose window is active, so without these calls a
    // false result would say nothing about the entry. The EXPECT below guards that condition.
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    return qt_sendShortcutOverrideEvent(&w, 0, tecla, mods);
}

// A button's accelerator presses it visibly first and clicks a moment later.
void espera(int ms)
{
    // Keeps processing events while it waits; a plain sleep would hold back the timer that makes
    // the delayed click.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// What one opened dialog said about itself: its object name and its Tela and Comando properties.
struct AbertaMenu {
    QString dialogo, tela, comando;
    // Compares all three texts, so a right screen opened under a wrong command name is a
    // difference.
    bool operator==(const AbertaMenu&) const = default;
    friend void PrintTo(const AbertaMenu& a, std::ostream* os)
    {
        *os << a.dialogo.toStdString() << "(" << a.tela.toStdString() << ", " << a.comando.toStdString() << ")";
    }
};

// Every modal run answered and recorded: the placeholder of screens not built yet
// says which screen and which command it stands for.
void gravaModais(ScopedUi& ui, std::vector<AbertaMenu>& abertas, int quantas)
{
    // Queues one handler for each dialog expected. They write to abertas by reference, so the
    // vector has to outlive the runs.
    for (int i = 0; i < quantas; ++i) {
        ui.onModal([&abertas](QDialog& d) {
            abertas.push_back({d.objectName(), d.property("Tela").toString(), d.property("Comando").toString()});
            return int(nvx::ui::mrOk);
        });
    }
}

// The expected record of a screen that opens as the placeholder FrmTelaPendente.
AbertaMenu pendente(const char* tela, const char* comando)
{
    return {QStringLiteral("FrmTelaPendente"), u8(tela), u8(comando)};
}

// ---------------------------------------------------------------------------
// The ribbon widget on its own

// A large button that runs its own command and opens a list paints its list part in
// the ribbon's colours: no dark bar across it, in every style.
TEST(Ribbon, TheListPartOfACommandButtonIsPaintedInTheRibbonsColours)
{
    // Plain TESTs have no fixture to create the application object, and widgets cannot exist
    // without it.
    nvx::testing::ensureApplication();
    for (const Ribbon::Style estilo : {Ribbon::Style::Luna, Ribbon::Style::Obsidian}) {
        Ribbon r;
        r.setRibbonStyle(estilo);
        r.addPage(QStringLiteral("P1"), QStringLiteral("Vendas"));
        r.addGroup(QStringLiteral("P1"), QStringLiteral("G1"), QStringLiteral("Operações"));
        auto* reserva = new QAction(QStringLiteral("Reserva"), &r);
        auto* item = new QAction(QStringLiteral("Cadastro"), &r);
        QToolButton* b = r.addDropDown(QStringLiteral("G1"), reserva, {item}, true, true);
        r.resize(600, 140);
        r.show();
        const QImage img = b->grab().toImage();
        int escuros = 0;
        // Looks at the last 14 columns, leaving out 4 rows at the top and at the bottom, and
        // counts pixels that are nearly opaque and nearly black. In an image 60 high, a dark area
        // over the whole strip would give 14 × 52 = 728, far above the limit of 60, while a small
        // dark arrow stays below it.
        for (int x = img.width() - 14; x < img.width(); ++x)
            for (int y = 4; y < img.height() - 4; ++y)
                if (qAlpha(img.pixel(x, y)) > 200 && qGray(img.pixel(x, y)) < 40)
                    ++escuros;
        EXPECT_LT(escuros, img.height()) << Ribbon::styleName(estilo).toStdString();
    }
}

// Puts one action in several places and destroys it, then a group, then a page, checking after
// each step that nothing refers to what is gone and that the rest stays.
TEST(Ribbon, ADestroyedActionLeavesEveryGroupListAndMenuAndTheGroupClosesRanks)
{
    nvx::testing::ensureApplication();
    Ribbon r;
    r.addPage(QStringLiteral("P1"), QStringLiteral("Um"));
    r.addPage(QStringLiteral("P2"), QStringLiteral("Dois"));
    r.addGroup(QStringLiteral("P1"), QStringLiteral("G1"), QStringLiteral("Operações"));
    r.addGroup(QStringLiteral("P2"), QStringLiteral("G2"), QStringLiteral("Relatórios"));
    // The ribbon is the parent, so an action not destroyed on purpose goes with it at the end of
    // the test.
    auto nova = [&](const char* nome) {
        auto* a = new QAction(QString::fromLatin1(nome), &r);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    QAction* comum = nova("comum");
    QAction* outra = nova("outra");
    QAction* lista = nova("lista");
    QAction* item = nova("item");
    r.addLargeAction(QStringLiteral("G1"), comum);
    QToolButton* bOutra = r.addLargeAction(QStringLiteral("G1"), outra);
    r.addSmallAction(QStringLiteral("G2"), comum);
    r.addDropDown(QStringLiteral("G2"), lista, {comum, item}, true);
    r.addQuickAction(comum);
    // The action was added in four places, yet only two count as buttons.
    EXPECT_EQ(r.buttons(comum).size(), 2);
    r.show();
    QApplication::processEvents();
    // Read after the events are processed, because only then has the layout placed the button.
    const int xMostrado = bOutra->mapTo(&r, QPoint()).x();

    // From here on comum points to a destroyed object and is not used again.
    r.destroyAction(comum);
    EXPECT_EQ(nomes(r.groupActions(QStringLiteral("G1"))), QStringList{"outra"});
    EXPECT_EQ(nomes(r.groupActions(QStringLiteral("G2"))), QStringList{"lista"});
    EXPECT_EQ(nomes(r.dropDownItems(lista)), QStringList{"item"});
    EXPECT_TRUE(r.quickActions().isEmpty());
    EXPECT_TRUE(r.applicationMenu()->actions().isEmpty());
    QApplication::processEvents();
    // The second button has moved left into the space of the first; the layout needs another round
    // of events for that.
    EXPECT_LT(bOutra->mapTo(&r, QPoint()).x(), xMostrado);

    r.destroyGroup(QStringLiteral("G1"));
    EXPECT_EQ(r.group(QStringLiteral("G1")), nullptr);
    // item sits in a list on the other page, so removing G1 must not affect it, while outra went
    // with its group.
    EXPECT_TRUE(r.shows(item));
    EXPECT_FALSE(r.shows(outra));
    r.destroyPage(QStringLiteral("P2"));
    EXPECT_EQ(r.pageNames(), QStringList{"P1"});
    EXPECT_FALSE(r.shows(item));
    // Asking for a group that went with its page gives an empty list, not an error.
    EXPECT_TRUE(r.groupActions(QStringLiteral("G2")).isEmpty());
}

// ---------------------------------------------------------------------------
// The builder on the real schema

class MenuTest : public nvx::core::testes::JanelaTest {};

// One command on the three surfaces (no toolbar button: null).
struct MesmoComando {
    // Object names of the same command on the classic menu, the toolbar and the ribbon.
    const char* menu;
    const char* botao;
    const char* acao;
    // Whether each of the two users is expected to reach the command.
    bool ana;
    bool beto;
};

// The two users have opposite rights on the six commands, so each entry is checked both as offered
// and as withheld. VENDAS is common to both, and the differences come from the other rights.
TEST_P(MenuTest, TwoUsersWithDifferentRightsSeeDifferentCommandsOnEverySurface)
{
    usuario("ANA", {"VENDAS", "PESQ", "VCLI", "CADASTROS", "CADCLI"});
    usuario("BETO", {"VENDAS", "ORC", "COMPRAS", "COMPRA", "FICHALV"});
    const MesmoComando comandos[] = {
        {"MnuPesq", "BtnPesq", "aPesquisa", true, false},
        {"MnuVCli", "BtnVcli", "aVenda", true, false},
        {"MnuCadCli", "BtnCadCli", "aCad_Clientes", true, false},
        {"MnuOrc", "BtnOrc", "aOrcamento", false, true},
        {"MnuFichalv", "BtnFichaLv", "aHistProduto", false, true},
        {"MnuCompra", nullptr, "aCompra", false, true},
    };

    // Classic menu: one window, the second login adjusts the same menu again.
    estacao(1);
    // ANA logs in first, and the window built for her is then kept for BETO.
    entra("ANA");
    auto classico = janela();
    for (const char* usuario : {"ANA", "BETO"}) {
        const bool ana = QLatin1String(usuario) == QLatin1String("ANA");
        if (!ana) {
            entra(usuario);
            // Rebuilds the menu on the existing window. What was hidden from ANA has to come back
            // for BETO and the other way round, so hiding on this surface must be reversible.
            principal().constroiMenu();
        }
        for (const MesmoComando& c : comandos) {
            const bool tem = ana ? c.ana : c.beto;
            EXPECT_EQ(noMenu(*classico, c.menu), tem) << usuario << " " << c.menu;
            if (c.botao) {
                EXPECT_EQ(naBarra(*classico, c.botao), tem) << usuario << " " << c.botao;
            }
        }
        // A classic window has no ribbon at all, not a hidden one.
        EXPECT_EQ(classico->menu().Ribbon1(), nullptr);
    }

    // Ribbon: removals are for good, so each login has a window of its own.
    estacao(0);
    for (const char* usuario : {"ANA", "BETO"}) {
        const bool ana = QLatin1String(usuario) == QLatin1String("ANA");
        auto w = janelaDe(usuario);
        for (const MesmoComando& c : comandos) {
            const bool tem = ana ? c.ana : c.beto;
            EXPECT_EQ(noRibbon(*w, c.acao), tem) << usuario << " " << c.acao;
            // Not offered means gone: no object is left to trigger.
            EXPECT_EQ(acaoRibbon(*w, c.acao) != nullptr, tem) << usuario << " " << c.acao;
            // The classic entries must be unreachable here even for a command the user has.
            EXPECT_FALSE(noMenu(*w, c.menu)) << usuario << " " << c.menu;
            if (c.botao) {
                EXPECT_FALSE(naBarra(*w, c.botao)) << usuario << " " << c.botao;
            }
        }
    }
}

// Triggers entries on the three surfaces and compares which screen opened and under which name.
// The name is that of the entry used, so one screen reached by three ways gives three different
// records.
TEST_P(MenuTest, AnAllowedEntryRunsItsCommandWithItsNameAsSenderOrOpensThePlaceholder)
{
    usuario("ANA", {"VENDAS", "VCLI", "RESERVA", "EXPED"});
    std::vector<AbertaMenu> abertas;
    ScopedUi ui;

    estacao(1);
    auto classico = janelaDe("ANA");
    // Two dialogs are expected here and three on the ribbon; a handler left over shows up in the
    // check of pending() at the end.
    gravaModais(ui, abertas, 2);
    classico->menu().MainMenu1()->findChild<QAction*>(QStringLiteral("MnuVCli"))->trigger();
    nvx::testing::click(*classico, QStringLiteral("BtnVcli"));

    estacao(0);
    auto fita = janelaDe("ANA");
    gravaModais(ui, abertas, 3);
    acaoRibbon(*fita, "aVenda")->trigger();
    acaoRibbon(*fita, "aReserva_Cad")->trigger(); // from the list of "Reserva"
    acaoRibbon(*fita, "aExped_SepPed")->trigger();
    // A drop-down that only opens its list runs nothing.
    acaoRibbon(*fita, "aExped")->trigger();

    // All five in the order triggered. The trigger on aExped adds no record, which is how its lack
    // of a command shows.
    EXPECT_EQ(abertas, (std::vector<AbertaMenu>{pendente("TFrmPed", "MnuVCli"), pendente("TFrmPed", "BtnVcli"),
                                            pendente("TFrmPed", "aVenda"), pendente("TFrmEdPed", "aReserva_Cad"),
                                            pendente("TFrmSepPed", "aExped_SepPed")}));

    // A handler registered under an entry's name serves that entry; one registered
    // under its own name serves every entry bound to it, told apart by the sender.
    QStringList vistos;
    // aVenda has a handler under its own name, which wins over the shared one. aReserva and
    // BtnVcli have none and fall to "Pedido", where remetente() tells them apart.
    registraComando(QStringLiteral("Pedido"), [&] { vistos << QStringLiteral("Pedido:") + remetente(); });
    registraComando(QStringLiteral("aVenda"), [&] { vistos << QStringLiteral("aVenda:") + remetente(); });
    acaoRibbon(*fita, "aVenda")->trigger();
    acaoRibbon(*fita, "aReserva")->trigger();
    nvx::testing::click(*classico, QStringLiteral("BtnVcli"));
    EXPECT_EQ(vistos, (QStringList{"aVenda:aVenda", "Pedido:aReserva", "Pedido:BtnVcli"}));
    // The sender is set only while a command runs.
    EXPECT_TRUE(remetente().isEmpty());
    EXPECT_TRUE(ui.pending().isEmpty()) << ui.pending().join(QLatin1Char(';')).toStdString();
}

// An entry that is hidden or removed must not answer by another route, so each is tried by key and
// by direct trigger. Entries that are shown are tried in the same way, to prove that the keys do
// work in this window.
TEST_P(MenuTest, HiddenAndRemovedCommandsAreReachedByNoShortcut)
{
    // CIDA may sell but has no "Vendas" menu: the sale stays on the toolbar only.
    // She has "Crediário" but not its boleto remittances, whose entries no right of
    // their own governs.
    usuario("CIDA", {"VCLI", "CREDIARIO"});
    usuario("ANA", {"VENDAS", "PESQ"});
    std::vector<AbertaMenu> abertas;
    ScopedUi ui;

    estacao(1);
    auto classico = janelaDe("CIDA");
    QAction* venda = classico->menu().MainMenu1()->findChild<QAction*>(QStringLiteral("MnuVCli"));
    QAction* sobre = classico->menu().MainMenu1()->findChild<QAction*>(QStringLiteral("MnuSobre"));
    QAction* parcelas = classico->menu().MainMenu1()->findChild<QAction*>(QStringLiteral("MnuRemBol"));
    // The keys are assigned by the test after the menu was built: F9 and F7 on entries withheld
    // from CIDA, F8 on one she keeps.
    venda->setShortcut(Qt::Key_F9);
    parcelas->setShortcut(Qt::Key_F7);
    sobre->setShortcut(Qt::Key_F8);

    EXPECT_FALSE(atalho(*classico, Qt::Key_F9));
    EXPECT_FALSE(atalho(*classico, Qt::Key_F7));
    // trigger() goes past the keyboard. A disabled action ignores it, so an empty record shows
    // that the entries are switched off and not merely out of sight.
    venda->trigger();
    parcelas->trigger();
    EXPECT_TRUE(abertas.empty());
    // The shown entries answer: the menu item's shortcut, the button's accelerator.
    gravaModais(ui, abertas, 2);
    EXPECT_TRUE(atalho(*classico, Qt::Key_F8));
    EXPECT_TRUE(atalho(*classico, Qt::Key_V, Qt::AltModifier));
    // The button clicks after a delay; without the wait its record would still be missing in the
    // comparison below.
    espera(400);
    // "&Pesquisa" is hidden from CIDA.
    EXPECT_FALSE(atalho(*classico, Qt::Key_P, Qt::AltModifier));
    EXPECT_EQ(abertas, (std::vector<AbertaMenu>{pendente("TFrmSobre", "MnuSobre"), pendente("TFrmPed", "BtnVcli")}));
    // The classic window goes before the next one opens, so it cannot take the keys meant for the
    // ribbon window.
    classico.reset();

    // On a ribbon workstation the classic menu and the toolbar answer nothing, even
    // for a command the user has.
    abertas.clear();
    estacao(0);
    auto fita = janelaDe("ANA");
    QAction* pesquisa = fita->menu().MainMenu1()->findChild<QAction*>(QStringLiteral("MnuPesq"));
    pesquisa->setShortcut(Qt::Key_F9);
    EXPECT_FALSE(atalho(*fita, Qt::Key_F9));
    EXPECT_FALSE(atalho(*fita, Qt::Key_P, Qt::AltModifier));
    pesquisa->trigger();
    EXPECT_TRUE(abertas.empty());
    // The command itself is granted and offered on the ribbon; what was refused above is only the
    // hidden surface.
    ASSERT_TRUE(noRibbon(*fita, "aPesquisa"));
}

// Fixes the smallest set of commands: whatever appears for this user is governed by no right. A
// new entry that lacks a rule would show up here.
TEST_P(MenuTest, AUserWithoutAnyRightKeepsOnlyWhatNoRightGoverns)
{
    usuario("NADA", {});
    estacao(1);
    auto classico = janelaDe("NADA");
    EXPECT_EQ(menusVisiveis(*classico), (QStringList{"ConsRel", "Ajuda", "MnuAssin"}));
    // The menu is shown, yet this entry of it is not.
    EXPECT_FALSE(noMenu(*classico, "MnuAssin_Assin"));
    EXPECT_TRUE(noMenu(*classico, "MnuSobre"));
    EXPECT_EQ(botoesVisiveis(*classico), (QStringList{"BtnSenha", "BtnSair"}));
    const QWidget& senha = nvx::testing::child<QToolButton>(*classico, QStringLiteral("BtnSenha"));
    // The buttons still shown are packed to the left: the first starts at 2 and is 55 wide, so the
    // next starts at 2 + 55 = 57.
    EXPECT_EQ(senha.geometry(), QRect(2, 4, 55, 55));
    EXPECT_EQ(nvx::testing::child<QToolButton>(*classico, QStringLiteral("BtnSair")).geometry().x(), 57);
    EXPECT_EQ(nvx::testing::text(*classico, QStringLiteral("BtnSair")), QStringLiteral("&Sair"));

    estacao(0);
    auto fita = janelaDe("NADA");
    Ribbon& r = *fita->menu().Ribbon1();
    // RCompras stays because of one list entry, aDevCp_AltDevFF, which keeps its drop-down, its
    // group and its page alive.
    EXPECT_EQ(r.pageNames(), (QStringList{"RCompras", "RAssinaturas"}));
    EXPECT_EQ(r.groupNames(QStringLiteral("RCompras")), QStringList{"RCompras_Op"});
    EXPECT_EQ(nomes(r.groupActions(QStringLiteral("RCompras_Op"))), QStringList{"aDevCp"});
    EXPECT_EQ(nomes(r.dropDownItems(acaoRibbon(*fita, "aDevCp"))), QStringList{"aDevCp_AltDevFF"});
    EXPECT_EQ(r.groupNames(QStringLiteral("RAssinaturas")),
              (QStringList{"RAssinaturas_Op", "RAssinaturas_Cad", "RAssinaturas_Rel"}));
    EXPECT_EQ(nomes(r.groupActions(QStringLiteral("RAssinaturas_Rel"))).size(), 6);
    EXPECT_EQ(nomes(r.applicationActions()),
              (QStringList{"a_TrocaUsuario", "a_AtCadLv", "a_HistVersao", "a_Sobre", "a_Sair"}));
    // The quick access shows only what the user may run, so here it is empty.
    EXPECT_TRUE(r.quickActions().isEmpty());
    // The always-offered picking entries went with "Expedição".
    EXPECT_EQ(acaoRibbon(*fita, "aExped_SepPed"), nullptr);
    EXPECT_EQ(acaoRibbon(*fita, "aExped"), nullptr);
}

// The opposite end: with all rights, a few entries still do not appear. The counts of menus,
// buttons and pages change when an entry is added or dropped at that level.
TEST_P(MenuTest, AUserWithEveryRightStillNeverGetsTheCommandsNeverOffered)
{
    todosOsDireitos("TODOS");
    estacao(1);
    auto classico = janelaDe("TODOS");
    EXPECT_EQ(menusVisiveis(*classico).size(), 12);
    // Hidden on the classic menu; the similar list for the ribbon checks that the actions do not
    // exist.
    for (const char* nunca : {"MnuDirAutorais", "MnuDirAutores", "MnuCadProd", "MnuTrocaNF", "MnuAssin_Assin"})
        EXPECT_FALSE(noMenu(*classico, nunca)) << nunca;
    for (const char* tem : {"MnuVCli", "MnuHistLv", "MnuAjNeg", "MnuSQL", "MnuLvDupl", "MnuAtVersao"})
        EXPECT_TRUE(noMenu(*classico, tem)) << tem;
    EXPECT_EQ(botoesVisiveis(*classico).size(), 13);

    estacao(0);
    auto fita = janelaDe("TODOS");
    Ribbon& r = *fita->menu().Ribbon1();
    EXPECT_EQ(r.pageNames(), (QStringList{"RCrediario", "RVendas", "RCompras", "RCongressos", "RFiliais", "RSite",
                                          "RAdmFin", "RCadastros", "RConsRel", "RUtil", "RAssinaturas"}));
    EXPECT_EQ(r.groupNames(QStringLiteral("RConsRel")),
              (QStringList{"RConsRel_Est", "RConsRel_Vendas", "RConsRel_Fin", "RConsRel_Geral"}));
    for (const char* nunca : {"aAdm_Dir", "aAdm_Dir_Autores", "aCad_Prod"})
        EXPECT_EQ(acaoRibbon(*fita, nunca), nullptr) << nunca;
    // One action in several groups: a button in each.
    EXPECT_EQ(r.buttons(acaoRibbon(*fita, "aHistProduto")).size(), 4);
    // With all rights the quick access has four entries, against none for the user without rights.
    EXPECT_EQ(r.quickActions().size(), 4);
}

// One situation and the entries it governs, as pairs of object name and expected presence,
// separately for each surface.
struct CasoEspecial {
    const char* nome;
    const char* usuario;
    const char* codigo; // BASE.CODIGO
    // Written to EMPRESA.FATCONF before the windows are built.
    bool fatconf;
    std::vector<std::pair<const char*, bool>> classico;
    std::vector<std::pair<const char*, bool>> ribbon;
};

// Covers entries that depend on the installation code, the branch set-up, the kind of database or
// the user's role. The users have the same basic rights, so a difference between them comes from
// these rules.
TEST_P(MenuTest, RulesOtherThanARight)
{
    const QStringList direitos{"VENDAS", "EXPED", "UTIL", "SQL_", "BKP"};
    usuario("ANA", direitos);
    usuario("SUPORTE", direitos);
    // The same rights plus ADMIN, so the cases for CHEFE show what that one right adds.
    usuario("CHEFE", direitos + QStringList{"ADMIN"});
    // The suite may run on more than one database, so the backup rows take their expected value
    // from the one in use.
    const bool servidor = isPostgres();
    // The two surfaces follow rules of their own and are listed apart. Code 1 removes MnuSQL but
    // leaves aUtil_SQL; code 1106 keeps MnuSepProd but removes aExped_SepProd; and an ordinary
    // user loses MnuDevExKW but keeps aUtil_Sup_DevExKW.
    const std::vector<CasoEspecial> casos = {
        {"another installation code: picking by \"Apanha\" and by product", "ANA", "77", false,
         {{"MnuApanha2", true}, {"MnuApanha", false}, {"MnuSepProd", true}, {"MnuSQL", true}},
         {{"aExped_Apanha", true}, {"aExped_SepProd", true}, {"aExped_SepCli", false}, {"aUtil_SQL", true}}},
        {"installation 1106: picking by customer", "ANA", "1106", false,
         {{"MnuApanha2", false}, {"MnuApanha", true}, {"MnuSepProd", true}},
         {{"aExped_Apanha", false}, {"aExped_SepProd", false}, {"aExped_SepCli", true}}},
        {"installation 1: no SQL console on the classic menu", "ANA", "1", false,
         {{"MnuSQL", false}, {"MnuRestCtrNF", true}},
         {{"aUtil_SQL", true}}},
        {"order conference only where the branch uses it", "ANA", "77", true,
         {{"MnuConfPed", true}}, {{"aExped_ConfPed", true}}},
        {"no order conference", "ANA", "77", false,
         {{"MnuConfPed", false}}, {{"aExped_ConfPed", false}}},
        {"administrator: negative stock adjustment", "CHEFE", "77", false,
         {{"MnuAjNeg", true}}, {{"aUtil_Sup_AjNeg", true}}},
        {"not an administrator", "ANA", "77", false,
         {{"MnuAjNeg", false}}, {{"aUtil_Sup_AjNeg", false}}},
        {"backup only on a server database", "ANA", "77", false,
         {{"MnuBackup", servidor}}, {{"aUtil_Backup", servidor}}},
        {"support user", "SUPORTE", "77", false,
         {{"mntAtualizarSchemaseReport", true}, {"AlteraNFe", true}, {"mntDownloadSAT", true},
          {"MnuImpNFEmitidas", true}, {"MnuDevExKW", true}},
         {{"aUtil_Sup_AtSchemas", true}, {"aUtil_Sup_RecNF", true}, {"aUtil_Sup_DownSat", true},
          {"aUtil_SQLSuporte", true}, {"aUtil_Sup_ImpNFe", true}, {"aUtil_Sup_DevExKW", true}}},
        {"anyone else: no support commands", "ANA", "77", false,
         {{"mntAtualizarSchemaseReport", false}, {"AlteraNFe", false}, {"mntDownloadSAT", false},
          {"MnuImpNFEmitidas", false}, {"MnuDevExKW", false}, {"MnuRSdLv", true}},
         {{"aUtil_Sup_AtSchemas", false}, {"aUtil_Sup_RecNF", false}, {"aUtil_Sup_DownSat", false},
          {"aUtil_SQLSuporte", false}, {"aUtil_Sup_ImpNFe", true}, {"aUtil_Sup_DevExKW", true}}},
    };
    for (const CasoEspecial& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both values are written in each round, so no case inherits the code or the flag of the
        // one before. The windows are opened only afterwards, because the menu is built from these
        // values.
        conn().exec(QStringLiteral("update BASE set CODIGO = ?"), {u8(c.codigo)});
        conn().exec(QStringLiteral("update EMPRESA set FATCONF = ?"), {c.fatconf});
        estacao(1);
        auto classico = janelaDe(c.usuario);
        for (const auto& [nome, tem] : c.classico)
            EXPECT_EQ(noMenu(*classico, nome), tem) << nome;
        estacao(0);
        auto fita = janelaDe(c.usuario);
        for (const auto& [nome, tem] : c.ribbon)
            EXPECT_EQ(noRibbon(*fita, nome), tem) << nome;
    }

    // The support user is the installation's setting, not a fixed name.
    nvx::installSettings().set(QStringLiteral("Suporte/Usuario"), QStringLiteral("CHEFE"));
    // With the setting changed to CHEFE, the user named SUPORTE loses the support entry and CHEFE
    // gains it.
    estacao(1);
    EXPECT_FALSE(noMenu(*janelaDe("SUPORTE"), "AlteraNFe"));
    EXPECT_TRUE(noMenu(*janelaDe("CHEFE"), "AlteraNFe"));
}

// Removing entries must work upwards: a list without entries takes its button along, a group
// without buttons goes, and so does a page left without content. Each user has few rights, so that
// one of these levels is left empty.
TEST_P(MenuTest, DropDownsGroupsAndPagesLeftEmptyDisappear)
{
    usuario("SEMDEV", {"PESQ"});
    usuario("DEV", {"PESQ", "DVENDA"});
    usuario("HIST", {"HISTLV"});
    usuario("CLIENTES", {"CADCLI"});
    estacao(0);
    {
        // Without DVENDA the list has no entry left, so its button is gone too and the group holds
        // only aPesquisa.
        auto w = janelaDe("SEMDEV");
        EXPECT_EQ(acaoRibbon(*w, "aDevTroca"), nullptr);
        EXPECT_EQ(acaoRibbon(*w, "aDev_Consumidor"), nullptr);
        EXPECT_EQ(nomes(w->menu().Ribbon1()->groupActions(QStringLiteral("RVendas_Op"))), QStringList{"aPesquisa"});
    }
    {
        auto w = janelaDe("DEV");
        // With the right, the list comes back holding just the entry that it allows.
        EXPECT_EQ(nomes(w->menu().Ribbon1()->dropDownItems(acaoRibbon(*w, "aDevTroca"))),
                  QStringList{"aDev_Venda"});
    }
    {
        // Product history alone, on both surfaces.
        auto w = janelaDe("HIST");
        Ribbon& r = *w->menu().Ribbon1();
        // RCompras and RAssinaturas are there for a user with no right at all, so HISTLV adds only
        // RConsRel.
        EXPECT_EQ(r.pageNames(), (QStringList{"RCompras", "RConsRel", "RAssinaturas"}));
        EXPECT_EQ(r.groupNames(QStringLiteral("RConsRel")), QStringList{"RConsRel_Vendas"});
        EXPECT_EQ(nomes(r.dropDownItems(acaoRibbon(*w, "aRel_HistVendas"))), QStringList{"aRel_Hist_Produtos"});
        // Switches the workstation to the classic menu for one window and back to the ribbon for
        // the blocks that follow.
        estacao(1);
        auto c = janelaDe("HIST");
        EXPECT_TRUE(noMenu(*c, "MnuHistLv"));
        EXPECT_FALSE(noMenu(*c, "MnuHistCli"));
        estacao(0);
    }
    {
        // The customer registry without store credit: the sales page stays out (its
        // operations are empty) while the registries page keeps it; the store-credit
        // customers need both rights.
        auto w = janelaDe("CLIENTES");
        Ribbon& r = *w->menu().Ribbon1();
        EXPECT_EQ(r.page(QStringLiteral("RVendas")), nullptr);
        EXPECT_EQ(nomes(r.groupActions(QStringLiteral("RCadastro_Cad"))), QStringList{"aCad_Clientes"});
        EXPECT_EQ(r.page(QStringLiteral("RCrediario")), nullptr);
        EXPECT_EQ(acaoRibbon(*w, "aCredCli"), nullptr);
        estacao(1);
        auto c = janelaDe("CLIENTES");
        // The customer registry is one right with an entry on each surface, while
        // MnuCadClientesCred stays hidden for lack of the second right.
        EXPECT_TRUE(naBarra(*c, "BtnCadCli"));
        EXPECT_FALSE(noMenu(*c, "MnuCadClientesCred"));
        estacao(0);
    }
}

// Goes through the settings of the workstation row: classic menu or ribbon, ribbon style, and
// buttons with or without text. Each change is followed by a new window, as the row is read when
// the menu is built.
TEST_P(MenuTest, TheWorkstationRowChoosesTheSurfaceItsLookAndTheToolbarLayout)
{
    usuario("ANA", {"VCLI", "FICHALV"});

    struct Barra {
        // The value passed to estacao; the remaining fields are what the toolbar should then look
        // like.
        bool textoBtn;
        QRect venda;
        QRect ficha;
        const char* titulo;
        int altura;
    };
    // Without text the buttons are 40 by 35, so the second starts at 2 + 40 = 42 and the bar is 4
    // + 35 + 4 = 43 high. With text they are 55 by 55, which gives 57 and 63.
    for (const Barra& b : {Barra{false, {2, 4, 40, 35}, {42, 4, 40, 35}, "", 43},
                           Barra{true, {2, 4, 55, 55}, {57, 4, 55, 55}, "&Venda", 63}}) {
        estacao(1, 0, b.textoBtn);
        auto w = janelaDe("ANA");
        EXPECT_EQ(w->windowTitle(), QStringLiteral("nvx - LIVRARIA CENTRAL"));
        EXPECT_EQ(nvx::testing::child<QToolButton>(*w, QStringLiteral("BtnVcli")).geometry(), b.venda);
        EXPECT_EQ(nvx::testing::child<QToolButton>(*w, QStringLiteral("BtnFichaLv")).geometry(), b.ficha);
        // Without text the button's caption is empty, not merely unpainted.
        EXPECT_EQ(nvx::testing::text(*w, QStringLiteral("BtnVcli")), u8(b.titulo));
        EXPECT_EQ(w->menu().Panel3()->height(), b.altura);
    }

    struct Estilo {
        int estiloMenu;
        const char* nome;
    };
    // A value outside the known ones, here 5, falls back to the same style as 0.
    for (const Estilo& e : {Estilo{2, "Ribbon - Obsidian"}, Estilo{1, "Ribbon - Silver"}, Estilo{0, "Ribbon - Luna"},
                            Estilo{5, "Ribbon - Luna"}}) {
        estacao(0, e.estiloMenu);
        auto w = janelaDe("ANA");
        Ribbon& r = *w->menu().Ribbon1();
        EXPECT_EQ(Ribbon::styleName(r.ribbonStyle()), QString::fromLatin1(e.nome)) << e.estiloMenu;
        // On the ribbon the company's name is in the ribbon's caption and the window title is
        // plain; the classic window carries both in its title.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("nvx"));
        EXPECT_EQ(r.caption(), QStringLiteral("LIVRARIA CENTRAL"));
        // The bar and the menu still exist as objects on a ribbon window, so they are checked as
        // hidden and not as absent.
        EXPECT_FALSE(w->menu().Panel3()->isVisibleTo(w.get()));
        EXPECT_FALSE(w->menu().MainMenu1()->isVisibleTo(w.get()));
    }

    // A workstation without a row for the branch gets the ribbon.
    conn().exec(QStringLiteral("delete from CFG"));
    auto w = janelaDe("ANA");
    ASSERT_NE(w->menu().Ribbon1(), nullptr);
    // The user's rights apply as usual without the row; only the choice of surface falls back.
    EXPECT_TRUE(noRibbon(*w, "aVenda"));
    EXPECT_TRUE(w->menu().Ribbon1()->isVisibleTo(w.get()));
}

// Runs the MenuTest cases on the databases of the fixture; the two Ribbon tests need none and are
// not part of it.
NVX_INSTANTIATE_DB_TEST(MenuTest);

} // namespace

