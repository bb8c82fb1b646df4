#pragma once
#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::stock {

// The rows of the stock movement query as a workbook under `caminho`, in the layout
// of the mode (`proprio`: the own stock's entries, exits and value at the cost price
// cut to cents). Row 1 the title, row 2 the group headings, row 3 the headings, then
// a row per product and "Total"; the barcode as text. False when nothing was written.
bool GravaPlanilhaMovimento(db::DataSet& linhas, bool proprio, const QString& titulo, const QString& caminho);

// The cost price cut (not rounded) to two decimals.
double PrecoTruncado(double preco);

} // namespace nvx::stock
