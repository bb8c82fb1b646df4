#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Query;
}

// The statements of the follow-up reports of future-delivery sales and of supplier
// and branch orders, each opened on the report's query with its values bound.
namespace nvx::orders {

struct CriteriosEntregaFutura {
    QDate inicio; // invalid: from the first sale
    QDate fim;
    QString cliente, vendedor; // empty: all
};
// What the future-delivery sales still owe (CTR "I" with their open MOVCLI items):
// date, order, customer, invoice, product, open quantity, author, title, edition and
// the customer's name, contact and home phone; by customer, order and title.
void AbreEntregaFutura(db::Query& q, const CriteriosEntregaFutura& c);

struct CriteriosPendenciasFiliais {
    QString atual, outra; // this branch and the other one
    bool deste = true;    // ordered by this branch from the other (false: the other way)
    QDate limite;
    bool soDisponiveis = false; // only products available here
};
// The unsent open branch-order items between the two branches up to the limit day,
// with the product, its publisher's name ("(não cadastrada)" when not registered) and
// what this branch has available (0 without a stock row); by publisher and title.
void AbrePendenciasFiliais(db::Query& q, const CriteriosPendenciasFiliais& c);

struct CriteriosProdutosPedidos {
    QString filial;
    QDate inicio; // invalid: from the first order
    QDate fim;
    bool pendentes = true; // false: the written-off items
    QString fornecedor, outraFilial, nbook; // empty: all
    bool porProduto = true; // false: by date
};
// The items of the branch's sent supplier (PEDFOR) and branch (PEDFIL) orders in one
// statement, pending (their open quantity) or written off, with product, publisher,
// party and what the branch has available (0 without a stock row); by party and
// product, or party, order and product.
void AbreProdutosPedidos(db::Query& q, const CriteriosProdutosPedidos& c);

} // namespace nvx::orders
