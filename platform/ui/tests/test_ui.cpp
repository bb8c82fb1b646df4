/*
 * Checks the seam between screens and the person using them, first with scripted answers and then
 * with real Qt dialogs. While a ScopedUi is alive, ui::ui() returns the script, so confirm,
 * showMessage and showModal take queued answers and leave a log that the tests compare. Other
 * tests check how forms close and react to Enter, which components the screen driver refuses, and
 * how WidgetUi parents its dialogs and converts file filters. Tests that build widgets without a
 * script call ensureApplication first, because a QWidget needs an application object.
 */
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"
#include "platform/ui/janela.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgetui.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace ui = nvx::ui;
using nvx::testing::ScopedUi;
using nvx::testing::ScriptedUi;

namespace {

// The "\r" is part of the expected log: the script records texts as they were sent, with no
// conversion to a line break.
const QString question =
    "Confirma a gravação do pedido?\rEsta operação não poderá ser desfeita.";
const QString saved = "Pedido nº 1.234 gravado com êxito.";

// A screen in miniature: BtnGravar asks before saving and reports when it saved.
class FrmTeste : public ui::Form {
public:
    FrmTeste()
    {
        setObjectName("FrmTeste");
        setWindowTitle("Pedidos");
        auto* layout = new QVBoxLayout(this);
        auto* gravar = new QPushButton("&Gravar", this);
        gravar->setObjectName("BtnGravar");
        layout->addWidget(gravar);
        // Both calls look up the current Ui when the button is clicked, so a script installed
        // before the click answers them, whenever the form was built.
        connect(gravar, &QPushButton::clicked, this, [] {
            if (ui::confirm(question))
                ui::showMessage(saved);
        });
    }

    // What formCloseQuery answers; false plays a screen that refuses to close.
    bool allowClose = true;
    // The counters tell a refused close (a query without formClose) from a completed one (a query
    // followed by formClose).
    int closeQueries = 0;
    int closes = 0;
    int shows = 0;
    // Any value but mrNone is set as the modal result from inside formShow, while the form is
    // still being shown.
    int resultOnShow = ui::mrNone;

protected:
    void formShow() override
    {
        ++shows;
        if (resultOnShow != ui::mrNone)
            setModalResult(resultOnShow);
    }
    bool formCloseQuery() override
    {
        ++closeQueries;
        return allowClose;
    }
    void formClose() override { ++closes; }
};

// The script presses BtnGravar inside the modal run. With Yes queued the log holds the modal run,
// the question and the saved message, 1 + 2 = 3 entries; with No the second box never comes up and
// it holds 1 + 1 = 2.
TEST(UiSeam, ScreenAsksThroughTheSeamAndShowsTheOutcome)
{
    struct Case {
        ui::Button answer;
        QStringList texts;
    };
    for (const Case& c : {Case{ui::Yes, {question, saved}}, Case{ui::No, {question}}}) {
        SCOPED_TRACE(c.answer == ui::Yes ? "Sim" : "Não");
        ScopedUi script;
        script.answer(c.answer);
        FrmTeste form;
        // Plays the person while the form is up. Returning -1 leaves the outcome to the result set
        // on the form, which is why showModal is expected to give mrOk.
        script.onModal([&form](QDialog& shown) {
            EXPECT_EQ(&shown, &form);
            EXPECT_TRUE(shown.isVisible());
            nvx::testing::click(shown, "BtnGravar");
            form.setModalResult(ui::mrOk);
            return -1;
        });

        EXPECT_EQ(form.showModal(), ui::mrOk);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(script.texts(), c.texts);

        const auto& m = script.messages();
        // texts() leaves out the modal run, hence the extra 1. This is an ASSERT because the lines
        // below index m and must not run on a shorter log.
        ASSERT_EQ(m.size(), size_t(1 + c.texts.size()));
        EXPECT_EQ(m[0].kind, "modal");
        EXPECT_EQ(m[0].caption, "Pedidos");
        EXPECT_EQ(m[0].text, "FrmTeste");
        EXPECT_EQ(m[1].kind, "message");
        EXPECT_EQ(m[1].caption, "Confirmação");
        EXPECT_EQ(m[1].text, question);
        EXPECT_EQ(m[1].icon, ui::Icon::Question);
        EXPECT_EQ(m[1].buttons, ui::Yes | ui::No);
        // m[2] exists only after a Yes. Its caption, icon and button are the defaults that
        // showMessage fills in.
        if (c.answer == ui::Yes) {
            EXPECT_EQ(m[2].caption, "Atenção");
            EXPECT_EQ(m[2].icon, ui::Icon::Information);
            EXPECT_EQ(m[2].buttons, ui::Ok);
        }
    }
}

// Each case gets a fresh script with no usable answer queued. The call must both throw
// logic_error, so that the screen's code stops there, and record a test failure that names the
// request.
TEST(UiSeam, EveryCallWithoutAQueuedAnswerFailsLoudly)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedUi&)> call;
        const char* failure;
    };
    const Case cases[] = {
        {"pergunta", [](ScriptedUi&) { ui::confirm("Excluir o cliente?", "Excluir"); },
         "Pergunta sem resposta na fila (message \"Excluir\": Excluir o cliente?)"},
        {"resposta fora dos botões",
         [](ScriptedUi& s) {
             // confirm offers Yes | No, 4 | 8 = 12, and Cancel is 2, which is not in that mask;
             // the queued answer must be refused rather than handed to the screen.
             s.answer(ui::Cancel);
             ui::confirm("Excluir o cliente?", "Excluir");
         },
         "A resposta na fila (Cancelar) não é um dos botões da pergunta"},
        {"texto",
         [](ScriptedUi&) {
             QString senha;
             ui::ui().inputText("Senha", "Digite a senha:", senha, true);
         },
         "Pedido de texto sem resposta na fila (input \"Senha\""},
        {"arquivo",
         [](ScriptedUi&) { ui::ui().saveFileName("Exportar", "/tmp", "XML|*.xml"); },
         "Escolha de arquivo sem resposta na fila (save \"Exportar\""},
        {"impressora",
         [](ScriptedUi&) { ui::ui().choosePrinter("Impressora", "HP"); },
         "Escolha de impressora sem resposta na fila (printer \"Impressora\""},
        {"tela modal",
         [](ScriptedUi&) {
             FrmTeste form;
             form.showModal();
         },
         "Tela modal sem roteiro na fila (modal \"Pedidos\": FrmTeste)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUi script;
        // EXPECT_NONFATAL_FAILURE wants exactly one failure containing the given text. If the call
        // did not throw, EXPECT_THROW would add a failure of its own and the case would not pass.
        EXPECT_NONFATAL_FAILURE(EXPECT_THROW(c.call(script), std::logic_error), c.failure);
    }

    // A box with only OK needs no answer.
    ScopedUi script;
    ui::error("Falha na conexão.");
    EXPECT_EQ(script.lastText(), "Falha na conexão.");
    // error has a default caption of its own, with the exclamation mark that showMessage and
    // warning do not use.
    EXPECT_EQ(script.messages().back().caption, "Atenção!");
    EXPECT_EQ(script.messages().back().icon, ui::Icon::Error);
}

