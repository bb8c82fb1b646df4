/*
 * Moves open order items from one product code to another by updates over four item tables, then
 * rebuilds the stock counters of both codes. The rebuilding sums the items as they stand, so it
 * has to follow the moves, and it runs in the same transaction. It can also be called alone for
 * one product, as it sets the counters from the items instead of adjusting them.
 */
#include "sales/pedido/substituiproduto.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace nvx::sales {

namespace {

// The items no write-off has touched; quotes count only while reserved.
QString abertos(const QString& tabela)
{
    // A partly written-off item fails the QTBAIXA test: one of 10 with 3 written off keeps the old
    // code.
    return tabela == QLatin1String("ORC") ? QStringLiteral("(BAIXA='R') AND (COALESCE(QTBAIXA,0)=0)")
                                          : QStringLiteral("(BAIXA IS NULL OR BAIXA='') AND (COALESCE(QTBAIXA,0)=0)");
}

// Quotes of web-shop orders keep their prices: the shop sold them at its own.
const QString kSemSite = QStringLiteral(" AND NPED IN (SELECT NPED FROM CTRPED WHERE COALESCE(NSITE,0)=0)");

qint64 soma(db::Connection& c, const QString& sql, const QVariantList& params)
{
    return c.scalar(sql, params).toLongLong();
}

} // namespace

void RecalculaPedidosProduto(db::Connection& c, const QString& nbook)
{
    // What an item still waits for: QTDE 10 with QTBAIXA 4 counts 6. The outer COALESCE turns the
    // null sum of no rows into 0.
    const QString resta = QStringLiteral("COALESCE(SUM(i.QTDE - COALESCE(i.QTBAIXA,0)),0)");
    const QString sem = QStringLiteral("(i.BAIXA IS NULL OR i.BAIXA='')");
    // Clears every row of the product first, so that a branch absent from the list below does not
    // keep old counters.
    c.exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=0, QTPED=0 WHERE NBOOK=?"), {nbook});
    QStringList filiais;
    {
        QSqlQuery& q = c.prepared(QStringLiteral("SELECT CODIGO FROM CLIFORN WHERE TIPO='X' ORDER BY CODIGO"));
        q.exec();
        while (q.next())
            filiais << q.value(0).toString().trimmed();
    }
    for (const QString& f : filiais) {
        const QVariantList p{nbook, f};
        auto de = [&](const char* tabela, const QString& onde) {
            return soma(c, QStringLiteral("SELECT %1 FROM %2 i JOIN CTRPED c ON c.NPED=i.NPED WHERE i.NBOOK=? AND %3")
                               .arg(resta, QLatin1String(tabela), onde),
                        p);
        };
        // A branch order counts on both sides: 5 units with CLIFORN "01" and FILIAL "02" are
        // reserved at "01" here and on order at "02" below, where items with BAIXA "T" count too.
        const qint64 reservado = de("RESERVA", sem + QStringLiteral(" AND c.ENV='E' AND c.FILIAL=?"))
                                 + de("ORC", QStringLiteral("i.BAIXA='R' AND c.FILIAL=?"))
                                 + de("PEDFIL", sem + QStringLiteral(" AND c.ENV='E' AND c.CLIFORN=?"));
        const qint64 pedido = de("PEDFOR", sem + QStringLiteral(" AND c.ENV='E' AND c.FILIAL=?"))
                              + de("PEDFIL", QStringLiteral("(i.BAIXA IS NULL OR i.BAIXA='' OR i.BAIXA='T') "
                                                            "AND c.ENV='E' AND c.FILIAL=?"));
        const int linhas = c.exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=?, QTPED=? WHERE NBOOK=? AND FILIAL=?"),
                                  {reservado, pedido, nbook, f});
        // No row updated means the branch has no stock row; one is created only when there is
        // something to count.
        if (linhas == 0 && (reservado != 0 || pedido != 0))
            c.exec(QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, RESERVA, QTPED) VALUES (?, ?, ?, ?)"),
                   {nbook, f, reservado, pedido});
    }
}

void SubstituiProduto(db::Connection& c, const QString& antigo, const QString& novo, std::optional<double> preco)
{
    db::Transaction t(c);
    for (const char* nome : {"RESERVA", "PEDFOR", "ORC", "PEDFIL"}) {
        const QString tabela = QLatin1String(nome);
        const QString onde = QStringLiteral(" WHERE NBOOK=? AND ") + abertos(tabela);
        // Without a price only the code changes: item prices and VLPED stay, and web-shop quotes
        // move like the others.
        if (!preco) {
            c.exec(QStringLiteral("UPDATE %1 SET NBOOK=?").arg(tabela) + onde, {novo, antigo});
            continue;
        }
        const QString site = tabela == QLatin1String("ORC") ? kSemSite : QString();
        // SQL reads the old values on the right-hand side, so setting PRLISTA does not disturb the
        // ratio. With PRUNIT 40, PRLISTA 50 and a new price of 60, PRUNIT becomes 60 * 40 / 50 =
        // 48. A null or zero PRLISTA gives 60.
        c.exec(QStringLiteral("UPDATE %1 SET NBOOK=?, PRUNIT=CASE WHEN COALESCE(PRLISTA,0)<>0 THEN ? * PRUNIT / PRLISTA "
                              "ELSE ? END, PRLISTA=?")
                       .arg(tabela)
                   + onde + site,
               {novo, *preco, *preco, *preco, antigo});
        // The items already carry the new code, so they are searched by `novo`; orders that had
        // open items of it before are totalled again as well. The sum takes all the order's items
        // in this table, not just those moved.
        c.exec(QStringLiteral("UPDATE CTRPED SET VLPED=(SELECT COALESCE(SUM(i.PRUNIT*i.QTDE),0) FROM %1 i "
                              "WHERE i.NPED=CTRPED.NPED) WHERE NPED IN (SELECT NPED FROM %1")
                       .arg(tabela)
                   + onde + site + QLatin1Char(')'),
               {novo});
    }
    // The old code loses what the new one gains, so both need new counters before the commit.
    RecalculaPedidosProduto(c, antigo);
    RecalculaPedidosProduto(c, novo);
    t.commit();
}

} // namespace nvx::sales
