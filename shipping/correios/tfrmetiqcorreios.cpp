/*
 * Builds the one-across label form by passing false for duasColunas to the shared base.
 */
#include "shipping/correios/tfrmetiqcorreios.h"

namespace nvx::correios {

TFrmEtiqCorreios::TFrmEtiqCorreios(nvx::db::DataSet& etiquetas, QWidget* parent) : TFrmEtiqCorreiosBase(etiquetas, false, parent)
{
    setObjectName(QStringLiteral("FrmEtiqCorreios"));
}

} // namespace nvx::correios
