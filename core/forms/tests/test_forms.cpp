/*
 * Drives the base registry, prompt, criteria and print-question forms through their own widgets,
 * then checks the state, messages and rows that result; glyphs and grid column widths are covered
 * as well. Registry scenarios are data: lists of steps that executa plays against a form, finding
 * widgets by object name. ScopedUi stands in for the person at the message boxes: answers are
 * queued before the steps that ask for them, and the boxes shown are read back through caixas. For
 * modal forms, the handler given to onModal runs during showModal and has to close the dialog
 * through its widgets. The registry runs over an in-memory dataset and again over a real table,
 * where statements sent directly to the connection play the other workstation.
 */
#include "core/forms/glifos.h"
#include "core/forms/tfrmmanpagecontrol.h"
#include "core/forms/tfrmmodfiltro.h"
#include "core/forms/tfrmperg.h"
#include "platform/base/abort.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/dberror.h"
#include "platform/db/memdataset.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/table.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable texts in the failure messages.

using namespace nvx::core;
using nvx::db::DataSetState;
using nvx::testing::ScopedUi;
namespace db = nvx::db;
namespace drv = nvx::testing;
namespace ui = nvx::ui;

using nvx::u8;

namespace {

// The message boxes shown, as "caption (icon): text".
QStringList caixas(const drv::ScriptedUi& u)
{
    // Records of another kind are left out, so the expected lists hold message boxes alone. An
    // icon that is neither warning, question nor error reads as "info".
    QStringList out;
    for (const auto& m : u.messages()) {
        if (m.kind != QLatin1String("message"))
            continue;
        const char* icone = m.icon == ui::Icon::Warning ? "aviso"
            : m.icon == ui::Icon::Question             ? "pergunta"
            : m.icon == ui::Icon::Error                ? "erro"
                                                       : "info";
        out << m.caption + QStringLiteral(" (") + QLatin1String(icone) + QStringLiteral("): ") + m.text;
    }
    return out;
}

// ---------------------------------------------------------------------------
// A registry as the screens build it on the base: a name on the record page bound
// to NOME, and an Incluir that runs the base and then proposes the next code.

class TFrmCadTeste : public TFrmManPageControl {
public:
    // Takes whatever the base constructor accepts: a raw pointer, with which the test keeps the
    // dataset, or a unique_ptr, with which the form owns it. The move is needed for the second,
    // since a unique_ptr cannot be copied.
    template<class T>
    explicit TFrmCadTeste(T tabela)
        : TFrmManPageControl(std::move(tabela))
    {
        setObjectName(QStringLiteral("FrmCadTeste"));
        setWindowTitle(QStringLiteral("Cadastro de Teste"));
        // TbsFicha exists by now because the base constructor has run. The object name matters as
        // much as the member, since the steps find the edit by it.
        DBNome = new QLineEdit(TbsFicha);
        DBNome->setObjectName(QStringLiteral("DBNome"));
        DBNome->setGeometry(60, 50, 200, 22);
        VinculaCampo(DBNome, QStringLiteral("NOME"));
    }

    // The base goes first because the assignment needs a dataset in insert state. If the base
    // throws, as on a refused insert, the assignment is skipped. The proposed code is the row
    // count plus one: over the two rows of the database tests it is 3, the code they then look
    // for.
    void Incluir() override
    {
        TFrmManPageControl::Incluir();
        Tabela()->fieldByName(QStringLiteral("CODIGO")) = Tabela()->recordCount() + 1;
    }

    QLineEdit* DBNome;
};

// Builds an open dataset with codes 1, 2, 3 and so on in the order of the names. NOME is a
// required field, which the failed-post case depends on. The final first() undoes the cursor
// movement of the appends, so a test starts on the first name.
std::unique_ptr<db::MemDataSet> cadastro(const QStringList& nomes = {u8("ALFA"), u8("BETA"), u8("BRAVO"), u8("CARLOS")})
{
    auto ds = std::make_unique<db::MemDataSet>();
    ds->addField(QStringLiteral("CODIGO"), db::FieldType::Integer);
    ds->addField(QStringLiteral("NOME"), db::FieldType::String, 30, true);
    ds->createDataSet();
    for (int i = 0; i < nomes.size(); ++i)
        ds->appendRecord({i + 1, nomes.at(i)});
    ds->first();
    return ds;
}

// Every NOME in the dataset's order, read without moving its cursor.
QStringList nomes(db::DataSet& ds)
{
    QStringList out;
    const int campo = ds.fieldByName(QStringLiteral("NOME")).index();
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.valueAt(r, campo).toString();
    return out;
}

// Gives the object name of the page in front, "TbsLista" for the list or "TbsFicha" for the
// record.
QString pagina(QWidget& form)
{
    return drv::child<QStackedWidget>(form, QStringLiteral("PgcManutencao")).currentWidget()->objectName();
}

// One thing a person does on a screen, or one thing the test looks at meanwhile.
struct Passo {
    // The kinds up to Fecha act on the form; those from Mostra on are checks. The kind decides
    // what numero means: a Qt key for Tecla, a row counted from zero for DuploClique, a glyph
    // number for Glifo. The other kinds ignore it.
    enum Tipo { Clica, Digita, Tecla, DuploClique, Fecha, Mostra, Oculto, Exibido, SoLeitura, Glifo } tipo;
    QString nome;
    QString valor;
    int numero = 0;
};
// Goes through u8 so that accented literals in the tables become proper QStrings. The defaults let
// a step such as fecha() leave out the widget name.
Passo passo(Passo::Tipo tipo, const char* nome = "", const char* valor = "", int numero = 0)
{
    return {tipo, u8(nome), u8(valor), numero};
}
Passo clica(const char* nome) { return passo(Passo::Clica, nome); }
Passo digita(const char* nome, const char* texto) { return passo(Passo::Digita, nome, texto); }
Passo tecla(const char* nome, int key) { return passo(Passo::Tecla, nome, "", key); }
// A double click on a row of the grid.
Passo duploClique(int linha) { return passo(Passo::DuploClique, "", "", linha); }
Passo fecha() { return passo(Passo::Fecha); }
Passo mostra(const char* nome, const char* texto) { return passo(Passo::Mostra, nome, texto); }
Passo oculto(const char* nome) { return passo(Passo::Oculto, nome); }
Passo exibido(const char* nome) { return passo(Passo::Exibido, nome); }
Passo soLeitura(const char* nome) { return passo(Passo::SoLeitura, nome); }
Passo glifoEm(const char* nome, int tag) { return passo(Passo::Glifo, nome, "", tag); }

// Plays the steps in order on one form, so each step sees what the earlier ones left behind. The
// checks are EXPECTs: a mismatch is reported and the remaining steps still run. The trace names
// the widget, without which a failure in a long list would be hard to place.
void executa(QWidget& form, const std::vector<Passo>& passos)
{
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome.toStdString());
        switch (p.tipo) {
        case Passo::Clica: drv::click(form, p.nome); break;
        case Passo::Digita: drv::setText(form, p.nome, p.valor); break;
        case Passo::Tecla: drv::pressKey(drv::child<QWidget>(form, p.nome), p.numero); break;
        case Passo::DuploClique: {
            auto& grade = drv::child<QTableView>(form, QStringLiteral("GrdManutencao"));
            // Emitting the signal does not move the current row as a real double click does with
            // its first press, so the index is made current beforehand.
            const QModelIndex i = grade.model()->index(p.numero, 0);
            grade.setCurrentIndex(i);
            Q_EMIT grade.doubleClicked(i);
            break;
        }
        case Passo::Fecha: form.close(); break;
        case Passo::Mostra: EXPECT_EQ(drv::text(form, p.nome), p.valor); break;
        // isHidden asks about the widget's own flag. isVisible would also be false for a button on
        // a page that is not in front or on a form not yet shown, and some step lists run before
        // show().
        case Passo::Oculto: EXPECT_TRUE(drv::child<QWidget>(form, p.nome).isHidden()); break;
        case Passo::Exibido: EXPECT_FALSE(drv::child<QWidget>(form, p.nome).isHidden()); break;
        case Passo::SoLeitura: EXPECT_TRUE(drv::child<QLineEdit>(form, p.nome).isReadOnly()); break;
        case Passo::Glifo:
            // Copies of one QIcon share a cache key, so equality means the button carries the very
            // icon that glifo hands out. This relies on glifo returning the same shared icon at
            // each call for a number.
            EXPECT_EQ(drv::child<QAbstractButton>(form, p.nome).icon().cacheKey(), glifo(p.numero).cacheKey());
            break;
        }
    }
}

