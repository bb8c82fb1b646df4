#pragma once
#include <QList>
#include <QStringList>

// Writing off what future-delivery sales will no longer deliver.
namespace nvx::orders {

struct ResultadoBaixaEF {
    int baixados = 0;
    // Codes of the items closed at another workstation after the listing: left alone.
    QStringList jaBaixados;
};

// Writes off the sale items `nregs` (MOVCLI) in one transaction on the data module's
// connection: each item is locked and read again; nothing delivered: QTBAIXA = QTDE and
// BAIXA "B"; part delivered: split by today's delivered quantity, the delivered part
// "J" and the rest "B". An item no longer open is left as it is. A failure raises and
// keeps nothing.
ResultadoBaixaEF BaixaEntregaFutura(const QList<qint64>& nregs);

} // namespace nvx::orders
