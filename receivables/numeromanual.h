#pragma once

#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

class TFrmUtilBoletos;
struct TituloBoleto;

enum class NumeroManual { Gravado, JaUsado, Falhou };

// Records a bank number typed by hand on its instalment, in one transaction under
// the lock of the settings row: refused (JaUsado) when another title of the same
// settings code already has that number, since the bank's return would match
// neither; Falhou when the database refuses the record.
NumeroManual GravaNumeroManual(nvx::db::Connection& conexao, TFrmUtilBoletos& boletos, const TituloBoleto& titulo,
                               const QString& filial);

} // namespace nvx::receivables
