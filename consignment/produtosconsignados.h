#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Connection;
class Query;
} // namespace nvx::db

// The books received from suppliers in consignment (operation "5") and not yet
// settled, in the workstation's branch.
namespace nvx::consignment {

struct CriteriosConsignados {
    QString filial;
    QDate inicio; // invalid: no start
    QDate fim;
    QString fornecedor, nbook, secao;
    // 0 "Data", 1 "Autor", 2 "Título", 3 "Editora".
    int ordem = 0;
};

// The open items: cliforn, nome (empty for an unregistered supplier), dtped, nped,
// nf, nbook, prunit, shortn (the item's), qtde (open), vltotal (open times price),
// isbn1, author, title, edition, publisher; by supplier name, then by the order.
void AbreConsignados(db::Query& q, db::Connection& c, const CriteriosConsignados& k);
// One row per registered supplier: CLIFORN, NOME, QTDE (open), VALOR (open times
// price), by name. The supplier and product criteria do not apply.
void AbreResumoConsignados(db::Query& q, db::Connection& c, const CriteriosConsignados& k);

} // namespace nvx::consignment
