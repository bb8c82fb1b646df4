#pragma once
#include <QDate>
#include <QString>

#include <functional>

namespace nvx::db {
class Connection;
class MemDataSet;
} // namespace nvx::db

// The books customers and events still hold on a date, from every branch: per
// product for one customer or event, or per holder for one product.
namespace nvx::consignment {

struct CriteriosInvCli {
    QDate data;
    QString cliente, nbook;
    bool porNome = false; // "Nome": by TITULO, else by NBOOK
};

// Fills `linhas` (declared here with the inventory's product columns) with the rows
// whose DISP is not zero, sorted: NBOOK the product (or, with a product given, the
// holder), TITULO its description (the holder's name), PRECO the cost price, EXAME and
// CONSIG what is held on exam and from events, DISP their sum. One grouped statement;
// `progresso` gets (done, total) over its rows.
void InventarioCliente(db::Connection& c, const CriteriosInvCli& k, db::MemDataSet& linhas,
                       const std::function<void(int, int)>& progresso = {});

// The effect of `q` items of an operation on what is held on exam and from events.
void EfeitoInvCli(const QString& op, const QString& opant, const QString& baixa, int q, int& exame, int& consig);

} // namespace nvx::consignment
