/*
 * Fires the main window's commands by entry name against a scripted user interface, then checks
 * which screen each one opens, the preset values it hands over and its side effects on data. Most
 * tests follow one path: grant rights, set the workstation's menu kind, build the window, fire an
 * entry, and read either the list of pending placeholders or what a screen opener registered by
 * the test has caught. The workstation must be set before the window is built. The pending list
 * and the server clock are shared state, which the base fixture sets up and clears around each
 * test. A second fixture builds on it for the housekeeping commands and swaps the restart for a
 * counter.
 */
#include "core/principal/tests/janelatest.h"

#include "core/forms/telapendente.h"
#include "core/principal/comandosgerais.h"
#include "core/principal/comandostelas.h"
#include "core/principal/reinicio.h"
#include "core/principal/menuprincipal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"
#include "platform/ui/ribbon.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QShortcut>
#include <QLabel>
#include <QToolButton>

#include <map>
#include <stdexcept>

using namespace nvx::core;
using nvx::testing::ScopedUi;
using nvx::u8;

namespace {

// A preset in one line: the screen, then each component.property=value in order.
QString descreve(const PresetTela& p)
{
    QStringList partes{p.tela};
    for (const Ajuste& a : p.ajustes) {
        // QVariant turns a string list into text only when it holds exactly one item; longer lists
        // would come out empty and compare equal. Joining by hand gives, for example,
        // Congresso|Produto.
        const QString valor = a.valor.typeId() == QMetaType::QStringList ? a.valor.toStringList().join(u'|')
                                                                          : a.valor.toString();
        // An empty component means the screen itself, so its properties come out with a leading
        // dot, as in .HelpContext=0.
        partes << a.componente + u'.' + a.propriedade + u'=' + valor;
    }
    return partes.join(QStringLiteral("; "));
}

// The entry as a person fires it on the surface the workstation shows; false when
// that surface does not offer it to the logged-in user.
bool dispara(TFrmPrincipal& w, const QString& entrada)
{
    // The surfaces are tried in the order ribbon, Panel3 buttons, main menu. A ribbon settles the
    // matter: an entry missing from it gives false without a look at the other two. A disabled or
    // hidden button is final too; only when no button has the name does the search reach the menu.
    if (nvx::ui::Ribbon* r = w.menu().Ribbon1()) {
        auto* a = r->findChild<QAction*>(entrada);
        if (!a || !a->isEnabled() || !r->shows(a))
            return false;
        a->trigger();
        return true;
    }
    if (auto* b = w.menu().Panel3()->findChild<QToolButton*>(entrada)) {
        // isVisibleTo asks whether the button would show if the window did, so the answer does not
        // depend on the window being on screen.
        if (!b->isEnabled() || !b->isVisibleTo(&w))
            return false;
        b->click();
        return true;
    }
    // Several actions may share a name. One that carries a submenu is a heading and is passed
    // over; the first one without a submenu decides the result.
    for (QAction* a : w.menu().MainMenu1()->findChildren<QAction*>(entrada)) {
        if (a->menu())
            continue;
        // trigger() returns nothing, so a withheld entry has to be detected before firing for the
        // caller to get false.
        if (!a->isEnabled() || !a->isVisible())
            return false;
        a->trigger();
        return true;
    }
    return false;
}

class ComandosTest : public nvx::core::testes::JanelaTest {
protected:
    void SetUp() override
    {
        JanelaTest::SetUp();
        registraComandosTelas();
        // hoje() dereferences this clock, so it must exist before a test asks for the date.
        principal().fDataHoraServidor = std::make_unique<TDataHoraServidor>(conn());
        telasPendentes().clear();
    }
    void TearDown() override
    {
        telasPendentes().clear();
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        principal().fDataHoraServidor.reset();
        JanelaTest::TearDown();
    }