// The script lives and dies inside the checked block because unused answers are reported when it
// goes out of scope. The report must list them all in one failure, whatever their kind.
TEST(UiSeam, ScopedUiRestoresThePreviousUiAndReportsUnusedAnswers)
{
    // Taken before the script exists. setUi keeps a bare pointer, so a scope that did not put the
    // previous one back would leave ui() referring to a destroyed script.
    ui::Ui* before = &ui::ui();
    EXPECT_NONFATAL_FAILURE(
        {
            ScopedUi script;
            EXPECT_EQ(&ui::ui(), &script);
            script.answer(ui::Yes);
            script.answerFile("/tmp/pedidos.xml");
        },
        "Respostas na fila que nenhuma tela pediu: resposta Sim, arquivo \"/tmp/pedidos.xml\"");
    EXPECT_EQ(&ui::ui(), before);
}

TEST(UiSeam, QueuedAnswersReachTheCallerInOrder)
{
    ScopedUi script;
    script.answerInput("1234");
    // A cancelled prompt takes its turn in the queue like an answer does: the second inputText
    // gets it.
    script.cancelInput();
    script.answerFile("/tmp/a.xml");
    // An empty name plays a cancelled choice. existingFolder receives it, so folder and file
    // choices draw on the same answers.
    script.answerFile(QString());
    script.answerPrinter("Balcão");

    QString value = "inicial";
    EXPECT_TRUE(ui::ui().inputText("Senha", "Senha:", value, true));
    EXPECT_EQ(value, "1234");
    EXPECT_FALSE(ui::ui().inputText("Senha", "Senha:", value));
    // Still the text from the first prompt: a cancelled one must not touch the caller's variable.
    EXPECT_EQ(value, "1234");
    EXPECT_EQ(ui::ui().openFileName("Importar", "/tmp", "XML|*.xml"), "/tmp/a.xml");
    EXPECT_EQ(ui::ui().existingFolder("Pasta", "/tmp"), "");
    EXPECT_EQ(ui::ui().choosePrinter("Impressora", "HP"), "Balcão");

    const auto& m = script.messages();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].kind, "input");
    // The log keeps the value the prompt started from, not the "1234" that replaced it.
    EXPECT_EQ(m[0].detail, "inicial");
    EXPECT_EQ(m[2].kind, "open");
    EXPECT_EQ(m[2].text, "/tmp");
    EXPECT_EQ(m[2].detail, "XML|*.xml");
    EXPECT_EQ(m[3].kind, "folder");
    EXPECT_EQ(m[4].kind, "printer");
    EXPECT_EQ(m[4].detail, "HP");
    // Prompts, file choices and printer choices are logged in messages() but do not count as texts
    // shown to the person.
    EXPECT_TRUE(script.texts().isEmpty());
}

