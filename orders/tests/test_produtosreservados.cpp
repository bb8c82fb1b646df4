// The reserved-products reports on both engines: which items each report takes (a
// table of criteria and of what covers a product), both reports read back from their
// PDF, the inclusion into the to-order list through the screen, counted again under
// the stock lock (a stale report, two workstations at once, a failure half-way), and
// the main window's command.
#include "core/forms/gruporadio.h"
#include "core/forms/tfrmmodrel.h"
#include "core/principal/comandos.h"
#include "core/principal/comandostelas.h"
#include "core/sistema/principal.h"
#include "orders/camposrelatorio.h"
#include "orders/produtosreservados.h"
#include "orders/tests/fixturepedidos.h"
#include "orders/tfrmclvres.h"
#include "platform/db/query.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/scriptedui.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nvx::core::DM;
using nvx::orders::CriteriosReservados;
using nvx::orders::TFrmCLvRes;
using nvx::testing::ScopedUi;
namespace rt = nvx::report::testing;

namespace {

// Fixture for both reports. Tests build orders, items and stock with the helpers below, then
// either call the report functions with the criteria of marco() or drive TFrmCLvRes and read the
// PDF text kept in pdf_. Every expected quantity follows from the rows a test inserts, so changing
// a helper's defaults shifts figures in several tests.
class ProdutosReservadosTest : public nvx::testing::PedidosTest {
protected:
    void SetUp() override
    {
        PedidosTest::SetUp();
        // The same branch that marco() puts in the criteria and estoqueDe() stores stock under;
        // rows of another branch must not mix with it.
        nvx::core::principal().vFilial = QStringLiteral("001");
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TELRES, CONTATO, SHORTN) VALUES "
                            "('CL0001', 'C', 'ANA CLIENTE', '1133334444', 'ANA', ''), ('CL0002', 'C', 'BIA LEITORA', '', '', ''), "
                            "('ED0001', 'F', 'EDITORA UM', '', '', 'EDUM'), ('ED0002', 'F', 'EDITORA DOIS', '', '', '')"));
        exec(QStringLiteral("INSERT INTO SECAO (CODIGO, NOME) VALUES ('01', 'DIDATICOS'), ('02', 'LITERATURA')"));
        exec(QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME) VALUES ('V1', 'VERA'), ('V2', 'VITOR')"));
        // Closed and opened again so that the shared datasets read the rows just inserted; the
        // screen tests look up publisher and salesperson names.
        for (nvx::db::DataSet* d : std::initializer_list<nvx::db::DataSet*>{&DM->Empr, &DM->Secao, &DM->Vendedor}) {
            d->close();
            d->open();
        }
    }
    void TearDown() override
    {
        // The hook set by capturaRelatorios() captures this fixture, so it must be gone before the
        // fixture is; a later preview would otherwise write into a destroyed object.
        nvx::orders::ApresentaRelatorio = nullptr;
        PedidosTest::TearDown();
    }
    // The section goes into CST, and `list` fills both LIST and SELLPR. DISC is a percentage: 50
    // with a discount of 10 becomes a unit price of 45 when the product is put on the to-order
    // list.
    void produto(const char* nbook, const char* titulo, const char* editora, const char* secao, double list = 50,
                 double disc = 0)
    {
        exec(QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, EDITION, PUBLISHER, CST, LIST, SELLPR, DISC, DI) "
                            "VALUES (?, ?, 'AUTOR', '1', ?, ?, ?, ?, ?, 'D')"),
             {QString::fromLatin1(nbook), QString::fromLatin1(titulo), QString::fromLatin1(editora),
              QString::fromLatin1(secao), list, list, disc});
    }
    // A null `env` makes an unsent order. The time is 10:00 on purpose: a period ending on day 6
    // finds an order of that day only if the end date covers the whole day, not just its midnight.
    void pedido(int nped, const char* op, const QVariant& env, const char* cliforn, const char* filial, int dia,
                const char* vendedor = "")
    {
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, VENDEDOR, PRIORI) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
             {nped, QString::fromLatin1(op), env, QString::fromLatin1(cliforn), QString::fromLatin1(filial),
              QDateTime(QDate(2024, 3, dia), QTime(10, 0)), QString::fromLatin1(vendedor)});
    }
    // Works for any of the item tables because they share these columns; the table name is spliced
    // into the text since SQL cannot bind an identifier. What is still open of an item is `qtde`
    // less `qtbaixa`. One price serves as both PRUNIT and PRLISTA.
    void itemDe(const char* tabela, int nped, const char* nbook, int qtde, const QVariant& baixa = QVariant(),
                int qtbaixa = 0, double prunit = 10, const char* filial = "001")
    {
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, PRUNIT, PRLISTA, FILIAL) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(QLatin1String(tabela)),
             {nped, QString::fromLatin1(nbook), qtde, qtbaixa, baixa, prunit, prunit, QString::fromLatin1(filial)});
    }
    // QTPED is fixed at 2 and appears as the "Ped" column of the first report. It does not count
    // as cover in the second one, which works from the order rows: 2 reserved with a null stock
    // still gives 2 missing.
    void estoqueDe(const char* nbook, const QVariant& disp)
    {
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, QTPED) VALUES (?, '001', ?, 2)"),
             {QString::fromLatin1(nbook), disp});
    }
    // Items of every kind: quote 10 (CL0001, V1) reserves 3 of A; sent reservation 11
    // (CL0002, V2) holds 2 of B and 1 of C, which has no stock row; branch 002's sent
    // order 12 asks 4 of A, 1 already served; an unsent reservation and one of another
    // branch stay out.
    void itensDeCadaTipo()
    {
        // Missing afterwards: A has 3 of quote 10 plus 4 - 1 = 3 of branch order 12, less 1 in
        // stock, so 5; B has 2 with none in stock, so 2. C is left out for lack of a stock row,
        // and D because neither of its reservations counts.
        produto("000001", "LIVRO A", "ED0001", "01");
        produto("000002", "LIVRO B", "ED0002", "01");
        produto("000003", "LIVRO C", "ED0001", "01");
        produto("000004", "LIVRO D", "ED0001", "02");
        estoqueDe("000001", 1);
        estoqueDe("000002", 0);
        estoqueDe("000004", 0);
        pedido(10, "O", QStringLiteral("P"), "CL0001", "001", 5, "V1");
        itemDe("ORC", 10, "000001", 3, QStringLiteral("R"), 0, 45);
        pedido(11, "R", QStringLiteral("E"), "CL0002", "001", 6, "V2");
        itemDe("RESERVA", 11, "000002", 2);
        itemDe("RESERVA", 11, "000003", 1);
        // For a branch order, CLIFORN holds the branch asked and FILIAL the one asking: here 002
        // asks 001, so the items weigh on the stock of 001.
        pedido(12, "X", QStringLiteral("E"), "001", "002", 7);
        itemDe("PEDFIL", 12, "000001", 4, QVariant(), 1, 40, "002");
        pedido(13, "R", QVariant(), "CL0001", "001", 8);
        itemDe("RESERVA", 13, "000004", 5);
        pedido(14, "R", QStringLiteral("E"), "CL0001", "002", 8);
        itemDe("RESERVA", 14, "000004", 5);
    }
    // The widest criteria the tests start from: branch 001, all of March 2024, no other filter.
    // Each case narrows a fresh copy.
    static CriteriosReservados marco()
    {
        CriteriosReservados c;
        c.filial = QStringLiteral("001");
        c.inicio = QDate(2024, 3, 1);
        c.fim = QDate(2024, 3, 31);
        return c;
    }
    // One "order/product" per row, kept in the order the query returns, so comparing the text
    // checks the sorting as well as the selection.
    QString reservados(const CriteriosReservados& c)
    {
        nvx::db::Query q(&conn());
        nvx::orders::AbreReservados(q, c);
        QStringList l;
        for (; !q.eof(); q.next())
            l << QString::number(q[QStringLiteral("nped")].asInteger()) + QLatin1Char('/') + q[QStringLiteral("nbook")].asString();
        return l.join(QLatin1Char(' '));
    }
    // One "product=missing quantity" per row, again in the report's own order.
    QString semPedido(const CriteriosReservados& c)
    {
        QStringList l;
        for (const auto& s : nvx::orders::LeSemPedido(conn(), c))
            l << s.nbook + QLatin1Char('=') + QString::number(s.qtped);
        return l.join(QLatin1Char(' '));
    }
    // Cuts the report down to the product and quantity pairs that IncluiSemPedido takes. They
    // stand for what the user saw, which may be out of date by the time it is included.
    static QList<std::pair<QString, int>> relatorio(const QList<nvx::orders::LinhaSemPedido>& linhas)
    {
        QList<std::pair<QString, int>> r;
        for (const auto& l : linhas)
            r.append({l.nbook, l.qtped});
        return r;
    }
    // Order number 0 marks the to-order list. The sum is taken over all rows of the product, so it
    // stays right whether a second inclusion adds a row or raises the old one; COALESCE gives 0
    // when there is none.
    int aPedir(const char* nbook)
    {
        return conta(QStringLiteral("SELECT COALESCE(SUM(QTDE), 0) FROM PEDFOR WHERE NPED = 0 AND NBOOK = ?"),
                     {QString::fromLatin1(nbook)});
    }
    // Reports previewed from the screen are read from their PDF.
    void capturaRelatorios()
    {
        nvx::orders::ApresentaRelatorio = [this](nvx::core::TFrmModRel& r) {
            const QString pdf = dir_.filePath(QStringLiteral("rel.pdf"));
            // ASSERT leaves only this lambda, not the test; pdf_ then stays empty and the test's
            // own checks on the text fail.
            ASSERT_TRUE(r.QR.exportPdf(pdf));
            pdf_ = rt::simplified(rt::pdfPages(pdf).join(QLatin1Char(' ')));
        };
    }
    void mostra(TFrmCLvRes& f, int tipo)
    {
        f.RgTipo->botao(tipo)->click();
        // Cleared before the click, so that an empty pdf_ afterwards proves no report was
        // presented, rather than showing the text of the previous one.
        pdf_.clear();
        f.BtnVis->click();
    }
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_P(ProdutosReservadosTest, AllReservedItemsByCriteria)
{
    // Open and in branch 001's scope are 3 of A (order 10), 3 of A (order 12) and 2 of B (order
    // 11); each case below names the rows that survive its filter.
    itensDeCadaTipo();
    struct Caso {
        const char* nome;
        std::function<void(CriteriosReservados&)> ajusta;
        const char* esperado;
    };
    const Caso casos[] = {
        {"every kind; no stock row, unsent and other branches out", [](CriteriosReservados&) {}, "10/000001 12/000001 11/000002"},
        {"a customer leaves branch orders out", [](CriteriosReservados& c) { c.cliforn = QStringLiteral("CL0001"); }, "10/000001"},
        {"the other customer", [](CriteriosReservados& c) { c.cliforn = QStringLiteral("CL0002"); }, "11/000002"},
        {"salesperson", [](CriteriosReservados& c) { c.vendedor = QStringLiteral("V2"); }, "11/000002"},
        {"product", [](CriteriosReservados& c) { c.nbook = QStringLiteral("000001"); }, "10/000001 12/000001"},
        {"publisher over section",
         [](CriteriosReservados& c) {
             // LIVRO B belongs to section 01, so applying both filters would find nothing. The
             // expected row shows that the section is ignored once a publisher is given.
             c.editora = QStringLiteral("ED0002");
             c.secao = QStringLiteral("02");
         },
         "11/000002"},
        {"section", [](CriteriosReservados& c) { c.secao = QStringLiteral("02"); }, ""},
        {"the last day whole", [](CriteriosReservados& c) { c.inicio = c.fim = QDate(2024, 3, 6); }, "11/000002"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        CriteriosReservados crit = marco();
        c.ajusta(crit);
        EXPECT_EQ(reservados(crit), QString::fromLatin1(c.esperado));
    }
    // The second report takes every period and party, and the same product filter.
    CriteriosReservados todos = marco();
    // A: 3 + 3 reserved less 1 in stock. B: 2 less 0.
    EXPECT_EQ(semPedido(todos), QStringLiteral("000001=5 000002=2"));
    todos.editora = QStringLiteral("ED0001");
    // LIVRO A is in section 01, yet it stays: the publisher overrides the section here too.
    todos.secao = QStringLiteral("02");
    EXPECT_EQ(semPedido(todos), QStringLiteral("000001=5"));
}

// What covers a reserved product, one product per case in one database.
TEST_P(ProdutosReservadosTest, MissingQuantityAfterStockAndOrders)
{
    // The missing quantity is what is reserved less stock, open supplier orders, the to-order list
    // and open branch orders. For 000014 that is 6 - 0 - 2 - 1 = 3; for 000012 it is 6 - 2 - 3 =
    // 1. A result of 0 drops the product from the report.
    struct Caso {
        const char* nbook;
        const char* nome;
        int reservado;
        QVariant disp;     // invalid: no stock row
        int pedido = 0;    // sent supplier order, open
        int lista = 0;     // to-order list
        int aberto = 0;    // unsent supplier order
        int filial = 0;    // sent branch order still "T"
        int esperado = 0;  // 0: not listed
    };
    const Caso casos[] = {
        {"000011", "5 reserved, 2 in stock and 3 ordered", 5, 2, 3, 0, 0, 0, 0},
        {"000012", "6 reserved gives 1", 6, 2, 3, 0, 0, 0, 1},
        {"000013", "a null stock counts 0", 2, QVariant(QMetaType(QMetaType::Int)), 0, 0, 0, 0, 2},
        {"000014", "to-order list and unsent order", 6, 0, 0, 2, 1, 0, 3},
        {"000015", "branch order still open", 4, 0, 0, 0, 0, 1, 3},
        {"000016", "no stock row", 3, QVariant(), 0, 0, 0, 0, 0},
    };
    // One header per kind, shared by all the cases: 30 the reservation, 31 a sent supplier order,
    // 32 an unsent one, 33 a branch order in which 001 asks 002. All belong to branch 001, so the
    // last three bring books in and reduce what is missing.
    pedido(30, "R", QStringLiteral("E"), "CL0001", "001", 5);
    pedido(31, "P", QStringLiteral("E"), "ED0001", "001", 5);
    pedido(32, "P", QVariant(), "ED0001", "001", 5);
    pedido(33, "X", QStringLiteral("E"), "002", "001", 5);
    QStringList esperado;
    for (const Caso& c : casos) {
        produto(c.nbook, c.nome, "ED0001", "01");
        itemDe("RESERVA", 30, c.nbook, c.reservado);
        // An invalid QVariant means no stock row at all, while a typed null one is valid and
        // inserts a row whose DISP is NULL. The outcomes differ: 000016 is not listed, 000013 is
        // listed with its full 2.
        if (c.disp.isValid())
            estoqueDe(c.nbook, c.disp);
        if (c.pedido)
            itemDe("PEDFOR", 31, c.nbook, c.pedido);
        // Written out instead of using itemDe() because a row of the to-order list also needs
        // FILORIGEM.
        if (c.lista)
            exec(QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, FILIAL, FILORIGEM) VALUES (0, ?, ?, 0, '001', '001')"),
                 {QString::fromLatin1(c.nbook), c.lista});
        if (c.aberto)
            itemDe("PEDFOR", 32, c.nbook, c.aberto);
        if (c.filial)
            itemDe("PEDFIL", 33, c.nbook, c.filial, QStringLiteral("T"));
        if (c.esperado)
            esperado << QString::fromLatin1(c.nbook) + QLatin1Char('=') + QString::number(c.esperado);
    }
    // The titles are the case names: the report's order by title.
    std::sort(esperado.begin(), esperado.end(), [&](const QString& a, const QString& b) {
        const auto nome = [&](const QString& s) {
            for (const Caso& c : casos)
                if (s.startsWith(QLatin1String(c.nbook)))
                    return QString::fromLatin1(c.nome);
            return QString();
        };
        return nome(a) < nome(b);
    });
    EXPECT_EQ(semPedido(marco()), esperado.join(QLatin1Char(' ')));
}

