#pragma once
#include <QDate>
#include <QString>

namespace nvx::db {
class Query;
}

namespace nvx::consignment {

// What the buyer of a branch still has to buy or deliver, by publisher.
struct CriteriosPendencia {
    QString filial;   // the working branch: its orders and its stock
    QString editora;  // a publisher's products only; empty for all
    bool resumido = false;
    // Supplier orders: dated within the period, both days included.
    QDate inicio, fim;
    // School quotes: the school's.
    QString escola;
};

// The open items of the branch's sent supplier orders: one row per item (dtped, nped,
// fornec, nbook, qtde open, isbn1, title, publisher, nome, reserva, disp), or per
// publisher with the open quantity (publisher, nome, qtde); ordered by publisher name.
void AbrePendenciasEditora(db::Query& q, const CriteriosPendencia& c);

// The reserved items of the school's open quotes: one row per publisher and product
// (nome, publisher, nbook, isbn1, title, qtde open, qtsep, reserva, disp, qtped), or
// per publisher (publisher, nome, qtde, qtsep); ordered by publisher name.
void AbrePendenciasEscola(db::Query& q, const CriteriosPendencia& c);

} // namespace nvx::consignment
