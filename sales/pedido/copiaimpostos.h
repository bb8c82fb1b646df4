#pragma once
#include <QStringList>

// Copies the fiscal data of the current item of AuxPed to the movement row being posted.
namespace nvx::db {
class Connection;
class DataSet;
}
class QString;

namespace nvx::sales {

// The fiscal columns an item carries to its movement row.
const QStringList& ColunasImpostosItem();

// Copies the unit, NCM, origin, CFOP, CST and the ICMS, ICMS-ST, IPI, PIS and
// COFINS columns of the current AuxPed row to `movimento`, which the caller holds
// in insert or edit and posts.
void CopiaImpostosItem(db::DataSet& movimento);

// Each item of AuxPed gives its calculated taxes to its row (NREG) of the item table
// `tabela`; AuxPed ends on its first row.
void GravaImpostosItens(db::Connection& c, const QString& tabela);

} // namespace nvx::sales
