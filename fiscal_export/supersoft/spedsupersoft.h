#pragma once
// The eight SUPERSOFT accounting files of a period: the entry book with its items,
// suppliers and products, and the exit book with its customers.
#include "fiscal_export/screen/arquivoexportacao.h"

#include <QDate>
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::fiscal_export::supersoft {

// The eight names for a period ending on `fim`, in the order they are written.
QStringList NomesArquivosSupersoft(const QDate& fim);

// Writes the eight files into the run's folder (`pastaSupersoft`). Each is written
// as a temporary file and all are put in place together when the run ended well; a
// failure leaves the earlier files of those names untouched.
ResultadoArquivo SPED_SUPERSOFT(db::Connection& conexao, EstadoExportacao& estado);

// Registers the layout "SUPERSOFT" for the export screen.
void registraEscritores();

} // namespace nvx::fiscal_export::supersoft
