#pragma once
// "Relatório para Transportadora": the list of the batch's orders that the carrier signs,
// on A4 landscape, with the volume total and the receiver's lines.
#include "core/forms/tfrmmodrel.h"

#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

class TFrmRelTransp : public nvx::core::TFrmModRel {
public:
    // One line per row of the buffer (one row per order); the caller sets the carrier's
    // name and the batch's volume total.
    explicit TFrmRelTransp(nvx::db::DataSet& malaDir, QWidget* parent = nullptr);

    QString NomeTransp;
    QString Lblqtde;
};

} // namespace nvx::shipping
