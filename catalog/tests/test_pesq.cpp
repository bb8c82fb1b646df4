/*
 * Drives the product search, its result list, the stock-by-branch dialog and the printed list
 * against a real test database, pressing buttons and reading labels as a user would. The dialogs
 * share their state through DM: a search opens LvEst with the products and qtlv with their count,
 * the list marks rows of LvEst, and an inclusion writes to AuxPed. contexto() carries the current
 * operation and party type, which decide prices and stock questions, so both have to be set before
 * an inclusion. Message boxes and modal dialogs are answered by a ScopedUi that each test prepares
 * before the click that triggers them.
 */
#include "catalog/listaprodutos.h"
#include "core/principal/contextooperacao.h"
#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcons.h"
#include "catalog/tfrmpesq.h"
#include "core/forms/gruporadio.h"
#include "catalog/tfrmposest.h"
#include "catalog/tfrmrcons.h"
#include "core/forms/telas.h"
#include "core/principal/comandosoperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "parties/registropartes.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"
#include "sales/registrovendas.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <gtest/gtest.h>

#include <ostream>

using namespace nvx;
using nvx::core::contexto;
using nvx::catalog::TFrmCons;
using nvx::catalog::TFrmPesq;
using nvx::catalog::TFrmPosEst;
using nvx::catalog::TFrmRCons;
using nvx::core::DM;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

// Common ground for both suites: five products, each there for one rule. 000001 is the ordinary
// one, 000002 is imported and out of stock, 000003 is inactive, 000004 has status X and no stock
// row, and 000005 has stock but no sale price. Many expected counts and row positions follow from
// this set, so a new product whose title starts with DOM would change several tests.
class PesqTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The context outlives a single test, so the three values that tests overwrite are saved
        // here and put back in TearDown. The positions matter: Op, vTipoCF, vES.
        antesOp_ = {contexto().Op, contexto().vTipoCF, contexto().vES};
        contexto().Op = QStringLiteral("Venda");
        contexto().vTipoCF = QStringLiteral("CL");
        // BLOQNDISP false makes a shortage of stock a question the user can accept; true makes it
        // a plain refusal. RegrasDaInclusao switches it case by case.
        exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, BLOQNDISP) VALUES ('001', ?)"), {false});
        exec(QStringLiteral("INSERT INTO US (NOME, VCLI, ORC, RESERVA) VALUES ('MARIA', ?, ?, ?)"),
             {true, true, true});
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('ED0001','F','EDITORA UM','EDUM')"));
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('ED0002','F','EDITORA DOIS','EDDOIS')"));
        // code, title, author, price, list, DI, active, status, publisher
        livro("000001", "DOM CASMURRO", "ASSIS", 50, 60, "D", true, "N", "ED0001");
        livro("000002", "DOM QUIXOTE", "CERVANTES", 80, 80, "I", true, "N", "ED0002");
        livro("000003", "DOMINIO PUBLICO", "ASSIS", 30, 30, "D", false, "N", "ED0001");
        livro("000004", "DOMESTICOS", "LIMA", 20, 25, "D", true, "X", "ED0001");
        livro("000005", "SEM PRECO", "LIMA", 0, 25, "D", true, "N", "ED0001");
        // The two ways of being out of stock are both present: 000002 has a row for branch 001
        // with DISP 0, while 000004 has no row at all and reaches the search through the left
        // join. The row for branch 002 is there for EstoquePorFilial and must not show up in the
        // figures of branch 001.
        estoque("000001", "001", 5, 1, "A1");
        estoque("000001", "002", 7, 0, "B2");
        estoque("000002", "001", 0, 0, "");
        estoque("000005", "001", 3, 0, "");
        // Opened after the inserts, so that the user and company rows are already there to be
        // read. AuxPed is created anew and starts the test with no items.
        DM->US.open();
        DM->Empr.open();
        DM->AuxPed.createDataSet();
        nvx::core::limpaTelas();
        nvx::parties::registraTelas();
    }

    // Restores the context by the positions used in SetUp, and does so before the base class takes
    // its own environment down. Tests may therefore change Op, vTipoCF and vES without cleaning up
    // after themselves.
    void TearDown() override
    {
        nvx::core::limpaTelas();
        contexto().Op = antesOp_.value(0);
        contexto().vTipoCF = antesOp_.value(1);
        contexto().vES = antesOp_.value(2);
        SistemaTest::TearDown();
    }

    // Adds one product; the publisher is stored as supplier too, and the discount is always 40,
    // which the supplier prices in the tests rely on. The ISBN is a fixed prefix plus the last
    // four characters of the code, so 000002 becomes 9788500000002, and two codes with the same
    // ending share an ISBN. In the bound values the author comes before the title, the reverse of
    // the parameter order.
    void livro(const QString& nbook, const QString& titulo, const QString& autor, double preco, double lista,
               const QString& di, bool ativo, const QString& st, const QString& editora)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, PUBLISHER, SUPPLIER, TPPROD, SELLPR, "
                            "LIST, PRCUSTO, DISC, STATCD, DI, MOEDA, ATIVO, BINDING, EDITION, ANO) "
                            "VALUES (?,?,?,?,?,?,'L',?,?,?,?,?,?,'R$',?,'P','2','1999')"),
             {nbook, QString(QStringLiteral("978850000") + nbook.right(4)), autor, titulo, editora, editora, preco, lista,
              10.0, 40.0, st, di, ativo});
    }

    // QTPED is fixed at 2, which is where "Ped:2" in the expected labels comes from. LOCEST
    // supplies the "Local:" part of those labels.
    void estoque(const QString& nbook, const QString& filial, int disp, int reserva, const QString& local)
    {
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, RESERVA, EXAME, EV, QTPED, CONSIG, DP, LOCEST) "
                            "VALUES (?,?,?,?,0,0,2,0,0,?)"),
             {nbook, filial, disp, reserva, local});
    }

    // LvEst opened on the given products, as the search leaves it.
    void abreLvEst(const QStringList& codigos)
    {
        DM->LvEst.close();
        // One named placeholder per code, :c0, :c1 and so on, so the codes are bound and not
        // pasted into the SQL. The same list of names serves both queries below. The caller passes
        // at least one code, as an empty list would leave "in ()".
        QStringList marcas;
        for (int i = 0; i < codigos.size(); ++i)
            marcas << QStringLiteral(":c%1").arg(i);
        // The branch condition sits in the join and not in the where clause: a product without
        // stock in 001 still gives a row, with empty stock fields. Rows come sorted by code
        // whatever the order of the argument, so {000001, 000005, 000004} puts 000004 on row 1 and
        // 000005 on row 2. Tests that address rows by index depend on this.
        DM->LvEst.setSql(QStringLiteral("select lv.*, e.locest, e.disp, e.reserva, e.consig, e.qtped, e.exame, e.ev, "
                                        "e.dp from livros lv left join estoque e on (e.nbook=lv.nbook and "
                                        "e.filial='001') where lv.nbook in (")
                         + marcas.join(QLatin1Char(',')) + QStringLiteral(") order by lv.nbook"));
        for (int i = 0; i < codigos.size(); ++i)
            DM->LvEst.setParam(QStringLiteral("c%1").arg(i), codigos.at(i));
        DM->LvEst.open();
        // The list takes its total from qtlv, so the count has to cover the same codes as LvEst. A
        // test that opened one without the other would see a stale total.
        DM->qtlv.close();
        DM->qtlv.setSql(QStringLiteral("select count(*) as qtde from livros where nbook in (")
                        + marcas.join(QLatin1Char(',')) + QLatin1Char(')'));
        for (int i = 0; i < codigos.size(); ++i)
            DM->qtlv.setParam(QStringLiteral("c%1").arg(i), codigos.at(i));
        DM->qtlv.open();
    }

    // Flattens the order into "code:list price:unit price" strings, for example 000001:50:47.5, so
    // that a single comparison checks which items went in, in what order and at what price. It
    // walks AuxPed to the end and leaves the cursor there; call first() before reading a field of
    // the dataset afterwards.
    QStringList itens()
    {
        QStringList out;
        for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
            out << DM->AuxPed[QStringLiteral("NBOOK")].asString() + QLatin1Char(':')
                       + QString::number(DM->AuxPed[QStringLiteral("PRLISTA")].asFloat()) + QLatin1Char(':')
                       + QString::number(DM->AuxPed[QStringLiteral("PRUNIT")].asFloat());
        return out;
    }

    // Op, vTipoCF and vES as they were before the test, in that order.
    QStringList antesOp_;
};

