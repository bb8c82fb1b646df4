#pragma once
#include "cash/vendasproduto/vendasproduto.h"

namespace nvx::cash {

// The statement of consultaVendasCliente over the headers `ctr` selects.
QString SqlVendasCliente(const FragmentoSql& ctr);

// The products one customer (`criterios.cliente`) bought over the period at every
// branch, by publisher name, publisher and title, with the customer's freight, IPI
// and other amounts; no stock is read. Read in one snapshot.
VendasProduto consultaVendasCliente(db::Connection& conn, const CriteriosVendas& criterios);

} // namespace nvx::cash
