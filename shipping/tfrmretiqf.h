#pragma once
// Product labels on a 150 x 297 mm sheet, five across of 28.6 x 15.1 mm: code and
// ISBN, the title on two lines, the currency and the price.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"
#include "shipping/etiquetasprodutos.h"

namespace nvx::shipping {

class TFrmREtiqf : public nvx::core::TFrmModRel {
public:
    TFrmREtiqf(const QList<EtiquetaFolha>& etiquetas, QWidget* parent = nullptr);
    // Prints on the installed printer of that name.
    void naImpressora(const QString& impressora);

private:
    nvx::db::MemDataSet linhas_;
};

} // namespace nvx::shipping
