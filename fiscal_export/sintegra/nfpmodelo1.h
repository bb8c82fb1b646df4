#pragma once
// The electronic register of the model 1/1-A invoices the company issued in the
// period: pipe-separated records, split into numbered files of about 950,000 bytes.
#include <QString>
#include <QtGlobal>

class QTextStream;

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export {
struct EstadoExportacao;
}

namespace nvx::fiscal_export::sintegra {

constexpr qint64 kLimiteArquivoNFP = 950000;

// Writes the register into the run's stream and, once a file reaches `limite` bytes,
// goes on in the files named after it with the number padded to two digits ("NFP.TXT02"),
// each with its own records 10 and 90. The follow-up files take their names only when
// the whole register ended well. Answers false, after its message, when it stopped.
bool NFP_MODELO_1_OU_1A(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo,
                        qint64 limite = kLimiteArquivoNFP);

// The size of a file in bytes; -1 when it does not exist.
qint64 TamanhoArquivo(const QString& caminho);

} // namespace nvx::fiscal_export::sintegra
