#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Query;
}

// What was quoted to whom and what became of each quoted item.
namespace nvx::orders {

struct CriteriosOrcados {
    QString cliente;   // empty: every customer
    QString nbook;     // empty: every product
    int status = 0;    // 0 every item, 1 reserved ("R"), 2 sold ("2"), 3 not served ("C", "E")
    QDate inicio, fim; // the quote's date, both days included
    QString filial;
    bool porTitulo = true; // title before author (EMPRESA.ORDEMPED "T")
};

// Opens on `q` the quote items (CTRPED "O" with ORC and LIVROS) of the criteria, by
// order number and then title and author (or author and title), each with its
// customer's name, home phone and contact and the quantity times the list price
// (vltotal).
void AbreProdutosOrcados(db::Query& q, const CriteriosOrcados& c);

} // namespace nvx::orders
