#pragma once
#include <QDate>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
}

// The customer balance audit: the customers whose cash book (debits less credits)
// and open receivables ("BR", "DC", "RR", not nominal) disagree by more than 0,01,
// written into SDCLI under the workstation that ran it.
namespace nvx::cash {

// Replaces the workstation's rows of SDCLI by the customers with cash-book debits
// since `inicio` (of branch `filial` when given, which then limits the sums too) that
// disagree, in one transaction; `progresso` follows the rows written (done, total).
// The number of customers written.
// Its one grouped statement: parameters :inicio and, when `porFilial`, :filial.
QString SqlAuditoriaSaldos(bool porFilial);

int AuditaSaldosClientes(db::Connection& c, const QString& estacao, const QString& filial, const QDate& inicio,
                         const std::function<void(int, int)>& progresso = {});

} // namespace nvx::cash
