#pragma once
#include "cash/filtrovendas/filtrovendas.h"

#include <QDate>
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// A product with stock at the branch whose last sale there is on or before the limit.
struct LinhaEnvelhecimento {
    QString nbook, titulo;
    QDate ultimaVenda;
    int disp = 0;
};

// The statement of the list with its values.
FragmentoSql ComandoEnvelhecimentoEstoque(const QDate& limite, const QString& filial, const QString& editora);

// The products available at `filial` whose last sale (operation '2' of that branch
// only) is on or before `limite`, of one publisher when `editora` is given; the
// oldest last sale first. A product never sold that way is not listed. Read in one
// snapshot.
std::vector<LinhaEnvelhecimento> envelhecimentoEstoque(db::Connection& conn, const QDate& limite, const QString& filial,
                                                       const QString& editora);

} // namespace nvx::cash
