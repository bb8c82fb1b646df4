#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// The single stock adjustments of a period: each with its reason, and the units
// entered and taken out in the summary.
class TFrmRAjest : public core::TFrmModRel {
public:
    explicit TFrmRAjest(db::DataSet& ajustes, QWidget* parent = nullptr);

    // "Ajustes Efetuados: <start> a <end>".
    QString Titulo;
};

} // namespace nvx::stock
