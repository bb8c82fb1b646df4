/*
 * Tests the product search picker against real query results rather than a stubbed model. A test
 * stores books and stock, runs the search that fills the shared PesqLv dataset, and only then
 * builds a TfrmPesqTit, which shows that dataset. Grid selection and dataset cursor go together,
 * so selecting a row decides which product the buttons and the caller see. Modal screens are
 * driven by handlers queued on ui_ before the call that opens them. The last suite needs no
 * database and checks the year rule alone.
 */
#include "catalog/tfrmpesqtit.h"
#include "core/bib/bib_busca.h"
#include "core/principal/servicos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>

#include <ostream>

using nvx::u8;

namespace {

// ---------------------------------------------------------------------------------
// The picker over a real search result.
using nvx::catalog::TfrmPesqTit;
namespace drv = nvx::testing;

class PesqTitTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        drv::ensureApplication();
        filial_ = nvx::core::principal().vFilial;
        // The publisher that produto gives to its books. Its SHORTN, "EDUM", is what the shortn
        // cell is expected to show later.
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES (?,?,?,?)"),
             {QStringLiteral("ED0001"), QStringLiteral("F"), QStringLiteral("EDITORA UM"), QStringLiteral("EDUM")});
    }

    // Stores one book and its stock row in the current branch. Other values are derived from the
    // arguments: the ISBN is "978" plus the code, so "000002" gets "978000002", and the list price
    // is twice the selling price, so the default 10 gives 20. Expected texts in the tests depend
    // on both.
    void produto(const QString& nbook, const QString& titulo, const QString& statcd, double disp,
                 const QString& ano = QStringLiteral("2001"), double preco = 10)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, EDITION, ANO, STATCD, "
                            "SELLPR, LIST, DI, MOEDA, ATIVO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {nbook, QString(QStringLiteral("978") + nbook), QStringLiteral("ASSIS"), titulo, QStringLiteral("ED0001"),
              QStringLiteral("1"), ano, statcd, preco, preco * 2, QStringLiteral("D"), QStringLiteral("R$"), true});
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA) VALUES (?,?,?,?)"),
             {nbook, filial_, disp, 0});
    }

    // Searches the books of the title with every product mode.
    void pesquisa(const QString& titulo)
    {
        // On failure the last text shown on screen is printed, since the search reports its
        // reasons there and returns only a bool.
        ASSERT_TRUE(Bib::PesquisaLivros(QString(), QString(), titulo, QStringLiteral("H"), false))
            << ui_.lastText().toStdString();
    }

    QString titulo(TfrmPesqTit& f, int coluna)
    {
        return f.Grd->model()->headerData(coluna, Qt::Horizontal).toString();
    }

    QString filial_;
    // Takes the messages and modal screens of the whole test, so nothing waits for a person.
    nvx::testing::ScopedUi ui_;
};

// The document type given to the constructor changes just the headings of columns 1 and 5 here:
// with "Outros" they read "Grupo" and "Fornec". The other headings, widths and buttons checked
// must be the same for both types.
TEST_P(PesqTitTest, ColunasSeguemOTipoDeDocumento)
{
    produto(QStringLiteral("000001"), QStringLiteral("DOM CASMURRO"), QStringLiteral("N"), 3);
    pesquisa(QStringLiteral("DOM CASMURRO"));
    struct Caso {
        const char* tipoNF;
        const char* autor;
        const char* editora;
    };
    for (const Caso& c : {Caso{"", "Autor", "Editora"}, Caso{"Outros", "Grupo", "Fornec"}}) {
        TfrmPesqTit f(u8(c.tipoNF));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Pesquisa de Produtos"));
        EXPECT_EQ(titulo(f, 1), u8(c.autor));
        EXPECT_EQ(titulo(f, 5), u8(c.editora));
        EXPECT_EQ(titulo(f, 0), u8("Código"));
        EXPECT_EQ(titulo(f, 7), u8("Preço R$"));
        EXPECT_EQ(f.Grd->columnWidth(2), 364);
        EXPECT_TRUE(f.Grd->isColumnHidden(8));
        EXPECT_FALSE(f.IncluirTodos);
        EXPECT_TRUE(f.BtnTodos->isHidden());
        EXPECT_FALSE(f.BtnEstoque->isHidden());
    }
}

