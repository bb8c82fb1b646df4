#pragma once
#include "core/forms/tfrmmodrel.h"

#include <QHash>

namespace nvx::db {
class DataSet;
}

namespace nvx::receivables {

// "Listagem de Boletos": the boletos by customer with "Total do Cliente", the invoices
// of a grouped boleto under its line, and the period's total and count.
class TFrmRListaBol : public core::TFrmModRel {
public:
    // `agrupadas`: the "NFs Agrupadas: " line of each group.
    TFrmRListaBol(db::DataSet& lista, const QString& titulo, const QString& tit, QHash<int, QString> agrupadas,
                  QWidget* parent = nullptr);

private:
    QHash<int, QString> agrupadas_;
};

} // namespace nvx::receivables
