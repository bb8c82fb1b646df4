#include "shipping/atendimento/recebimentos.h"
#include "shipping/atendimento/tests/atendimentofixture.h"

#include "platform/testing/printto.h"
#include <gtest/gtest.h>
#include <mutex>

namespace nvx::shipping::atendimento {
namespace {

class RecebimentosTest : public AtendimentoTest {
protected:
    // A receipt header of this branch: '6' purchase or '5' consignment from the
    // supplier (items in MOVFOR), 'A' transfer in from a branch (MOVFIL).
    void recebe(int nped, const QString& op, const QString& nbook, int qtde, const QString& instituicao = {})
    {
        const bool filial = op == QLatin1String("A");
        if (conta(QStringLiteral("select count(*) from ctr where nped = ?"), {nped}) == 0)
            exec(QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, FILIAL, NF, DTPED, HORA, INSTITUICAO) "
                                "VALUES (?, ?, ?, '001', 555, ?, '10:30', ?)"),
                 {nped, op, filial ? QStringLiteral("002") : QStringLiteral("E00001"), QDate(2026, 12, 10),
                  instituicao.isEmpty() ? QVariant() : QVariant(instituicao)});
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, SHORTN) VALUES (?, ?, ?, 'AURORA')")
                 .arg(filial ? QStringLiteral("MOVFIL") : QStringLiteral("MOVFOR")),
             {nped, nbook, qtde});
    }
    GeracaoRecebimentos gera(DestinoRecebimento d = DestinoRecebimento::Cliente)
    {
        return GeraRecebimentos(conn(), QStringLiteral("001"), d);
    }
    // "party:order:quantity" of a product's rows, the stock row last.
    QString destinos(const QString& nbook)
    {
        QStringList r;
        QSqlQuery& q = conn().select(QStringLiteral("select cliforn, nped, qtde from axreclv where nbook = ? "
                                                    "and filial = '001' order by nreg"),
                                     {nbook});
        while (q.next())
            r << q.value(0).toString().trimmed() + QLatin1Char(':') +
                     (q.value(1).isNull() ? QString() : q.value(1).toString()) + QLatin1Char(':') +
                     q.value(2).toString();
        q.finish();
        return r.join(QLatin1Char(' '));
    }
};

