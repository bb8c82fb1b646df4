#pragma once
#include "platform/base/currency.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}
namespace nvx::sales {
struct ItemReserva;
}

// The progress of a web-shop order (CTRPED.STSITE, each move logged in LOGSITE for the
// shop) and the payment steps of the site-order screen: authorisation or receipt, card
// refused, cancellation. Each step is one transaction that locks the order's CTRPED
// row and checks its state under the lock, so two workstations never both move one
// order; no step shows a message.
namespace nvx::exchange::webshop {

// The status codes of CTRPED.STSITE and LOGSITE.STSITE.
namespace StatusSite {
constexpr int Aguardando = 1;              // imported, payment awaited
constexpr int CartaoAutorizado = 2;        // card payment authorised
constexpr int PagamentoRecebido = 3;       // payment received (boleto)
constexpr int CartaoNaoAutorizado = 4;     // card not authorised
constexpr int CanceladoFaltaPagamento = 5; // cancelled for lack of payment
constexpr int CanceladoComEstorno = 6;     // cancelled with reversal
constexpr int ItensEsgotados = 7;          // items out of print
constexpr int TotaisAlterados = 8;         // totals changed at the shop
constexpr int ItensCancelados = 9;         // items cancelled
constexpr int CanceladoPeloCliente = 10;   // cancelled at the customer's request
constexpr int FormaPagtoAlterada = 11;     // payment form changed
constexpr int PedidoAlterado = 15;         // order altered
constexpr int NotaCancelada = 95;          // the invoice that settled it cancelled
constexpr int EncerradoCotacao = 96;       // closed by the quote service
constexpr int FaturadoParcial = 97;        // partly invoiced
constexpr int EncerradoEsgotado = 98;      // closed by the quote service or out of print
constexpr int Faturado = 99;               // fully invoiced
constexpr int Despachado = 198;            // dispatched with tracking code
constexpr int Entregue = 199;              // delivered
} // namespace StatusSite

// The reasons of a cancellation, as TFrmCancSite offers them.
enum MotivoCancelamentoSite { CanceladoPedidoCliente = 0, CanceladoFaltaPagto = 1 };

// How a payment step ended.
enum class ResultadoSite {
    Feito,
    NaoEncontrado, // no order of that number
    JaAutorizado,  // no longer waiting for payment (status other than 1, or a code already given)
    ComStatus,     // its ENV is no longer empty
    SomenteCartao  // the order is paid by boleto ("BR", "BS")
};

// The items of the site order `nped` reserved at the logged-in branch and what it lacks
// of them put on the to-order list, a few statements for them all, in the caller's
// transaction; the to-order list's warnings go to `avisos`.
void ReservaItensSite(db::Connection& c, int nped, const std::vector<sales::ItemReserva>& itens, QStringList* avisos);
// Every item of the site order `nped` marked reserved (ORC.BAIXA "R", sent) and reserved
// as ReservaItensSite does.
void ReservaPedidoSite(db::Connection& c, int nped, QStringList* avisos);

// True for the boleto payment forms of the shop.
bool EhBoletoSite(const QString& fpg);

// The company's boleto fee of site orders (EMPRESA.VLBOLSITE), 0 when none.
Currency TaxaBoletoSite(db::Connection& conexao);

// The payment document with every run of 13 to 19 digits (a card number) cut to its
// last four digits.
QString MascaraCartao(const QString& ndocto);

// CTRPED.STSITE of the order `nped` and its LOGSITE row (the order's NSITE and
// VENDEDOR, the invoice when given and authorised), in one transaction.
// False, with nothing written, when there is no such order.
bool MudaStatusSite(db::Connection& conexao, int nped, int status, const QString& nf = QString(),
                    const QString& serie = QString(), const QString& tpnf = QString());

// True when the order with the shop number `nsite` is waiting for payment (status 1).
bool PedNAutorizado(db::Connection& conexao, int nsite);

// Records the authorisation (card) or receipt (boleto) of the order `nped` with the
// code typed on the date `data`: header stamped (code, server time, user, card number
// masked, ENV "P", status 2 for a card and 3 for a boleto), items reserved and put on
// the to-order list, the LOGSITE row, and the instalment, cash and receivable rows of
// VLPED (plus EMPRESA.VLBOLSITE for a boleto). Only from status 1 without a code: else
// JaAutorizado and nothing is written. Warnings of the to-order list go to `avisos`.
ResultadoSite ConfirmaRecebimentoSite(db::Connection& conexao, int nped, const QString& codigo, const QDate& data,
                                      QStringList* avisos = nullptr);

// Card not authorised: status 4 and its LOGSITE row, for an order with ENV empty and
// paid by card.
ResultadoSite NaoAutorizaCartao(db::Connection& conexao, int nped);

// Cancels an order with ENV empty: ENV "C", status 5 (lack of payment) or ESTORNO 1 and
// status 10 (the customer's request), its items cancelled, the LOGSITE row.
ResultadoSite CancelaPedidoSite(db::Connection& conexao, int nped, MotivoCancelamentoSite motivo);

} // namespace nvx::exchange::webshop