// Must stay equal to the default names of cadastro(), since the scenarios use it as the expected
// content of an unchanged registry.
const QStringList Iniciais = {u8("ALFA"), u8("BETA"), u8("BRAVO"), u8("CARLOS")};
const QString CadastroVazio = u8("Atenção (aviso): Cadastro Vazio");
const QString ConfirmaExclusao = u8("Atenção (pergunta): Confirma a exclusão do registro?");
const QString Abandonar = u8("Atenção (pergunta): Deseja abandonar os dados e sair?");

// Hook for beforeEdit and beforeDelete that fails as a locked row would. The cases expect the
// registry's own "não disponível" message, so this text must not reach the user.
void recusaComBanco(db::DataSet&)
{
    throw db::DbError(db::DbError::Kind::Other, QStringLiteral("could not obtain lock on row"));
}

// ---------------------------------------------------------------------------
// The registry through its verbs and states

struct CasoCadastro {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* nome;
    // Queued before the form is built and used up in order, one for each question the steps raise.
    std::vector<ui::Button> respostas;
    std::vector<Passo> passos;
    const char* pagina;
    DataSetState estado;
    // The stored names expected at the end. Their count is checked in every case, the names
    // themselves only when no insert or edit is pending.
    QStringList nomes;
    QStringList mensagens;
    // Null skips the check of the current row, for an empty registry or a record still being
    // inserted.
    const char* atual = nullptr;   // NOME of the current row afterwards
    // Whether the form is expected to be still visible after the last step.
    bool aberta = true;
    // Changes the filled dataset before the form sees it, for instance to empty it or to install a
    // hook that refuses an operation.
    std::function<void(db::MemDataSet&)> prepara = {};
};