// The received quantity goes to the waiting items by authorisation, each up to its
// need less what it sold, holds separated and has in open picking rows; the rest to
// stock. A product received from a supplier and a branch is matched once, summed.
TEST_P(RecebimentosTest, ReceiptsServeTheWaitingOrdersAndTheRestGoesToStock)
{
    pedido(10, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
    pedido(11, QStringLiteral("C00002"), QStringLiteral("2026-12-01T09:00:00"));
    pedido(12, QStringLiteral("002"), QStringLiteral("2026-12-01T10:00:00"));
    item(10, QStringLiteral("L00001"), 4, 1);
    item(11, QStringLiteral("L00001"), 5);
    item(12, QStringLiteral("L00001"), 6);
    exec(QStringLiteral("INSERT INTO AXITSEP (NPED, NBOOK, CLIFORN, QTDE, QTSEP, FILIAL) VALUES "
                        "(11, 'L00001', 'C00002', 1, 0, '001'), (11, 'L00001', 'C00002', 2, 1, '001'), "
                        "(11, 'L00001', 'C00002', 5, 0, '001')"));
    exec(QStringLiteral("UPDATE AXITSEP SET SEPARADO = 'S' WHERE QTDE = 5"));
    item(10, QStringLiteral("L00002"), 4);
    recebe(101, QStringLiteral("6"), QStringLiteral("L00001"), 6);
    recebe(102, QStringLiteral("A"), QStringLiteral("L00001"), 4);
    recebe(101, QStringLiteral("6"), QStringLiteral("L00002"), 10);
    recebe(103, QStringLiteral("6"), QStringLiteral("L00003"), 2);
    recebe(104, QStringLiteral("5"), QStringLiteral("L00003"), 9, QStringLiteral("EV0001")); // an event's

    const GeracaoRecebimentos g = gera();
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    EXPECT_EQ(destinos(QStringLiteral("L00001")), QStringLiteral("C00001:10:3 C00002:11:3 002:12:4"));
    EXPECT_EQ(destinos(QStringLiteral("L00002")), QStringLiteral("C00001:10:4 999999::6"));
    EXPECT_EQ(destinos(QStringLiteral("L00003")), QStringLiteral("999999::2"));
    QSqlQuery& q = conn().select(QStringLiteral("select npedff, prlista, prunit, title, secao, locest, isbn "
                                                "from axreclv where nped = 10 and nbook = 'L00001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 102);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 50);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 40);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("DOM CASMURRO - MACHADO - 3 ed 2020"));
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("LIT"));
    q.finish();
    const FaixaRecebimento f = LeFaixaRecebimento(conn(), QStringLiteral("001"));
    EXPECT_EQ(f.menorped, 101);
    EXPECT_EQ(f.maiorped, 103);
    EXPECT_EQ(TextoCabecalhoRecebimento(conn(), 102),
              QStringLiteral("Ped 102  NF 555 10/12/2026  10:30 - FILIAL CENTRO"));
    EXPECT_EQ(TextoCabecalhoRecebimento(conn(), 101),
              QStringLiteral("Ped 101  NF 555 10/12/2026  10:30 - EDITORA AURORA"));
}

// The next run reads what came after; a purchase numbered below the newest receipt
// but committed after the run is read by the next run, once; the stock screen's run
// writes one row per product with the newest header.
TEST_P(RecebimentosTest, EachReceiptIsReadByOneRunEvenWhenItCommitsLate)
{
    recebe(101, QStringLiteral("6"), QStringLiteral("L00001"), 3);
    recebe(104, QStringLiteral("6"), QStringLiteral("L00001"), 5);
    ASSERT_TRUE(gera(DestinoRecebimento::Estoque).ok);
    EXPECT_EQ(destinos(QStringLiteral("L00001")), QStringLiteral("999999::8"));
    EXPECT_EQ(scalar(QStringLiteral("select npedff from axreclv")).toInt(), 104);

    const GeracaoRecebimentos nada = gera();
    EXPECT_FALSE(nada.ok);
    EXPECT_EQ(nada.erro, QStringLiteral("Não existem novos recebimentos após este período"));
    EXPECT_EQ(destinos(QStringLiteral("L00001")), QStringLiteral("999999::8"));

    recebe(103, QStringLiteral("6"), QStringLiteral("L00002"), 2); // numbered before 104, committed now
    recebe(100, QStringLiteral("6"), QStringLiteral("L00003"), 1); // older than anything a run read
    recebe(105, QStringLiteral("A"), QStringLiteral("L00001"), 1);
    ASSERT_TRUE(gera(DestinoRecebimento::Estoque).ok);
    EXPECT_EQ(destinos(QStringLiteral("L00001")), QStringLiteral("999999::1"));
    EXPECT_EQ(destinos(QStringLiteral("L00002")), QStringLiteral("999999::2"));
    EXPECT_EQ(destinos(QStringLiteral("L00003")), QString());
    EXPECT_FALSE(gera().ok);
}

// A run of more rows than go to one statement writes every one of them, the last
// batch short.
TEST_P(RecebimentosTest, ARunOfManyProductsWritesEveryRow)
{
    const int produtos = 2 * LoteRecebimento + 3;
    for (int i = 1; i <= produtos; ++i)
        recebe(101, QStringLiteral("6"), QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), i);
    pedido(10, QStringLiteral("C00001"), QStringLiteral("2026-12-01T08:00:00"));
    item(10, QStringLiteral("X00103"), 40);
    const GeracaoRecebimentos g = gera();
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    // One row per product, and the waiting order's beside the stock row of the last.
    EXPECT_EQ(g.linhas, produtos + 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axreclv where filial = '001'")), produtos + 1);
    EXPECT_EQ(conta(QStringLiteral("select sum(qtde) from axreclv")), produtos * (produtos + 1) / 2);
    EXPECT_EQ(destinos(QStringLiteral("X00001")), QStringLiteral("999999::1"));
    EXPECT_EQ(destinos(QStringLiteral("X00103")), QStringLiteral("C00001:10:40 999999::63"));
}

// Both receipt screens at once on one branch: one after the other, each receipt read
// by exactly one of them.
TEST_P(RecebimentosTest, TwoReceiptRunsOfOneBranchReadEachReceiptOnce)
{
    if (!conn().dialect().isPostgres())
        GTEST_SKIP() << "workstations race on the server engine";
    for (int i = 0; i < 20; ++i)
        recebe(200 + i, QStringLiteral("6"), QStringLiteral("L00001"), 1);
    std::mutex m;
    QStringList erros;
    aoMesmoTempo(2, [&](db::Connection& c, int estacao) {
        const GeracaoRecebimentos g = GeraRecebimentos(
            c, QStringLiteral("001"), estacao ? DestinoRecebimento::Estoque : DestinoRecebimento::Cliente);
        std::lock_guard<std::mutex> l(m);
        erros << g.erro;
    });
    erros.sort();
    EXPECT_EQ(erros, (QStringList{QString(), QStringLiteral("Não existem novos recebimentos após este período")}));
    EXPECT_EQ(destinos(QStringLiteral("L00001")), QStringLiteral("999999::20"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from axreclido")), 20);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(RecebimentosTest);

} // namespace nvx::shipping::atendimento
