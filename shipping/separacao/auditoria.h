#pragma once
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
}

// What lies separated in the branch and is not yet invoiced, valued at the current
// sale price.
namespace nvx::shipping::separacao {

struct ItemSeparado {
    QString nbook, shortn, nome, author, title, edition, ano, di, cliforn, moeda, isbn;
    double prunit = 0;
    int qtsep = 0;
    double valor = 0; // PRUNIT in reais at the currency's current rate
};

// The branch's order items with QTSEP > 0, optionally of one product and one party,
// by party name and title. Customer orders are named by their customer; branch
// orders by the requesting branch. The rates are read once per run.
QList<ItemSeparado> AuditaSeparados(db::Connection& c, const QString& filial, const QString& nbook,
                                    const QString& cliforn);

} // namespace nvx::shipping::separacao