// Each way of closing is tried twice on the same form, first refused and then allowed. A refusal
// must leave the form visible with mrNone, even when setModalResult had asked for mrOk, so that a
// later attempt starts afresh.
TEST(FormClose, EveryWayOfClosingAsksTheCloseQuery)
{
    nvx::testing::ensureApplication();
    struct Case {
        const char* how;
        std::function<void(FrmTeste&)> close;
        int result;
    };
    // Esc and the close button carry no result of their own and must end as mrCancel;
    // setModalResult must keep the code it was given.
    const Case cases[] = {
        {"Esc", [](FrmTeste& f) { nvx::testing::pressKey(f, Qt::Key_Escape); }, ui::mrCancel},
        {"botão fechar", [](FrmTeste& f) { f.close(); }, ui::mrCancel},
        {"resultado", [](FrmTeste& f) { f.setModalResult(ui::mrOk); }, ui::mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        FrmTeste form;
        // Shown without a modal run, so the test keeps control and can look at the form between
        // the two attempts.
        form.show();
        form.allowClose = false;
        c.close(form);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.modalResult(), ui::mrNone);
        EXPECT_EQ(form.closeQueries, 1);
        EXPECT_EQ(form.closes, 0);

        form.allowClose = true;
        c.close(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.modalResult(), c.result);
        EXPECT_EQ(form.result(), c.result);
        // One query from the refused attempt plus one from the allowed one. A close path that
        // asked twice for the same attempt would push this above 2.
        EXPECT_EQ(form.closeQueries, 2);
        EXPECT_EQ(form.closes, 1);
    }
}

// A form that decides while being shown that it has nothing to show closes at once,
// under the scripted run as under a real modal loop (which must not be left waiting).
TEST(FormClose, ResultSetWhileShowingEndsTheModalRun)
{
    {
        ScopedUi script;
        // The handler sets no result, so the mrAbort expected below can only come from formShow.
        script.onModal([](QDialog& shown) { return -1; });
        FrmTeste form;
        form.resultOnShow = ui::mrAbort;
        EXPECT_EQ(form.showModal(), ui::mrAbort);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.shows, 1);
    }
    {
        // No script in this half: exec is called on the form itself and waits in a real event
        // loop.
        nvx::testing::ensureApplication();
        FrmTeste form;
        form.resultOnShow = ui::mrIgnore;
        // Set only by the timer, so it tells a run that ended by itself from one forced to end
        // after 3 seconds. The form is the timer's context object, so the callback, which uses
        // these locals, is dropped once the form is destroyed.
        bool stuck = false;
        // Ends a run left waiting: a hidden dialog is shown and hidden again.
        QTimer::singleShot(3000, &form, [&] {
            stuck = true;
            form.show();
            form.hide();
        });
        EXPECT_EQ(form.exec(), ui::mrIgnore);
        EXPECT_FALSE(stuck);

        // The show hook belongs to the first showing only.
        form.resultOnShow = ui::mrNone;
        form.show();
        EXPECT_EQ(form.shows, 1);
    }
}

