#pragma once
// The lists of the customer and supplier history cards, each read with one joined
// query and kept in memory on the layout of its work table, never written back.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace nvx::db {
class Connection;
class DataSet;
class MemDataSet;
class Query;
} // namespace nvx::db

namespace nvx::parties {

// Opens `lista` empty on the column layout of the work table (FICHACL, FICHACF,
// MALADIR): rows appended to it stay in memory.
void AbreListaDeTrabalho(db::Query& lista, const QString& tabela);

// Restricts a card's product list to one product (empty: any) and, with `vista`, to
// its open rows of that name ("Exame", "EnvCongr", "Consig"); both empty lift it.
void FiltraProdutosFicha(db::DataSet& lista, const QString& produto, const QString& vista);

// What the customer card counts of the products: open quantity and value of the
// books on exam, sent to events and sold.
struct TotaisProdutosCl {
    int qtExame = 0, qtCongr = 0, qtVendas = 0;
    double exame = 0, congr = 0, vendas = 0;
};

// The name of an item on the customer card (at most 10 characters).
QString OperacaoFichaCl(const QString& op, const QString& opant, const QString& baixa, const QString& bx,
                        const QString& obs);
// The same on the supplier card; `fpg` is the header's payment form.
QString OperacaoFichaFF(const QString& op, const QString& opant, const QString& baixa, const QString& bx,
                        const QString& fpg, int nf);

// Items of the customer's invoiced operations (as buyer or as the party of a
// school's order) dated strictly after `inicio`, appended to `fichaLv` (FICHACL).
TotaisProdutosCl CarregaProdutosCl(db::Connection& conn, const QString& codigo, const QDate& inicio,
                                   db::Query& fichaLv);

// The customer's cash entries with the running balance, appended to `fichaFin`
// (FICHACF) in date order; answers the final balance.
double CarregaFinanceiroCl(db::Connection& conn, const QString& codigo, db::Query& fichaFin);

// The products still reserved for the customer (reservation items not written off,
// quote items held as a reservation), each with the date and supplier of an open,
// sent supplier order of the product when there is one.
struct TotaisReservas {
    int qtde = 0;
    double valor = 0;
};
void CriaListaReservas(db::MemDataSet& axReserva);
TotaisReservas CarregaReservasCl(db::Connection& conn, const QString& codigo, db::MemDataSet& axReserva);

// What the supplier card counts: open consigned and purchased quantity and value.
struct TotaisProdutosFF {
    int qtConsig = 0, qtCompras = 0;
    double consig = 0, compras = 0;
};
TotaisProdutosFF CarregaProdutosFF(db::Connection& conn, const QString& codigo, const QDate& inicio,
                                   db::Query& fichaLv);

// Adds a dated note by `usuario` at the head of the customer's observation history,
// in one statement on that customer's row; answers the history as stored, empty
// when no customer has the code (nothing written then).
QString GravaObservacaoCl(db::Connection& conn, const QString& codigo, const QString& nota, const QString& usuario,
                          const QDateTime& quando, bool* gravou = nullptr);

} // namespace nvx::parties
