#include "core/bib/bib_geracao.h"
#include "core/bib/bib_textos.h"
#include "shipping/atendimento/atendimento.h"
#include "shipping/atendimento/tests/atendimentofixture.h"
#include "core/bib/bib_codigos_novos.h"
#include "platform/db/transaction.h"
#include "sales/pedido/lancamento.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/testing/printto.h"
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <chrono>
#include <thread>

namespace nvx::shipping::atendimento {
namespace {

using FilaTest = AtendimentoTest;

GeracaoFila geraFila(db::Connection& c)
{
    return GeraFilaAtendimento(c, QStringLiteral("001"));
}

// The branch's DISP + DP handed out in authorisation order, each item up to its open
// part; a product without stock, or with none available, serves nobody.
TEST_P(FilaTest, StockIsHandedOutFirstAuthorisedFirstServed)
{
    struct Caso {
        const char* nome;
        int disp, dp;
        bool temEstoque;
        const char* esperado;
    };
    const Caso casos[] = {
        {"5 for 3, 4 and 2", 5, 0, true, "10:3 12:2"},
        {"DP counts as available", 3, 4, true, "10:3 12:4"},
        {"exactly enough", 9, 0, true, "10:3 11:2 12:4"},
        {"nothing available", 0, 0, true, ""},
        {"negative", -2, 0, true, ""},
        {"no stock row", 0, 0, false, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        for (const char* t : {"AXATPED", "ORC", "CTRPED", "ESTOQUE", "PEDFIL"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Authorised 10, 12, 11: the later number 11 comes last; 11 sold 2 of 4 already.
        pedido(10, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
        pedido(12, QStringLiteral("C00002"), QStringLiteral("2026-12-01T09:00:00"));
        pedido(11, QStringLiteral("C00001"), QStringLiteral("2026-12-01T10:00:00"));
        item(10, QStringLiteral("L00001"), 3);
        item(12, QStringLiteral("L00001"), 4);
        item(11, QStringLiteral("L00001"), 4, 2);
        item(10, QStringLiteral("L00002"), 1);
        if (k.temEstoque)
            estoque(QStringLiteral("L00001"), k.disp, k.dp);
        const GeracaoFila g = geraFila(conn());
        ASSERT_TRUE(g.ok) << g.erro.toStdString();
        EXPECT_EQ(fila(QStringLiteral("L00001")), QString::fromLatin1(k.esperado));
        EXPECT_EQ(fila(QStringLiteral("L00002")), QString());
    }
}

// A queue row carries the composed title, the ordering branch of a branch order, the
// server time, the stock location, the conference mark and the delivery address.
TEST_P(FilaTest, QueueRowsCarryTheOrderAndProductData)
{
    pedido(20, QStringLiteral("002"), QStringLiteral("2026-12-01T08:00:00"));
    pedido(21, QStringLiteral("C00001"), QStringLiteral("2026-12-01T09:00:00"));
    exec(QStringLiteral("UPDATE CTRPED SET CONF = 'S', ENTREGA = 7 WHERE NPED = 21"));
    item(20, QStringLiteral("L00001"), 2);
    item(21, QStringLiteral("L00001"), 2);
    estoque(QStringLiteral("L00001"), 10);
    const GeracaoFila g = geraFila(conn());
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    EXPECT_EQ(g.linhas, 2);
    QSqlQuery& q = conn().select(QStringLiteral(
        "select cliforn, title, publisher, isbn, shortn, locest, conf, entrega, hora from axatped order by nped"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("002"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("DOM CASMURRO - MACHADO - 3 ed 2020"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("E00001"));
    EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("9788500000011"));
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("AURORA"));
    EXPECT_EQ(q.value(5).toString().trimmed(), QStringLiteral("A1"));
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toDateTime(), g.hora);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("C00001"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(7).toInt(), 7);
    q.finish();
    EXPECT_EQ(HoraFila(conn(), QStringLiteral("001")), g.hora);
    // The run's time stays while its first order is invoiced away, and goes with the last.
    BaixaFilaPedido(conn(), QStringLiteral("001"), 20);
    EXPECT_EQ(HoraFila(conn(), QStringLiteral("001")), g.hora);
    BaixaFilaPedido(conn(), QStringLiteral("001"), 21);
    EXPECT_FALSE(HoraFila(conn(), QStringLiteral("001")).isValid());
    EXPECT_EQ(Bib::TituloComposto(QString(76, QLatin1Char('X')), QString(), QString(), QString()).size(), 75);
}

// Without waiting items the old queue stays; a run that dies half-way leaves the old
// queue whole.
TEST_P(FilaTest, TheOldQueueStaysWholeWhenARunFindsNothingOrDies)
{
    exec(QStringLiteral("INSERT INTO AXATPED (NPED, NREG, NBOOK, QTDE, FILIAL) VALUES (5, 1, 'L00003', 1, '001')"));
    const GeracaoFila vazio = geraFila(conn());
    EXPECT_FALSE(vazio.ok);
    EXPECT_EQ(vazio.erro, QStringLiteral("Não existem itens a atender"));
    EXPECT_EQ(fila(QStringLiteral("L00003")), QStringLiteral("5:1"));

    pedido(30, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
    item(30, QStringLiteral("L00001"), 1);
    item(30, QStringLiteral("L00002"), 1);
    estoque(QStringLiteral("L00001"), 5);
    estoque(QStringLiteral("L00002"), 5);
    EXPECT_THROW(GeraFilaAtendimento(conn(), QStringLiteral("001"),
                                     [](int feitos, int) {
                                         if (feitos >= 1)
                                             throw std::runtime_error("interrompido");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(fila(QStringLiteral("L00003")), QStringLiteral("5:1"));
    EXPECT_EQ(fila(QStringLiteral("L00001")), QString());
}

// The list's band: 3 when sold, not served and queued cover the order, 2 from half,
// 1 below, 0 with nothing queued; the not-served part counts only E and C items;
// the branch order is listed under the ordering branch; an order without a released
// item is left out and the queue of another branch counts nothing.
TEST_P(FilaTest, TheOrderListShowsTheQueueSumsAndTheBand)
{
    pedido(40, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"), QString(), 9);
    item(40, QStringLiteral("L00001"), 4, 1);
    item(40, QStringLiteral("L00002"), 2, 0, 50, 40, QStringLiteral("E"));
    pedido(41, QStringLiteral("C00002"), QStringLiteral("2026-12-01T09:00:00"));
    item(41, QStringLiteral("L00001"), 10);
    pedido(42, QStringLiteral("002"), QStringLiteral("2026-12-01T10:00:00"));
    item(42, QStringLiteral("L00003"), 4);
    pedido(43, QStringLiteral("C00002"), QStringLiteral("2026-12-01T11:00:00"));
    item(43, QStringLiteral("L00002"), 3);
    estoque(QStringLiteral("L00001"), 8); // 40 gets 3 (open 3), 41 gets 5 of 10
    estoque(QStringLiteral("L00003"), 1); // 42 gets 1 of 4
    // 44 has no released item: it is not listed.
    pedido(44, QStringLiteral("C00002"), QStringLiteral("2026-12-01T12:00:00"));
    item(44, QStringLiteral("L00002"), 1);
    exec(QStringLiteral("UPDATE ORC SET ENV = ? WHERE NPED = 44"), {false});
    ASSERT_TRUE(geraFila(conn()).ok);
    // Another branch's queue of order 43 counts nothing here.
    exec(QStringLiteral("INSERT INTO AXATPED (NPED, NREG, NBOOK, QTDE, FILIAL) VALUES (43, 1, 'L00002', 3, '002')"));

    struct Linha {
        QString cliforn, nome;
        int tqtde, tqtbaixa, tqtnat, tqtsep, perc;
    };
    const auto leLista = [this](bool site) {
        QMap<int, Linha> lista;
        db::Query q(&conn());
        AbreListaAtendimento(q, QStringLiteral("001"), site);
        for (q.first(); !q.eof(); q.next()) {
            const auto v = [&q](const char* c) { return q[QLatin1String(c)].value(); };
            lista[v("nped").toInt()] = {v("cliforn").toString().trimmed(), v("nome").toString().trimmed(),
                                        v("tqtde").toInt(), v("tqtbaixa").toInt(), v("tqtnat").toInt(),
                                        v("tqtsep").toInt(), v("perc").toInt()};
        }
        return lista;
    };
    EXPECT_EQ(leLista(true).keys(), QList<int>{40});
    QMap<int, Linha> lista = leLista(false);
    ASSERT_EQ(lista.keys(), (QList<int>{40, 41, 42, 43}));
    // 40: sold 1 + not served 2 + queued 3 = 6 of 6.
    EXPECT_EQ(lista[40].tqtde, 6);
    EXPECT_EQ(lista[40].tqtbaixa, 1);
    EXPECT_EQ(lista[40].tqtnat, 2);
    EXPECT_EQ(lista[40].tqtsep, 3);
    EXPECT_EQ(lista[40].perc, 3);
    EXPECT_EQ(lista[40].nome, QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(lista[41].perc, 2);
    EXPECT_EQ(lista[42].cliforn, QStringLiteral("002"));
    EXPECT_EQ(lista[42].nome, QStringLiteral("FILIAL CENTRO"));
    EXPECT_EQ(lista[42].perc, 1);
    EXPECT_EQ(lista[43].perc, 0);
    for (const Linha& l : lista)
        EXPECT_EQ(l.perc, BandaAtendimento(l.tqtde, l.tqtbaixa, l.tqtnat, l.tqtsep));
}

// The invoicing reads the order's queue with its quote prices; a queued quantity no
// longer open, or a queue rebuilt without the order, is refused; the follow-up of the
// sale deletes the order's rows and marks a web order, and refuses when none is left.
TEST_P(FilaTest, AnOrderIsInvoicedOnceFromItsQueue)
{
    pedido(50, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"), QString(), 33);
    const int nreg = item(50, QStringLiteral("L00001"), 4, 0, 0, 40);
    estoque(QStringLiteral("L00001"), 10);
    ASSERT_TRUE(geraFila(conn()).ok);
    QString erro;
    const QList<ItemFila> itens = ItensFilaPedido(conn(), QStringLiteral("001"), 50, &erro);
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].nreg, nreg);
    EXPECT_EQ(itens[0].qtde, 4);
    EXPECT_EQ(itens[0].desconto(), 0); // a zero list price gives no discount
    EXPECT_DOUBLE_EQ(itens[0].valor(), 160);
    EXPECT_EQ(itens[0].isbn, QStringLiteral("9788500000011"));

    // Sold elsewhere meanwhile: 3 of the 4 queued are no longer open.
    exec(QStringLiteral("UPDATE ORC SET QTBAIXA = 3 WHERE NREG = ?"), {nreg});
    EXPECT_TRUE(ItensFilaPedido(conn(), QStringLiteral("001"), 50, &erro).isEmpty());
    EXPECT_EQ(erro, MensagemJaFaturado());
    exec(QStringLiteral("UPDATE ORC SET QTBAIXA = 0 WHERE NREG = ?"), {nreg});

    for (const char* env : {"P", "F"}) {
        SCOPED_TRACE(env);
        exec(QStringLiteral("UPDATE CTRPED SET ENV = ?, STSITE = 1, ATUALIZAR = 'N' WHERE NPED = 50"),
             {QString::fromLatin1(env)});
        exec(QStringLiteral("INSERT INTO AXATPED (NPED, NREG, NBOOK, QTDE, FILIAL) VALUES (50, ?, 'L00001', 4, '001'), "
                            "(50, ?, 'L00001', 4, '002')"),
             {nreg, nreg});
        {
            db::Transaction t(conn());
            EXPECT_EQ(BaixaFilaPedido(conn(), QStringLiteral("001"), 50), QLatin1String(env) == "F" ? 99 : 97);
            t.commit();
        }
        EXPECT_EQ(conta(QStringLiteral("select count(*) from axatped where nped = 50 and filial = '001'")), 0);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from axatped where nped = 50 and filial = '002'")), 1);
        EXPECT_EQ(scalar(QStringLiteral("select atualizar from ctrped where nped = 50")).toString(),
                  QStringLiteral("S"));
        exec(QStringLiteral("DELETE FROM AXATPED"));
    }
    {
        db::Transaction t(conn());
        EXPECT_THROW(BaixaFilaPedido(conn(), QStringLiteral("001"), 50), sales::RecusaLancamento);
    }
    // A sale failing after the write-off keeps the queue and the web status.
    exec(QStringLiteral("INSERT INTO AXATPED (NPED, NREG, NBOOK, QTDE, FILIAL) VALUES (50, ?, 'L00001', 4, '001')"),
         {nreg});
    exec(QStringLiteral("UPDATE CTRPED SET STSITE = 1 WHERE NPED = 50"));
    try {
        db::Transaction t(conn());
        BaixaFilaPedido(conn(), QStringLiteral("001"), 50);
        throw std::runtime_error("falha no lançamento");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(fila(QStringLiteral("L00001")), QStringLiteral("50:4"));
    EXPECT_EQ(conta(QStringLiteral("select stsite from ctrped where nped = 50")), 1);
}

// Two workstations invoicing the same queued order at once: one sale is kept, the
// other is refused and undone.
TEST_P(FilaTest, TwoWorkstationsInvoicingOneOrderRecordOneSale)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "workstations race on the server engine";
    pedido(50, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
    item(50, QStringLiteral("L00001"), 4);
    estoque(QStringLiteral("L00001"), 10);
    ASSERT_TRUE(geraFila(conn()).ok);
    const std::vector<std::string> erros = aoMesmoTempo(2, [](db::Connection& c, int estacao) {
        db::Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO CTR (NPED, CLIFORN, FILIAL) VALUES (?, 'C00001', '001')"), {900 + estacao});
        BaixaFilaPedido(c, QStringLiteral("001"), 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        t.commit();
    });
    int recusas = 0;
    for (const std::string& e : erros)
        recusas += QString::fromStdString(e) == MensagemJaFaturado();
    EXPECT_EQ(recusas, 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axatped")), 0);
}

// The down payment: everything paid on the first invoice; on a later one what the
// earlier invoices and the freight left (paid 100, invoiced 60, freight 10: 30).
TEST_P(FilaTest, TheDownPaymentIsWhatEarlierInvoicesLeft)
{
    pedido(60, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"), QStringLiteral("BR"));
    item(60, QStringLiteral("L00001"), 2, 0, 50, 30, QStringLiteral("F"));
    exec(QStringLiteral("UPDATE ORC SET VLVENDA = 60 WHERE NPED = 60"));
    exec(QStringLiteral("INSERT INTO MOVFIN (NORC, VLPGTO, FILIAL) VALUES (60, 70, '001'), (60, 30, '001'), "
                        "(0, 500, '001')"));
    exec(QStringLiteral("INSERT INTO MOVFIN (NSITE, NORC, VLPGTO, FILIAL) VALUES (77, 0, 45.5, '001')"));
    const SinalPedido primeiro = CalculaSinal(conn(), 60, 0, QString(), 0, Currency::fromUnits(10));
    EXPECT_EQ(primeiro.pago, Currency::fromUnits(100));
    EXPECT_EQ(primeiro.sinal, Currency::fromUnits(100));
    const SinalPedido depois = CalculaSinal(conn(), 60, 0, QString(), 2, Currency::fromUnits(10));
    EXPECT_EQ(depois.sinal, Currency::fromUnits(30));
    EXPECT_EQ(CalculaSinal(conn(), 60, 0, QString(), 2, Currency::fromUnits(50)).sinal, Currency());
    // By site number, and by the header's document number.
    EXPECT_EQ(CalculaSinal(conn(), 60, 77, QString(), 0, Currency()).sinal, Currency::fromDouble(45.5));
    EXPECT_EQ(CalculaSinal(conn(), 99, 0, QStringLiteral("60"), 0, Currency()).pago, Currency::fromUnits(100));
    EXPECT_EQ(CalculaSinal(conn(), 61, 0, QString(), 0, Currency()).pago, Currency());
}

// Two workstations running the queue of one branch at once: the second waits for the
// first, and the queue is one run's, never mixed.
TEST_P(FilaTest, TwoRunsOfOneBranchLeaveOneQueue)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "workstations race on the server engine";
    for (int i = 0; i < 30; ++i) {
        pedido(100 + i, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
        item(100 + i, QStringLiteral("L00001"), 1);
    }
    estoque(QStringLiteral("L00001"), 20);
    std::mutex m;
    QStringList erros;
    aoMesmoTempo(2, [&](db::Connection& c, int) {
        const GeracaoFila g = geraFila(c);
        std::lock_guard<std::mutex> l(m);
        erros << g.erro;
    });
    EXPECT_EQ(erros, (QStringList{QString(), QString()}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axatped")), 20);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct hora) from axatped")), 1);
}

// A run that waits for the branch's lock beyond the limit tells of the other user and
// leaves the old queue whole.
TEST_P(FilaTest, ARunBeyondTheLockLimitLeavesTheOldQueue)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "workstations race on the server engine";
    exec(QStringLiteral("INSERT INTO AXATPED (NPED, NREG, NBOOK, QTDE, FILIAL) VALUES (5, 1, 'L00003', 1, '001')"));
    pedido(30, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
    item(30, QStringLiteral("L00001"), 1);
    estoque(QStringLiteral("L00001"), 5);
    // Another run of the branch holds the queue for a while.
    const QString erro = comSerieTravada(QStringLiteral("AXATPED001"), [](db::Connection& c) {
        return GeraFilaAtendimento(c, QStringLiteral("001")).erro;
    });
    EXPECT_EQ(erro, Bib::MensagemOutroUsuario());
    EXPECT_EQ(fila(QStringLiteral("L00003")), QStringLiteral("5:1"));
    EXPECT_EQ(fila(QStringLiteral("L00001")), QString());
}

} // namespace

NVX_INSTANTIATE_DB_TEST(FilaTest);

} // namespace nvx::shipping::atendimento
