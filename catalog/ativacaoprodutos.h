#pragma once
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::catalog {

// One product of the activation list as the user left it.
struct AtivacaoProduto {
    QString nbook;
    bool ativo = true;
    QString di;
};

// Stores the activity of the products whose stored ATIVO differs from the list's,
// in one transaction: ATIVO, DTATUAL (server time) and the export mark CADLOCAL "S",
// and the product's stock rows marked for export. A product flipped twice keeps its
// row untouched. Answers how many products changed.
int GravaAtivacao(db::Connection& conn, const std::vector<AtivacaoProduto>& produtos);

} // namespace nvx::catalog