// A code that matches a single product skips the list and turns to the detail page. The figures
// come from the fixture: 5 available and 1 reserved in branch 001, 2 on order, shelf A1. In a sale
// the item takes the selling price of 50 for both its list and its unit price; the catalogue's
// list price of 60 does not appear.
TEST_P(PesqTest, CodigoDeUmProdutoMostraDetalheEIncluiNoPedido)
{
    ScopedUi ui;
    TFrmPesq f;
    int avisos = 0;
    f.aposIncluir = [&avisos] { ++avisos; };
    f.show();
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
    drv::click(f, QStringLiteral("BtnPesq"));
    ASSERT_EQ(f.Pgc->currentWidget(), f.PagVis);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblPreco")), QStringLiteral("R$ 50,00"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEncad")), QStringLiteral("Brochura"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEstoque")), QStringLiteral(" Disp:5 Res:1 Ped:2\nLocal: A1"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblNomeEditora")), QStringLiteral("EDITORA UM"));

    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(itens(), QStringList{QStringLiteral("000001:50:50")});
    // itens() has just run the cursor past the last record, so it must be brought back before the
    // fields are read.
    DM->AuxPed.first();
    EXPECT_EQ(DM->AuxPed[QStringLiteral("QTDE")].asInteger(), 1);
    EXPECT_EQ(DM->AuxPed[QStringLiteral("ST")].asString(), QStringLiteral("I"));
    EXPECT_EQ(DM->AuxPed[QStringLiteral("FILIAL")].asString(), QStringLiteral("001"));
    EXPECT_EQ(DM->AuxPed[QStringLiteral("SHORTN")].asString(), QStringLiteral("EDUM"));
    EXPECT_EQ(DM->AuxPed[QStringLiteral("ISBN")].asString(), QStringLiteral("9788500000001"));
    EXPECT_GT(DM->AuxPed[QStringLiteral("NINT")].asInteger(), 0);
    // Order mode: the order screen is told, and the search waits for the next code.
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(f.Pgc->currentWidget(), f.PagPesq);
    EXPECT_TRUE(drv::text(f, QStringLiteral("EdtCod")).isEmpty());
    EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
}

// Runs each combination of title mode, status and origin in a fresh dialog and checks the result
// twice: the count in qtlv and the rows in LvEst. The two come from separate queries and would
// disagree if a criterion reached only one of them. The outcome also depends on the count: several
// products close the dialog, a single one is shown in it.
TEST_P(PesqTest, CriteriosContamEFechamComVariosProdutos)
{
    struct Caso {
        const char* titulo;
        const char* modo;
        const char* status;
        const char* origem;
        int qtde;
    };
    // Four titles start with DOM. Dropping the inactive 000003 leaves 3, hiding 000004 as well
    // leaves 2, and asking for stock leaves 000001 alone, since 000002 has DISP 0. The exact
    // phrase QUIXOTE is found in the middle of a title. In the keyword case both words have to
    // match: one word being enough would also bring DOM CASMURRO.
    const Caso casos[] = {
        {"DOM", "Início do título", "To&dos (+inativos)", "Am&bos", 5 - 1},      // SEM PRECO excluded by title
        {"DOM", "Início do título", "Ati&vos", "Am&bos", 3},
        {"DOM", "Início do título", "C&omercializáveis", "Am&bos", 2},           // "X" without stock hidden
        {"DOM", "Início do título", "Com Es&toque", "Am&bos", 1},                // only 000001 has stock here
        {"DOM", "Início do título", "Ati&vos", "&Importado", 1},
        {"QUIXOTE", "Frase exata", "Ati&vos", "Am&bos", 1},
        {"DOM QUIXOTE", "Palavra(s) chave(s)", "Ati&vos", "Am&bos", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.titulo) + " / " + c.status + " / " + c.origem);
        ScopedUi ui;
        TFrmPesq f;
        f.show();
        // The texts hold accents in UTF-8, so they go through u8() to match the captions of the
        // choices.
        drv::setText(f, QStringLiteral("EdtChaves"), u8(c.titulo));
        drv::setText(f, QStringLiteral("EdtPesqTit"), u8(c.modo));
        drv::setText(f, QStringLiteral("RGStatus"), u8(c.status));
        drv::setText(f, QStringLiteral("EdtDI"), u8(c.origem));
        drv::click(f, QStringLiteral("BtnPesq"));
        EXPECT_EQ(DM->qtlv[QStringLiteral("qtde")].asInteger(), c.qtde);
        ASSERT_TRUE(DM->LvEst.active());
        EXPECT_EQ(DM->LvEst.recordCount(), c.qtde);
        if (c.qtde > 1)
            EXPECT_EQ(f.modalResult(), nvx::ui::mrOk); // closes, LvEst left open for the list
        else
            EXPECT_EQ(f.Pgc->currentWidget(), f.PagVis);
        // Both outcomes leave LvEst open, so it is closed here and the next case has to open it by
        // its own search.
        DM->LvEst.close();
    }
}

