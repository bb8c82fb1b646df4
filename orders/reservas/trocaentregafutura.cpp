/*
 * Exchanges a product in the open items of a future-delivery sale inside one transaction. It first
 * checks the sale and the new product, then reads the matching items into memory and handles them
 * one by one according to how much was delivered. Every refusal is thrown before the commit, so a
 * failure halfway does not leave some items exchanged and others not.
 */
#include "orders/reservas/trocaentregafutura.h"
#include "core/bib/bib_credito.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <stdexcept>
#include <vector>

namespace nvx::orders {

int TrocaItemEntregaFutura(int nped, const QString& antigo, const QString& novo)
{
    db::Connection& c = core::DM->connection();
    // Row locks are asked for on PostgreSQL only; SQLite has no "for update" clause.
    const QString trava = c.dialect().isPostgres() ? QStringLiteral(" for update") : QString();
    db::Transaction t(c);
    if (db::Field::isBlank(c.scalar(QStringLiteral("select nped from ctr where nped = ? and op = ? and bx is null%1").arg(trava),
                                    {nped, QStringLiteral("I")})))
        throw std::runtime_error(
            nvx::u8("Não existe NF Venda Entrega Futura em aberto com este número de pedido").toStdString());
    if (db::Field::isBlank(c.scalar(QStringLiteral("select nbook from livros where nbook = ?"), {novo})))
        throw std::runtime_error(nvx::u8("Código não encontrado!").toStdString());
    struct Item {
        qint64 nreg;
        int qtde, qtbaixa;
    };
    // The rows are collected and the query finished before anything is written, because the
    // updates change nbook, the very column the query selects by.
    std::vector<Item> itens;
    QSqlQuery& q = c.select(QStringLiteral("select nreg, qtde, coalesce(qtbaixa, 0) from movcli where nped = ? and nbook = ? "
                                           "and (baixa is null or baixa = '') order by nreg%1")
                                .arg(trava),
                            {nped, antigo});
    while (q.next())
        itens.push_back({db::Field::toInt(q.value(0)), int(db::Field::toInt(q.value(1))), int(db::Field::toInt(q.value(2)))});
    q.finish();
    int trocados = 0;
    for (const Item& i : itens) {
        // For a quantity of 5: with 5 delivered the row is skipped, with 0 only its code changes,
        // and with 2 it is split. Skipped rows do not count as exchanged.
        if (i.qtbaixa >= i.qtde)
            continue;
        if (i.qtbaixa <= 0)
            c.exec(QStringLiteral("update movcli set nbook = ? where nreg = ?"), {novo, i.nreg});
        else
            Bib::DesdobraItem(QStringLiteral("movcli"), int(i.nreg), novo, QString(), QStringLiteral("J"));
        ++trocados;
    }
    // Also reached when open rows exist but each is already delivered in full.
    if (trocados == 0)
        throw std::runtime_error(nvx::u8("Código não encontrado neste pedido, ou já baixado!").toStdString());
    t.commit();
    return trocados;
}

} // namespace nvx::orders
