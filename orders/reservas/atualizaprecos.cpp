/*
 * Lists the open orders whose prices can be refreshed and refreshes them one at a time.
 * AbrePedidosAbertos only reads and leaves the result open on the caller's query;
 * AtualizaPrecosPedido takes one order's number and op, holds its header row, re-prices the items
 * and corrects the header total. The listing takes no lock of its own, so the second step tests
 * the price lock itself.
 */
#include "orders/reservas/atualizaprecos.h"
#include "core/bib/bib_busca.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/tdm.h"
#include "platform/base/currency.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <stdexcept>

namespace nvx::orders {

void AbrePedidosAbertos(db::Query& q, const CriteriosPedidosAbertos& c)
{
    const bool comCriterio = c.nped > 0 || !c.nome.isEmpty() || !c.vendedor.isEmpty();
    QString sql = QStringLiteral(
        "select p.*, f.nome, 1 as umped from ctrped p left join cliforn f on f.codigo = p.cliforn and f.tipo = :tipo "
        "where p.op in (:orc, :res) and (p.nsite is null or p.nsite = 0) and p.filial = :filial "
        "and (p.env is null or p.env = ''");
    // Closes the parenthesis opened around the env tests; without it the "or" would let through
    // orders of other branches.
    sql += comCriterio ? QStringLiteral(" or p.env = :pedido)") : QStringLiteral(")");
    if (c.nped > 0)
        sql += QStringLiteral(" and p.nped = :nped");
    // The name test also drops orders without a matching customer, whose f.nome is null from the
    // left join.
    if (!c.nome.isEmpty())
        sql += QStringLiteral(" and f.nome like :nome escape '\\'");
    if (!c.vendedor.isEmpty())
        sql += QStringLiteral(" and p.vendedor = :vendedor");
    sql += QStringLiteral(" order by p.nped");
    q.close();
    q.setSql(sql);
    q.setParam(QStringLiteral("tipo"), QStringLiteral("C"));
    q.setParam(QStringLiteral("orc"), QStringLiteral("O"));
    q.setParam(QStringLiteral("res"), QStringLiteral("R"));
    q.setParam(QStringLiteral("filial"), c.filial);
    // Each optional value is bound under the same condition that put its placeholder in the text.
    if (comCriterio)
        q.setParam(QStringLiteral("pedido"), QStringLiteral("P"));
    if (c.nped > 0)
        q.setParam(QStringLiteral("nped"), c.nped);
    if (!c.nome.isEmpty())
        q.setParam(QStringLiteral("nome"), Bib::LikeContem(c.nome));
    if (!c.vendedor.isEmpty())
        q.setParam(QStringLiteral("vendedor"), c.vendedor);
    q.open();
}

std::optional<Currency> AtualizaPrecosPedido(int nped, const QString& op)
{
    const QString tabela = op == QLatin1String("O")   ? QStringLiteral("orc")
                           : op == QLatin1String("R") ? QStringLiteral("reserva")
                                                      : QString();
    // Refused before the transaction starts; the comparison is case-sensitive, so a lowercase "o"
    // raises too.
    if (tabela.isEmpty())
        throw std::invalid_argument("AtualizaPrecosPedido: operação sem itens de preço");
    db::Connection& c = core::DM->connection();
    db::Transaction t(c);
    // Holds the header, and only while no one locked its prices since it was listed.
    if (c.exec(QStringLiteral("update ctrped set travapr = travapr where nped = ? and op = ? "
                              "and (travapr is null or travapr = ?)"),
               {nped, op, false})
        == 0)
        return std::nullopt;
    const Currency soma = Bib::ChecaPrecoLista(nped, QStringLiteral("Atualizar"), tabela);
    QSqlQuery& q = c.select(QStringLiteral("select vlped, vloutros from ctrped where nped = ?"), {nped});
    // The row is there: the update above matched it in this transaction.
    q.next();
    const Currency atual = Currency::fromDouble(db::Field::toDouble(q.value(0)));
    const Currency valor = soma + Currency::fromDouble(db::Field::toDouble(q.value(1)));
    q.finish();
    // Compared as Currency, not double. Items of 120.00 plus vloutros 15.00 give 135.00: a header
    // at 130.00 is written, one at 135.00 is left alone.
    if (atual != valor)
        c.exec(QStringLiteral("update ctrped set vlped = ? where nped = ?"), {valor.toDouble(), nped});
    t.commit();
    return valor;
}

} // namespace nvx::orders
