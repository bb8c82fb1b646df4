#pragma once
// The four pending-item buffers of the data module, filled when their header queries open.
namespace nvx::db {
class DataSet;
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

} // namespace nvx::core
