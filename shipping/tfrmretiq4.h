#pragma once
// Product labels on a Letter sheet of 80 (Pimaco 6087: four across, twenty down, 12.7
// x 44.45 mm): title, second line, the EAN-13 barcode and the price.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"
#include "shipping/etiquetasprodutos.h"

namespace nvx::shipping {

class TFrmREtiq4 : public nvx::core::TFrmModRel {
public:
    // A label without ISBN (a position skipped) prints blank.
    explicit TFrmREtiq4(const QList<EtiquetaFolha>& etiquetas, QWidget* parent = nullptr);

private:
    nvx::db::MemDataSet linhas_;
};

} // namespace nvx::shipping
