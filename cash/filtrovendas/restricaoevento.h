#pragma once
#include <QString>

namespace nvx::cash {

// A sales screen restricted to one event. Its criteria label normally reads
// "Critérios de Pesquisa"; the event screen writes there the event code padded to 8
// characters, a blank and the event's name. A label that does not begin with "Crit"
// is such a restriction: the event code is its first 8 characters, trimmed, and the
// report titles show the label instead of the period.
struct RestricaoEvento {
    // The label text for one event.
    static QString rotulo(const QString& codigo, const QString& nome);
    // The restriction a label holds; empty code when there is none.
    static RestricaoEvento doRotulo(const QString& rotulo);

    bool ativa() const { return !codigo.isEmpty(); }

    QString codigo;
    QString titulo; // the whole label
};

} // namespace nvx::cash
