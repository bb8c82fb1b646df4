#pragma once
// The carrier's spreadsheet of the shipping desk: one row per row of the label
// buffer, fifteen columns, the invoice access key as text.
#include <QList>
#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

// The access key of the order's electronic invoice: the first 44 characters of the
// XML of its first NFISCAL row when they are all digits; empty otherwise.
QString AchaXML(qint64 nped);

// Writes the workbook at `caminho` from the buffer, `pedidos` holding each buffer
// row's own order number (for the access key). The file appears only once complete:
// false (and no file) when it could not be written.
bool GravaPlanilhaExped(nvx::db::DataSet& malaDir, const QList<qint64>& pedidos, const QString& caminho);

} // namespace nvx::shipping
