#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

// The code of a new customer or supplier: generated at saving, or completed from a
// two-character series as it is typed.
namespace nvx::parties {

// What the code field of a new customer shows until it is saved.
inline const QString kCodigoAGerar = QStringLiteral("GERAR");
// What the code field of a new supplier starts with.
inline const QString kSerieInicialFornecedor = QStringLiteral("80");

// The code a new party of kind `tipo` is saved under: the next code of the working
// branch's series when the field still shows "GERAR", else the code as typed.
QString CodigoAoSalvar(db::Connection& conexao, const QString& tipo, const QString& codigo);

// The code field of a new party after typing: exactly two characters are a series,
// completed with its next code (Bib::ProximoCodigoSerie, which throws with a message
// naming a full series); any other text is left as it is.
QString CompletaCodigo(db::Connection& conexao, const QString& tipo, const QString& texto);

} // namespace nvx::parties
