#pragma once
#include "core/forms/tfrmmodrel.h"

#include <functional>
#include <vector>

namespace nvx::db {
class DataSet;
}

namespace nvx::cash {

// "Créditos de Clientes" (landscape): the credits listed on the credit screen, their
// number and the sums of credit and use.
class TFrmRCredCL : public core::TFrmModRel {
public:
    explicit TFrmRCredCL(db::DataSet& lista, QWidget* parent = nullptr);

    QString Tit = QStringLiteral("Créditos de Clientes");
};

// The count and money totals line of the credit reports: "Quantidade:" and the row
// count, "Totais:" and each total at its column.
void ResumoCreditos(core::TFrmModRel& rel, db::DataSet* ds,
                    const std::vector<std::pair<qreal, std::function<double()>>>& totais);

} // namespace nvx::cash