// Each scenario starts from a fresh registry standing on ALFA. In ExclusaoConfirmada the queued
// Yes lets ALFA go, leaving three names with BETA current. In FecharComDadosDigitadosPergunta the
// first close is answered No, so the form stays with DELTA typed, and the second is answered Yes,
// hence two equal questions. The cases that close from the record page still end on "TbsFicha",
// because closing drops the pending record without turning back to the list.
std::vector<CasoCadastro> casosCadastro()
{
    return {
        {"InclusaoConfirmada", {},
         {clica("BtnIncluir"), mostra("LblProcesso", "Inclusão de Dados"), glifoEm("BtnProcesso", 3),
          mostra("DBNome", ""), digita("DBNome", "DELTA"), clica("BtnConfirmar"), exibido("BtnCancelar")},
         "TbsLista", DataSetState::Browse, Iniciais + QStringList{u8("DELTA")}, {}, "DELTA"},
        {"InclusaoCancelada", {},
         {clica("BtnIncluir"), digita("DBNome", "DELTA"), clica("BtnCancelar")},
         "TbsLista", DataSetState::Browse, Iniciais, {}, "ALFA"},
        {"EnterConfirmaAFicha", {},
         {clica("BtnIncluir"), digita("DBNome", "DELTA"), tecla("DBNome", Qt::Key_Return)},
         "TbsLista", DataSetState::Browse, Iniciais + QStringList{u8("DELTA")}, {}, "DELTA"},
        {"EscCancelaAFicha", {},
         {clica("BtnIncluir"), digita("DBNome", "DELTA"), tecla("DBNome", Qt::Key_Escape)},
         "TbsLista", DataSetState::Browse, Iniciais, {}, "ALFA"},
        {"EscNaListaNaoFecha", {}, {tecla("EdtPesquisa", Qt::Key_Escape)},
         "TbsLista", DataSetState::Browse, Iniciais, {}, "ALFA"},
        // A failed post keeps the record page and what was entered.
        {"InclusaoSemNomeFica", {},
         {clica("BtnIncluir"), clica("BtnConfirmar")},
         "TbsFicha", DataSetState::Insert, Iniciais,
         {u8("Atenção! (aviso): 'NOME' é um campo de preenchimento obrigatório")}},
        // A refused insert shows the list page again and stops the derived screen's own
        // steps too (they would fail on a dataset not in insert state).
        {"InclusaoRecusada", {}, {clica("BtnIncluir")},
         "TbsLista", DataSetState::Browse, Iniciais, {}, "ALFA", true,
         [](db::MemDataSet& ds) { ds.beforeInsert = [](db::DataSet&) { throw nvx::Abort(); }; }},
        {"AlteracaoConfirmada", {},
         {clica("BtnAlterar"), mostra("LblProcesso", "Alteração de Dados"), glifoEm("BtnProcesso", 8),
          mostra("DBNome", "ALFA"), digita("DBNome", "ALFREDO"), clica("BtnConfirmar")},
         "TbsLista", DataSetState::Browse, {u8("ALFREDO"), u8("BETA"), u8("BRAVO"), u8("CARLOS")}, {}, "ALFREDO"},
        {"AlteracaoCancelada", {},
         {clica("BtnAlterar"), digita("DBNome", "ALFREDO"), clica("BtnCancelar"), mostra("DBNome", "ALFA")},
         "TbsLista", DataSetState::Browse, Iniciais, {}, "ALFA"},
        {"AlteracaoRecusadaPeloBanco", {}, {clica("BtnAlterar")},
         "TbsLista", DataSetState::Browse, Iniciais,
         {u8("Atenção (aviso): Registro não disponível para alteração\rTente novamente mais tarde")}, "ALFA", true,
         [](db::MemDataSet& ds) { ds.beforeEdit = recusaComBanco; }},
        {"AlteracaoEmCadastroVazio", {}, {clica("BtnAlterar")},
         "TbsLista", DataSetState::Browse, {}, {CadastroVazio}, nullptr, true,
         [](db::MemDataSet& ds) { ds.emptyDataSet(); }},
        {"DuploCliqueAltera", {}, {duploClique(2), mostra("DBNome", "BRAVO")},
         "TbsFicha", DataSetState::Edit, Iniciais, {}, "BRAVO"},
        {"EnterNaPesquisaAltera", {},
         {digita("EdtPesquisa", "ca"), mostra("EdtPesquisa", "CA"), tecla("EdtPesquisa", Qt::Key_Return),
          mostra("DBNome", "CARLOS")},
         "TbsFicha", DataSetState::Edit, Iniciais, {}, "CARLOS"},
        {"ExclusaoConfirmada", {ui::Yes}, {clica("BtnExcluir")},
         "TbsLista", DataSetState::Browse, {u8("BETA"), u8("BRAVO"), u8("CARLOS")}, {ConfirmaExclusao}, "BETA"},
        {"ExclusaoNaoConfirmada", {ui::No}, {clica("BtnExcluir")},
         "TbsLista", DataSetState::Browse, Iniciais, {ConfirmaExclusao}, "ALFA"},
        {"ExclusaoRecusadaPeloBanco", {ui::Yes}, {clica("BtnExcluir")},
         "TbsLista", DataSetState::Browse, Iniciais,
         {ConfirmaExclusao, u8("Atenção (aviso): Registro não disponível para exclusão\rTente novamente mais tarde")},
         "ALFA", true, [](db::MemDataSet& ds) { ds.beforeDelete = recusaComBanco; }},
        {"ExclusaoEmCadastroVazio", {}, {clica("BtnExcluir")},
         "TbsLista", DataSetState::Browse, {}, {CadastroVazio}, nullptr, true,
         [](db::MemDataSet& ds) { ds.emptyDataSet(); }},
        // Viewing changes nothing and only OK leads back.
        {"Visualizacao", {},
         {clica("BtnVisualizar"), mostra("LblProcesso", "Visualização"), glifoEm("BtnProcesso", 4),
          oculto("BtnCancelar"), mostra("DBNome", "ALFA"), soLeitura("DBNome"), tecla("DBNome", Qt::Key_Escape),
          clica("BtnConfirmar"), exibido("BtnCancelar")},
         "TbsLista", DataSetState::Browse, Iniciais, {}, "ALFA"},
        // Leaving never saves; typed data is only dropped once the user agrees.
        {"FecharComDadosDigitadosPergunta", {ui::No, ui::Yes},
         {clica("BtnIncluir"), digita("DBNome", "DELTA"), fecha(), mostra("DBNome", "DELTA"), fecha()},
         "TbsFicha", DataSetState::Browse, Iniciais, {Abandonar, Abandonar}, "ALFA", false},
        {"FecharSemDigitarDescartaAInclusao", {}, {clica("BtnIncluir"), fecha()},
         "TbsFicha", DataSetState::Browse, Iniciais, {}, "ALFA", false},
        {"FecharNaoSalvaAAlteracao", {ui::Yes},
         {clica("BtnAlterar"), digita("DBNome", "ALFREDO"), fecha()},
         "TbsFicha", DataSetState::Browse, Iniciais, {Abandonar}, "ALFA", false},
        {"Sair", {}, {clica("BtnSair")}, "TbsLista", DataSetState::Browse, Iniciais, {}, "ALFA", false},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoCadastro. Without it a failure would print the parameter as raw bytes.
void PrintTo(const CasoCadastro& caso, std::ostream* os)
{
    *os << caso.nome;
}

class Cadastro : public ::testing::TestWithParam<CasoCadastro> {};

TEST_P(Cadastro, VerbosEEstados)
{
    const CasoCadastro& caso = GetParam();
    ScopedUi u;
    for (ui::Button b : caso.respostas)
        u.answer(b);
    // Declared before the form, which only borrows the pointer, so that the form is destroyed
    // first.
    auto ds = cadastro();
    if (caso.prepara)
        caso.prepara(*ds);
    TFrmCadTeste form(ds.get());
    form.show();

    executa(form, caso.passos);

    EXPECT_EQ(pagina(form), u8(caso.pagina));
    EXPECT_EQ(ds->state(), caso.estado);
    // While an insert or edit is pending the current row reads the pending values.
    if (!ds->editing()) {
        EXPECT_EQ(nomes(*ds), caso.nomes);
    }
    // A pending insert is not counted: InclusaoSemNomeFica ends in insert state and still expects
    // the four initial rows.
    EXPECT_EQ(ds->rowCount(), caso.nomes.size());
    EXPECT_EQ(caixas(u), caso.mensagens);
    EXPECT_EQ(form.isVisible(), caso.aberta);
    if (caso.atual) {
        EXPECT_EQ(ds->fieldByName(QStringLiteral("NOME")).asString(), u8(caso.atual));
        // The grid shows the same row as current.
        EXPECT_EQ(form.GrdManutencao->currentIndex().row(), ds->recNo() - 1);
    }
    // No scenario here calls DefinirBotoes, so a double click or Enter in the search opens the
    // record for editing and must not count as a selection.
    EXPECT_FALSE(form.Selecionado);
}

INSTANTIATE_TEST_SUITE_P(Tabela, Cadastro, ::testing::ValuesIn(casosCadastro()),
                         [](const ::testing::TestParamInfo<CasoCadastro>& i) { return std::string(i.param.nome); });

// The cast gives the template a DataSet pointer to deduce; a bare nullptr would deduce another
// type. The constructor shows its message and then throws, so no form ever exists.
TEST(CadastroBase, SemTabelaAvisaENaoSeCria)
{
    ScopedUi u;
    EXPECT_THROW(TFrmCadTeste form(static_cast<db::DataSet*>(nullptr)), nvx::Abort);
    EXPECT_EQ(caixas(u), QStringList{u8("Atenção (aviso): Tabela não definida\rContate o Suporte técnico")});
}

// Typing the first letters moves to the first name that begins with them; the grid follows.
TEST(CadastroBase, PesquisaIncremental)
{
    ScopedUi u;
    auto ds = cadastro();
    TFrmCadTeste form(ds.get());
    form.show();
    // The cases share one form and their order matters, as a text without a match leaves the row
    // where it was: "brx" stays on the BRAVO found by "br", and "z" stays on the ALFA found by
    // "alfa".
    struct {
        const char* digitado;
        const char* atual;
    } const casos[] = {
        {"b", "BETA"}, {"br", "BRAVO"}, {"brx", "BRAVO"}, {"c", "CARLOS"}, {"alfa", "ALFA"}, {"z", "ALFA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        drv::setText(form, QStringLiteral("EdtPesquisa"), u8(c.digitado));
        EXPECT_EQ(drv::text(form, QStringLiteral("EdtPesquisa")), u8(c.digitado).toUpper());
        EXPECT_EQ(ds->fieldByName(QStringLiteral("NOME")).asString(), u8(c.atual));
        // recNo counts from one and the grid's rows from zero, hence the subtraction: BRAVO is
        // record 3 and row 2.
        EXPECT_EQ(form.GrdManutencao->currentIndex().row(), ds->recNo() - 1);
    }
    // A click on a row of the grid moves the dataset.
    form.GrdManutencao->setCurrentIndex(form.Modelo()->index(1, 0));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOME")).asString(), u8("BETA"));
}

// A button a derived screen adds gets its glyph when the screen is first shown; the
// glyph of the running verb is not reset by it.
TEST(CadastroBase, GlifosDosBotoesDaTelaDerivada)
{
    ScopedUi u;
    auto ds = cadastro();
    TFrmCadTeste form(ds.get());
    auto* proprio = new QPushButton(QStringLiteral("Imprimir"), form.TbsFicha);
    proprio->setObjectName(QStringLiteral("BtnImprimir"));
    // The Tag property is what links a button to its glyph. The button is added after the base
    // constructor has finished, so its icon can come only from a later pass over the form.
    proprio->setProperty("Tag", 7);
    // Runs before show() on purpose. The verb puts glyph 8 on BtnProcesso, which carries glyph 3
    // on a new form, and the first showing must leave that 8 in place.
    form.Alterar();
    form.show();
    executa(form, {glifoEm("BtnImprimir", 7), glifoEm("BtnProcesso", 8), glifoEm("BtnAlterar", 8)});
}

// ---------------------------------------------------------------------------
// The picker protocol: DefinirBotoes, a modal run, then Selecionado and the current row

TEST(Selecao, DefinirBotoesDeixaSoIncluirSelecionarECancelar)
{
    ScopedUi u;
    // With false, BtnIncluir is still on display but disabled; the other buttons come out the same
    // in both rounds.
    for (bool abIncluir : {true, false}) {
        SCOPED_TRACE(abIncluir);
        auto ds = cadastro();
        TFrmCadTeste form(ds.get());
        form.DefinirBotoes(abIncluir);
        executa(form, {exibido("BtnIncluir"), oculto("BtnAlterar"), oculto("BtnExcluir"), oculto("BtnVisualizar"),
                       oculto("BtnSair"), exibido("BtnSelecionar"), exibido("BtnCancelar2")});
        EXPECT_EQ(form.BtnIncluir->isEnabled(), abIncluir);
        // Exact positions, 81 pixels apart, so that a change in the arrangement of the picker's
        // buttons shows up here.
        EXPECT_EQ(form.BtnSelecionar->x(), 86);
        EXPECT_EQ(form.BtnCancelar2->x(), 167);
    }
}

struct CasoSelecao {
    // Used only in the failure trace, so unlike the names of CasoCadastro it may hold spaces and
    // accents.
    const char* nome;
    bool selecao;      // DefinirBotoes called
    std::vector<Passo> passos;
    bool selecionado;
    // Null when the picker is left without a choice; the current row then has no meaning for the
    // caller and is not checked.
    const char* escolhido;
};

// Goes through the ways out of the picker. Selecionado tells a choice from a cancel, and on a
// choice the dataset's current row is the answer, so the caller must read it while the form still
// exists.
TEST(Selecao, SaidasDoSeletor)
{
    const CasoSelecao casos[] = {
        {"BtnSelecionar", true, {digita("EdtPesquisa", "BR"), clica("BtnSelecionar")}, true, "BRAVO"},
        {"duplo clique", true, {duploClique(3)}, true, "CARLOS"},
        {"Enter na pesquisa", true, {digita("EdtPesquisa", "be"), tecla("EdtPesquisa", Qt::Key_Return)}, true, "BETA"},
        {"inclusão e seleção", true,
         {clica("BtnIncluir"), digita("DBNome", "DELTA"), clica("BtnConfirmar"), clica("BtnSelecionar")}, true, "DELTA"},
        {"BtnCancelar2", true, {digita("EdtPesquisa", "BR"), clica("BtnCancelar2")}, false, nullptr},
        {"fechar a janela", true, {digita("EdtPesquisa", "C"), fecha()}, false, nullptr},
        {"BtnSair sem DefinirBotoes", false, {clica("BtnSair")}, false, nullptr},
    };
    for (const CasoSelecao& c : casos) {
        SCOPED_TRACE(c.nome);
        ScopedUi u;
        // The registry owns its dataset here: the caller reads the row before freeing it.
        auto form = std::make_unique<TFrmCadTeste>(cadastro());
        if (c.selecao)
            form->DefinirBotoes(true);
        // The handler plays the person while showModal runs. The form must already be hidden when
        // the steps end, which shows that the exit itself closed it.
        u.onModal([&](QDialog& d) {
            executa(d, c.passos);
            EXPECT_FALSE(d.isVisible());
            // Leaves the dialog's own modal result in force: the prompt tests return -1 as well
            // and still get mrOk or mrCancel from showModal.
            return -1;
        });
        form->showModal();
        EXPECT_EQ(form->Selecionado, c.selecionado);
        if (c.escolhido) {
            EXPECT_EQ(form->Tabela()->fieldByName(QStringLiteral("NOME")).asString(), u8(c.escolhido));
        }
        // In picker mode a double click or Enter selects without opening the record for editing,
        // so no edit may be left pending, not even after the insertion case.
        EXPECT_EQ(form->Tabela()->state(), DataSetState::Browse);
    }
}

// ---------------------------------------------------------------------------
// The registry over a table of the database, shared with other workstations

class CadastroNoBanco : public drv::DbTest {
protected:
    // The base comes first because it provides the connection. The rows go in before the table is
    // opened, so the table holds both from the start, and ordering by CODIGO puts ALFA first. The
    // primary key is what makes a duplicate code fail.
    void SetUp() override
    {
        drv::DbTest::SetUp();
        db::Schema schema;
        schema.table(QStringLiteral("TSTCAD"))
            .integer(QStringLiteral("CODIGO"))
            .notNull()
            .text(QStringLiteral("NOME"), 30)
            .primaryKey({QStringLiteral("CODIGO")});
        db::SchemaUpdater(conn(), schema).apply();
        conn().exec(QStringLiteral("INSERT INTO TSTCAD (CODIGO, NOME) VALUES (1, 'ALFA'), (2, 'BETA')"));
        tabela = std::make_unique<db::Table>(&conn(), QStringLiteral("TSTCAD"));
        tabela->setOrderBy(QStringLiteral("CODIGO"));
        tabela->open();
    }

    // Asks the database directly, past the rows the open table holds, so it shows what was really
    // stored. The tests use it to tell a posted change from one that merely appears on the form.
    QString nomeNoBanco(int codigo)
    {
        return conn().scalar(QStringLiteral("SELECT NOME FROM TSTCAD WHERE CODIGO = ?"), {codigo}).toString();
    }

    // The forms borrow this pointer. They are locals of the test bodies, so they are gone before
    // the fixture releases the table.
    std::unique_ptr<db::Table> tabela;
};

TEST_P(CadastroNoBanco, GravaAlteraEExcluiNaTabela)
{
    ScopedUi u;
    TFrmCadTeste form(tabela.get());
    form.show();
    // CARLOS is stored under code 3, the two existing rows plus one. Typing "BE" in the search
    // then moves to BETA, code 2, so the edit to BETINA lands on that row.
    executa(form, {clica("BtnIncluir"), digita("DBNome", "CARLOS"), clica("BtnConfirmar"), digita("EdtPesquisa", "BE"),
                   clica("BtnAlterar"), digita("DBNome", "BETINA"), clica("BtnConfirmar")});
    EXPECT_EQ(nomeNoBanco(3), u8("CARLOS"));
    EXPECT_EQ(nomeNoBanco(2), u8("BETINA"));

    // Queued only here because the steps above ask nothing. The search for "AL" moves to ALFA,
    // whose removal leaves two rows.
    u.answer(ui::Yes);
    executa(form, {digita("EdtPesquisa", "AL"), clica("BtnExcluir")});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM TSTCAD")).toInt(), 2);
    EXPECT_EQ(nomes(*tabela), (QStringList{u8("BETINA"), u8("CARLOS")}));
    EXPECT_EQ(caixas(u), QStringList{ConfirmaExclusao});
}

// Another workstation took the code proposed for the new row: the post fails with the
// rewritten database message and the record page keeps what was typed.
TEST_P(CadastroNoBanco, CodigoTomadoPorOutraEstacaoMantemAFicha)
{
    ScopedUi u;
    TFrmCadTeste form(tabela.get());
    form.show();
    executa(form, {clica("BtnIncluir"), digita("DBNome", "CARLOS")});
    // Has to come between the click that proposed code 3 and the confirmation: inserted earlier,
    // it would not collide with a code already handed out to the form.
    conn().exec(QStringLiteral("INSERT INTO TSTCAD (CODIGO, NOME) VALUES (3, 'OUTRA')"));
    executa(form, {clica("BtnConfirmar"), mostra("DBNome", "CARLOS")});
    EXPECT_EQ(pagina(form), u8("TbsFicha"));
    EXPECT_EQ(tabela->state(), DataSetState::Insert);
    EXPECT_EQ(caixas(u), QStringList{u8("Atenção! (aviso): Duplicidade de Chaves")});
    // Cancelling drops the rejected record, and code 3 still belongs to the other workstation's
    // row.
    executa(form, {clica("BtnCancelar")});
    EXPECT_EQ(nomeNoBanco(3), u8("OUTRA"));
}

// The row was deleted meanwhile by another workstation: the delete is refused and the
// row stays in the list.
TEST_P(CadastroNoBanco, ExclusaoDeLinhaJaRemovidaERecusada)
{
    ScopedUi u;
    u.answer(ui::Yes);
    TFrmCadTeste form(tabela.get());
    form.show();
    // Done after the table was opened, so the form still lists ALFA as its current row and the
    // delete finds nothing to remove in the database.
    conn().exec(QStringLiteral("DELETE FROM TSTCAD WHERE CODIGO = 1"));
    executa(form, {clica("BtnExcluir")});
    EXPECT_EQ(caixas(u), (QStringList{ConfirmaExclusao, u8("Atenção (aviso): Registro não disponível para exclusão\r"
                                                             "Tente novamente mais tarde")}));
    // Read from the open table, not from the database: a refused delete must leave its rows as
    // they were.
    EXPECT_EQ(nomes(*tabela), (QStringList{u8("ALFA"), u8("BETA")}));
    EXPECT_EQ(pagina(form), u8("TbsLista"));
}

NVX_INSTANTIATE_DB_TEST(CadastroNoBanco);

// ---------------------------------------------------------------------------
// The OK/Cancel dialog

// A prompt as the dialogs build it: two fields, and an OK that checks the first.
class TFrmPergTeste : public TFrmPerg {
public:
    TFrmPergTeste()
    {
        setObjectName(QStringLiteral("FrmPergTeste"));
        EdtA = new QLineEdit(this);
        EdtA->setObjectName(QStringLiteral("EdtA"));
        EdtA->setGeometry(10, 10, 100, 22);
        EdtB = new QLineEdit(this);
        EdtB->setObjectName(QStringLiteral("EdtB"));
        EdtB->setGeometry(10, 40, 100, 22);
        // Qt orders focus by creation, and the base constructor made the buttons before these
        // edits. Without the explicit chain Enter would not go from EdtA to EdtB and on to BtnOK.
        setTabOrder(EdtA, EdtB);
        setTabOrder(EdtB, BtnOK);
        setTabOrder(BtnOK, BtnCancelar);
    }
    QLineEdit* EdtA;
    QLineEdit* EdtB;

protected:
    // Setting the modal result is what closes the dialog, so returning early after the warning
    // keeps it open for another try.
    void BtnOKClick() override
    {
        if (EdtA->text().isEmpty()) {
            ui::warning(QStringLiteral("Informe o valor."));
            return;
        }
        setModalResult(ui::mrOk);
    }
};

TEST(Perg, EnterPassaAoProximoCampoENaoConfirma)
{
    ScopedUi u;
    TFrmPergTeste form;
    QStringList caminho;
    u.onModal([&](QDialog& d) {
        // An active window, so that focus moves as it does in front of a person.
        QApplication::setActiveWindow(&d);
        form.EdtA->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), form.EdtA);
        drv::setText(d, QStringLiteral("EdtA"), QStringLiteral("12"));
        // Notes the focused widget before each Enter. The limit of three ends the loop if focus
        // goes in circles, and the visibility test ends it if a field confirms too early, which
        // then shows as a shorter path.
        for (int i = 0; i < 3 && d.isVisible(); ++i) {
            caminho << d.focusWidget()->objectName();
            drv::pressKey(*d.focusWidget(), Qt::Key_Return);
        }
        return -1;
    });
    // Enter moves EdtA -> EdtB -> BtnOK without confirming; Enter on BtnOK presses it.
    EXPECT_EQ(form.showModal(), ui::mrOk);
    EXPECT_EQ(caminho, (QStringList{u8("EdtA"), u8("EdtB"), u8("BtnOK")}));
    // EdtA holds "12", so the check behind OK has nothing to complain about.
    EXPECT_TRUE(caixas(u).isEmpty());
}

TEST(Perg, CancelarEOkDoDerivado)
{
    ScopedUi u;
    TFrmPergTeste form;
    // EdtA is empty, so the first click brings the warning and no result. The cancel that follows
    // must give mrCancel, with nothing left over from the refused OK.
    u.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnOK"));      // refused by the dialog: stays open
        EXPECT_TRUE(d.isVisible());
        drv::click(d, QStringLiteral("BtnCancelar"));
        return -1;
    });
    EXPECT_EQ(form.showModal(), ui::mrCancel);
    EXPECT_EQ(caixas(u), QStringList{u8("Atenção (aviso): Informe o valor.")});
}

