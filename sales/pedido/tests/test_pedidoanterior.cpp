// The supplier's purchases without invoice brought in line with their items after a
// posterior invoice, inside the caller's transaction and, on the server, beside a
// workstation writing one of them. Both engines.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/pedidoanterior.h"
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

class PedidoAnteriorTest : public nvx::testing::SistemaTest {
protected:
    void cabecalho(int nped, double vlped, const char* op = "6", const char* cliforn = "ED0001")
    {
        exec(QStringLiteral("insert into ctr (nped, cliforn, tipo, op, filial, vlped) values (?, ?, 'F', ?, '001', ?)"),
             {nped, QString::fromLatin1(cliforn), QString::fromLatin1(op), vlped});
    }
    void item(int nped, int qtde, double prunit)
    {
        exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit) values (?, '000010', ?, 0, ?)"),
             {nped, qtde, prunit});
    }
    QVariant valor(int nped) { return scalar(QStringLiteral("select vlped from ctr where nped = ?"), {nped}); }
};

TEST_P(PedidoAnteriorTest, OsValesSemNotaSeguemSeusItens)
{
    cabecalho(1, 90);
    item(1, 2, 30);
    item(1, 1, 40); // 100
    cabecalho(2, 37.0368);
    item(2, 3, 12.3456); // already in line, to the ten-thousandth
    cabecalho(3, 50);    // nothing left: goes
    cabecalho(4, 0);     // no value and no items: stays as it was
    cabecalho(5, 10);    // invoiced: not a voucher
    item(5, 1, 99);
    exec(QStringLiteral("insert into nfiscal (nped, nf) values (5, 123)"));
    cabecalho(6, 10, "5"); // a consignment
    cabecalho(7, 10, "6", "ED0002");
    cabecalho(8, 10, "6", "ED0002"); // another supplier's, without items

    BxPedAntCompra(conn(), QStringLiteral("ED0001"));

    EXPECT_DOUBLE_EQ(valor(1).toDouble(), 100);
    EXPECT_DOUBLE_EQ(valor(2).toDouble(), 37.0368);
    EXPECT_FALSE(valor(3).isValid());
    EXPECT_DOUBLE_EQ(valor(4).toDouble(), 0);
    EXPECT_DOUBLE_EQ(valor(5).toDouble(), 10);
    EXPECT_DOUBLE_EQ(valor(6).toDouble(), 10);
    EXPECT_DOUBLE_EQ(valor(7).toDouble(), 10);
    EXPECT_DOUBLE_EQ(valor(8).toDouble(), 10);
}

TEST_P(PedidoAnteriorTest, NaTransacaoDoLancamentoVaiOuVoltaComEle)
{
    cabecalho(1, 90);
    item(1, 1, 100);
    cabecalho(3, 50);
    {
        db::Transaction lancamento(conn());
        BxPedAntCompra(conn(), QStringLiteral("ED0001"));
        EXPECT_TRUE(conn().inTransaction());
        // The posting fails afterwards: nothing of the realignment stays.
    }
    EXPECT_DOUBLE_EQ(valor(1).toDouble(), 90);
    EXPECT_DOUBLE_EQ(valor(3).toDouble(), 50);

    // A failure of its own undoes what it did before it.
    exec(QStringLiteral("alter table movfor rename to movfor_x"));
    EXPECT_FALSE(erroDe([&] { BxPedAntCompra(conn(), QStringLiteral("ED0001")); }).isEmpty());
    exec(QStringLiteral("alter table movfor_x rename to movfor"));
    EXPECT_DOUBLE_EQ(valor(1).toDouble(), 90);
}

TEST_P(PedidoAnteriorTest, NuncaMexeNumCabecalhoQueOutraEstacaoEstaGravando)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite has one writer at a time";
    cabecalho(3, 50);
    cabecalho(4, 20);
    cabecalho(5, 90);
    item(5, 2, 50);
    cabecalho(6, 90);
    item(6, 2, 50);
    // Another workstation rewrites voucher 3 (it holds the header and adds its items)
    // and voucher 5 (new items, new value).
    db::Connection outra;
    outra.open(tempDb().params());
    outra.beginTransaction();
    outra.exec(QStringLiteral("update ctr set vlped = 60 where nped in (3, 5)"));
    outra.exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit) values (3, '000010', 2, 0, 30)"));
    outra.exec(QStringLiteral("delete from movfor where nped = 5"));
    outra.exec(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prunit) values (5, '000010', 2, 0, 30)"));

    // The realignment neither waits for it nor writes over what it writes.
    BxPedAntCompra(conn(), QStringLiteral("ED0001"));
    EXPECT_FALSE(valor(4).isValid());
    EXPECT_DOUBLE_EQ(valor(6).toDouble(), 100);
    outra.commit();
    EXPECT_DOUBLE_EQ(valor(3).toDouble(), 60);
    EXPECT_DOUBLE_EQ(valor(5).toDouble(), 60);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfor where nped = 3")), 1);
    outra.close();
}

NVX_INSTANTIATE_DB_TEST(PedidoAnteriorTest);

} // namespace
