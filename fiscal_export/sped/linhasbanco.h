#pragma once
// The rows the SPED writers read: a selection's rows by column name (upper case),
// read to the end before the next statement runs, and their values as the records
// take them.
#include "platform/base/currency.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::sped {

std::vector<QVariantMap> LinhasBanco(db::Connection& c, const QString& sql, const QVariantList& valores);
// The rows of `sql` for many codes: its "%1" becomes a list of bound values, a few
// hundred codes a statement.
std::vector<QVariantMap> LinhasDosCodigos(db::Connection& c, const QString& sql, const QStringList& codigos);
// A text as the database's text columns compare it (case ignored).
QString ChaveTexto(const QString& v);

// A column as trimmed text, as a number and as money (null gives 0).
QString TextoDe(const QVariantMap& linha, const char* coluna);
double NumeroDe(const QVariantMap& linha, const char* coluna);
Currency MoedaDe(const QVariantMap& linha, const char* coluna);

// A product type's unit as the SPED files name it ("PÇ" is "PC").
QString UnidadeSPED(const QString& un);

} // namespace nvx::fiscal_export::sped