    // Fires the entry and answers the placeholder; the preset it stood for, or
    // nothing when the entry is not offered or opened no placeholder.
    std::optional<TelaPendente> abre(TFrmPrincipal& w, const QString& entrada)
    {
        ScopedUi ui;
        bool modal = false;
        ui.onModal([&modal](QDialog&) {
            modal = true;
            return int(nvx::ui::mrOk);
        });
        // Remembered so that the check below can demand exactly one new placeholder, whatever
        // earlier calls left in the list.
        const size_t antes = telasPendentes().size();
        // The order in this condition matters: dispara runs first, and only then does modal tell
        // whether a dialog really came up.
        if (!dispara(w, entrada) || !modal) {
            // Nobody asked for the answer queued: run it out so the scope does not fail.
            if (!modal) {
                QDialog d;
                ui.runModal(d);
            }
            return std::nullopt;
        }
        EXPECT_EQ(telasPendentes().size(), antes + 1) << entrada.toStdString();
        return telasPendentes().back();
    }

    // Takes the date from the principal object's clock instead of the local machine, so expected
    // date presets start from that same source. Valid only between SetUp and TearDown.
    QDate hoje() { return principal().fDataHoraServidor->pegaData(); }
};

// Every handler of the table, fired from every entry bound to it on the classic menu,
// the toolbar and the ribbon by a user with every right: its screen, with the presets
// of that entry's variant; entries sharing a variant get the same presets.
TEST_P(ComandosTest, EveryEntryOfEveryHandlerReachesItsScreenWithItsPresets)
{
    todosOsDireitos("ANA");
    // Counts per handler across both menu kinds, so a handler offered on just one of them still
    // counts as reached.
    std::map<QString, int> alcancadas;
    for (int tipoMenu : {1, 0}) {
        estacao(tipoMenu);
        auto w = janelaDe("ANA");
        for (const QString& h : comandosDeTela()) {
            for (const QString& e : MenuPrincipal::EntradasDoComando(h)) {
                const auto aberta = abre(*w, e);
                // An entry that is not offered is no failure by itself; the closing loop finds
                // handlers that were never reached although they should have been.
                if (!aberta)
                    continue;
                ++alcancadas[h];
                EXPECT_EQ(aberta->comando, e);
                // The expected preset is computed afresh for the same handler, entry and date, so
                // this proves that the entry passes its own name to the right handler. Whether the
                // values themselves are right is left to the next test.
                EXPECT_EQ(descreve(aberta->preset), descreve(presetDoComando(h, e, hoje())))
                    << h.toStdString() << " <- " << e.toStdString();
            }
        }
    }
    // A handler is reached unless the rules never offer any of its entries on this
    // installation (the subscription, the author rights, conference of orders...).
    for (const QString& h : comandosDeTela()) {
        bool oferecido = false;
        for (const QString& e : MenuPrincipal::EntradasDoComando(h))
            oferecido = oferecido || MenuPrincipal::PermiteEntrada(e);
        // Indexing the map adds a zero for a handler never reached, so one with no permitted entry
        // compares false with false and passes. The check works both ways: reaching a handler
        // whose entries are all forbidden fails as well.
        EXPECT_EQ(alcancadas[h] > 0, oferecido) << h.toStdString();
    }
}

// The variants, value by value, as the screens will read them.
TEST_P(ComandosTest, VariantPresetsValueByValue)
{
    // Calls presetDoComando directly, with no window. Pairs of entries bound to one handler show
    // that the entry name picks the variant; an empty component addresses the screen itself.
    const QDate d = hoje();
    const PresetTela carne = presetDoComando(QStringLiteral("MnuBolClick"), QStringLiteral("MnuCarne"), d);
    EXPECT_EQ(carne.tela, QStringLiteral("TFrmBol"));
    EXPECT_EQ(carne.valor({}, QStringLiteral("Caption")).toString(), u8("Carnê - Boleto Bancário"));
    EXPECT_EQ(carne.valor({}, QStringLiteral("HelpContext")), QVariant(0));
    // The accented letter must be a single character. Were its UTF-8 bytes read as two characters,
    // the first five would cut it in half and differ from the full word, even if both literals
    // were misread alike.
    EXPECT_EQ(carne.valor({}, QStringLiteral("Caption")).toString().left(5), u8("Carnê"));
    const PresetTela geral = presetDoComando(QStringLiteral("MnuBolClick"), QStringLiteral("aAdm_Bol_Geral"), d);
    EXPECT_EQ(geral.tela, carne.tela);
    // tem() tells an absent preset from one with an empty value: here the caption must not be
    // touched at all.
    EXPECT_FALSE(geral.tem({}, QStringLiteral("Caption")));
    EXPECT_EQ(geral.valor({}, QStringLiteral("HelpContext")), QVariant(5092));

    const PresetTela fil = presetDoComando(QStringLiteral("MnuItPendClick"), QStringLiteral("aPedFil_ItSemPed"), d);
    EXPECT_EQ(fil.valor({}, QStringLiteral("vOP")).toString(), QStringLiteral("X"));
    EXPECT_EQ(fil.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")).toString(),
              u8("Filiais - Itens sem Pedido"));
    EXPECT_EQ(fil.valor({}, QStringLiteral("Cursor")).toString(), QStringLiteral("crHourGlass"));
    const PresetTela ff = presetDoComando(QStringLiteral("MnuItPendClick"), QStringLiteral("MnuItPend"), d);
    EXPECT_EQ(ff.valor({}, QStringLiteral("vOP")).toString(), QStringLiteral("P"));
    EXPECT_FALSE(ff.tem(QStringLiteral("LblProcesso"), QStringLiteral("Caption")));

    const PresetTela cgr = presetDoComando(QStringLiteral("MnuLvExameClick"), QStringLiteral("aListaProdCgr"), d);
    EXPECT_EQ(cgr.tela, QStringLiteral("TFrmCLvExa"));
    EXPECT_EQ(cgr.valor({}, QStringLiteral("Caption")).toString(), u8("Produtos em Congresso/Evento"));
    EXPECT_EQ(cgr.valor(QStringLiteral("LblCliente"), QStringLiteral("Caption")).toString(), u8("Congresso"));
    EXPECT_EQ(cgr.valor(QStringLiteral("Resumo"), QStringLiteral("Caption")).toString(),
              u8("Resumo por Congresso/Evento"));
    EXPECT_EQ(cgr.valor(QStringLiteral("Ordem"), QStringLiteral("Items")).toStringList(),
              (QStringList{u8("Congresso"), u8("Produto")}));
    // Index 0 selects the first of the two items above, Congresso.
    EXPECT_EQ(cgr.valor(QStringLiteral("Ordem"), QStringLiteral("ItemIndex")), QVariant(0));
    EXPECT_EQ(cgr.valor({}, QStringLiteral("HelpContext")), QVariant(3100));
    // The plain entry adjusts nothing, so the congress captions and items belong to the other
    // variant only.
    EXPECT_TRUE(presetDoComando(QStringLiteral("MnuLvExameClick"), QStringLiteral("MnuLvExame"), d).ajustes.empty());

    const PresetTela mala = presetDoComando(QStringLiteral("MnuMalaDirClick"), QStringLiteral("aMalaDirCred"), d);
    // The period is 365 days, not a calendar year: with 1 March 2024 as the date it starts on 2
    // March 2023, because 29 February lies in between.
    EXPECT_EQ(mala.valor(QStringLiteral("dtInicio"), QStringLiteral("Date")).toDate(), d.addDays(-365));
    EXPECT_EQ(mala.valor(QStringLiteral("dtFim"), QStringLiteral("Date")).toDate(), d);
    EXPECT_EQ(mala.valor(QStringLiteral("LbPeriodo"), QStringLiteral("Caption")).toString(), u8("Data Docto:"));
    EXPECT_TRUE(presetDoComando(QStringLiteral("MnuMalaDirClick"), QStringLiteral("MnuMalaDir"), d).ajustes.empty());

    const PresetTela neg = presetDoComando(QStringLiteral("MnuEstPosClick"), QStringLiteral("MnuEstNeg"), d);
    // Not every adjustment is a plain property: ShowModal and EstNeg() travel in the same list
    // with boolean values and are read back the same way.
    EXPECT_EQ(neg.valor({}, QStringLiteral("ShowModal")), QVariant(false));
    EXPECT_EQ(neg.valor({}, QStringLiteral("EstNeg()")), QVariant(true));
    EXPECT_FALSE(presetDoComando(QStringLiteral("MnuEstPosClick"), QStringLiteral("aRel_Est_Estoque"), d)
                     .tem({}, QStringLiteral("ShowModal")));

    const PresetTela vd = presetDoComando(QStringLiteral("MnuHistCliClick"), QStringLiteral("aRel_Hist_Vendas"), d);
    EXPECT_EQ(vd.valor(QStringLiteral("EdtCF"), QStringLiteral("Enabled")), QVariant(false));
    EXPECT_EQ(vd.valor({}, QStringLiteral("BtnVisClick()")), QVariant(true));
    EXPECT_EQ(vd.valor({}, QStringLiteral("ShowModal")), QVariant(false));

    const PresetTela site = presetDoComando(QStringLiteral("MnuAtPedClick"), QStringLiteral("aSite_AtPed"), d);
    EXPECT_EQ(site.valor(QStringLiteral("AtPed"), QStringLiteral("Filter")).toString(),
              QStringLiteral("(nsite>0) and (tqtsep>0)"));
    // The condition travels as text; nothing evaluates it here.
    EXPECT_EQ(site.valor({}, QStringLiteral("MostraSe")).toString(), QStringLiteral("TemOrcDisp()"));

    const PresetTela vcx = presetDoComando(QStringLiteral("MnuExpVCXClick"), QStringLiteral("aExpCgr_nvcash"), d);
    EXPECT_EQ(vcx.tela, QStringLiteral("AbreRotEmail"));
    EXPECT_EQ(vcx.valor({}, QStringLiteral("Tipo")), QVariant(7));
    EXPECT_EQ(vcx.valor({}, QStringLiteral("Caption")).toString(), u8("Vendas Cupom Fiscal (NVCASH)"));
}

// The effects the commands themselves have on the data module, around a screen that
// another subsystem registers.
TEST_P(ComandosTest, CommandsSetTheDataModuleAroundTheirScreen)
{
    todosOsDireitos("ANA");
    // One active and one inactive record, so the record count shows whether the inactive one is
    // included.
    conn().exec(QStringLiteral("insert into FFEXT (CODIGO, ATIVO, NOME) values (?, ?, ?), (?, ?, ?)"),
                {QStringLiteral("1"), true, QStringLiteral("ATIVO"), QStringLiteral("2"), false,
                 QStringLiteral("PARADO")});
    estacao(1);
    auto w = janelaDe("ANA");

    // Starts at -1 so that an opener that never ran cannot pass for an empty data set.
    int visto = -1;
    // Stands in for the screen: it notes what the data module looks like while the screen is open,
    // then throws to test the way out under failure.
    registraTela(QStringLiteral("TFrmEstForn"), [&visto](const PresetTela&) {
        visto = DM->FFExt.recordCount();
        throw std::runtime_error("falha na tela");
    });
    // The exception passes through the command and out of dispara, yet the data set must be
    // restored: 2 records seen inside, 1 afterwards, the active one.
    EXPECT_THROW(dispara(*w, QStringLiteral("MnuFornExt")), std::runtime_error);
    EXPECT_EQ(visto, 2);
    EXPECT_EQ(DM->FFExt.recordCount(), 1);
    EXPECT_EQ(DM->FFExt.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("ATIVO"));

    DM->TRANSP.open();
    registraTela(QStringLiteral("TFrmTransp"), [](const PresetTela&) {
        // The opener leaves a filter switched on and fails; the command has to switch it off all
        // the same.
        DM->TRANSP.setFilter(QStringLiteral("CODIGO = 1"));
        DM->TRANSP.setFiltered(true);
        throw std::runtime_error("falha na tela");
    });
    EXPECT_THROW(dispara(*w, QStringLiteral("MnuTransp")), std::runtime_error);
    EXPECT_FALSE(DM->TRANSP.filtered());

    QString filial;
    registraTela(QStringLiteral("TFrmBxTitCart"), [&filial](const PresetTela&) {
        // Checked inside the opener because the edit state matters while the screen is open.
        EXPECT_TRUE(DM->AxLkp.editing());
        filial = DM->AxLkp.fieldByName(QStringLiteral("FILIAL")).asString();
    });
    EXPECT_TRUE(dispara(*w, QStringLiteral("MnuFinBx")));
    EXPECT_EQ(filial, QStringLiteral("001"));

    // Closed beforehand, so finding it active inside the opener shows that the command opened it.
    DM->Atendente.close();
    bool aberto = false;
    registraTela(QStringLiteral("TFrmCadAtCbr"), [&aberto](const PresetTela&) { aberto = DM->Atendente.active(); });
    EXPECT_TRUE(dispara(*w, QStringLiteral("MnuCadAtCbr")));
    EXPECT_TRUE(aberto);
}

// Rights do not only hide: an entry the user may not use, fired anyway, is refused.
TEST_P(ComandosTest, AHiddenCommandFiredByNameIsRefusedAndOpensNothing)
{
    usuario("BETO", {QStringLiteral("VENDAS"), QStringLiteral("PESQ")});
    estacao(1);
    auto w = janelaDe("BETO");
    // The list mixes entry names with a handler name, MnuUsuariosClick; each must meet the same
    // refusal, so the check cannot depend on which kind of name is used.
    for (const char* nome : {"MnuUsuarios", "MnuUsuariosClick", "aUtil_Usuarios", "a_AtCadLv", "MnuDolar"}) {
        // A fresh scope for each name keeps its texts to the one message expected.
        ScopedUi ui;
        executaComando(u8(nome));
        EXPECT_EQ(ui.texts(), QStringList{u8("Usuário sem permissão para esta rotina.")}) << nome;
    }
    // The hidden menu item triggered directly.
    auto* item = w->menu().MainMenu1()->findChild<QAction*>(QStringLiteral("MnuUsuarios"));
    ASSERT_NE(item, nullptr);
    {
        ScopedUi ui;
        // Triggering the hidden item is refused silently, unlike executaComando, which tells the
        // user.
        item->trigger();
        EXPECT_TRUE(ui.messages().empty());
    }
    EXPECT_TRUE(telasPendentes().empty());
    // What the rights allow still runs.
    {
        ScopedUi ui;
        ui.onModal([](QDialog&) { return int(nvx::ui::mrOk); });
        executaComando(QStringLiteral("MnuSobre"));
    }
    // The list was empty just above, so the single placeholder comes from MnuSobre.
    EXPECT_EQ(telasPendentes().size(), 1u);
}

// The placeholder records what the screen would receive and tells the clerk, in plain
// words, only the screen's caption.
TEST_P(ComandosTest, ThePlaceholderRecordsThePresetsAndShowsOnlyTheCaption)
{
    todosOsDireitos("ANA");
    estacao(1);
    auto w = janelaDe("ANA");
    QString texto;
    ScopedUi ui;
    ui.onModal([&texto](QDialog& d) {
        // The label is read while the dialog is alive; its text is copied out for the checks after
        // dispara returns.
        if (auto* l = d.findChild<QLabel*>(QStringLiteral("LblTela")))
            texto = l->text();
        return int(nvx::ui::mrOk);
    });
    ASSERT_TRUE(dispara(*w, QStringLiteral("MnuCarne")));
    ASSERT_EQ(telasPendentes().size(), 1u);
    QStringList linhas;
    const PresetTela& preset = telasPendentes().back().preset;
    // Builds component|property|value lines, with the screen name in place of an empty component.
    // The comparison also fixes the order of the presets: caption first, then help context.
    for (const Ajuste& a : preset.ajustes)
        linhas << (a.componente.isEmpty() ? preset.tela : a.componente) + u'|' + a.propriedade + u'|' + a.valor.toString();
    EXPECT_EQ(linhas, (QStringList{u8("TFrmBol|Caption|Carnê - Boleto Bancário"), u8("TFrmBol|HelpContext|0")}));
    EXPECT_EQ(texto, u8("A tela \"Carnê - Boleto Bancário\" ainda não está disponível nesta versão do sistema."));
    EXPECT_FALSE(texto.contains(QLatin1String("TFrm")));
}

TEST_P(ComandosTest, DropDownsAndTheEmptyHandlersDoNothing)
{
    todosOsDireitos("ANA");
    estacao(0);
    auto w = janelaDe("ANA");
    ScopedUi ui;
    // The result is ignored, since dispara may give false for a heading; what counts is that no
    // screen and no message appears.
    for (const char* nome : {"aExped", "aRemBolCred", "aComVendedor"})
        dispara(*w, u8(nome));
    executaComando(QStringLiteral("a_NadaExecute"));
    executaComando(QStringLiteral("MnuComissVendCredClick"));
    EXPECT_TRUE(telasPendentes().empty());
    EXPECT_TRUE(ui.messages().empty());
}


// ---------------------------------------------------------------------------------
// The housekeeping commands

class ManutencaoTest : public ComandosTest {
protected:
    // Extends the base fixture with the general commands, a restart that only counts and a user
    // with every right.
    void SetUp() override
    {
        ComandosTest::SetUp();
        registraComandosGerais();
        defineReinicio([this] { ++reinicios_; });
        todosOsDireitos("ANA");
    }
    void TearDown() override
    {
        // The restart callback holds a pointer to this fixture, so it must be withdrawn before the
        // fixture is destroyed.
        defineReinicio(nullptr);
        ComandosTest::TearDown();
    }

