#pragma once
#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
}

// The payment form of a web-shop order changed before it is authorised: the card
// number kept masked, its security code never kept, the validity checked as MMAA, and
// the order, its status log and the user's log written in one transaction.
namespace nvx::cash {

// A web-shop order found by its site number.
struct PedidoSite {
    int nped = 0, nsite = 0;
    QString cliforn, fpg, vendedor, autoriza;
    int parc = 0;
    double vlped = 0;
};

std::optional<PedidoSite> AchaPedidoSite(db::Connection& c, int nsite);

// A card number (13 to 19 digits) with only its first six and last four digits
// ("123456******1234"); any other document as typed.
QString MascaraDocumento(const QString& documento);
// The complement as stored: a security code (three or four digits) is never kept.
QString ComplementoGuardado(const QString& complemento);
// False for a validity that is not MMAA with a month 01-12 (an empty one is accepted).
bool ValidadeValida(const QString& validade);

struct TrocaFPG {
    QString fpg, documento, complemento, validade;
    int parc = 1;
};

// Writes the change on the orders of the site number; raises RecusaCaixa with the
// user's message and writes nothing when the user lacks the right TROCAFPG, the
// validity is not MMAA, or the order was authorised meanwhile.
void TrocaFormaPagamento(db::Connection& c, const PedidoSite& p, const TrocaFPG& t);

} // namespace nvx::cash