// Builds one component for each rule: an editable field, a read-only one, a combo box, a disabled
// button and a hidden one. Permitted actions must behave like user input; refused ones must throw,
// record a failure that explains why, and change nothing.
TEST(ScreenDriver, UsesComponentsAsAPersonCan)
{
    nvx::testing::ensureApplication();
    QWidget screen;
    screen.setObjectName("FrmCliente");
    auto* nome = new QLineEdit(&screen);
    nome->setObjectName("EdtNome");
    QString edited;
    // QLineEdit emits textEdited for user editing but not for setText, so this catches a driver
    // that sets the text without the signals a screen listens to.
    QObject::connect(nome, &QLineEdit::textEdited, [&](const QString& t) { edited = t; });
    auto* codigo = new QLineEdit(&screen);
    codigo->setObjectName("EdtCodigo");
    codigo->setReadOnly(true);
    auto* uf = new QComboBox(&screen);
    uf->setObjectName("CbxUF");
    uf->addItems({"MG", "SP"});
    auto* excluir = new QPushButton(&screen);
    excluir->setObjectName("BtnExcluir");
    excluir->setEnabled(false);
    auto* oculto = new QPushButton(&screen);
    oculto->setObjectName("BtnOculto");
    // The screen itself is never shown, so isVisible() is false for its other children too; the
    // explicit hide() is what sets this button apart from them.
    oculto->hide();

    nvx::testing::setText(screen, "EdtNome", "Livraria São João");
    EXPECT_EQ(edited, "Livraria São João");
    EXPECT_EQ(nvx::testing::text(screen, "EdtNome"), "Livraria São João");
    nvx::testing::setText(screen, "CbxUF", "SP");
    EXPECT_EQ(uf->currentIndex(), 1);
    // Comparing addresses shows that child returns the very component of the screen.
    EXPECT_EQ(&nvx::testing::child<QComboBox>(screen, "CbxUF"), uf);

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* failure;
    };
    const Case refused[] = {
        {"sem botão", [&] { nvx::testing::click(screen, "BtnGravar"); },
         "\"BtnGravar\" em FrmCliente: não existe botão com esse nome"},
        {"desabilitado", [&] { nvx::testing::click(screen, "BtnExcluir"); }, "está desabilitado"},
        {"oculto", [&] { nvx::testing::click(screen, "BtnOculto"); }, "está oculto"},
        {"somente leitura", [&] { nvx::testing::setText(screen, "EdtCodigo", "9"); },
         "é somente leitura"},
        {"item inexistente", [&] { nvx::testing::setText(screen, "CbxUF", "RJ"); },
         "não tem o item \"RJ\""},
        {"tipo errado", [&] { nvx::testing::child<QPushButton>(screen, "EdtNome"); },
         "não existe componente do tipo QPushButton"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NONFATAL_FAILURE(EXPECT_THROW(c.act(), std::logic_error), c.failure);
    }
    // The refused attempts left no trace: the read-only field did not take the "9", and the combo
    // box still has the item chosen before "RJ" was tried.
    EXPECT_EQ(codigo->text(), "");
    EXPECT_EQ(uf->currentText(), "SP");
}

// Covers the older pairs of name and patterns, a name that already lists its patterns, which must
// not show them twice, and a filter already in Qt's form, which must come back unchanged.
TEST(WidgetUi, OlderFileFiltersBecomeQtFilters)
{
    const std::pair<QString, QString> rows[] = {
        {"Arquivos XML|*.xml", "Arquivos XML (*.xml)"},
        {"Planilhas (*.xls;*.xlsx)|*.xls;*.xlsx|Todos os arquivos|*.*",
         "Planilhas (*.xls *.xlsx);;Todos os arquivos (*)"},
        {"XML (*.xml);;Todos (*)", "XML (*.xml);;Todos (*)"},
        {"", ""},
    };
    for (const auto& [older, qt] : rows)
        EXPECT_EQ(ui::WidgetUi::qtFileFilter(older), qt) << older.toStdString();
}

