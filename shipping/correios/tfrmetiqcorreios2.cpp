/*
 * Builds the two-across label form by passing true for duasColunas to the shared base.
 */
#include "shipping/correios/tfrmetiqcorreios2.h"

namespace nvx::correios {

TFrmEtiqCorreios2::TFrmEtiqCorreios2(nvx::db::DataSet& etiquetas, QWidget* parent) : TFrmEtiqCorreiosBase(etiquetas, true, parent)
{
    setObjectName(QStringLiteral("FrmEtiqCorreios2"));
}

} // namespace nvx::correios