TEST_P(PesqTitTest, ModosDeFecharDizemSeHouveEscolha)
{
    produto(QStringLiteral("000001"), QStringLiteral("CONTOS A"), QStringLiteral("N"), 3);
    produto(QStringLiteral("000002"), QStringLiteral("CONTOS B"), QStringLiteral("N"), 3);
    struct Caso {
        const char* nome;
        std::function<void(TfrmPesqTit&)> acao;
        int resultado;
        bool todos;
    };
    // The double click has to stay last. Each turn searches again, and the check after the loop
    // reads the row that this final case left in PesqLv.
    const Caso casos[] = {
        {"OK", [](TfrmPesqTit& f) { drv::click(f, QStringLiteral("BtnOK")); }, nvx::ui::mrOk, false},
        {"Cancelar", [](TfrmPesqTit& f) { drv::click(f, QStringLiteral("BtnCancelar")); }, nvx::ui::mrCancel, false},
        {"fechar", [](TfrmPesqTit& f) { f.close(); }, nvx::ui::mrCancel, false},
        {"Todos", [](TfrmPesqTit& f) { drv::click(f, QStringLiteral("BtnTodos")); }, nvx::ui::mrOk, true},
        {"duplo clique",
         [](TfrmPesqTit& f) {
             // Emitting the signal by hand does not move the selection as a real mouse would, so
             // the row is selected first. Rows count from 0, which makes row 1 the second product,
             // 000002.
             f.Grd->selectRow(1);
             f.Grd->doubleClicked(f.Grd->model()->index(1, 0));
         },
         nvx::ui::mrOk, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pesquisa(QStringLiteral("CONTOS"));
        TfrmPesqTit f;
        // The button starts hidden, as the column test checks, and must be shown before a case can
        // click it.
        f.BtnTodos->setVisible(true);
        ui_.onModal([&](QDialog&) {
            // The handler returns -1 for all the cases while the expected results differ, so the
            // result comes from what the action did to the form.
            c.acao(f);
            return -1;
        });
        EXPECT_EQ(f.showModal(), c.resultado);
        EXPECT_EQ(f.IncluirTodos, c.todos);
    }
    // The double click left the second product as the answer.
    EXPECT_EQ(nvx::core::DM->PesqLv[QStringLiteral("nbook")].asString(), QStringLiteral("000002"));
}

// TextoCelula is static and formats a field of the dataset's current record, so the texts can be
// checked without going through the grid.
TEST_P(PesqTitTest, CelulasDeStatusDisponivelEPreco)
{
    struct Caso {
        const char* nbook;
        const char* statcd;
        double disp;
        const char* st;
        const char* vdisp;
    };
    // Both "X" and "D" read "Esg", while used "U" and semi-new "S" have texts of their own. Stock
    // is written with a thousands point: 1500 becomes "1.500".
    const Caso casos[] = {
        {"000001", "X", 0, "Esg", ""},      {"000002", "D", -2, "Esg", ""},   {"000003", "A", 1, "PreV", "1"},
        {"000004", "U", 1500, "Usad", "1.500"}, {"000005", "S", -1, "Semi", ""}, {"000006", "N", 7, "", "7"},
    };
    // A price of 1234.5 exercises the thousands point, the decimal comma and the padding to two
    // places: "1.234,50", and "2.469,00" for the doubled list price.
    for (const Caso& c : casos)
        produto(u8(c.nbook), QString(QStringLiteral("POEMAS ") + u8(c.nbook)), u8(c.statcd), c.disp, QStringLiteral("2001"),
                1234.5);
    pesquisa(QStringLiteral("POEMAS"));
    TfrmPesqTit f;
    auto& ds = nvx::core::DM->PesqLv;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nbook);
        // Moves the cursor to the case's book; the calls below read whichever record is current.
        // It is an ASSERT because a miss would compare another book's cells.
        ASSERT_TRUE(ds.locate(QStringLiteral("nbook"), u8(c.nbook)));
        EXPECT_EQ(TfrmPesqTit::TextoCelula(QStringLiteral("statcd"), ds), u8(c.st));
        EXPECT_EQ(TfrmPesqTit::TextoCelula(QStringLiteral("disp"), ds), u8(c.vdisp));
        EXPECT_EQ(TfrmPesqTit::TextoCelula(QStringLiteral("sellpr"), ds), QStringLiteral("1.234,50"));
        EXPECT_EQ(TfrmPesqTit::TextoCelula(QStringLiteral("List"), ds), QStringLiteral("2.469,00"));
    }
    EXPECT_EQ(TfrmPesqTit::TextoCelula(QStringLiteral("shortn"), ds), QStringLiteral("EDUM"));
    // Painting every cell leaves the answer row where the user put it.
    f.resize(800, 300);
    f.Grd->selectRow(2);
    const QString escolhido = ds[QStringLiteral("nbook")].asString();
    // grab() renders the viewport at once, which makes the model read the visible cells from the
    // same dataset that holds the user's choice. If reading a cell left the cursor on another
    // record, the caller would receive the wrong product.
    EXPECT_FALSE(f.Grd->viewport()->grab().isNull());
    EXPECT_EQ(ds[QStringLiteral("nbook")].asString(), escolhido);
}

// MostraPrecoLista swaps the value in column 7 and keeps its heading, so the column must be told
// by its number: the book sells at 10 and lists at 20.
TEST_P(PesqTitTest, PrecoDeListaNaOitavaColuna)
{
    produto(QStringLiteral("000001"), QStringLiteral("DOM CASMURRO"), QStringLiteral("N"), 3);
    pesquisa(QStringLiteral("DOM CASMURRO"));
    TfrmPesqTit f;
    f.MostraPrecoLista();
    const auto* m = f.Grd->model();
    EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), u8("Preço R$"));
    // EditRole gives the number itself, free of the formatting used for display.
    EXPECT_DOUBLE_EQ(m->data(m->index(0, 7), Qt::EditRole).toDouble(), 20.0);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("000001"));
    EXPECT_TRUE(f.Grd->isColumnHidden(8));
}

