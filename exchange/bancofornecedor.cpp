/*
 * Reads stock and orders from the supplier's database and writes an order into it. Order amounts
 * travel as whole cents in the program and are divided by 100 for the tables. An order is written
 * in one transaction and read back before the commit, so a value altered by rounding shows up as a
 * difference from the expected total. The insertion does not look for an earlier copy of the
 * order; PedidoNoFornecedorBD answers that question.
 */
#include "exchange/bancofornecedor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlQuery>
#include <cmath>

namespace nvx::exchange {

namespace {

// A supplier's code (product, customer) as its column holds it: a number when it is one.
QVariant numeroBD(const QString& produto)
{
    // An empty code becomes a typed null, 00123 becomes the number 123, and 12A stays text.
    bool numero = false;
    const qint64 n = produto.toLongLong(&numero);
    return produto.isEmpty() ? QVariant(QMetaType::fromType<qint64>()) : numero ? QVariant(n) : QVariant(produto);
}

qint64 centavosBD(const QVariant& v)
{
    // Rounded, not truncated: 19.99 * 100 comes out just below 1999 in a double.
    return std::llround(v.toDouble() * 100);
}

} // namespace

int EstoqueProdutoBD(db::Connection& c, const QString& barras, ProdutoBD& produto)
{
    QSqlQuery& q = c.select(QStringLiteral("SELECT p.produtos_numero, p.produtos_estoque, p.produtos_preco, d.desconto_venda "
                                           "FROM produtos p LEFT JOIN descontoproduto d ON d.produtos_numero = p.produtos_numero "
                                           "WHERE p.produtos_codigobarras = ? ORDER BY p.produtos_numero"),
                            {barras});
    int estoque = 0;
    if (q.next()) {
        // A fraction of a unit does not count: 0.9 gives 0 and leaves produto untouched. A product
        // without a discount row reads as discount 0.
        estoque = int(std::trunc(q.value(1).toDouble()));
        if (estoque > 0)
            produto = {q.value(0).toString().trimmed(), q.value(2).toDouble(), q.value(3).toDouble()};
    }
    q.finish();
    return estoque;
}

qint64 PedidoNoFornecedorBD(db::Connection& c, int nped)
{
    // If several rows carry the order, the lowest supplier number answers; no row reads as 0.
    return c.scalar(QStringLiteral("SELECT pedidos_numero FROM pedidos WHERE pedidos_pedcliente = ? ORDER BY pedidos_numero"),
                    {nped})
        .toLongLong();
}

qint64 InserePedidoBD(db::Connection& c, const PedidoBD& p, qint64 totalCentavos)
{
    // The generated number read back in the engine's own form.
    const bool sqlServer = c.database().driver()->dbmsType() == QSqlDriver::MSSqlServer;
    const QString colunas = QStringLiteral(
        "INSERT INTO pedidos (pedidos_pedcliente, pedidos_dataabertura, pedidos_total, pedidos_pedstatus, pedidos_atuali, "
        "pedidos_observacoes, pedidos_operacao, pedidos_tipofrete, tipoenvio_numero, empresas_numero) ");
    const QString valores = QStringLiteral("VALUES (?, ?, ?, 1, ?, ?, 99, 1, ?, ?)");
    // SQL Server wants its OUTPUT clause before VALUES; the other form puts RETURNING at the end.
    const QString sql = sqlServer ? colunas + QStringLiteral("OUTPUT INSERTED.pedidos_numero ") + valores
                                  : colunas + valores + QStringLiteral(" RETURNING pedidos_numero");
    const QDateTime agora = QDateTime::currentDateTime();
    db::Transaction t(c);
    const qint64 numero = c.scalar(sql, {p.nped, agora, double(totalCentavos) / 100, agora, p.observacoes, p.tipoEnvio, numeroBD(p.empresa)})
                              .toLongLong();
    if (numero <= 0) {
        t.rollback();
        return 0;
    }
    for (const ItemPedidoBD& i : p.itens) {
        // The item keeps the list price and the discount of the whole quantity. List 5000, unit
        // 4000 and 3 copies give 3000, so the row is worth 3 * 50.00 - 30.00 = 120.00, which is 3
        // * 40.00.
        const qint64 desconto = (i.listaCentavos - i.unitCentavos) * i.qtde;
        c.exec(QStringLiteral("INSERT INTO pedidositem (pedidos_numero, produtos_numero, pedidositem_quantidade, "
                              "pedidositem_valorunitario, pedidositem_desconto, empresa_numero) VALUES (?, ?, ?, ?, ?, ?)"),
               {numero, numeroBD(i.produto), i.qtde, double(i.listaCentavos) / 100, double(desconto) / 100, numeroBD(p.empresa)});
    }
    // What the supplier's tables now hold, compared to the cent.
    const qint64 cabecalho = centavosBD(c.scalar(QStringLiteral("SELECT pedidos_total FROM pedidos WHERE pedidos_numero = ?"), {numero}));
    const qint64 soma = centavosBD(c.scalar(
        QStringLiteral("SELECT COALESCE(SUM(pedidositem_valorunitario * pedidositem_quantidade - pedidositem_desconto), 0) "
                       "FROM pedidositem WHERE pedidos_numero = ?"),
        {numero}));
    // Both must match: the header as stored, and the worth of the items, which is 0 when there are
    // none.
    if (soma != totalCentavos || cabecalho != totalCentavos) {
        t.rollback();
        return 0;
    }
    t.commit();
    return numero;
}

} // namespace nvx::exchange
