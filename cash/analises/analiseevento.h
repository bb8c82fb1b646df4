#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// One product sent to an event: what was sent, returned, sold there (less the sale
// returns) and adjusted, and what is still unaccounted for.
struct LinhaAnaliseEvento {
    QString nbook, autor, titulo, edicao, nomeEditora; // the name cut to 50 characters
    int envio = 0, retorno = 0, venda = 0, ajuste = 0;
    int diferenca() const { return envio - retorno - venda - ajuste; }
};

// The event (a customer's code), an optional publisher, and the period: a null date
// leaves that end of the period open.
struct CriteriosAnaliseEvento {
    QString evento, editora;
    QDate inicio, fim;
};

// The statement of the balance and its values in the order of their names.
QString SqlAnaliseEvento(const CriteriosAnaliseEvento& c);
QVariantList ValoresAnaliseEvento(const CriteriosAnaliseEvento& c, const QString& sql);

// The products sent to the event in the period, with their three sums, in one
// grouped statement read in one snapshot; by publisher name and title.
std::vector<LinhaAnaliseEvento> consultaAnaliseEvento(db::Connection& conn, const CriteriosAnaliseEvento& c);

} // namespace nvx::cash