// The stock, supplier and card buttons all work on the selected row. Row 1 is selected once, and
// each button must answer for 000002 without moving the choice.
TEST_P(PesqTitTest, EstoqueFiliaisFornecedoresEFichaDaLinhaAtual)
{
    produto(QStringLiteral("000001"), QStringLiteral("CONTOS A"), QStringLiteral("N"), 3);
    produto(QStringLiteral("000002"), QStringLiteral("CONTOS B"), QStringLiteral("N"), 4);
    exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA) VALUES ('000002', '002', 9, 0)"));
    pesquisa(QStringLiteral("CONTOS"));
    // servicosTelas() is shared by the whole process. A destructor resets it even when an ASSERT
    // returns early, so the hooks set here cannot reach later tests.
    struct Restaura {
        ~Restaura() { nvx::core::servicosTelas() = {}; }
    } restaura;
    TfrmPesqTit f;
    f.Grd->selectRow(1);

    // Every branch's stock of the row's product.
    ui_.onModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmPosEst"));
        EXPECT_EQ(drv::text(static_cast<QWidget&>(d), QStringLiteral("LblLinha1")),
                  u8("Código: 000002  ISBN: 978000002   Autor: ASSIS"));
        // One row from produto for the current branch and one for branch '002' inserted above.
        EXPECT_EQ(drv::child<QTableView>(d, QStringLiteral("Grd")).model()->rowCount(), 2);
        return int(nvx::ui::mrOk);
    });
    drv::click(f, QStringLiteral("BtnEstoque"));

    // The online suppliers' stock, or that there is none to show.
    QString isbnPedido;
    // The hook receives the ISBN, not the product code; the screen adds the product line and the
    // label around the text it returns.
    nvx::core::servicosTelas().MostrarEstFFExt = [&isbnPedido](const QString& isbn) {
        isbnPedido = isbn;
        return QStringLiteral(" Catavento: 7 Inovação: Não consultado");
    };
    f.BtnEstFFExt->setVisible(true);
    drv::click(f, QStringLiteral("BtnEstFFExt"));
    EXPECT_EQ(isbnPedido, QStringLiteral("978000002"));
    EXPECT_EQ(ui_.lastText(), u8("Produto: 000002 978000002 CONTOS B\rEstoque nos fornecedores:  Catavento: 7 "
                                 "Inovação: Não consultado"));
    // An answer made only of blanks counts as no stock information and is shown as "Não
    // disponível".
    nvx::core::servicosTelas().MostrarEstFFExt = [](const QString&) { return QStringLiteral("  "); };
    drv::click(f, QStringLiteral("BtnEstFFExt"));
    EXPECT_EQ(ui_.lastText(), u8("Produto: 000002 978000002 CONTOS B\rEstoque nos fornecedores: Não disponível"));

    // The card reads the row's product from LvEst, with the branch's stock; without
    // the catalog web host's address it asks nothing and says so.
    drv::click(f, QStringLiteral("BtnFicha"));
    EXPECT_EQ(ui_.lastText(), u8("Não foi possível acessar a internet para obter imagem/sinopse."));
    auto& lv = nvx::core::DM->LvEst;
    ASSERT_TRUE(lv.active());
    // The product has two stock rows, yet one record is expected, with 4 and not the 9 of branch
    // '002': the card is limited to the current branch.
    EXPECT_EQ(lv.recordCount(), 1);
    EXPECT_EQ(lv[QStringLiteral("NBOOK")].asString(), QStringLiteral("000002"));
    EXPECT_EQ(lv[QStringLiteral("DISP")].asInteger(), 4);
    EXPECT_EQ(nvx::core::DM->PesqLv[QStringLiteral("nbook")].asString(), QStringLiteral("000002"));
}

NVX_INSTANTIATE_DB_TEST(PesqTitTest);

struct CasoNovidade {
    const char* ano;
    bool novidade;
};

class NovidadeTest : public ::testing::TestWithParam<CasoNovidade> {};

// A year counts as new from the reference date's year onwards: against 2026, "2026" and "2027"
// pass and "2025" does not. Text that is no number, such as "s/d", is not new. The date is passed
// in, so the result does not depend on the clock.
TEST_P(NovidadeTest, AnoCorrenteOuPosterior)
{
    EXPECT_EQ(TfrmPesqTit::Novidade(u8(GetParam().ano), QDate(2026, 12, 16)), GetParam().novidade);
}

INSTANTIATE_TEST_SUITE_P(Casos, NovidadeTest,
                         ::testing::Values(CasoNovidade{"2026", true}, CasoNovidade{"2027", true},
                                           CasoNovidade{"2025", false}, CasoNovidade{"s/d", false},
                                           CasoNovidade{"", false}));

} // namespace