// ---------------------------------------------------------------------------
// The criteria screen

class TFrmFiltroTeste : public TFrmModFiltro {
public:
    TFrmFiltroTeste()
    {
        setWindowTitle(windowTitle() + QStringLiteral("Teste"));
        EdtData = new QLineEdit(this);
        EdtData->setObjectName(QStringLiteral("EdtData"));
        EdtData->setGeometry(60, 60, 100, 22);
        // The derived form wires the print button itself, to the same handler as the preview
        // button and with itself as the sender. The handler tells the two apart by that sender
        // alone.
        Liga(BtnImp, [this] { BtnVisClick(BtnImp); });
    }
    QLineEdit* EdtData;
    QStringList pedidos;
    // Set in the middle of the run to make the next request fail inside the handler.
    bool falha = false;

protected:
    // The exception leaves before the append, so a failed request adds nothing to pedidos.
    void BtnVisClick(QObject* Sender) override
    {
        if (falha)
            throw db::DbError(db::DbError::Kind::Other, QStringLiteral("Invalid input"));
        pedidos << (Sender == BtnVis ? QStringLiteral("previa") : QStringLiteral("impressao"));
    }
};

TEST(ModFiltro, UmHandlerParaVisualizarEImprimirESairFecha)
{
    ScopedUi u;
    TFrmFiltroTeste form;
    u.onModal([&](QDialog& d) {
        drv::click(d, QStringLiteral("BtnVis"));
        drv::click(d, QStringLiteral("BtnImp"));
        // Enter in a criteria field runs nothing; on a focused button it presses it.
        QApplication::setActiveWindow(&d);
        form.EdtData->setFocus();
        // Adds nothing to pedidos. The three entries expected below are the preview click, the
        // print click and the Enter on the focused print button.
        drv::pressKey(*form.EdtData, Qt::Key_Return);
        form.BtnImp->setFocus();
        drv::pressKey(*form.BtnImp, Qt::Key_Return);
        form.falha = true;
        drv::click(d, QStringLiteral("BtnVis"));
        // The error thrown in the handler ends as a message box with a rewritten text, and the
        // form stays open for the user to correct the entry.
        EXPECT_TRUE(d.isVisible());
        drv::click(d, QStringLiteral("BtnSair"));
        return -1;
    });
    form.showModal();
    EXPECT_EQ(form.pedidos, (QStringList{u8("previa"), u8("impressao"), u8("impressao")}));
    EXPECT_EQ(caixas(u), QStringList{u8("Atenção! (aviso): Entrada de dados inválida\rUse <ESC> para abandonar as alterações")});
}

