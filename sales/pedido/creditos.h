#pragma once
#include "platform/base/currency.h"
#include <QString>

namespace nvx::db {
class Connection;
}

// What a party may owe and what it is owed: the credit-limit check of a customer and
// the credit rows written for returns and cancelled quotes.
namespace nvx::sales {

// The customer's commitments (open balance + exam value + order value) against the
// LIMITE of the party row in DM->CF (positioned by the caller; 0 means no limit).
// Answers true when the operation must stop. `modo`: "Bloquear" refuses with a box
// (but lets a sale, operations 2, I, L and N, with no order value yet go on),
// "Pedido" and any other mode ("Avisar") ask whether to go on. Amounts compare in
// whole ten-thousandths, never in floats.
bool ChecaLimiteCredito(const QString& op, const QString& modo, Currency saldo, Currency exame, Currency pedido);

// Records a credit of `valor` in favour of the party: CREDFF when the main window's
// party kind (vTipoCF) is "FF", otherwise CREDCL. `tipo` "O" is a cancelled quote's
// down payment; empty is a return. A credit of the same operation (and kind) already
// there is rewritten with the invoice number, value, date and description (the
// posterior invoice of a return written without one); otherwise a new row is added,
// numbered from the table's counter. For a customer, when BASE.PARC_UNICA is set, the
// customer's open single instalments ("UNICA") are reopened (BAIXA "E") so that they
// are built again. One step, a savepoint inside the caller's transaction; a failure
// raises ("Não conseguiu gravar a Tabela CREDCL\r..." when the row cannot be added).
void GravaCredito(int nped, const QString& cliforn, const QString& nf, const QString& tipo, Currency valor);
// The same on a connection of its own, the party kind given ("CL" or "FF").
void GravaCredito(db::Connection& conexao, const QString& tipoCF, int nped, const QString& cliforn, const QString& nf,
                  const QString& tipo, Currency valor);

// The description of a credit, cut to 70 characters.
QString DescricaoCredito(const QString& tipoCF, int nped, const QString& nf, const QString& tipo, const QString& nome);

} // namespace nvx::sales