// Neither an empty form nor a search without results closes the dialog: the same instance goes
// through both messages and then finds a product. That last search also shows the imported mark,
// as 000002 is the product with DI "I".
TEST_P(PesqTest, CriteriosVaziosOuSemResultado)
{
    ScopedUi ui;
    TFrmPesq f;
    f.show();
    drv::click(f, QStringLiteral("BtnPesq"));
    EXPECT_EQ(ui.lastText(), u8("É necessário preencher pelo menos 1 campo de pesquisa."));
    drv::setText(f, QStringLiteral("EdtAutor"), QStringLiteral("NINGUEM"));
    drv::click(f, QStringLiteral("BtnPesq"));
    EXPECT_EQ(ui.lastText(), u8("Não existem Produtos com estes critérios"));
    EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
    // The author also matches by its start.
    drv::setText(f, QStringLiteral("EdtAutor"), QStringLiteral("CERV"));
    drv::click(f, QStringLiteral("BtnPesq"));
    EXPECT_EQ(f.Pgc->currentWidget(), f.PagVis);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblAuthor")), QStringLiteral("CERVANTES"));
    EXPECT_TRUE(f.LblImportado->isVisibleTo(&f));
}

// Three searches and returns in one dialog, to check that going back from the detail page leaves
// the criteria page usable. The ISBN is typed in the same field as the product code, and the
// detail then shows both.
TEST_P(PesqTest, IsbnPorEnterEditoraPeloCodigoELimpar)
{
    ScopedUi ui;
    TFrmPesq f;
    f.show();
    // Enter in the code field searches the ISBN typed there.
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("9788500000002"));
    drv::pressKey(*f.EdtCod, Qt::Key_Return);
    ASSERT_EQ(f.Pgc->currentWidget(), f.PagVis);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblTitulo")), QStringLiteral("DOM QUIXOTE\n"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblCodigos")), u8("Código: 000002   ISBN: 9788500000002"));

    // A publisher code names its publisher once it has six characters.
    drv::click(f, QStringLiteral("BtnPesqVis"));
    EXPECT_EQ(f.Pgc->currentWidget(), f.PagPesq);
    // Five characters are not yet a full code, so the label keeps its text for all publishers. The
    // sixth character completes ED0002 and the name appears without any further action.
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED000"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("Todas as editoras/fornecedores"));
    drv::setText(f, QStringLiteral("EdtEdit"), QStringLiteral("ED0002"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("EDITORA DOIS"));
    drv::click(f, QStringLiteral("BtnPesq"));
    ASSERT_EQ(f.Pgc->currentWidget(), f.PagVis);
    // ED0002 publishes 000002 alone. It is found under the default status choice even with no
    // stock, because its status is N and not X.
    EXPECT_EQ(DM->LvEst[QStringLiteral("NBOOK")].asString(), QStringLiteral("000002"));

    drv::click(f, QStringLiteral("BtnPesqVis"));
    drv::setText(f, QStringLiteral("EdtAutor"), QStringLiteral("ASSIS"));
    drv::setText(f, QStringLiteral("RGStatus"), QStringLiteral("Ati&vos"));
    drv::click(f, QStringLiteral("BtnLimpar"));
    for (const char* campo : {"EdtCod", "EdtAutor", "EdtChaves", "EdtEdit"})
        EXPECT_TRUE(drv::text(f, QString::fromLatin1(campo)).isEmpty()) << campo;
    EXPECT_EQ(drv::text(f, QStringLiteral("LblEditora")), QStringLiteral("Todas as editoras/fornecedores"));
    EXPECT_EQ(drv::text(f, QStringLiteral("RGStatus")), QStringLiteral("Ati&vos")); // the choices stay
}

// Enter in any criteria field searches; "&Pesquisar" is the one default button, so
// the pickers beside the fields never open on Enter.
TEST_P(PesqTest, EnterEmCadaCampoDeCriteriosPesquisa)
{
    ScopedUi ui; // a picker opened on Enter would be an unanswered modal: a failure
    for (const char* campo : {"EdtAutor", "EdtChaves", "EdtEdit"}) {
        SCOPED_TRACE(campo);
        TFrmPesq f;
        f.show();
        // The title is filled in every round, so each Enter has a criterion that finds 000001
        // alone, also when the field with the focus is empty. In the round for EdtChaves the same
        // field is both filled and used.
        drv::setText(f, QStringLiteral("EdtChaves"), QStringLiteral("DOM CASM"));
        auto& edit = drv::child<QLineEdit>(f, QString::fromLatin1(campo));
        edit.setFocus();
        drv::pressKey(edit, Qt::Key_Return);
        ASSERT_EQ(f.Pgc->currentWidget(), f.PagVis);
        EXPECT_EQ(DM->LvEst[QStringLiteral("NBOOK")].asString(), QStringLiteral("000001"));
        // Collects all default buttons rather than asking BtnPesq alone, so a second default
        // button added to the form makes the comparison fail.
        std::vector<QString> padroes;
        for (QPushButton* b : f.findChildren<QPushButton*>())
            if (b->isDefault())
                padroes.push_back(b->objectName());
        EXPECT_EQ(padroes, std::vector<QString>{QStringLiteral("BtnPesq")});
    }
    // The choices are radio buttons whose accelerators work, not texts with "&".
    TFrmPesq f;
    f.show();
    drv::setText(f, QStringLiteral("EdtDI"), QStringLiteral("&Importado"));
    // Setting the choice by its caption, accelerator mark included, must move the index of the
    // group. The status group was not touched, so the text read below is the choice a new dialog
    // starts with.
    EXPECT_EQ(f.EdtDI->currentIndex(), 2);
    EXPECT_EQ(drv::text(f, QStringLiteral("RGStatus")), u8("C&omercializáveis"));
}