// ---------------------------------------------------------------------------
// Glyphs

TEST(Glifos, CadaNumeroDaBaseTemSuaImagem)
{
    // Pixmaps need a running application object, and this test creates no form that would bring
    // one.
    drv::ensureApplication();
    const int usados[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 16};
    std::vector<QImage> imagens;
    for (int tag : usados) {
        SCOPED_TRACE(tag);
        const QIcon i = glifo(tag);
        ASSERT_FALSE(i.isNull());
        // Compares the drawn pixels, not the cache keys, since two icons loaded separately would
        // have different keys even with the same picture. Each image is held against those before
        // it, so a pair is compared once.
        const QImage img = i.pixmap(32, 32).toImage();
        EXPECT_FALSE(img.isNull());
        for (const QImage& outra : imagens)
            EXPECT_NE(img, outra);
        imagens.push_back(img);
    }
    // Zero and a number missing from the list above must give a null icon, which leaves a button
    // without a picture.
    EXPECT_TRUE(glifo(0).isNull());
    EXPECT_TRUE(glifo(6).isNull());
}

// The grid pictures: five distinct ones, the check mark being the confirm glyph's
// drawing, and none past them.
TEST(Glifos, ImagensSNDistintasComAMarcaDeEscolha)
{
    drv::ensureApplication();
    std::vector<QImage> imagens;
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QIcon i = ImagemSN(n);
        ASSERT_FALSE(i.isNull());
        const QImage img = i.pixmap(16, 16).toImage();
        for (const QImage& outra : imagens)
            EXPECT_NE(img, outra);
        imagens.push_back(img);
    }
    // Both are rendered at 16 by 16, because images of different sizes never compare equal.
    EXPECT_EQ(imagens.front(), glifo(9).pixmap(16, 16).toImage());
    EXPECT_TRUE(ImagemSN(-1).isNull());
    EXPECT_TRUE(ImagemSN(5).isNull());
}

