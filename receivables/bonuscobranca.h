#pragma once
#include "platform/base/currency.h"

namespace nvx::db {
class MemDataSet;
}

namespace nvx::receivables {

struct CriteriosCobranca;

// The lists of the collection reports, read whole into memory.
// The bonus of the agreement agents on the instalments received: the rows of
// SqlBonus into `lista` with VlBonus = Bonus × Vlpgto / 100 rounded to cents per row
// (no bonus: 0) and UM = 1 to count them. Answers the sum of Vlpgto; the bonus sum is
// the sum of the rounded rows.
Currency CarregaBonus(db::MemDataSet& lista, const CriteriosCobranca& c);

// The instalments of the report by agent (SqlAtendente) into `lista`, with UM = 1 to
// count them. Answers the sum of vlpgto.
Currency CarregaCobrancaAtendente(db::MemDataSet& lista, const CriteriosCobranca& c);

} // namespace nvx::receivables
