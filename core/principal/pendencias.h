#pragma once
// The four pending-item buffers of the data module, filled when their header queries open.
#include <QString>
#include <QVariantMap>

namespace nvx::db {
class DataSet;
class Query;
}

namespace nvx::core {

class TDM;

// Makes the opening of AxExame1, AxReserva1, AxDevFF1 and AxMovFil1 fill AxExame,
// AxReserva, AxDevFF and AxMovFil with one row per open item of the headers (the
// product's data and the available stock beside it) and close the header query.
void InstalaPendencias(TDM& dm);

// The fills themselves, from any dataset of the header query's columns. Stock and
// product are read once per run of equal product codes.
void PreencheAxExame(db::DataSet& cabecalhos);
void PreencheAxReserva(db::DataSet& cabecalhos);
void PreencheAxDevFF(db::DataSet& cabecalhos);
void PreencheAxMovFil(db::DataSet& itens);

// Reopens a header query on `sql` with its values bound by name; its opening fills
// its pending list.
void AbreCabecalhos(db::Query& cabecalhos, const QString& sql, const QVariantMap& valores);

} // namespace nvx::core
