#pragma once
// The down-payment dialog of quotes and orders, a service of the main window to every screen.
#include <QString>

namespace nvx::core {

// Collects the down payment of a quote for customer `vCF`: the down-payment screen
// TFrmSinal, then, for an amount above 0, the payment screen TFrmFat. Answers 12
// characters (payment form, two-digit instalments, the amount in cents on eight
// digits) or empty when no down payment was agreed (cancelled, or the store-credit
// part exceeds the customer's credit). `vFPG`, `Origem`, `vParc` and `vTotal` are
// accepted for the callers and not used: the screen proposes its own.
QString SinalOrc(const QString& vCF, const QString& vFPG, const QString& vVendedor, const QString& NomeCF,
                 const QString& TxtOrc, const QString& Origem, int vParc, double vTotal, double vVenda);

} // namespace nvx::core