    // The presets the screen received, by the opener registered under its name.
    std::vector<PresetTela> abertas_;
    // Registers an opener that stores the preset and then runs efeito, which stands for what
    // happens while the screen is open. Storing comes first, so the preset is kept even when
    // efeito throws. An empty efeito is skipped, as calling it would throw.
    void grava(const char* tela, std::function<void()> efeito = {})
    {
        registraTela(u8(tela), [this, efeito](const PresetTela& p) {
            abertas_.push_back(p);
            if (efeito)
                efeito();
        });
    }
    // Restarts requested so far in this test; it begins at zero each time because every test gets
    // a new fixture object.
    int reinicios_ = 0;
};

TEST_P(ManutencaoTest, WorkstationParametersRestartOnlyWhenTheMenuKindOrStyleChanged)
{
    estacao(1, 0);
    auto w = janelaDe("ANA");
    // Matches the menu kind given to estacao above, the starting point for the comparison.
    principal().vTipoMenu = 1;
    struct Caso {
        int tipo, estilo;
        bool reinicia;
    };
    // All cases start from kind 1, style 0: the same pair causes no restart, 0/0 changes the kind
    // and 1/2 changes the style, and either change alone is enough.
    for (const Caso c : {Caso{1, 0, false}, Caso{0, 0, true}, Caso{1, 2, true}}) {
        // The previous round's opener altered the settings, so they are put back, and the data set
        // refreshed, before the command runs.
        estacao(1, 0);
        DM->CFG.refresh();
        // Plays the person who saves new settings in the screen: the change happens after the
        // command starts and before it looks again.
        grava("TFrmEmpr", [this, c] { estacao(c.tipo, c.estilo); });
        const int antes = reinicios_;
        ScopedUi ui;
        ASSERT_TRUE(dispara(*w, QStringLiteral("mntParametrosMaquina")));
        EXPECT_EQ(reinicios_ - antes, c.reinicia ? 1 : 0) << c.tipo << "/" << c.estilo;
        EXPECT_EQ(ui.texts(), c.reinicia ? QStringList{u8("O Layout/Estilo do menu foi alterado e o sistema será reiniciado.")}
                                         : QStringList{});
    }
    // Refers to an element of abertas_, which a later push may move, so it is read only before the
    // next entry is fired.
    const PresetTela& maquina = abertas_.back();
    EXPECT_EQ(maquina.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")).toString(),
              u8("Parâmetros da Máquina"));
    EXPECT_EQ(maquina.valor(QStringLiteral("tbshConfiguracao"), QStringLiteral("Active")), QVariant(true));
    for (const char* pg : {"tbshCadastro", "tbshEmail", "tbshTimbre", "tbshGeral", "tbshDanfe", "tbshNFeNFCe",
                           "tbshSelos", "tbshContador"})
        EXPECT_EQ(maquina.valor(u8(pg), QStringLiteral("TabVisible")), QVariant(false)) << pg;
    // The page made active gets no visibility preset, unlike the eight hidden ones.
    EXPECT_FALSE(maquina.tem(QStringLiteral("tbshConfiguracao"), QStringLiteral("TabVisible")));

    grava("TFrmEmpr", [this] { estacao(0, 1); });
    ScopedUi ui;
    ASSERT_TRUE(dispara(*w, QStringLiteral("mntParametrosEmpresa")));
    // Still the two restarts from the loop: the company entry asks for none, although its opener
    // moves the workstation from 1/2 to 0/1.
    EXPECT_EQ(reinicios_, 2);
    const PresetTela& empresa = abertas_.back();
    EXPECT_EQ(empresa.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")).toString(),
              u8("Parâmetros da Empresa"));
    EXPECT_EQ(empresa.valor(QStringLiteral("tbshCadastro"), QStringLiteral("Active")), QVariant(true));
    for (const char* pg : {"tbshConfiguracao", "tbshTelaPrincipal", "tbshSelos"})
        EXPECT_EQ(empresa.valor(u8(pg), QStringLiteral("TabVisible")), QVariant(false)) << pg;
}

TEST_P(ManutencaoTest, VersionHistoryFromTheMenuShowsEveryVersionFromStartUpOnlyTheNewOne)
{
    estacao(1);
    auto w = janelaDe("ANA");
    grava("TFrmHistVer");
    ASSERT_TRUE(dispara(*w, QStringLiteral("MnuHistVer")));
    MnuHistVerClick();
    ASSERT_EQ(abertas_.size(), 2u);
    EXPECT_EQ(abertas_[0].valor({}, QStringLiteral("TipoVisualizacao")).toString(), QStringLiteral("Todos"));
    EXPECT_EQ(abertas_[0].valor({}, QStringLiteral("Caption")).toString(), u8("nvx - Histórico de Versões"));
    EXPECT_EQ(abertas_[1].valor({}, QStringLiteral("TipoVisualizacao")).toString(), QStringLiteral("NovaVersao"));
}

TEST_P(ManutencaoTest, CustomerRegistryTabsFollowTheRightAndItsErrorsStayInside)
{
    conn().exec(QStringLiteral("update US set EDITACLI = ? where NOME = ?"), {false, QStringLiteral("ANA")});
    estacao(1);
    auto w = janelaDe("ANA");
    // This opener fails on both visits below. The command swallows the error without a message, so
    // dispara still returns true the second time.
    grava("TFrmCliforn", [] { throw std::runtime_error("falha no cadastro"); });
    {
        ScopedUi ui;
        EXPECT_NO_THROW(dispara(*w, QStringLiteral("BtnCadCli")));
        EXPECT_TRUE(ui.messages().empty());
    }
    conn().exec(QStringLiteral("update US set EDITACLI = ? where NOME = ?"), {true, QStringLiteral("ANA")});
    // Logs in again after the update, so that the second visit runs under the changed right.
    entra("ANA");
    ASSERT_TRUE(dispara(*w, QStringLiteral("MnuCadCli")));
    // Both presets are there despite the failures, because grava stores before it throws. The
    // first was taken without the right, the second with it.
    ASSERT_EQ(abertas_.size(), 2u);
    for (const char* aba : {"Ad", "DescFF", "DescLV"}) {
        EXPECT_EQ(abertas_[0].valor(u8(aba), QStringLiteral("Enabled")), QVariant(false)) << aba;
        EXPECT_EQ(abertas_[1].valor(u8(aba), QStringLiteral("Enabled")), QVariant(true)) << aba;
    }
}

TEST_P(ManutencaoTest, NoticesQuestionsAndTheConsole)
{
    estacao(1);
    auto w = janelaDe("ANA");
    grava("TFrmSQL");
    ScopedUi ui;
    // The author-rights entries are never offered; their handler says why.
    MnuDirDemoClick();
    for (QShortcut* atalho : w->findChildren<QShortcut*>()) {
        // Emits the signal itself, since a real key press would depend on the window being active.
        if (atalho->key() == QKeySequence(Qt::Key_F1))
            Q_EMIT atalho->activated();
    }
    // Queued just ahead of the update question; answering No means the entry goes no further than
    // asking.
    ui.answer(nvx::ui::No);
    ASSERT_TRUE(dispara(*w, QStringLiteral("MnuAtVersao")));
    ASSERT_TRUE(dispara(*w, QStringLiteral("MnuSQL")));
    // The texts must come in the order fired: notice, help, question. MnuSQL adds none and
    // accounts for the one screen opened.
    EXPECT_EQ(ui.texts(), (QStringList{u8("Rotina em desenvolvimento"),
                                       u8("Help on-line em desenvolvimento. Entre em contato com a Norvane"),
                                       u8("Para atualizar a versão do sistema é necessário acessar a internet.\n"
                                          "Deseja continuar?")}));
    EXPECT_EQ(abertas_.size(), 1u);
}
} // namespace

// Parameterised tests run only for suites instantiated here. The derived fixture needs its own
// line, and does not repeat the tests of its base.
NVX_INSTANTIATE_DB_TEST(ComandosTest);
NVX_INSTANTIATE_DB_TEST(ManutencaoTest);
