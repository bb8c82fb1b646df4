#pragma once
#include <QString>

// The ICMS rates of a state (TABICMS) and the MVA of the product type on the data
// module's Tipo_Produto towards a state.
namespace nvx::sales {

// The rate of `uf` from TABICMS: ALIQINT for the kind "Interna", ALIQ (interstate
// rate towards the state) for any other kind. An empty state means the logged-in
// branch's state; a state missing from the table gives 0.
double AliquotaICMS(const QString& tipo, const QString& uf);

// The MVA percent of the type the data module's Tipo_Produto stands on towards
// `uf`: 0 for "EX" or an empty state. A text that is not a Brazilian state raises
// DbError, so that no column name is ever made of it.
double MVAEstado(const QString& uf);

} // namespace nvx::sales
