#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
}

// The dispatch and delivery of an invoiced web-shop order: the tracking code of its
// parcel (status 198, copied to the sale that invoiced it) and the day it reached the
// customer (status 199), each with its LOGSITE row for the shop.
namespace nvx::exchange::webshop {

// The invoice that moved the order to its current status, as its LOGSITE row names
// it, with the sale it belongs to; all empty when there is none.
struct NotaPedidoSite {
    QString nf, serie, tpnf, transp, rastreamento;
    int npedVenda = 0;
};
NotaPedidoSite NotaDoPedidoSite(db::Connection& conexao, int nsite, int stsite, const QString& vendedor);

enum class ResultadoEnvio {
    Feito,
    Nada,            // neither a tracking code nor a delivery date
    SemRastreamento, // a delivery date without a tracking code
    DataInvalida,    // the delivery date before the order's date or after today
    Alterado,        // the order's status is no longer the one it was opened with
    NaoEncontrado
};

// What the clerk recorded for the order `nped`, opened at status `statusAberto` with
// its invoice `nota`: the tracking code `rastreamento` and the delivery date
// `entrega` (null when none). A code typed now, or one already known on a fully
// invoiced order, moves it to 198 and goes on the order and on the sale; a delivery
// date moves it on to 199. One transaction under the order's row lock; nothing is
// written unless the result is Feito.
ResultadoEnvio RegistraEnvioEntrega(db::Connection& conexao, int nped, int statusAberto, const NotaPedidoSite& nota,
                                    const QString& rastreamento, const QDate& entrega);

} // namespace nvx::exchange::webshop
