#pragma once
#include "orders/reversaoitem.h"

#include <QString>

// An item of a customer order written off as not served (cancelled "C" or sold out
// "E"), and reserved again. No screen here: the result screen asks and moves its
// counters after the commit. Each is one transaction; the order must still be an
// order ("P") and the item as it was read, otherwise AlteradoEmOutraEstacao.
namespace nvx::orders {

// The open part (QTDE − QTBAIXA) of `item` written off with reason `motivo`: a partly
// invoiced item split, its reserve released, the to-order list shrunk by it, the
// user log "NaoAtend". Answers the quantity written off.
int GravaNaoAtendido(const ItemOrc& item, const QString& motivo, const QString& cliforn);

// An item written off ("C" or "E") reserved again: "R", its whole quantity reserved,
// the user log "RetNAt".
void GravaNovaReserva(const ItemOrc& item, const QString& cliforn);

// The summary of the reasons given while the screen is open: the new one while empty
// or the same, "A" once both were given.
QString ResumoMotivos(const QString& resumo, const QString& motivo);

} // namespace nvx::orders
