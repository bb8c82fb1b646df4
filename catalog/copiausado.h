#pragma once
#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// A used copy starts from the catalog data of the edition it is a copy of: the
// publisher, ISBN, authors, title, supplier, edition, specialities, volume, binding,
// type, origin, list price, section, currency, format, pages, weight, year and
// condition notes of product `nbook` go into the row being inserted in `lv`. Nothing
// is copied when there is no such product.
void CopiaCatalogoParaUsado(db::DataSet& lv, const QString& nbook);
// The row of a copy started without an edition: paperback, national, in reais,
// section "1", a book.
void PadroesUsado(db::DataSet& lv);

} // namespace nvx::catalog