TEST(Glifos, ListaImagensDaOGlifoDoTagACadaBotao)
{
    drv::ensureApplication();
    QWidget form;
    // Reparenting hands the button to the form, which deletes it. An invalid variant leaves Tag
    // unset, which is a different case from a Tag of zero.
    auto botao = [&](QAbstractButton* b, const QVariant& tag) {
        b->setParent(&form);
        if (tag.isValid())
            b->setProperty("Tag", tag);
        return b;
    };
    QAbstractButton* ok = botao(new QPushButton, 9);
    QAbstractButton* rapido = botao(new QToolButton, 1);
    QAbstractButton* semTag = botao(new QPushButton, QVariant());
    QAbstractButton* zero = botao(new QPushButton, 0);
    QAbstractButton* texto = botao(new QPushButton, QStringLiteral("abc"));
    // Walks the buttons of the form, tool buttons included. A missing Tag, a zero and a text that
    // is not a number must all leave the button without an icon.
    LISTA_IMAGENS(&form);
    EXPECT_EQ(ok->icon().cacheKey(), glifo(9).cacheKey());
    EXPECT_EQ(rapido->icon().cacheKey(), glifo(1).cacheKey());
    EXPECT_TRUE(semTag->icon().isNull());
    EXPECT_TRUE(zero->icon().isNull());
    EXPECT_TRUE(texto->icon().isNull());

    // The numbers of the base forms' buttons.
    ScopedUi u;
    // These three forms are not shown in this test, so the glyphs checked must be in place as soon
    // as the constructors have run.
    auto ds = cadastro();
    TFrmCadTeste cad(ds.get());
    executa(cad, {glifoEm("BtnIncluir", 3), glifoEm("BtnAlterar", 8), glifoEm("BtnExcluir", 1),
                  glifoEm("BtnVisualizar", 4), glifoEm("BtnSair", 2), glifoEm("BtnSelecionar", 9),
                  glifoEm("BtnCancelar2", 10), glifoEm("BtnProcesso", 3), glifoEm("BtnConfirmar", 9),
                  glifoEm("BtnCancelar", 10)});
    TFrmFiltroTeste filtro;
    executa(filtro, {glifoEm("BtnProcesso", 5), glifoEm("BtnVis", 16), glifoEm("BtnImp", 7), glifoEm("BtnSair", 2)});
    TFrmPergTeste perg;
    executa(perg, {glifoEm("BtnOK", 9), glifoEm("BtnCancelar", 10)});
}

