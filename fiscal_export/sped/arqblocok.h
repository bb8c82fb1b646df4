#pragma once
// The "BLOCO K - Arquivo texto" file: the stock position of the period end in
// fixed-width records of 300 bytes (Windows-1252, CR LF), a header 000 and one
// record 200 per own, on-exam and consigned quantity.
#include <QString>

class QTextStream;

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::sped {

inline const QString kBlocoKTexto = QStringLiteral("BLOCO K - Arquivo texto");

// Writes the whole file; false when the run stopped (its message already shown).
bool ARQ_BLOCOK(db::Connection& c, EstadoExportacao& estado, QTextStream& ArqTexto);

} // namespace nvx::fiscal_export::sped
