#pragma once
// The columns of the row a forward read (db::readForward) stands on, by name, each
// value converted as LeitorExportacao converts it: for the exports that read many
// rows in one statement with no other statement run while they come.
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace nvx::db {
class ForwardRow;
}

namespace nvx::mail {

class CamposLidos {
public:
    // The row the next accessors read; the names are looked up once, in the first row.
    void linha(const db::ForwardRow& r)
    {
        r_ = &r;
        proximo_ = 0;
    }

    // The columns by name (a literal: its address is the key); a null value is an
    // empty text, zero or an invalid date.
    bool nulo(const char* coluna) const;
    QString texto(const char* coluna) const; // trimmed
    qint64 inteiro(const char* coluna) const;
    double real(const char* coluna) const;
    Currency moeda(const char* coluna) const { return Currency::fromDouble(real(coluna)); }
    QDate data(const char* coluna) const;

private:
    int indice(const char* coluna) const;

    const db::ForwardRow* r_ = nullptr;
    // Each name asked and its column, in the order first asked: a row's fields are
    // asked in the same order every row, so the next one asked is nearly always the
    // entry after the last.
    mutable std::vector<std::pair<const char*, int>> indices_;
    mutable size_t proximo_ = 0;
};

} // namespace nvx::mail