// The chosen speciality lives in the AxLkp row, where the dialog keeps the code while the label
// shows the name. The test follows that row through one search, through the closing of the dialog
// and into a second dialog, and then fills it by way of the picker.
TEST_P(PesqTest, EspecialidadeEscolhidaNaLinhaDeRascunho)
{
    exec(QStringLiteral("INSERT INTO ESPEC (CODIGO, NOME) VALUES ('ROM', 'ROMANCE'), ('POE', 'POESIA')"));
    // Only the second speciality field of 000002 is filled, so finding the product shows that the
    // search looks beyond the first one.
    exec(QStringLiteral("UPDATE LIVROS SET SUBJ2='ROM' WHERE NBOOK='000002'"));
    ScopedUi ui;
    {
        // The inner block destroys the first dialog before the table is counted and the second
        // dialog is created.
        TFrmPesq f;
        f.show();
        drv::setText(f, QStringLiteral("EdtEspec"), QStringLiteral("ROM - ROMANCE"));
        EXPECT_EQ(drv::text(f, QStringLiteral("LblEspec")), QStringLiteral("ROMANCE"));
        EXPECT_EQ(DM->AxLkp[QStringLiteral("ESPEC")].asString(), QStringLiteral("ROM"));
        drv::click(f, QStringLiteral("BtnPesq"));
        EXPECT_EQ(f.Pgc->currentWidget(), f.PagVis);
        EXPECT_EQ(DM->LvEst[QStringLiteral("NBOOK")].asString(), QStringLiteral("000002"));
        // The first speciality is blank: the name follows its separator, as the line is built.
        EXPECT_EQ(drv::text(f, QStringLiteral("LblNomeEspec")), QStringLiteral(" / ROMANCE"));
        drv::click(f, QStringLiteral("BtnSairVis"));
    }
    // Nothing of the scratch row was written, and the next search starts without it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AXLKP")), 0);
    TFrmPesq g;
    g.show();
    EXPECT_TRUE(DM->AxLkp[QStringLiteral("ESPEC")].asString().isEmpty());
    drv::click(g, QStringLiteral("BtnPesq"));
    EXPECT_EQ(ui.lastText(), u8("É necessário preencher pelo menos 1 campo de pesquisa."));

    // "&D": the code registry of the specialities, by name, as a picker.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cadastro de Especialidades"));
        auto& grade = drv::child<QTableView>(d, QStringLiteral("GrdManutencao"));
        // The picker sorts by name, so row 1 is ROMANCE although it was inserted first. The
        // handler has to be registered before the click on BtnEspec, which does not return until
        // the picker is closed.
        grade.setCurrentIndex(grade.model()->index(1, 0)); // POESIA, ROMANCE
        drv::click(d, QStringLiteral("BtnSelecionar"));
        return -1;
    });
    drv::click(g, QStringLiteral("BtnEspec"));
    EXPECT_EQ(drv::text(g, QStringLiteral("LblEspec")), QStringLiteral("ROMANCE"));
    EXPECT_EQ(drv::text(g, QStringLiteral("EdtEspec")), QStringLiteral("ROM - ROMANCE"));
    EXPECT_EQ(DM->AxLkp[QStringLiteral("ESPEC")].asString(), QStringLiteral("ROM"));
    drv::click(g, QStringLiteral("BtnPesq"));
    EXPECT_EQ(DM->LvEst[QStringLiteral("NBOOK")].asString(), QStringLiteral("000002"));
}

// Calls the inclusion directly, without showing a dialog, and checks three things per case: the
// result code, the item written and the last message. A product with price 0 is turned down
// although 000005 has 3 in stock. With BLOQNDISP off a shortage asks and follows the answer; with
// it on, the same shortage gives a message without the question. A supplier order starts from the
// list price: 60 less 40% gives 36.
TEST_P(PesqTest, RegrasDaInclusao)
{
    struct Caso {
        const char* nome;
        const char* nbook;
        const char* tipoCF;
        const char* op;
        bool bloqueia;
        // The scripted answers, in the order the questions come. An empty list states that no
        // question is expected.
        std::vector<nvx::ui::Button> respostas;
        TFrmPesq::Inclusao esperado;
        const char* item; // "" when nothing added
        const char* mensagem;
    };
    const Caso casos[] = {
        {"sem preço de venda", "000005", "CL", "Venda", false, {}, TFrmPesq::Inclusao::SemPreco, "",
         "Não é possível incluir produtos sem preço de venda."},
        {"sem estoque, recusa", "000002", "CL", "Venda", false, {nvx::ui::No}, TFrmPesq::Inclusao::Recusado, "",
         "Este produto não está disponível em estoque. Incluir?"},
        {"sem estoque, aceita", "000002", "CL", "Venda", false, {nvx::ui::Yes}, TFrmPesq::Inclusao::Incluido,
         "000002:80:80", "Este produto não está disponível em estoque. Incluir?"},
        {"sem estoque, bloqueado", "000002", "CL", "Venda", true, {}, TFrmPesq::Inclusao::Recusado, "",
         "Este produto não está disponível em estoque."},
        {"orçamento não olha estoque", "000002", "CL", u8("Orçamento").toUtf8().constData(), true, {},
         TFrmPesq::Inclusao::Incluido, "000002:80:80", ""},
        {"fornecedor: lista menos desconto", "000001", "FF", "Pedido", false, {}, TFrmPesq::Inclusao::Incluido,
         "000001:60:36", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("UPDATE EMPRESA SET BLOQNDISP=?"), {c.bloqueia});
        // The company row is already loaded, so it is closed and opened again to pick up the new
        // BLOQNDISP. AuxPed is created anew as well, otherwise the item accepted in one case would
        // appear in the next.
        DM->Empr.close();
        DM->Empr.open();
        DM->AuxPed.createDataSet();
        nvx::core::contexto().vTipoCF = QString::fromLatin1(c.tipoCF);
        nvx::core::contexto().Op = QString::fromUtf8(c.op);
        abreLvEst({QString::fromLatin1(c.nbook)});
        // A new ScopedUi per case starts with no messages, so an empty lastText() means that this
        // case said nothing.
        ScopedUi ui;
        for (auto r : c.respostas)
            ui.answer(r);
        EXPECT_EQ(TFrmPesq::IncluiProduto(DM->LvEst, QString(), false, false), c.esperado);
        EXPECT_EQ(itens().join(QLatin1Char(',')), QString::fromLatin1(c.item));
        EXPECT_EQ(ui.lastText(), u8(c.mensagem));
    }
}