// ---------------------------------------------------------------------------
// System commands

TEST(ComandosDoSistema, MinimizarLevaOProgramaInteiro)
{
    ScopedUi u;
    QWidget principal;
    principal.setWindowTitle(QStringLiteral("principal"));
    // Maximised beforehand, so that the restore is seen to bring back the earlier state of the
    // main window and not just a normal size.
    principal.showMaximized();
    auto ds = cadastro();
    TFrmCadTeste cad(ds.get());
    TFrmFiltroTeste filtro;
    TFrmPergTeste perg;
    for (QWidget* form : std::initializer_list<QWidget*>{&cad, &filtro, &perg}) {
        SCOPED_TRACE(form->objectName().toStdString());
        form->show();
        // The window manager minimises the screen: the whole program goes.
        form->showMinimized();
        EXPECT_TRUE(principal.isMinimized());
        // Restored, the program comes back as it was and the screen at its normal size.
        form->showNormal();
        EXPECT_FALSE(principal.isMinimized());
        EXPECT_TRUE(principal.isMaximized());
        EXPECT_FALSE(form->isMinimized());
        // Hidden before the next round, so that one screen at a time is open while the main window
        // is minimised and restored.
        form->hide();
    }
}

TEST(ComandosDoSistema, MaximizarFecharEOsIgnorados)
{
    ScopedUi u;
    auto ds = cadastro();
    TFrmCadTeste cad(ds.get());
    TFrmFiltroTeste filtro;
    TFrmPergTeste perg;
    // Reaches the handler through whichever of the three base classes the form has and wraps it in
    // one function type, so the loop can treat them alike. The last cast is not tested because the
    // list below holds only these three kinds. The wrapper keeps a plain pointer, so the form must
    // outlive it.
    const auto comandos = [](QWidget* w) {
        if (auto* f = dynamic_cast<TFrmManutencao*>(w))
            return std::function<void(ComandoSistema)>([f](ComandoSistema c) { f->TratarComandoSistema(c); });
        if (auto* f = dynamic_cast<TFrmModFiltro*>(w))
            return std::function<void(ComandoSistema)>([f](ComandoSistema c) { f->TratarComandoSistema(c); });
        auto* f = dynamic_cast<TFrmPerg*>(w);
        return std::function<void(ComandoSistema)>([f](ComandoSistema c) { f->TratarComandoSistema(c); });
    };
    for (QWidget* form : std::initializer_list<QWidget*>{&cad, &filtro, &perg}) {
        SCOPED_TRACE(form->objectName().toStdString());
        const auto trata = comandos(form);
        form->show();
        // Move, resize and the keyboard menu have to leave both the geometry and the window state
        // untouched.
        const QRect antes = form->geometry();
        for (ComandoSistema c : {ComandoSistema::Mover, ComandoSistema::Dimensionar, ComandoSistema::MenuTeclado})
            trata(c);
        EXPECT_EQ(form->geometry(), antes);
        EXPECT_EQ(form->windowState(), Qt::WindowNoState);
        // The order matters: restoring is meaningful only after maximising, and closing hides the
        // form, so it goes last. The registry closes without a question because no record is being
        // edited.
        trata(ComandoSistema::Maximizar);
        EXPECT_TRUE(form->isMaximized());
        trata(ComandoSistema::Restaurar);
        EXPECT_FALSE(form->isMaximized());
        trata(ComandoSistema::Fechar);
        EXPECT_FALSE(form->isVisible());
    }
}

} // namespace

