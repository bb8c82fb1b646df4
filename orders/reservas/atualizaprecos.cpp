#include "orders/reservas/atualizaprecos.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/tdm.h"
#include "platform/base/currency.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace nvx::orders {

bool AtualizaPrecosPedido(int nped, const QString& op)
{
    const QString tabela = op == QLatin1String("O")   ? QStringLiteral("orc")
                           : op == QLatin1String("R") ? QStringLiteral("reserva")
                                                      : QString();
    if (tabela.isEmpty())
        throw std::invalid_argument("AtualizaPrecosPedido: operação sem itens de preço");
    db::Connection& c = core::DM->connection();
    db::Transaction t(c);
    // Holds the header, and only while no one locked its prices since it was listed.
    if (c.exec(QStringLiteral("update ctrped set travapr = travapr where nped = ? and op = ? "
                              "and (travapr is null or travapr = ?)"),
               {nped, op, false})
        == 0)
        return false;
    const Currency soma = Bib::ChecaPrecoLista(nped, QStringLiteral("Atualizar"), tabela);
    const QVariant outros = c.scalar(QStringLiteral("select vloutros from ctrped where nped = ?"), {nped});
    const Currency valor = soma + Currency::fromDouble(db::Field::toDouble(outros));
    const QVariant atual = c.scalar(QStringLiteral("select vlped from ctrped where nped = ?"), {nped});
    if (Currency::fromDouble(db::Field::toDouble(atual)) != valor)
        c.exec(QStringLiteral("update ctrped set vlped = ? where nped = ?"), {valor.toDouble(), nped});
    t.commit();
    return true;
}

} // namespace nvx::orders