// Checks which discount wins when several could apply. The starting price is the selling price of
// 50. Each case removes the special discounts of the previous one, adds its own, reopens the
// customer queries and includes 000001 again.
TEST_P(PesqTest, DescontoDoClienteNoModoPedido)
{
    nvx::sales::registraTelas(); // the customer's discount is the order side's rule
    // 000001: list 50, product discount 0, publisher ED0001 with its own discount 5.
    exec(QStringLiteral("UPDATE CLIFORN SET DESCCLI=5 WHERE CODIGO='ED0001'"));
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, DESCN) VALUES ('C00001','C','CLIENTE',10)"));
    exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, DESCN) VALUES ('000001','C','CONSUMIDOR',10)"));
    struct Caso {
        const char* nome;
        const char* cliente;
        const char* cflv;   // customer's discount on the product, "" none
        const char* cfdesc; // customer's discount on the publisher, "" none
        const char* item;
    };
    // The publisher's 5% gives 47.5; the customer's own DESCN of 10 would have given 45 and does
    // not show. A customer discount on the publisher replaces it: 20% gives 40. A discount on the
    // product goes before both, even when it is 0, so the price stays 50. Customer 000001 gets
    // none in spite of a DESCN of 10, and neither does an inclusion without a customer.
    const Caso casos[] = {
        {"desconto da editora", "C00001", "", "", "000001:50:47.5"},
        {"por editora do cliente", "C00001", "", "20", "000001:50:40"},
        {"por produto, mesmo 0", "C00001", "0", "20", "000001:50:50"},
        {"consumidor sem desconto", "000001", "", "", "000001:50:50"},
        {"modo direto sem desconto", "", "", "", "000001:50:50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM CFLV"));
        exec(QStringLiteral("DELETE FROM CFDESC"));
        // An empty string means no record, while "0" inserts a record with discount 0. The two
        // give different prices, so the test is on the text and not on the number.
        if (*c.cflv)
            exec(QStringLiteral("INSERT INTO CFLV (CLIFORN, NBOOK, DESCCF) VALUES (?, '000001', ?)"),
                 {QString::fromLatin1(c.cliente), QString::fromLatin1(c.cflv).toDouble()});
        if (*c.cfdesc)
            exec(QStringLiteral("INSERT INTO CFDESC (CLIFORN, FORNEC, DESCCF) VALUES (?, 'ED0001', ?)"),
                 {QString::fromLatin1(c.cliente), QString::fromLatin1(c.cfdesc).toDouble()});
        // All three queries are closed before their parameters change and are reopened after the
        // inserts, so they read the rows of this case. With an empty customer code they find none.
        for (nvx::db::Query* q : {&DM->CF, &DM->CFLV, &DM->CFDesc})
            q->close();
        DM->CF.setParam(QStringLiteral("codigo"), QString::fromLatin1(c.cliente));
        DM->CF.setParam(QStringLiteral("tipo"), QStringLiteral("C"));
        DM->CF.open();
        DM->CFLV.setParam(QStringLiteral("cliforn"), QString::fromLatin1(c.cliente));
        DM->CFLV.open();
        DM->CFDesc.setParam(QStringLiteral("cliforn"), QString::fromLatin1(c.cliente));
        DM->CFDesc.open();
        DM->AuxPed.createDataSet();
        abreLvEst({QStringLiteral("000001")});
        ScopedUi ui;
        EXPECT_EQ(TFrmPesq::IncluiProduto(DM->LvEst, QString::fromLatin1(c.cliente), false, false),
                  TFrmPesq::Inclusao::Incluido);
        EXPECT_EQ(itens().join(QLatin1Char(',')), QString::fromLatin1(c.item));
    }
}

// Pins the limit at its edge: 200 products open without a question, 201 ask first. The codes run
// from 900000 to 900199, clear of the fixture, and the word LOTE appears in no other title.
// Answering No keeps the dialog open and leaves the result set closed.
TEST_P(PesqTest, MaisDe200PerguntaAntes)
{
    for (int i = 0; i < 200; ++i)
        livro(QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("LOTE %1").arg(i),
              QStringLiteral("LOTE"), 10, 10, "D", true, "N", "ED0001");
    ScopedUi ui;
    TFrmPesq f;
    f.show();
    drv::setText(f, QStringLiteral("EdtChaves"), QStringLiteral("LOTE"));
    drv::click(f, QStringLiteral("BtnPesq"));
    EXPECT_TRUE(ui.texts().isEmpty()); // exactly 200: no question
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk);
    // A search that ends in mrOk leaves LvEst open. It is closed by hand here, so that the check
    // after the refused search speaks of that search and not of this one.
    DM->LvEst.close();

    // The code starts with a letter to stay apart from the numbered batch; it is the product that
    // takes the count to 201.
    livro(QStringLiteral("A00000"), QStringLiteral("LOTE X"), QStringLiteral("LOTE"), 10, 10, "D", true, "N",
          "ED0001");
    TFrmPesq g;
    g.show();
    drv::setText(g, QStringLiteral("EdtChaves"), QStringLiteral("LOTE"));
    ui.answer(nvx::ui::No);
    drv::click(g, QStringLiteral("BtnPesq"));
    EXPECT_EQ(ui.lastText(), u8("Foram encontrados 201 ítens com estes critérios. Continuar?"));
    EXPECT_FALSE(DM->LvEst.active());
    EXPECT_EQ(g.modalResult(), nvx::ui::mrNone);
}

