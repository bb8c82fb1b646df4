#pragma once
// The collection spreadsheet: open boleto instalments not yet in collection, of
// customers with a CPF/CNPJ, written with the debtor's registration data for the
// agency, and marked as in collection once the sheet is recorded.
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace nvx::db {
class Connection;
class DataSet;
class Query;
} // namespace nvx::db

namespace nvx::receivables {

struct CriteriosPlanCobr {
    QDate inicio, fim;
    int tpData = 0;  // 0 "Dt Venda" (DT_DOCTO, due before today - 2), 1 "Vencimento" (DTPGTO)
    int pessoa = 0;  // 0 both, 1 "F", 2 "J"
    QDate hoje;      // the server date
};

bool AbrePlanilhaRemessa(db::Query& atr, const CriteriosPlanCobr& c);

// The 26 columns of the agency's sheet; false when the file could not be written
// (none is left behind).
bool GravaPlanilhaRemessa(const QString& arquivo, db::DataSet& atr, const std::function<void(int, int)>& progresso = {});

// An instalment as it was written to the sheet.
struct ParcelaPlanilha {
    qint64 nreg = 0;
    QDate dtpgto;
    double vlpgto = 0;
};
std::vector<ParcelaPlanilha> ParcelasDaPlanilha(db::DataSet& atr);

// Marks every instalment in collection in one transaction, each while it is still
// open, not in collection and as written; the refusal (nothing marked) or empty.
QString MarcaCobranca(db::Connection& conn, const std::vector<ParcelaPlanilha>& parcelas);

} // namespace nvx::receivables
