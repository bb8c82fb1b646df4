/*
 * Keeps two separate gatherers for a sent order, one for its own operation and one for the
 * reservation, because the two are written in different branches.
 */
#include "sales/pedido/estoquepedidoenviado.h"
#include "core/principal/contextooperacao.h"

#include <utility>

namespace nvx::sales {

EstoquePedidoEnviado::EstoquePedidoEnviado(QString op, QString parte) : op_(std::move(op)), parte_(std::move(parte)) {}

void EstoquePedidoEnviado::movimenta(const QString& nbook, const QString& opAnt, const QString& di, int qtde)
{
    const core::ContextoOperacao& ctx = core::contexto();
    estoque_.movimenta(nbook, op_, di, qtde, MovimentoEstoque(op_, opAnt, ctx.vES, ctx.vTipoCF, parte_));
    if (op_ == QLatin1String("X")) {
        const QString reserva = QStringLiteral("R");
        reserva_.movimenta(nbook, reserva, di, qtde, MovimentoEstoque(reserva, opAnt, ctx.vES, ctx.vTipoCF, parte_));
    }
}

void EstoquePedidoEnviado::aplica(db::Connection& c, const QString& filial, const QString& reservaEm)
{
    estoque_.aplica(c, filial);
    // Nothing was gathered here unless the operation is X, and an empty gatherer returns without
    // running a statement.
    reserva_.aplica(c, reservaEm);
}

} // namespace nvx::sales
