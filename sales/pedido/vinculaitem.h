#pragma once
#include <QString>
#include <QVariantMap>

namespace nvx::db {
class DataSet;
}

// Ties the item being inserted in AuxPed to the earlier movement it settles: a
// purchase order it delivers, an exam or sale it returns, a reservation or transfer it
// completes. The item gets the earlier row's number, operation, invoice and unit
// price, and its description names the earlier document; the posting then writes the
// earlier row off.
namespace nvx::sales {

// Links the current AuxPed row (in insert) for operation `op`, drawing on the
// pending-items list the operation settles: AxDevFF, AxExame, AxReserva or AxMovFil.
// While an invoice issued elsewhere is imported (RotImpNFe) the operations that refer
// to an earlier invoice link to `referencia`, the earlier movement row found for it
// (keys NREG, OP, NF, PRUNIT). Answers the quantity the link covers; the caller adds
// the rest as it sees fit.
int VinculaItemAnterior(const QString& op, int qtde, const QVariantMap& referencia = {});

// Links the item to the first row of its product in `lista` (ordered by product,
// order and row), lowering the row's open quantity and removing the row once none is
// left. Answers the quantity covered; the whole quantity, unlinked, without a row.
int AbateItemPendente(db::DataSet& lista, int qtde);

// Links the item to the earlier movement `movimento` (keys NREG, OP, NF, PRUNIT);
// answers the quantity unchanged.
int VinculaItemNFReferenciada(const QVariantMap& movimento, int qtde);

// A stored ICMS situation code brought in line with the company's tax regime
// (EMPRESA.CRT, 1 the simple regime), from the product type on DM->Tipo_Produto: an
// empty code or a two-digit CST under the simple regime gives the type's CSOSN; an
// empty code or a three-digit CSOSN under the normal regime its CST; any other code
// is kept.
QString AjustaCSTRegime(const QString& cst);

} // namespace nvx::sales