// ---------------------------------------------------------------- print question

#include "core/forms/tfrmpergimp.h"
#include <QSpinBox>

namespace {

TEST(TFrmPergImp, AnswersPrintSaveOrBackWithTheCopies)
{
    struct Caso {
        const char* botao;
        int resultado;
    };
    // Print, save and back are told apart purely by the modal result: yes, no and cancel.
    const Caso casos[] = {{"BtnImp", nvx::ui::mrYes}, {"BtnOK", nvx::ui::mrNo}, {"BtnCancelar", nvx::ui::mrCancel}};
    for (const Caso& c : casos) {
        nvx::testing::ScopedUi ui;
        ui.onModal([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Impressão"));
            // Set before the button is pressed and read after showModal has returned: the count
            // must outlast the dialog's closing, even when the answer is cancel.
            nvx::testing::child<QSpinBox>(d, QStringLiteral("QtCopias")).setValue(3);
            nvx::testing::click(d, QString::fromLatin1(c.botao));
            return -1;
        });
        nvx::core::TFrmPergImp f;
        EXPECT_EQ(f.showModal(), c.resultado) << c.botao;
        EXPECT_EQ(f.copias(), 3);
    }
    // A form that was not shown starts at one copy, which is also the lowest count the spin box
    // accepts.
    nvx::core::TFrmPergImp f;
    EXPECT_EQ(f.copias(), 1);
    EXPECT_EQ(f.QtCopias->minimum(), 1);
}

} // namespace

// ---------------------------------------------------------------- list columns

#include "core/forms/componentes.h"
#include "platform/base/formats.h"
#include <QHeaderView>
#include <QIdentityProxyModel>

namespace {

// A grid opens before its rows: its columns have the room of a name until the
// dataset opens, and then the width of their type; through a proxy that only
// colours the cells as well.
TEST(LarguraColunas, RoomOfANameBeforeTheRowsAndOfTheTypeAfter)
{
    drv::ensureApplication();
    for (const bool comProxy : {false, true}) {
        // Its fields are declared but it is not open until createDataSet, so the grid first meets
        // a dataset without rows.
        db::MemDataSet ds;
        ds.addField(QStringLiteral("CODIGO"), db::FieldType::String, 6);
        ds.addField(QStringLiteral("NOME"), db::FieldType::String, 50);
        ds.addField(QStringLiteral("PRECO"), db::FieldType::Currency);
        QTableView grade;
        auto* m = new db::DataSetModel(&ds, &grade);
        m->setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("PRECO")},
                      {u8("Código"), QStringLiteral("Nome"), u8("Preço")});
        // Passes everything through unchanged. Both rounds must give the same widths, so the
        // sizing has to find the dataset behind a proxy as well as directly.
        auto* proxy = new QIdentityProxyModel(&grade);
        proxy->setSourceModel(m);
        grade.setModel(comProxy ? static_cast<QAbstractItemModel*>(proxy) : m);
        LarguraColunas(&grade);
        const QFontMetrics fm(grade.font());
        // A sample name measured in the grid's own font serves as the yardstick, so the
        // expectations hold whatever font the machine has.
        const int nome = fm.horizontalAdvance(QStringLiteral("LIVRARIA E PAPELARIA CENTRAL"));
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(grade.columnWidth(c), nome) << comProxy << " " << c;

        // Opening the dataset triggers the second sizing, without another call to LarguraColunas.
        // CODIGO, six characters wide, shrinks below the sample name yet still holds six capitals;
        // PRECO shrinks too but still fits the formatted 99999.99; NOME, with fifty characters,
        // keeps at least the name's width.
        ds.createDataSet();
        EXPECT_LT(grade.columnWidth(0), nome) << comProxy;
        EXPECT_GE(grade.columnWidth(0), fm.horizontalAdvance(QStringLiteral("LIVRAR"))) << comProxy;
        EXPECT_GE(grade.columnWidth(1), nome) << comProxy;
        EXPECT_GE(grade.columnWidth(2), fm.horizontalAdvance(nvx::formatMoney(99999.99))) << comProxy;
        EXPECT_LT(grade.columnWidth(2), nome) << comProxy;
        // A width the screen gives a column stays through the next opening.
        grade.setColumnWidth(1, 77);
        // Closing and opening again would size the columns afresh, so the 77 survives only if a
        // width set from outside is recognised and kept.
        ds.close();
        ds.createDataSet();
        EXPECT_EQ(grade.columnWidth(1), 77) << comProxy;
    }
}

} // namespace
