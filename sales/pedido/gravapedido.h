#pragma once
#include <QString>

// Recording what the order buffers (DM->AuxCtr, DM->AuxPed) hold when no invoice is
// made: quotes, reservations, supplier and branch orders as a CTRPED header with rows
// in the order's item table; and rewriting a stored return to a supplier, and a
// complementary invoice's prices carried into the earlier purchase rows.
namespace nvx::sales {

// Records the order contexto().vNPED (0: a new one, whose number it then holds) as
// operation `op` ("O", "R", "P", "X") with its items in `tabela` ("orc", "reserva",
// "pedfor", "pedfil"), in one transaction (a savepoint inside the caller's); no
// message. False when no order number could be taken; any other failure raises,
// with nothing of it kept.
bool GravaPedido(const QString& op, const QString& fpg, const QString& tabela, const QString& obs, int parc,
                 double sinal, bool enviado, bool travaPreco);

// Rewrites the stored return contexto().vNPED of operation `op` from the buffers in
// one transaction; false after the message naming the step where it stopped.
bool GravaAlteracaoDevolucao(const QString& op);

// Carries a posted complementary invoice's price amounts into the items' earlier
// purchase rows and their products; runs inside the caller's transaction.
void AplicaComplementoPreco();

} // namespace nvx::sales
