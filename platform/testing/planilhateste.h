#pragma once
// Workbooks the tests read back: a header row and data rows, optionally named "DADOS".
#include "platform/sheet/escritorxlsx.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace nvx::testing {

// Writes `arquivo` as an .xlsx with one sheet "Plan1": the column names in row 1 and
// `linhas` below, each cell in `estilo`; with `comDados` the whole table is the
// defined name "DADOS". False when the file could not be written.
bool gravaPlanilhaDados(const QString& arquivo, const QStringList& colunas, const QList<QVariantList>& linhas,
                        bool comDados = true,
                        sheet::EscritorXlsx::Estilo estilo = sheet::EscritorXlsx::Estilo::Normal);

} // namespace nvx::testing
