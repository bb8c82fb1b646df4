#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// Deletes the payment form `codigo` unless an order header, the cash book or a
// customer's or supplier's registration uses it: the check and the delete are one
// conditional statement. False when the form is in use (or gone). Needs the support
// right: without it raises RecusaCaixa and deletes nothing.
bool ExcluiFormaPagamento(db::Connection& c, const QString& codigo);

} // namespace nvx::cash
