#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace nvx::db {
class DataSet;
class Query;
}

namespace nvx::cash {

// The audit events that other screens record (cancellations and changes of payment
// form): the selection of the audit list and its text for the receipt printer.

// The event types of the list, in the order offered, with the code each selects
// ("TODOS" selects every code).
struct TipoEvento {
    const char* nome;
    const char* codigo;
};
extern const TipoEvento TiposEvento[8];

struct CriteriosAuditoria {
    QString filial;
    QDate inicio, fim;       // both days whole
    QString evento;          // a code of TiposEvento
    QString caixa;           // register; empty: any
    // Closing number: when above 0, every event of the orders and quotes of that
    // closing of the branch (and of the register when given), of any date and type.
    int fechamento = 0;
};

// Opens `lista` (on the data module's connection) on the events, by date and time
// and order number: dtev, tpev, nped, norc, NF, cliforn, tipo, usuario, motivo,
// descricao, caixa, filial, and NOMECF, the party's name when exactly one party has
// that code and kind (empty otherwise). Every value is bound.
void AbreAuditoria(db::Query& lista, const CriteriosAuditoria& c);

// True for the cancellation events, the ones that carry a description.
bool EventoDeCancelamento(const QString& tpev);

// The list on a receipt printer of `largura` columns, from `lista`'s first row on.
QStringList TextoAuditoria(db::DataSet& lista, int largura, const QString& empresa, const QString& titulo,
                           const QString& subtitulo);

} // namespace nvx::cash