// Both reports from the screen, read back from their PDF.
TEST_P(ProdutosReservadosTest, ReportsReadBackFromTheirPdf)
{
    itensDeCadaTipo();
    capturaRelatorios();
    ScopedUi ui;
    TFrmCLvRes f;
    f.show();
    EXPECT_FALSE(f.BtnIncluir->isEnabled());
    // 31 February does not exist: the screen must stop with its message before any report is
    // built.
    f.dtInicio->setText(QStringLiteral("31/02/2024"));
    mostra(f, 0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Data inválida"));
    EXPECT_TRUE(pdf_.isEmpty());
    f.dtInicio->setText(QStringLiteral("01/03/2024"));
    f.dtFim->setText(QStringLiteral("31/03/2024"));
    mostra(f, 0);
    // The last three figures of a line are reserved, in stock and on order. Order 12 shows 3
    // because 1 of its 4 is already served, and the total is 3 + 3 + 2 = 8.
    rt::expectInOrder(pdf_, {QStringLiteral("PRODUTOS RESERVADOS"), QStringLiteral("Data Reserva #Livro Descrição Res Disp Ped"),
                             QStringLiteral("05/03/2024 10 000001 LIVRO A 1 Ed 3 1 2"),
                             QStringLiteral("Cliente: ANA CLIENTE Tel: 1133334444 Contato: ANA"),
                             QStringLiteral("07/03/2024 12 000001 LIVRO A 1 Ed 3 1 2"),
                             QStringLiteral("06/03/2024 11 000002 LIVRO B 1 Ed 2 0 2"), QStringLiteral("Cliente: BIA LEITORA"),
                             QStringLiteral("Total de livros reservados: 8")});

    // One customer: in the heading, not under each line.
    f.EdtCF->setText(QStringLiteral("CL0001"));
    EXPECT_EQ(f.LblCF->text(), QStringLiteral("ANA CLIENTE"));
    f.EdtEdit->setText(QStringLiteral("ED0001"));
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("EDITORA UM"));
    mostra(f, 0);
    rt::expectInOrder(pdf_, {QStringLiteral("PRODUTOS RESERVADOS ED0001 EDITORA UM CL0001 ANA CLIENTE"),
                             QStringLiteral("05/03/2024 10 000001 LIVRO A 1 Ed 3 1 2"),
                             QStringLiteral("Total de livros reservados: 3")});
    EXPECT_FALSE(pdf_.contains(QStringLiteral("Cliente:")));
    // An unknown code blanks the name but still filters, so the report finds nothing instead of
    // falling back to every customer.
    f.EdtCF->setText(QStringLiteral("CL0009"));
    EXPECT_TRUE(f.LblCF->text().isEmpty());
    mostra(f, 0);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem produtos reservados com estes critérios"));
    EXPECT_TRUE(pdf_.isEmpty());

    // The product search: one match fills the three fields.
    f.EdtCod->setText(QStringLiteral("000002"));
    f.BtnPesq->click();
    EXPECT_EQ(f.EdtTit->text().trimmed(), QStringLiteral("LIVRO B"));
    EXPECT_EQ(f.EdtAutor->text().trimmed(), QStringLiteral("AUTOR"));

    // "&Limpar" keeps customer and section.
    f.EdtVend->setCurrentIndex(f.EdtVend->findData(QStringLiteral("V1")));
    EXPECT_EQ(f.LblVend->text(), QStringLiteral("VERA"));
    f.EdtCod->setText(QStringLiteral("000001"));
    f.BtnLimpar->click();
    EXPECT_TRUE(f.EdtCod->text().isEmpty() && f.EdtEdit->text().isEmpty() && f.LblVend->text().isEmpty());
    EXPECT_EQ(f.LblEditora->text(), QStringLiteral("Todas as editoras"));
    EXPECT_EQ(f.EdtCF->text(), QStringLiteral("CL0009"));
    // The choice is also held in the shared lookup record, outside the form, so clearing the label
    // alone would leave the old salesperson selected.
    EXPECT_TRUE(DM->AxLkp[QStringLiteral("VENDEDOR")].isNull());

    // The second report: the product period and party do not apply.
    f.EdtCF->clear();
    mostra(f, 1);
    EXPECT_FALSE(f.Panel2->isVisible());
    // The button follows the type of report chosen; whether a report has been previewed is checked
    // on the click.
    EXPECT_TRUE(f.BtnIncluir->isEnabled());
    // Each product is priced from its reservations: 5 x 45 = 225 and 2 x 10 = 20, 245 in all. A
    // has reservations at 45 and at 40, and the line shows 45.
    rt::expectInOrder(pdf_, {QStringLiteral("Produtos Reservados sem Pedido ao Fornecedor"),
                             QStringLiteral("Código Descrição Pedir Pr Venda"), QStringLiteral("ED0001 EDITORA UM"),
                             QStringLiteral("000001 LIVRO A 1 Ed 5 45,00"), QStringLiteral("Total da Editora 5 225,00"),
                             QStringLiteral("ED0002 EDITORA DOIS"), QStringLiteral("000002 LIVRO B 1 Ed 2 10,00"),
                             QStringLiteral("Total da Editora 2 20,00"), QStringLiteral("Total de livros reservados: 7 245,00")});
}

