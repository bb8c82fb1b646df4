#pragma once
#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::consignment {

// The items on exam of one customer as an .xlsx workbook: the title in D1, the
// customer in D2, the nine headers on row 4 (A1:I4 bold), one row per item with the
// ISBN as text and the price in the accounting format, and the bold "Total:" row with
// the open quantities and their value. The file appears only once complete; false
// (and no file) when it could not be written.
bool GravaPlanilhaExame(db::DataSet& itens, const QString& titulo, const QString& cliente, const QString& caminho);

} // namespace nvx::consignment
