#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

// The books out with customers on exam (operation "1") or sent to events ("E") and
// not yet settled, in the workstation's branch.
namespace nvx::consignment {

struct CriteriosExame {
    bool evento = false;
    QString filial;
    QDate inicio; // invalid: no start
    QDate fim;
    QString nbook, cliente, editora;
    bool porProduto = false; // grouped by product ("Produto")
};

// The list is grouped (one row per customer and product) when grouped by product or
// a product is given; otherwise one row per item.
inline bool ListaAgrupada(const CriteriosExame& k)
{
    return k.porProduto || !k.nbook.isEmpty();
}

// One row per customer: cliforn, qtde (sum of QTDE), qtbaixa (sum of QTBAIXA), aberto
// (their difference) and the
// customer's nome, contato, telres, telcom.
void AbreResumoExame(db::Query& q, db::Connection& c, const CriteriosExame& k);
// The items: nped, NF, dtped, cliforn, nbook, shortn, prunit, qtde (open), vltotal
// (open times price), title, author, edition, ano, publisher, isbn1, the customer's
// nome, contato, telres, telcom, and the calculated Titulo and Valor (the price).
// `agrupado`: one row per customer and product (nped, NF and dtped empty, the largest
// shortn and prunit). Customers first when grouped by customer, then by the company's
// order of author and title.
void AbreItensExame(db::Query& q, db::Connection& c, const CriteriosExame& k, bool agrupado);

// " de " start " até " end, or " até " end.
QString PeriodoExame(const CriteriosExame& k);
// The available stock of the product in the branch (DISP + DP) as "###,##0"; "0"
// without a stock row.
QString EstDisp(db::Connection& c, const QString& nbook, const QString& filial);

} // namespace nvx::consignment