// "&Inc Itens" puts the report's products on the list once; an urgent quote of the
// product is recorded on its row.
TEST_P(ProdutosReservadosTest, IncludeTheReportOnceThroughTheScreen)
{
    itensDeCadaTipo();
    exec(QStringLiteral("UPDATE LIVROS SET DISC = 10 WHERE NBOOK = '000001'"));
    pedido(40, "O", QStringLiteral("P"), "CL0002", "001", 2);
    exec(QStringLiteral("UPDATE CTRPED SET PRIORI = 1, DTAUTORIZA = ? WHERE NPED = 40"), {QDateTime(QDate(2024, 3, 2), QTime(15, 0))});
    // Its BAIXA is not "R", so this copy is not reserved and the missing quantity of A stays 5;
    // the quote matters only for the urgency data copied to the row.
    itemDe("ORC", 40, "000001", 1, QStringLiteral("F"));
    capturaRelatorios();
    ScopedUi ui;
    TFrmCLvRes f;
    f.show();
    f.RgTipo->botao(1)->click();
    // Choosing the type enables the button, but with no report previewed there is nothing to
    // include.
    f.BtnIncluir->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Visualize o relatório antes de incluir os itens"));
    mostra(f, 1);
    // The answer is queued before the click because the question comes up inside it.
    ui.answer(nvx::ui::No);
    f.BtnIncluir->click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR")), 0);
    ui.answer(nvx::ui::Yes);
    f.BtnIncluir->click();
    // The message counts products, not copies, which would be 7.
    EXPECT_EQ(ui.lastText(), QStringLiteral("Itens incluídos em Itens sem pedido: 2"));
    nvx::db::Query p(&conn());
    p.setSql(QStringLiteral("SELECT * FROM PEDFOR WHERE NPED = 0 ORDER BY NBOOK"));
    p.open();
    ASSERT_EQ(p.recordCount(), 2);
    EXPECT_EQ(p[QStringLiteral("NBOOK")].asString(), QStringLiteral("000001"));
    EXPECT_EQ(p[QStringLiteral("QTDE")].asInteger(), 5);
    EXPECT_DOUBLE_EQ(p[QStringLiteral("PRLISTA")].asFloat(), 50);
    // The catalogue price of 50 less the 10% discount. It is already net, which is why DESCONTO is
    // 0 below, and the row is worth 5 x 45 = 225.
    EXPECT_DOUBLE_EQ(p[QStringLiteral("PRUNIT")].asFloat(), 45);
    EXPECT_DOUBLE_EQ(p[QStringLiteral("VLVENDA")].asFloat(), 225);
    EXPECT_DOUBLE_EQ(p[QStringLiteral("DESCONTO")].asFloat(), 0);
    EXPECT_EQ(p[QStringLiteral("QTBAIXA")].asInteger(), 0);
    EXPECT_EQ(p[QStringLiteral("FILIAL")].asString() + p[QStringLiteral("FILORIGEM")].asString(), QStringLiteral("001001"));
    EXPECT_EQ(p[QStringLiteral("DI")].asString(), QStringLiteral("D"));
    EXPECT_EQ(p[QStringLiteral("SHORTN")].asString(), QStringLiteral("EDUM"));
    EXPECT_EQ(p[QStringLiteral("NORC")].asInteger(), 40);
    EXPECT_EQ(p[QStringLiteral("DTPEDORC")].asDate(), QDate(2024, 3, 2));
    EXPECT_EQ(p[QStringLiteral("PRIORI")].asInteger(), 1);
    p.next();
    EXPECT_EQ(p[QStringLiteral("QTDE")].asInteger(), 2);
    // From the catalogue, 50 without a discount, not the 10 of the reservation that the report
    // prints.
    EXPECT_DOUBLE_EQ(p[QStringLiteral("PRUNIT")].asFloat(), 50);
    EXPECT_TRUE(p[QStringLiteral("NORC")].isNull());
    EXPECT_EQ(p[QStringLiteral("PRIORI")].asInteger(), 0);
    EXPECT_TRUE(p[QStringLiteral("SHORTN")].asString().isEmpty());

    // A second inclusion needs a new report, which now finds nothing missing.
    f.BtnIncluir->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Visualize o relatório antes de incluir os itens"));
    mostra(f, 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existem produtos reservados com estes critérios"));
}

// A report included after another buyer included it adds only what is still missing.
TEST_P(ProdutosReservadosTest, StaleReportAddsOnlyWhatIsStillMissing)
{
    itensDeCadaTipo();
    // Read once and used for both inclusions, which makes it stale for the second.
    const auto rel = relatorio(nvx::orders::LeSemPedido(conn(), marco()));
    auto r = nvx::orders::IncluiSemPedido(conn(), marco(), rel);
    EXPECT_EQ(r.incluidos, 2);
    // B now has 3 reserved and 2 on the list, so 1 is missing although the old report says 2. A is
    // fully covered by its 5 and is counted in `cobertos`. Adding the report's quantities blindly
    // would leave 10 and 4 on the list.
    itemDe("ORC", 10, "000002", 1, QStringLiteral("R"));
    r = nvx::orders::IncluiSemPedido(conn(), marco(), rel);
    EXPECT_EQ(r.incluidos, 1);
    EXPECT_EQ(r.cobertos, 1);
    EXPECT_EQ(aPedir("000001"), 5);
    EXPECT_EQ(aPedir("000002"), 3);
}

TEST_P(ProdutosReservadosTest, TwoWorkstationsIncludingOneReportAddItOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine holds the whole database for one writer";
    itensDeCadaTipo();
    const auto rel = relatorio(nvx::orders::LeSemPedido(conn(), marco()));
    // Both calls start from the same report, each on its own connection. Without the count under
    // the stock lock both could find 5 and 2 missing and write them twice.
    const auto erros = aoMesmoTempo(2, [&](nvx::db::Connection& c, int) { nvx::orders::IncluiSemPedido(c, marco(), rel); });
    // The workstation that comes second has to wait and find everything covered, not end in an
    // error.
    for (const auto& e : erros)
        EXPECT_EQ(e, std::string());
    EXPECT_EQ(aPedir("000001"), 5);
    EXPECT_EQ(aPedir("000002"), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR")), 2);
}

// A failure at the third row leaves the list as it was.
TEST_P(ProdutosReservadosTest, FailureHalfWayLeavesTheListAsItWas)
{
    pedido(30, "R", QStringLiteral("E"), "CL0001", "001", 5);
    // The titles equal the codes, so the report's title order puts 000023 last and two rows are
    // already written when the insert fails.
    for (const char* nbook : {"000021", "000022", "000023"}) {
        produto(nbook, nbook, "ED0001", "01");
        estoqueDe(nbook, 0);
        itemDe("RESERVA", 30, nbook, 1);
    }
    // A row that was there before: the rollback must remove the new ones and keep this one.
    exec(QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, FILIAL, FILORIGEM) VALUES (0, '000099', 1, 0, '001', '001')"));
    if (isPostgres()) {
        exec(QStringLiteral("CREATE FUNCTION falha_pedfor() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN IF NEW.nbook = '000023' THEN RAISE EXCEPTION 'falha'; END IF; RETURN NEW; END $$"));
        exec(QStringLiteral("CREATE TRIGGER falha_pedfor BEFORE INSERT ON pedfor FOR EACH ROW EXECUTE FUNCTION falha_pedfor()"));
    } else {
        // ABORT undoes only the failing statement and leaves the transaction open, so the two
        // earlier rows vanish only if the inclusion itself rolls back.
        exec(QStringLiteral("CREATE TRIGGER falha_pedfor BEFORE INSERT ON pedfor WHEN NEW.nbook = '000023' "
                            "BEGIN SELECT RAISE(ABORT, 'falha'); END"));
    }
    const auto rel = relatorio(nvx::orders::LeSemPedido(conn(), marco()));
    // Makes sure the product that sets off the trigger is in the report; otherwise no failure
    // would take place.
    ASSERT_EQ(rel.size(), 3);
    EXPECT_FALSE(erroDe([&] { nvx::orders::IncluiSemPedido(conn(), marco(), rel); }).isEmpty());
    // Only 000099 is left; a partial write would give 3.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR")), 1);
    // PostgreSQL wants the table named when a trigger is dropped, and the function can go only
    // after the trigger that depends on it.
    exec(QStringLiteral("DROP TRIGGER falha_pedfor") + (isPostgres() ? QStringLiteral(" ON pedfor") : QString()));
    if (isPostgres())
        exec(QStringLiteral("DROP FUNCTION falha_pedfor()"));
}

TEST_P(ProdutosReservadosTest, MainWindowCommandOpensTheScreen)
{
    nvx::core::registraComandosTelas();
    ScopedUi ui;
    QString aberta;
    // Set up before the command runs, because the command does not return until the dialog closes.
    // If no dialog opens, `aberta` stays empty and the check below fails.
    ui.onModal([&](QDialog& d) {
        aberta = d.windowTitle();
        return int(nvx::ui::mrCancel);
    });
    nvx::core::executaComando(QStringLiteral("MnuLvResClick"));
    EXPECT_EQ(aberta, QStringLiteral("Produtos Reservados"));
    // The command table is global, so it is emptied again for the tests that follow.
    nvx::core::limpaComandos();
}

} // namespace

// The TEST_P bodies above are only patterns; this gives them the database engines to run on.
NVX_INSTANTIATE_DB_TEST(ProdutosReservadosTest);
