#pragma once
#include <QString>
#include <QtGlobal>

// Recording what the order buffers (DM->AuxCtr, DM->AuxPed) hold when no invoice is
// made: quotes, reservations, supplier and branch orders as a CTRPED header with rows
// in the order's item table; and rewriting a stored return to a supplier, and a
// complementary invoice's prices carried into the earlier purchase rows.
namespace nvx::sales {

// Records the order contexto().vNPED (0: a new one, whose number it then holds) as
// operation `op` ("O", "R", "P", "X") with its items in `tabela` ("orc", "reserva",
// "pedfor", "pedfil"), in one transaction (a savepoint inside the caller's); no
// message. A new order's number comes from the CTRPED counter, held until the
// transaction ends. Rows of the to-order list (PEDFOR, NPED 0) carried by new items
// are taken over by a supplier order, or replaced and deleted by a branch order; a
// sent order moves the stock of the logged-in branch (and reserves it in the branch
// a branch order is placed with). The buffer rows are marked stored (ST "A", NPED,
// NREG) and removed ones dropped. False when no order number could be taken; any
// other failure raises, with nothing of it kept and the buffers and vNPED as before
// (a caller whose own transaction around it fails puts them back with RetratoPedido).
bool GravaPedido(const QString& op, const QString& fpg, const QString& tabela, const QString& obs, int parc,
                 double sinal, bool enviado, bool travaPreco);

// Rewrites the stored return contexto().vNPED of operation `op` from the buffers in
// one transaction; false after the message naming the step where it stopped.
bool GravaAlteracaoDevolucao(const QString& op);

// The two steps of the rewrite, on the main connection in the caller's transaction;
// nothing for a symbolic return ("Q") or a difference of 0.
// The earlier purchase row `nregAnt` settles `diferenca` more (less when negative),
// never below 0, marked with `op` while settled whole.
void AjustaBaixaAnterior(const QString& op, qint64 nregAnt, int diferenca);
// The product's available stock in the logged-in branch loses `diferenca`, and so
// does its consignment stock for a consignment return ("7").
void AjustaEstoqueDevolucao(const QString& op, const QString& nbook, int diferenca);

// Carries a posted complementary invoice's price amounts into the items' earlier
// purchase rows and their products; runs inside the caller's transaction.
void AplicaComplementoPreco();

} // namespace nvx::sales
