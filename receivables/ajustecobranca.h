#pragma once
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// One instalment adjusted: its agreement agent and bonus as read and as set.
struct AjusteParcela {
    int nreg = 0;
    QString atLido;
    double bonusLido = 0;
    QString atNovo;
    double bonusNovo = 0;
};

// Writes the agreement agent and bonus of the instalments in one transaction, each
// only while its agent and bonus are still the ones read; answers how many another
// workstation changed meanwhile, which are left alone. Raises on failure, with
// nothing written.
int GravaAjustes(db::Connection& c, const std::vector<AjusteParcela>& ajustes);

} // namespace nvx::receivables
