#include "orders/resultadoorcamento.h"
#include "core/bib/bib_codigos_novos.h"
#include "orders/tests/fixturepedidos.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"

#include <functional>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::orders::ResultadoOrcamento;
using nvx::orders::VisaoResultado;

namespace {

class ResultadoTest : public nvx::testing::PedidosTest {
protected:
    // The available quantity of each row of the quote, computed for the whole quote
    // at once; each also checked against the row-by-row rule.
    std::vector<int> disponiveis(ResultadoOrcamento& r, bool fila)
    {
        r.CalculaDisponibilidade(fila);
        std::vector<int> conjunto;
        for (const auto& it : r.PED)
            conjunto.push_back(it.QTDISP);
        for (int i = 0; i < int(r.PED.size()); ++i) {
            r.PedCalcDisp(i, fila);
            EXPECT_EQ(r.PED[size_t(i)].QTDISP, conjunto[size_t(i)]) << "linha " << i << (fila ? " com fila" : " sem fila");
        }
        return conjunto;
    }

    std::vector<QString> livros(const ResultadoOrcamento& r, const std::vector<int>& linhas)
    {
        std::vector<QString> v;
        for (int k : linhas)
            v.push_back(r.PED[size_t(k)].NBOOK);
        return v;
    }
};

struct CasoDisponivel {
    const char* nome;
    std::function<void(ResultadoTest&)> monta;
    std::vector<int> comFila;
    std::vector<int> semFila;
};

// Quote 100 (authorised on day 2) against the branch's stock and the orders waiting
// before it; every case by the set-based computation and by the row-by-row rule.
TEST_P(ResultadoTest, AvailabilityAgainstStockAndQueue)
{
    const std::vector<CasoDisponivel> casos = {
        {"sem linha de estoque", [](ResultadoTest& t) { t.item("ORC", 100, QStringLiteral("000001"), 2); }, {0}, {0}},
        {"loja e depósito",
         [](ResultadoTest& t) {
             t.estoque(QStringLiteral("000001"), 2, 3);
             t.item("ORC", 100, QStringLiteral("000001"), 2);
         },
         {5},
         {5}},
        {"mesmo livro em duas linhas",
         [](ResultadoTest& t) {
             t.estoque(QStringLiteral("000001"), 5);
             t.item("ORC", 100, QStringLiteral("000001"), 3, QStringLiteral("R"));
             t.item("ORC", 100, QStringLiteral("000001"), 4);
         },
         {5, 2},
         {5, 2}},
        {"orçamento autorizado antes leva o estoque; o posterior não",
         [](ResultadoTest& t) {
             t.estoque(QStringLiteral("000001"), 5);
             t.cabecalho(50, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0002"), momento(1));
             t.item("ORC", 50, QStringLiteral("000001"), 4, QStringLiteral("R"));
             t.cabecalho(60, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0002"), momento(3));
             t.item("ORC", 60, QStringLiteral("000001"), 2, QStringLiteral("R"));
             t.item("ORC", 100, QStringLiteral("000001"), 3, QStringLiteral("R"));
         },
         {1},
         {5}},
        {"reserva e pedido de filial na fila",
         [](ResultadoTest& t) {
             t.estoque(QStringLiteral("000001"), 6);
             t.cabecalho(61, QStringLiteral("R"), QStringLiteral("E"), QStringLiteral("CL0002"), momento(1));
             t.item("RESERVA", 61, QStringLiteral("000001"), 2);
             t.cabecalho(62, QStringLiteral("X"), QStringLiteral("E"), QStringLiteral("001"), momento(1),
                         QStringLiteral("002"));
             t.item("PEDFIL", 62, QStringLiteral("000001"), 1);
             // Another branch's order to a third branch waits elsewhere.
             t.cabecalho(63, QStringLiteral("X"), QStringLiteral("E"), QStringLiteral("003"), momento(1),
                         QStringLiteral("002"));
             t.item("PEDFIL", 63, QStringLiteral("000001"), 7);
             t.item("ORC", 100, QStringLiteral("000001"), 3);
         },
         {3},
         {6}},
        {"nunca abaixo de zero",
         [](ResultadoTest& t) {
             t.estoque(QStringLiteral("000001"), 1);
             t.cabecalho(50, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0002"), momento(1));
             t.item("ORC", 50, QStringLiteral("000001"), 5, QStringLiteral("R"));
             t.item("ORC", 100, QStringLiteral("000001"), 2, QStringLiteral("R"));
             t.item("ORC", 100, QStringLiteral("000001"), 2);
         },
         {0, 0},
         {1, 0}},
    };
    for (const CasoDisponivel& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"ORC", "RESERVA", "PEDFIL", "ESTOQUE", "CTRPED", "LIVROS"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        livro(QStringLiteral("000001"), QStringLiteral("LIVRO UM"));
        cabecalho(100, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0001"), momento(2));
        c.monta(*this);
        ResultadoOrcamento r;
        r.MostraPedido(100, true, QStringLiteral("P"), momento(2), Currency(), Currency());
        EXPECT_EQ(disponiveis(r, true), c.comFila);
        EXPECT_EQ(disponiveis(r, false), c.semFila);
    }
}

// A generated quote of 300 items over 60 books, with older quotes, reservations and
// branch orders in the queue: the whole-quote computation equals the rule row by row.
TEST_P(ResultadoTest, SetBasedAvailabilityEqualsTheRowRuleOnALargeQuote)
{
    nvx::db::Transaction t(conn());
    for (int b = 0; b < 60; ++b) {
        const QString nbook = QStringLiteral("%1").arg(b + 1, 6, 10, QLatin1Char('0'));
        livro(nbook, QStringLiteral("LIVRO %1").arg(b));
        if (b % 7 != 0)
            estoque(nbook, (b * 5) % 23, b % 3);
    }
    const auto nbook = [](int i) { return QStringLiteral("%1").arg(i % 60 + 1, 6, 10, QLatin1Char('0')); };
    for (int o = 0; o < 20; ++o) {
        const int n = 200 + o;
        const QStringList ops{QStringLiteral("O"), QStringLiteral("R"), QStringLiteral("X")};
        const QString op = ops[o % 3];
        cabecalho(n, op, op == QLatin1String("O") ? QStringLiteral("P") : QStringLiteral("E"),
                  op == QLatin1String("X") ? QStringLiteral("001") : QStringLiteral("CL0002"), momento(1 + o % 4),
                  op == QLatin1String("X") ? QStringLiteral("002") : QStringLiteral("001"));
        const char* tabela = op == QLatin1String("O") ? "ORC" : op == QLatin1String("R") ? "RESERVA" : "PEDFIL";
        for (int i = 0; i < 12; ++i)
            item(tabela, n, nbook(o * 13 + i), 1 + (i % 4), op == QLatin1String("O") ? QStringLiteral("R") : QString(),
                 true, i % 5 == 0 ? 1 : 0);
    }
    cabecalho(100, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0001"), momento(3));
    const QStringList status{QString(), QStringLiteral("R"), QStringLiteral("R"), QStringLiteral("F"), QStringLiteral("C")};
    for (int i = 0; i < 300; ++i)
        item("ORC", 100, nbook(i * 7), 1 + i % 6, status[i % 5], i % 9 != 0, i % 11 == 0 ? 1 : 0, 10.0,
             i % 13 == 0 ? QStringLiteral("002") : QStringLiteral("001"));
    t.commit();

    ResultadoOrcamento r;
    r.MostraPedido(100, true, QStringLiteral("P"), momento(3), Currency(), Currency());
    ASSERT_EQ(r.PED.size(), 300u);
    disponiveis(r, true);
    disponiveis(r, false);
}

// The counters of an order: "C"/"E" only in Nat, "F" in Vendido, Qtde and Total, a
// partly invoiced open row in Vendido and Faturar, a short row split between
// Faturar and Res, an unmarked row nowhere; products rounded; freight and other
// expenses in Total once. Then each view's rows.
TEST_P(ResultadoTest, CountersAndViewsOfAnOrder)
{
    struct Linha {
        const char* nbook;
        int qtde;
        const char* baixa;
        bool marcado;
        int qtbaixa;
        double prunit;
        int estoque;
    };
    const Linha linhas[] = {
        {"00000A", 2, "C", true, 0, 10.0, 10},  {"00000B", 3, "E", true, 0, 3.333, 10},
        {"00000C", 4, "F", true, 4, 10.0, 10},  {"00000D", 5, "R", true, 2, 10.0, 10},
        {"00000E", 6, "", true, 0, 10.0, 2},    {"00000F", 1, "", false, 0, 10.0, 10},
    };
    cabecalho(100, QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("CL0001"), momento(2));
    for (const Linha& l : linhas) {
        livro(QString::fromLatin1(l.nbook), QStringLiteral("T") + QString::fromLatin1(l.nbook));
        estoque(QString::fromLatin1(l.nbook), l.estoque);
        item("ORC", 100, QString::fromLatin1(l.nbook), l.qtde, QString::fromLatin1(l.baixa), l.marcado, l.qtbaixa, l.prunit);
    }
    ResultadoOrcamento r;
    r.MostraPedido(100, true, QStringLiteral("P"), momento(2), Currency::fromDouble(5), Currency::fromDouble(2));
    const auto& c = r.C;
    EXPECT_EQ(c.Nat, 5);
    EXPECT_EQ(c.VlNat, Currency::fromDouble(30.00));
    EXPECT_EQ(c.Vendido, 6);
    EXPECT_EQ(c.VlVendido, Currency::fromDouble(60));
    EXPECT_EQ(c.Faturar, 5);
    EXPECT_EQ(c.VlFaturar, Currency::fromDouble(50));
    EXPECT_EQ(c.Res, 4);
    EXPECT_EQ(c.VlRes, Currency::fromDouble(40));
    EXPECT_EQ(c.Qtde, 20);
    EXPECT_EQ(c.Total, Currency::fromDouble(187));
    // A recorded order's item without status counts as reserved.
    EXPECT_EQ(r.PED[4].BX, QStringLiteral("R"));
    EXPECT_EQ(r.PED[4].BAIXA, QString());
    // Recomputing and adding the expenses again keeps them in Total once.
    r.CalculaPedido(true);
    r.AdicionaDespesas();
    EXPECT_EQ(r.C.Total, Currency::fromDouble(187));

    r.ConfiguraTelaPedido(QStringLiteral("E"));
    using V = std::vector<QString>;
    const V todos{"00000A", "00000B", "00000C", "00000D", "00000E"};
    EXPECT_EQ(livros(r, r.Visao(VisaoResultado::Todos)), todos);
    EXPECT_EQ(livros(r, r.Visao(VisaoResultado::ResPedido)), V{"00000E"});
    EXPECT_EQ(livros(r, r.Visao(VisaoResultado::AFaturar)), (V{"00000D", "00000E"}));
    EXPECT_EQ(livros(r, r.Visao(VisaoResultado::Faturado)), (V{"00000C", "00000D"}));
    EXPECT_EQ(livros(r, r.Visao(VisaoResultado::NaoAtendido)), (V{"00000A", "00000B"}));
    // The view changes no row's own branch.
    for (const auto& it : r.PED)
        EXPECT_EQ(it.FILIAL, QStringLiteral("001"));
}

// The list joins the logged-in branch's stock, not another branch's; a quote whose
// products were deleted lists the others and names the missing ones once. Loading
// writes nothing, not even the missing stock rows.
TEST_P(ResultadoTest, LoadingListsKnownProductsAndWritesNothing)
{
    livro(QStringLiteral("000001"), QStringLiteral("LIVRO UM"));
    livro(QStringLiteral("000002"), QStringLiteral("LIVRO DOIS"));
    estoque(QStringLiteral("000001"), 9, 0, QStringLiteral("002"));
    cabecalho(100, QStringLiteral("O"), QString());
    item("ORC", 100, QStringLiteral("000001"), 1);
    item("ORC", 100, QStringLiteral("999999"), 1);
    item("ORC", 100, QStringLiteral("000002"), 2, QString(), false);
    item("ORC", 100, QStringLiteral("999999"), 3);
    ResultadoOrcamento r;
    r.MostraPedido(100, false, QString(), QDateTime(), Currency::fromDouble(1.5), Currency());
    ASSERT_EQ(r.PED.size(), 2u);
    EXPECT_EQ(r.PED[0].Disp, 0);
    EXPECT_EQ(r.PED[0].QTDISP, 0);
    EXPECT_EQ(r.PED[0].DESCRICAO, QStringLiteral("LIVRO UM 1 Ed 2020"));
    EXPECT_EQ(r.Ausentes, QStringList{QStringLiteral("999999")});
    // Quote mode: only marked rows count, freight included.
    EXPECT_EQ(r.C.Qtde, 1);
    EXPECT_EQ(r.C.Total, Currency::fromDouble(11.5));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE")), 1);
}

// Marking moves Qtde and Total; reserved or invoiced rows keep their mark; "marca
// todos" and back keeps them and counts the expenses once.
TEST_P(ResultadoTest, MarkingMovesQuantityAndTotal)
{
    for (const char* b : {"000001", "000002", "000003"})
        livro(QString::fromLatin1(b), QStringLiteral("L"));
    cabecalho(100, QStringLiteral("O"), QString());
    item("ORC", 100, QStringLiteral("000001"), 2, QString(), false, 0, 2.5);
    item("ORC", 100, QStringLiteral("000002"), 1, QStringLiteral("R"), true, 0, 4.0);
    item("ORC", 100, QStringLiteral("000003"), 3, QString(), false, 0, 1.0);
    ResultadoOrcamento r;
    r.MostraPedido(100, false, QString(), QDateTime(), Currency::fromDouble(1), Currency::fromDouble(1));
    EXPECT_EQ(r.C.Total, Currency::fromDouble(6));
    EXPECT_TRUE(r.Marca(0));
    EXPECT_EQ(r.C.Qtde, 3);
    EXPECT_EQ(r.C.Total, Currency::fromDouble(11));
    EXPECT_FALSE(r.Marca(1));
    EXPECT_TRUE(r.PED[1].ENV);
    EXPECT_TRUE(r.Marca(0));
    EXPECT_EQ(r.C.Total, Currency::fromDouble(6));
    EXPECT_EQ(r.MarcaTodos(true), 0);
    EXPECT_EQ(r.C.Qtde, 6);
    EXPECT_EQ(r.C.Total, Currency::fromDouble(14));
    EXPECT_EQ(r.MarcaTodos(false), 1);
    EXPECT_EQ(r.C.Qtde, 1);
    EXPECT_EQ(r.C.Total, Currency::fromDouble(6));
}

// The queue jump empties the branch's fulfilment table and recomputes from the whole
// stock; when the delete fails nothing changes, the counters included.
TEST_P(ResultadoTest, QueueJumpRecomputesWithoutTheQueueOrChangesNothing)
{
    filaDeUmLivro();
    exec(QStringLiteral("INSERT INTO AXATPED (FILIAL, NPED, NBOOK, QTDE) VALUES ('002', 51, '000001', 1)"));

    ResultadoOrcamento falha;
    falha.MostraPedido(100, true, QStringLiteral("P"), momento(2), Currency(), Currency());
    ResultadoOrcamento r;
    r.MostraPedido(100, true, QStringLiteral("P"), momento(2), Currency::fromDouble(3), Currency());
    EXPECT_EQ(r.C.Faturar, 1);
    EXPECT_EQ(r.C.Res, 2);
    ASSERT_TRUE(r.FuraFila());
    EXPECT_EQ(r.C.Faturar, 3);
    EXPECT_EQ(r.C.Res, 0);
    EXPECT_EQ(r.C.Total, Currency::fromDouble(33));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AXATPED")), 1);

    exec(QStringLiteral("ALTER TABLE AXATPED RENAME TO AXATPED_FORA"));
    EXPECT_FALSE(falha.FuraFila());
    EXPECT_EQ(falha.C.Faturar, 1);
    EXPECT_EQ(falha.C.Res, 2);
    EXPECT_EQ(falha.PED[0].QTDISP, 1);
    exec(QStringLiteral("ALTER TABLE AXATPED_FORA RENAME TO AXATPED"));
}

// Another workstation holding the branch's fulfilment rows past the lock wait: the
// queue jump gives up, nothing deleted, the counters as they were.
TEST_P(ResultadoTest, QueueJumpGivesUpOnALockedQueue)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file engine serves one workstation";
    filaDeUmLivro();
    ResultadoOrcamento r;
    r.MostraPedido(100, true, QStringLiteral("P"), momento(2), Currency(), Currency());
    nvx::db::Connection outra;
    outra.open(tempDb().params());
    outra.beginTransaction();
    outra.exec(QStringLiteral("UPDATE AXATPED SET QTDE=QTDE WHERE FILIAL='001'"));
    exec(QStringLiteral("set lock_timeout = '300ms'"));
    EXPECT_FALSE(r.FuraFila());
    exec(QStringLiteral("set lock_timeout = '10s'"));
    outra.rollback();
    EXPECT_EQ(r.C.Faturar, 1);
    EXPECT_EQ(r.C.Res, 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AXATPED")), 1);

    // A queue run of the branch in progress holds its run lock: the jump waits for it.
    outra.beginTransaction();
    Bib::TravaSerie(outra, QStringLiteral("AXATPED001"));
    exec(QStringLiteral("set lock_timeout = '300ms'"));
    EXPECT_FALSE(r.FuraFila());
    exec(QStringLiteral("set lock_timeout = '10s'"));
    outra.rollback();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AXATPED")), 1);
}

// The headers are found by kind, branch and period (the lists) and by status, branch
// and authorisation (the queue) through indexes of their own on both engines.
TEST_P(ResultadoTest, HeaderIndexesOfListsAndQueue)
{
    for (const char* indice : {"CTRPED_OP_FILIAL_DTPED", "CTRPED_ENV_FILIAL_DTAUTORIZA"}) {
        const QString nome = QString::fromLatin1(indice);
        EXPECT_EQ(conta(isPostgres() ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE upper(indexname)=?")
                                     : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND upper(name)=?"),
                        {nome}),
                  1)
            << indice;
    }
}

NVX_INSTANTIATE_DB_TEST(ResultadoTest);

} // namespace