// The message boxes, prompts and forms asked for while a window kept on top waits in
// its modal run belong to that window (the one in front, not whichever window has
// the focus) and are kept on top too, so that none opens behind it.
TEST(WidgetUi, DialogsOverAWindowKeptOnTopBelongToItAndStayOnTop)
{
    nvx::testing::ensureApplication();
    // Used directly and not installed with setUi, so the real dialogs come up whatever the current
    // Ui is.
    ui::WidgetUi real;
    QDialog dono;
    dono.setObjectName("Dono");
    dono.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    // Declared after its parent so that it is destroyed first and leaves dono's list of children;
    // in the opposite order dono would try to delete an object on the stack.
    ui::Form filho(&dono);
    filho.setObjectName("Filho");
    // What is noted about a dialog while it exists: the boxes of message and inputText are gone
    // once those calls return, so the checks at the end cannot ask the dialogs themselves.
    struct Visto {
        QString tipo;
        QWidget* parent;
        bool noTopo;
    };
    std::vector<Visto> vistos;
    // Each dialog that comes up is looked at and closed.
    QTimer fecha;
    fecha.setInterval(10);
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        // The timer also fires when no dialog is above dono; dono itself must be passed over, or
        // the run under test would be rejected.
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d == &dono)
            return;
        vistos.push_back({QString::fromLatin1(d->metaObject()->className()), d->parentWidget(),
                          d->windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
        // Ends the dialog's exec, which lets the blocked call below return and the next one start.
        d->reject();
    });
    // A zero timer fires once dono's event loop is running, so dono is already the modal window in
    // front when the dialogs are asked for. The three calls block one after another while fecha
    // keeps firing in their nested loops.
    QTimer::singleShot(0, &dono, [&] {
        fecha.start();
        real.message("Atenção", "Texto", ui::Icon::Warning);
        QString valor;
        real.inputText("Título", "Digite", valor);
        real.runModal(filho);
        fecha.stop();
        dono.accept();
    });
    // Keeps a stalled sequence from hanging the tests: after 5 seconds dono is rejected, and the
    // Accepted expected from exec fails.
    QTimer::singleShot(5000, &dono, [&] { dono.reject(); });
    EXPECT_EQ(dono.exec(), QDialog::Accepted);
    // Must stop the test on a mismatch, since tipos has three entries and is indexed by the
    // position in vistos.
    ASSERT_EQ(vistos.size(), 3u);
    // Filho is a ui::Form but is expected as QDialog, because className() names the nearest class
    // that has a meta-object of its own.
    const char* tipos[] = {"QMessageBox", "QInputDialog", "QDialog"};
    for (size_t i = 0; i < vistos.size(); ++i) {
        SCOPED_TRACE(tipos[i]);
        EXPECT_EQ(vistos[i].tipo, QString::fromLatin1(tipos[i]));
        EXPECT_EQ(vistos[i].parent, &dono);
        EXPECT_TRUE(vistos[i].noTopo);
    }
}

} // namespace

// Enter in a field clicks the form's own default button, also when that button was
// made default on a page that joined the form later; a form without one clicks none,
// whatever button follows the field.
TEST(FormDefaultButton, EnterInAFieldClicksOnlyTheNamedDefault)
{
    nvx::testing::ensureApplication();
    for (const bool comPadrao : {true, false}) {
        SCOPED_TRACE(comPadrao ? "com botão padrão" : "sem botão padrão");
        ui::Form form;
        auto* layout = new QVBoxLayout(&form);
        // Made without a parent, so setDefault below runs while the button is not yet in any
        // dialog. Adding the page to the form's layout later gives it and its children to the
        // form.
        auto* pagina = new QWidget;
        auto* campo = new QLineEdit(pagina);
        // Qt makes push buttons inside a dialog auto-default, so the button after the field is the
        // one that could wrongly take Enter.
        auto* seletor = new QPushButton("&E", pagina);
        auto* pesquisar = new QPushButton("&Pesquisar", pagina);
        auto* paginaLayout = new QVBoxLayout(pagina);
        for (QWidget* w : std::initializer_list<QWidget*>{campo, seletor, pesquisar})
            paginaLayout->addWidget(w);
        if (comPadrao)
            pesquisar->setDefault(true);
        layout->addWidget(pagina);
        int seletores = 0, pesquisas = 0;
        QObject::connect(seletor, &QPushButton::clicked, [&] { ++seletores; });
        QObject::connect(pesquisar, &QPushButton::clicked, [&] { ++pesquisas; });
        form.show();
        campo->setFocus();
        nvx::testing::pressKey(*campo, Qt::Key_Return);
        EXPECT_EQ(seletores, 0);
        EXPECT_EQ(pesquisas, comPadrao ? 1 : 0);
        // A focused button still answers Enter.
        seletor->setFocus();
        nvx::testing::pressKey(*seletor, Qt::Key_Return);
        EXPECT_EQ(seletores, 1);
    }
}

// A maximised window fills the screen's available area by itself: the test platform,
// like a display without a window manager, does nothing with the request.
TEST(Janela, MaximisedWindowTakesTheAvailableAreaWithoutAWindowManager)
{
    nvx::testing::ensureApplication();
    QWidget janela;
    // A small starting size, so that a window left as it was does not pass for a maximised one.
    janela.resize(244, 208);
    ui::mostraMaximizada(janela);
    ASSERT_NE(janela.screen(), nullptr);
    // Only the size is compared; where the window is placed is not checked here.
    EXPECT_EQ(janela.geometry().size(), janela.screen()->availableGeometry().size());
}
