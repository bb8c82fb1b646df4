#pragma once
// The boleto work list of a remittance: the selected instalments in Bol, numbered
// into groups, and the entries of AxBol built from them. Both datasets are in
// batch mode: what is written into them stays in memory, never in the database.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace nvx::db {
class DataSet;
class Query;
}

namespace nvx::receivables {

// Opens Bol on `vSQL` and numbers its rows in GRUPO (in memory): with `Agrupar`
// the instalments of one customer due on one day share a number, a single-payment
// row ("UNICA") always stands alone; then Bol is ordered by GRUPO on its first
// row. False after "Não existem boletos sem impressão/remessa neste período"
// when the statement gives no row. The statement's values come bound from
// `parametros`, by name.
bool FiltraBoletos(db::Query& Bol, const QString& vSQL, bool Agrupar, const QVariantMap& parametros = {});

// The one criterion of the open-boleto searches, in order of precedence: the order
// `ped`; the invoice `nf` when it is a whole number (ValidaNumeroNF, which says
// "Número de nota Inválido" otherwise); the bank number `boleto`; the customer.
// `condicao` gets the MOVFIN clause on the parameter ":valor" and `valor` its value;
// false when none applies.
bool CriterioBoleto(const QString& ped, const QString& nf, const QString& boleto, const QString& cliente,
                    QString* condicao, QVariant* valor);

// AxBol reopened empty on the layout of AXREC, in batch mode.
void AbreListaBoletos(db::Query& AxBol);

// One entry per Bol row whose BAIXA (or the column `campo`) is `Baixa`; Bol ends on
// its first row.
void PreencheBoletos(db::DataSet& Bol, db::Query& AxBol, const QString& Baixa,
                     const QString& campo = QStringLiteral("BAIXA"));

// One entry per group of Bol (ordered by GRUPO): the total, the first row's due
// date, customer and numbers, and the invoices (orders for a carnê, or for rows
// without an invoice) in the description. Bol ends on its first row.
void AgrupaBoletos(db::DataSet& Bol, db::Query& AxBol, bool carne);

// The MOVFIN rows an AxBol entry stands for: its NREGEXT, or every Bol row of its
// group when it has none.
std::vector<int> LinhasDaEntrada(db::DataSet& AxBol, db::DataSet& Bol);

} // namespace nvx::receivables
