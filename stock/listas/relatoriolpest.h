#pragma once
#include "stock/listas/listaprecos.h"

namespace nvx::core {
class TFrmModRel;
}
namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// The columns and totals of the price-list reports over the rows of AbreListaPrecos,
// as the kind sets them; `agrupado`: by publisher or speciality, with "Total:" per
// group before "Total Geral:".
void MontaRelatorioLpEst(core::TFrmModRel& r, db::DataSet* d, const CriteriosListaPrecos& k, bool agrupado,
                         const QString* titulo);

} // namespace nvx::stock
