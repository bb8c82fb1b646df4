// Replacing a product in open orders on both engines: which items move, the prices
// and order values, the counters rebuilt per branch, nothing left by a failure.
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "sales/pedido/substituiproduto.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::sales;

namespace {

class SubstituiProdutoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('001', 'X', 'MATRIZ'), ('002', 'X', 'LOJA')"));
        // Order 3 alone has a web number; the 0 and NULL of the others both count as none. Order 4
        // belongs to branch 002, so its quantities show up in that branch's counters.
        exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, FILIAL, CLIFORN, NSITE) VALUES "
                             "(1, 'R', 'E', '001', '100001', 0), (2, 'O', 'E', '001', '100001', 0), "
                             "(3, 'O', 'E', '001', '100002', 55), (4, 'P', 'E', '002', 'ED0001', NULL)"));
        item("RESERVA", 1, 5, 2, ""); // partly settled: keeps the old code, still reserves 3
        item("RESERVA", 1, 4, 0, "");
        item("ORC", 2, 1, 0, "R");
        item("ORC", 2, 1, 0, "X"); // not reserved
        item("ORC", 3, 1, 0, "R"); // a web-shop order
        item("PEDFOR", 4, 6, 0, nullptr);
        // 99 matches no item, so the expected figures can come only from counting the orders
        // again, not from adding or subtracting what moved.
        exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, RESERVA, QTPED) VALUES ('00000A', '001', 99, 99), "
                             "('00000A', '002', 99, 99)"));
    }
    void item(const char* tabela, int nped, int qtde, int baixado, const char* baixa)
    {
        // A list price of 50 and a unit price of 40 make a 20% discount. A null baixa is stored as
        // NULL, while "" stays an empty string; the tests expect unsettled items of both kinds to
        // be replaced.
        exec(QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, PRLISTA, PRUNIT) "
                             "VALUES (?, '00000A', ?, ?, ?, 50, 40)")
                 .arg(QLatin1String(tabela)),
             {nped, qtde, baixado, baixa ? QVariant(QString::fromLatin1(baixa)) : QVariant()});
    }
    // "table:order:product:quantity:list/unit" of every item, in a stable order.
    QStringList itens()
    {
        QStringList l;
        for (const char* t : {"RESERVA", "ORC", "PEDFOR"}) {
            // Ordering by NREG gives a stable sequence as long as a replaced item keeps its row,
            // which lets the tests compare position by position.
            const QString sql = QStringLiteral("SELECT NPED, NBOOK, QTDE, PRLISTA, PRUNIT FROM %1 ORDER BY NREG")
                                    .arg(QLatin1String(t));
            QSqlQuery& q = conn().prepared(sql);
            q.exec();
            while (q.next())
                l << QStringLiteral("%1:%2:%3:%4:%5/%6")
                         .arg(QLatin1String(t), q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                         .arg(q.value(3).toDouble())
                         .arg(q.value(4).toDouble());
        }
        return l;
    }
    QString contadores(const char* nbook, const char* filial)
    {
        const QVariant r = scalar(QStringLiteral("SELECT RESERVA FROM ESTOQUE WHERE NBOOK=? AND FILIAL=?"),
                                  {QString::fromLatin1(nbook), QString::fromLatin1(filial)});
        // A missing stock row gives "-", which differs from a row whose counters are 0.
        if (r.isNull())
            return QStringLiteral("-");
        return r.toString() + QLatin1Char('/')
               + scalar(QStringLiteral("SELECT QTPED FROM ESTOQUE WHERE NBOOK=? AND FILIAL=?"),
                        {QString::fromLatin1(nbook), QString::fromLatin1(filial)})
                     .toString();
    }
    double vlped(int nped) { return scalar(QStringLiteral("SELECT VLPED FROM CTRPED WHERE NPED=?"), {nped}).toDouble(); }
};

TEST_P(SubstituiProdutoTest, NovoPrecoMantemODescontoERecalculaPedidosEContadores)
{
    // The discount is kept through the ratio 40/50 = 0.8, so a list price of 60 gives a unit price
    // of 60 x 0.8 = 48.
    SubstituiProduto(conn(), QStringLiteral("00000A"), QStringLiteral("00000B"), 60.0);
    // Three items keep the old code: the partly settled one, the one marked X, and the web quote,
    // which is left out when the price changes.
    EXPECT_EQ(itens(), (QStringList{"RESERVA:1:00000A:5:50/40", "RESERVA:1:00000B:4:60/48", "ORC:2:00000B:1:60/48",
                                    "ORC:2:00000A:1:50/40", "ORC:3:00000A:1:50/40", "PEDFOR:4:00000B:6:60/48"}));
    // The whole quantity counts, settled units included: 192 + 200 = 392. Order 2 likewise
    // includes its item marked X: 48 + 40 = 88.
    EXPECT_DOUBLE_EQ(vlped(1), 4 * 48 + 5 * 40);
    EXPECT_DOUBLE_EQ(vlped(2), 48 + 40);
    EXPECT_DOUBLE_EQ(vlped(4), 6 * 48);
    EXPECT_EQ(contadores("00000A", "001"), QStringLiteral("4/0")); // 3 reserved left + the web-shop quote
    EXPECT_EQ(contadores("00000A", "002"), QStringLiteral("0/0"));
    // 4 units from RESERVA and 1 from ORC; the new product had no stock row before.
    EXPECT_EQ(contadores("00000B", "001"), QStringLiteral("5/0")); // rows created
    EXPECT_EQ(contadores("00000B", "002"), QStringLiteral("0/6"));
}

TEST_P(SubstituiProdutoTest, PrecoMantidoLevaTambemCotacoesDoSite)
{
    // With nullopt the prices stay 50/40 and the web quote moves as well, so the old code keeps
    // just 5 - 2 = 3 reserved units and the new one has 4 + 1 + 1 = 6.
    SubstituiProduto(conn(), QStringLiteral("00000A"), QStringLiteral("00000B"), std::nullopt);
    EXPECT_EQ(itens(), (QStringList{"RESERVA:1:00000A:5:50/40", "RESERVA:1:00000B:4:50/40", "ORC:2:00000B:1:50/40",
                                    "ORC:2:00000A:1:50/40", "ORC:3:00000B:1:50/40", "PEDFOR:4:00000B:6:50/40"}));
    EXPECT_EQ(contadores("00000A", "001"), QStringLiteral("3/0"));
    EXPECT_EQ(contadores("00000B", "001"), QStringLiteral("6/0"));
}

TEST_P(SubstituiProdutoTest, FalhaNoMeioNaoDeixaNada)
{
    const QStringList antes = itens();
    // With ESTOQUE gone the counters can't be rebuilt, so the call fails. The table must be back
    // before contadores() reads it.
    exec(QStringLiteral("ALTER TABLE ESTOQUE RENAME TO ESTOQUE_FORA"));
    EXPECT_FALSE(erroDe([&] { SubstituiProduto(conn(), QStringLiteral("00000A"), QStringLiteral("00000B"), 60.0); })
                     .isEmpty());
    exec(QStringLiteral("ALTER TABLE ESTOQUE_FORA RENAME TO ESTOQUE"));
    EXPECT_EQ(itens(), antes);
    // SetUp leaves VLPED empty, which reads as 0; another value would mean that an order total
    // survived the failure.
    EXPECT_EQ(vlped(4), 0);
    EXPECT_EQ(contadores("00000A", "001"), QStringLiteral("99/99"));
}

} // namespace

NVX_INSTANTIATE_DB_TEST(SubstituiProdutoTest);
