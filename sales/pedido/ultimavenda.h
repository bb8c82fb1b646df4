#pragma once
#include <QDate>
#include <QStringList>
#include <optional>

namespace nvx::sales {

// The last sale the order screen and the store-credit sale show beside the customer:
// the day of the customer's latest header among the operation codes `ops`, and the
// largest value recorded at that moment. None when the customer has no such header.
struct UltimaVenda {
    QDate data;
    double valor = 0;
};
std::optional<UltimaVenda> UltimaVendaCliente(const QString& cliente, const QStringList& ops);

} // namespace nvx::sales
