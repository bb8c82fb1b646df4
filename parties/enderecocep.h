#pragma once
#include <QString>

namespace nvx::db {
class DataSet;
}

// What the party screens share about the main address.
namespace nvx::parties {

// Asks the postal-code service for `cep` and fills the party row in edit: street,
// district, city (upper case, without accents), state, municipality code, and the
// first phone (`telefone`: TELRES of a customer, TELCOM of a supplier) with the area
// code in brackets when it is empty; the state's municipalities are opened on that
// code. False after "CEP não encontrado. Verifique!".
bool PreencheEnderecoCEP(db::DataSet& parte, const QString& cep, const QString& telefone = QStringLiteral("TELRES"));

} // namespace nvx::parties
