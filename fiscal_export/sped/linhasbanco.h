#pragma once
// The rows the SPED writers read: a selection's rows by column name (upper case),
// read to the end before the next statement runs, and their values as the records
// take them.
#include "platform/base/currency.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::sped {

std::vector<QVariantMap> LinhasBanco(db::Connection& c, const QString& sql, const QVariantList& valores);

// A column as trimmed text, as a number and as money (null gives 0).
QString TextoDe(const QVariantMap& linha, const char* coluna);
double NumeroDe(const QVariantMap& linha, const char* coluna);
Currency MoedaDe(const QVariantMap& linha, const char* coluna);

// A product type's unit as the SPED files name it ("PÇ" is "PC").
QString UnidadeSPED(const QString& un);

} // namespace nvx::fiscal_export::sped