// In direct mode the operation is still "Pesq" when the first product is included, so the dialog
// opens TFrmPedOrc to have one chosen and then reads Op again. Small functions registered under
// that name stand in for the screen.
TEST_P(PesqTest, ModoDiretoEscolheOperacaoNaPrimeiraInclusao)
{
    nvx::core::contexto().Op = QStringLiteral("Pesq");
    ScopedUi ui;
    {
        // Cancelled dialog: nothing added, still "Pesq".
        nvx::core::registraTela(QStringLiteral("TFrmPedOrc"), [](const nvx::core::PresetTela&) {});
        // The registered function changes nothing, which is how a cancelled choice looks to the
        // search: Op is still "Pesq", so no item is written and the dialog stays open.
        TFrmPesq f;
        f.PesqDir = true;
        f.show();
        drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
        drv::click(f, QStringLiteral("BtnPesq"));
        drv::click(f, QStringLiteral("BtnIncluir"));
        EXPECT_TRUE(itens().isEmpty());
        EXPECT_EQ(nvx::core::contexto().Op, QStringLiteral("Pesq"));
        EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
    }
    // Registering the same name again replaces the first function. This one sets Op and vES as a
    // chosen sale would, and the inclusion then goes on with the sale prices.
    nvx::core::registraTela(QStringLiteral("TFrmPedOrc"), [](const nvx::core::PresetTela&) {
        nvx::core::contexto().Op = QStringLiteral("Venda");
        nvx::core::contexto().vES = QStringLiteral("S");
    });
    TFrmPesq f;
    f.PesqDir = true;
    f.show();
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
    drv::click(f, QStringLiteral("BtnPesq"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(itens(), QStringList{QStringLiteral("000001:50:50")});
    EXPECT_EQ(nvx::core::contexto().Op, QStringLiteral("Venda"));
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk); // direct mode closes after the inclusion
}

// Leaving is the counterpart of a search that ends in mrOk: there LvEst stays open for the list,
// here the dialog closes it and returns mrCancel, so the caller finds no result set.
TEST_P(PesqTest, SairFechaLvEst)
{
    ScopedUi ui;
    TFrmPesq f;
    f.show();
    drv::setText(f, QStringLiteral("EdtCod"), QStringLiteral("000001"));
    drv::click(f, QStringLiteral("BtnPesq"));
    drv::click(f, QStringLiteral("BtnSairVis"));
    EXPECT_FALSE(DM->LvEst.active());
    EXPECT_EQ(f.modalResult(), nvx::ui::mrCancel);
}

// LvEst carries the stock of branch 001 alone, yet the grid has two rows: the dialog takes just
// the product from the current record and reads the stock of all its branches by itself. Row 1 is
// branch 002 with its 7 available.
TEST_P(PesqTest, EstoquePorFilial)
{
    abreLvEst({QStringLiteral("000001")});
    ScopedUi ui;
    TFrmPosEst f;
    f.Mostra(DM->LvEst);
    EXPECT_EQ(f.LblLinha1->text(), u8("Código: 000001  ISBN: 9788500000001   Autor: ASSIS"));
    EXPECT_EQ(f.LblLinha2->text(), QStringLiteral("DOM CASMURRO"));
    EXPECT_EQ(f.LblLinha3->text(), u8("Edição: 2  Ano: 1999  Preço: R$ 50,00"));
    ASSERT_EQ(f.Grd->model()->rowCount(), 2);
    EXPECT_EQ(f.Grd->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Ev/Congr"));
    EXPECT_EQ(f.Grd->model()->index(1, 0).data().toString(), QStringLiteral("002"));
    EXPECT_EQ(f.Grd->model()->index(1, 2).data().toInt(), 7);
}

// Same data and helpers under another suite name. The tests written for PesqTest are not repeated
// for this class.
class ConsTest : public PesqTest {};

// The mark is a toggle and the counter has to follow it both ways. The button for all works on the
// same marks: it takes the count from 1 to 3, not to 4, so the row already marked is not counted
// twice, and then changes its caption and clears them all.
TEST_P(ConsTest, MarcarDesmarcarEContar)
{
    abreLvEst({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000004")});
    ScopedUi ui;
    TFrmCons f;
    f.show();
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtde")), QStringLiteral("3"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(ui.lastText(), u8("Não existem produtos marcados para inclusão\rDê um clique duplo ou ENTER sobre "
                                "os produtos desejados"));
    // Three times Enter on row 1 marks, unmarks and marks again, which ends in one mark. It also
    // shows that Enter does not move to the next row, since the mark in column 3 is found on row 1
    // and row 0 has none.
    f.Grd->setCurrentIndex(f.Grd->model()->index(1, 0));
    drv::pressKey(*f.Grd, Qt::Key_Return);
    drv::pressKey(*f.Grd, Qt::Key_Return);
    drv::pressKey(*f.Grd, Qt::Key_Return);
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtMarcados")), QStringLiteral("1"));
    EXPECT_EQ(f.Grd->model()->index(1, 3).data().toString(), QStringLiteral("✔"));
    EXPECT_TRUE(f.Grd->model()->index(0, 3).data().toString().isEmpty());
    drv::click(f, QStringLiteral("BtnMTodos"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtMarcados")), QStringLiteral("3"));
    EXPECT_EQ(drv::text(f, QStringLiteral("BtnMTodos")), QStringLiteral("Des&marca"));
    drv::click(f, QStringLiteral("BtnMTodos"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtMarcados")), QStringLiteral("0"));
    EXPECT_TRUE(f.Grd->model()->index(1, 3).data().toString().isEmpty());
}

// A search that finds one product shows it in the dialog in front of the list: the
// count beside the list is already the new search's, not the old list's.
TEST_P(ConsTest, ContagemDaNovaBuscaComOResultadoUnico)
{
    abreLvEst({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000004")});
    ScopedUi ui;
    TFrmCons f;
    f.show();
    ASSERT_EQ(drv::text(f, QStringLiteral("LblQtde")), QStringLiteral("3"));
    // The checks inside the handler run while the search dialog is still open over the list. That
    // is the moment of interest: the grid and the label must both have moved from 3 to 1 before
    // the dialog closes. The handler holds f by reference, which is valid because the click below
    // returns before f goes away.
    ui.onModal([&f](QDialog& d) {
        drv::setText(d, QStringLiteral("EdtCod"), QStringLiteral("000002"));
        drv::click(d, QStringLiteral("BtnPesq"));
        EXPECT_EQ(f.Grd->model()->rowCount(), 1);
        EXPECT_EQ(drv::text(f, QStringLiteral("LblQtde")), QStringLiteral("1"));
        return -1;
    });
    drv::click(f, QStringLiteral("BtnPesq"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtde")), QStringLiteral("1"));
}

// Covers the grid twice: first the text and colour the model gives for each cell, then the
// position of each piece when the cell is painted. The products are altered first, so that weight,
// pages, current year and a malformed year all appear.
TEST_P(ConsTest, LinhasDaGradeENovidades)
{
    // Taken from the clock, because the novelty colour compares the product's year with the
    // current one; a fixed year would make the test fail later on.
    const QString ano = QString::number(QDate::currentDate().year());
    exec(QStringLiteral("UPDATE LIVROS SET ANO=?, PESO=350, QTPAG=120 WHERE NBOOK='000001'"), {ano});
    // A year that is not a number must neither count as current nor upset the row.
    exec(QStringLiteral("UPDATE LIVROS SET ANO='19A9' WHERE NBOOK='000002'"));
    abreLvEst({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")});
    ScopedUi ui;
    TFrmCons f;
    f.show();
    QAbstractItemModel& m = *f.Grd->model();
    EXPECT_EQ(m.index(0, 0).data().toString(), QStringLiteral("ASSIS\n000001\n9788500000001\n350 g"));
    EXPECT_EQ(m.index(0, 1).data().toString(),
              QStringLiteral("DOM CASMURRO\n2 ed ") + ano + QStringLiteral("\nEDITORA UM\nLocal: A1 Disp:5 Res:1 Ped:2"));
    EXPECT_EQ(m.index(0, 2).data().toString(), QStringLiteral("R$ 50,00\n\nBrochura\n120 p"));
    EXPECT_TRUE(m.index(1, 1).data().toString().contains(QStringLiteral("Importado")));
    EXPECT_TRUE(m.index(2, 1).data().toString().endsWith(QStringLiteral("   INATIVO!")));
    // A product of the current year is a novelty; a year with letters is not.
    EXPECT_EQ(m.index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(m.index(1, 1).data(Qt::ForegroundRole).isValid());

    // Where the grid paints them: "Importado" and the status in red at their columns,
    // the price ending 77 pixels into its cell, rows four lines tall.
    auto* lista = dynamic_cast<nvx::catalog::ListaProdutos*>(f.Grd->model());
    ASSERT_NE(lista, nullptr);
    // Describes the first piece with this text as "left,top" plus " vermelho" and " direita" where
    // they apply, so one string compares position, colour and alignment. A text that is not drawn
    // gives "ausente", which reads better in a failure than a missing value.
    auto peca = [lista](int linha, int coluna, const QString& texto) {
        for (const auto& p : lista->pecas(linha, coluna))
            if (p.texto == texto)
                return QStringLiteral("%1,%2%3%4").arg(p.esquerda).arg(p.topo).arg(p.vermelho ? " vermelho" : "",
                                                                                 p.direita ? " direita" : "");
        return QStringLiteral("ausente");
    };
    // Lines are 15 pixels apart: a top of 15 is the second line and 45 the fourth, where the
    // status, the weight and the page count stand. The price is the right-aligned piece, so its 77
    // is where the text ends and not where it starts.
    EXPECT_EQ(peca(1, 1, QStringLiteral("Importado")), QStringLiteral("485,15 vermelho"));
    EXPECT_EQ(peca(2, 1, QStringLiteral("INATIVO!")), QStringLiteral("320,45 vermelho"));
    EXPECT_EQ(peca(0, 2, QStringLiteral("R$ 50,00")), QStringLiteral("77,2 direita"));
    EXPECT_EQ(peca(0, 0, QStringLiteral("350 g")), QStringLiteral("15,45"));
    EXPECT_EQ(peca(0, 2, QStringLiteral("120 p")), QStringLiteral("25,45"));
    // Rows tall enough for the fourth line in the font drawn; captions and codes whole.
    EXPECT_GE(f.Grd->rowHeight(0), 60);
    // Compares with the header's own font, so a caption is not cut whatever font the machine
    // provides.
    for (int c = 0; c < 4; ++c) {
        const QString titulo = m.headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(f.Grd->columnWidth(c), f.Grd->horizontalHeader()->fontMetrics().horizontalAdvance(titulo)) << c;
    }
    // The widths and heights are measured with the font itself instead of being fixed numbers.
    // Column 0 needs its 3 pixels of margin plus a full ISBN, and the row needs the 45 pixels
    // above the fourth line plus that line's height.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    const QFontMetrics fm(arial);
    EXPECT_GE(f.Grd->columnWidth(0), 3 + fm.horizontalAdvance(QStringLiteral("9788500000001")));
    EXPECT_GE(f.Grd->rowHeight(0), 45 + fm.height());
    // Grabbing the viewport makes the grid really paint, which runs the drawing code that the
    // model checks above do not reach.
    EXPECT_FALSE(f.Grd->viewport()->grab().isNull());
}

TEST_P(ConsTest, IncluiMarcadosPulandoRecusados)
{
    // Supplier order: the second product has a negative discount, so its unit price
    // passes its list price and it is refused by name; the others are added.
    exec(QStringLiteral("UPDATE LIVROS SET DISC=-10 WHERE NBOOK='000002'"));
    nvx::core::contexto().vTipoCF = QStringLiteral("FF");
    nvx::core::contexto().Op = QStringLiteral("Pedido");
    abreLvEst({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000004")});
    ScopedUi ui;
    TFrmCons f;
    f.show();
    drv::click(f, QStringLiteral("BtnMTodos"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    // With 40% off, 60 becomes 36 and 25 becomes 15. For 000002 the -10 turns 80 into 88, above
    // its list price of 80. No answer is scripted for 000004, which has no stock: a supplier order
    // does not ask. One refusal does not keep the list from closing with mrOk.
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001:60:36"), QStringLiteral("000004:25:15")}));
    EXPECT_EQ(ui.lastText(), u8("000002 DOM QUIXOTE 2 Ed 1999\rO Preço Unitário não pode ser maior que "
                                "o Preço de Lista"));
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk);
}

// The query sorts by code, so 000005 is the last row although it is named second here. Both other
// products are in the order by the time its missing price is reported; they stay there, and the
// list remains open instead of closing with mrOk.
TEST_P(ConsTest, SemPrecoParaAVarreduraEMantemALista)
{
    abreLvEst({QStringLiteral("000001"), QStringLiteral("000005"), QStringLiteral("000004")});
    ScopedUi ui;
    TFrmCons f;
    f.show();
    drv::click(f, QStringLiteral("BtnMTodos"));
    ui.answer(nvx::ui::Yes); // 000004 has no stock in the branch
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001:50:50"), QStringLiteral("000004:20:20")}));
    EXPECT_EQ(ui.lastText(), u8("Não é possível incluir produtos sem preço de venda."));
    EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
    ui.clearMessages();
}

// A mark that comes from the table shows its tick but is not in the counter, which follows the
// marks made in this dialog. Including and printing look at the counter and refuse while it is 0.
// Once one row is marked by hand, the scan takes every ticked row, so 000004 goes into the order
// too.
TEST_P(ConsTest, MarcasQueChegamGravadasEntramNaVarreduraSemContar)
{
    exec(QStringLiteral("UPDATE LIVROS SET MARCA=? WHERE NBOOK='000004'"), {true});
    abreLvEst({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000004")});
    ScopedUi ui;
    TFrmCons f;
    f.show();
    EXPECT_EQ(f.Grd->model()->index(2, 3).data().toString(), QStringLiteral("✔"));
    EXPECT_EQ(drv::text(f, QStringLiteral("LblQtMarcados")), QStringLiteral("0"));
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_TRUE(ui.lastText().startsWith(u8("Não existem produtos marcados para inclusão")));
    drv::click(f, QStringLiteral("BtnImprimir"));
    EXPECT_TRUE(ui.lastText().startsWith(u8("Não existem produtos marcados para impressão")));

    f.Grd->setCurrentIndex(f.Grd->model()->index(0, 0));
    drv::pressKey(*f.Grd, Qt::Key_Return);
    ui.answer(nvx::ui::Yes); // 000004 has no stock in the branch
    drv::click(f, QStringLiteral("BtnIncluir"));
    EXPECT_EQ(itens(), (QStringList{QStringLiteral("000001:50:50"), QStringLiteral("000004:20:20")}));
    EXPECT_EQ(f.modalResult(), nvx::ui::mrOk);
    // The scan must leave the result set unfiltered, or the rows without a mark would stay hidden.
    EXPECT_FALSE(DM->LvEst.filtered());
    // Marking stays in the result set: the catalog is untouched.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LIVROS WHERE MARCA=?"), {true}), 1);
}

// Covers the ways printing can end before looking at the page itself. A cancelled printer choice
// is silent, an unknown printer gives a message, and after either one the list must still show its
// three rows.
TEST_P(ConsTest, ImprimeOsMarcadosNaImpressoraEscolhida)
{
    abreLvEst({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000004")});
    ScopedUi ui;
    TFrmCons f;
    f.show();
    f.Grd->setCurrentIndex(f.Grd->model()->index(1, 0));
    drv::pressKey(*f.Grd, Qt::Key_Return);

    ui.answerPrinter(QString()); // the printer dialog cancelled: nothing printed
    drv::click(f, QStringLiteral("BtnImprimir"));
    EXPECT_TRUE(ui.texts().isEmpty());
    ui.answerPrinter(QStringLiteral("Impressora inexistente"), 2);
    drv::click(f, QStringLiteral("BtnImprimir"));
    EXPECT_EQ(ui.lastText(), u8("Não foi possível imprimir em Impressora inexistente."));
    EXPECT_FALSE(DM->LvEst.filtered());
    EXPECT_EQ(DM->LvEst.recordCount(), 3);

    // What the report prints: the marked products only.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("consulta.pdf"));
    // The report prints the records it finds in LvEst, so the filter is set by hand here to leave
    // the marked 000002 alone. It stays on until the report object is gone and is then taken off
    // again.
    DM->LvEst.setFiltered(true);
    {
        TFrmRCons rel(DM->LvEst);
        EXPECT_EQ(rel.QR.title, QStringLiteral("Consulta de Livros"));
        ASSERT_TRUE(rel.QR.exportPdf(pdf));
    }
    DM->LvEst.setFiltered(false);
    // Reads the page back as text with pdftotext, which must be installed on the machine: if it
    // cannot start, waitForFinished returns false and the test stops there. The final "-" sends
    // the text to standard output. The PDF lives in the temporary directory and goes away with it.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* esperado : {"#Livro", "Autor", "Título", "Ed", "Ano", "Preço R$", "000002", "CERVANTES",
                                 "DOM QUIXOTE", "1999", "80,00"})
        EXPECT_TRUE(texto.contains(u8(esperado))) << esperado;
    EXPECT_FALSE(texto.contains(QStringLiteral("000001")));
    EXPECT_FALSE(texto.contains(QStringLiteral("DOMESTICOS")));
}

// The main window's search command: search, list, operation, then the order screen.
TEST_P(ConsTest, PesquisaDaJanelaPrincipalLevaOsMarcadosAOperacaoEscolhida)
{
    // The command reaches its screens by name, so the real ones are registered here on top of what
    // SetUp prepared.
    nvx::catalog::registraTelas();
    nvx::sales::registraTelas();
    struct Caso {
        const char* botao;
        const char* op;
        const char* tela;
    };
    for (const Caso& c : {Caso{"BtnVenda", "Venda", "TFrmPed"}, Caso{"BtnOrcamento", "Orçamento", "TFrmEdPed"}}) {
        SCOPED_TRACE(c.botao);
        ScopedUi ui;
        QStringList noPedido;
        // The four handlers stand in the order in which the dialogs open: search, list, operation,
        // order screen. DOM finds two products under the default status, enough to close the
        // search and move on to the list.
        ui.onModal([](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("FrmPesq"));
            drv::setText(d, QStringLiteral("EdtChaves"), QStringLiteral("DOM"));
            drv::click(d, QStringLiteral("BtnPesq"));
            return -1;
        });
        ui.onModal([](QDialog& d) {
            auto& grade = drv::child<QTableView>(d, QStringLiteral("Grd"));
            EXPECT_EQ(grade.model()->rowCount(), 2);
            grade.setCurrentIndex(grade.model()->index(0, 0));
            drv::pressKey(grade, Qt::Key_Return);
            drv::click(d, QStringLiteral("BtnIncluir"));
            return -1;
        });
        ui.onModal([&c](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("FrmPedOrc"));
            drv::click(d, QString::fromLatin1(c.botao));
            return -1;
        });
        ui.onModal([&](QDialog& d) {
            // The order is read while its screen is open, because AuxPed is empty again once the
            // command returns. The sale opens the real screen, where the answer must be queued
            // before the click that asks the question; the other round is recognised by its Tela
            // property.
            noPedido = itens();
            // The order screen itself; the order lists are still the placeholder.
            if (d.objectName() == QLatin1String("FrmPed")) {
                EXPECT_EQ(QByteArray(c.tela), "TFrmPed");
                ui.answer(nvx::ui::Yes); // "Abandonar esta operação sem gravar?"
                drv::click(d, QStringLiteral("BtnSair"));
                return -1;
            }
            EXPECT_EQ(d.property("Tela").toString(), QString::fromLatin1(c.tela));
            return int(nvx::ui::mrOk);
        });
        nvx::core::BtnPesqClick(QStringLiteral("BtnPesq"));
        EXPECT_EQ(noPedido, QStringList{QStringLiteral("000001:50:50")});
        EXPECT_EQ(nvx::core::contexto().Op, u8(c.op));
        EXPECT_FALSE(DM->LvEst.active());
        EXPECT_TRUE(DM->AuxPed.isEmpty());
    }

    // Leaving the search opens nothing more and leaves the operation undecided.
    ScopedUi ui;
    // Just one handler is given, so any dialog after the search would find no answer and fail the
    // test. The loop left Op as "Orçamento", so reading "Pesq" afterwards shows that the command
    // itself sets it on the way in.
    ui.onModal([](QDialog& d) {
        drv::click(d, QStringLiteral("BtnSair"));
        return -1;
    });
    nvx::core::BtnPesqClick(QStringLiteral("BtnPesq"));
    EXPECT_EQ(nvx::core::contexto().Op, QStringLiteral("Pesq"));
}

} // namespace

// Parameterised tests run only for suites that are instantiated, and each suite needs its own
// line: ConsTest does not get it from its base class.
NVX_INSTANTIATE_DB_TEST(PesqTest);
NVX_INSTANTIATE_DB_TEST(ConsTest);
