#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

// Deleting a party: the rules that keep a party in use, and the delete that takes
// every row hanging on its code with it.
namespace nvx::parties {

// The message that keeps the party of kind `tipo` ("C", "F" or "X") and code `codigo`
// from being deleted, empty when nothing does. The checks of each kind run in a fixed
// order and stop at the first that holds (a publisher's products before its
// movements; the branch in use before the branch's movements). `filialEmUso` is the
// branch the user is logged in to. With `contaAssinaturas` a customer with a
// subscription (ASSIN, when the table is there) is in use too, as for the customers
// registered at fairs. The message is shown with caption "Atenção:" and the warning
// icon by the caller.
QString ParteEmUso(db::Connection& conexao, const QString& tipo, const QString& codigo, const QString& filialEmUso,
                   bool contaAssinaturas = false);

// Deletes the party of kind `tipo` and code `codigo` in one transaction, unless it is
// in use (ParteEmUso, checked again inside that transaction: what another workstation
// recorded since the caller's own check still keeps the party). A customer takes its
// delivery addresses, contacts, discounts per supplier and per product and its
// students with it; a supplier its delivery addresses, contacts and the customers'
// discounts on it; a branch its EMPRESA rows. So a party created later under the same
// code inherits nothing. Answers the in-use message (nothing deleted), or empty once
// deleted; database errors throw, with nothing deleted.
QString ExcluiParte(db::Connection& conexao, const QString& tipo, const QString& codigo, const QString& filialEmUso,
                    bool contaAssinaturas = false);

} // namespace nvx::parties
