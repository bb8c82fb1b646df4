#pragma once
// Workbooks the tests read back: a header row and data rows, optionally named "DADOS".
#include "platform/sheet/escritorxlsx.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantList>

namespace nvx::testing {

// Writes `arquivo` as an .xlsx with one sheet "Plan1": the column names in row 1 and
// `linhas` below, each cell in `estilo`; with `comDados` the whole table is the
// defined name "DADOS". False when the file could not be written.
bool gravaPlanilhaDados(const QString& arquivo, const QStringList& colunas, const QList<QVariantList>& linhas,
                        bool comDados = true,
                        sheet::EscritorXlsx::Estilo estilo = sheet::EscritorXlsx::Estilo::Normal);

// A cell of a workbook as openpyxl (a reader independent of the program's) reads it.
struct CelulaLida {
    QString valor;   // as Python prints it: "3", "3.5", "TITULO"
    bool negrito = false;
    QString tipo;    // "s" text, "n" number
    QString formato; // the number format, "General" when none
};
struct PlanilhaLida {
    QMap<QString, CelulaLida> celulas; // by reference ("A1"), the non-empty ones
    QMap<QString, double> larguras;    // by column letter, the widths set
};
// The first sheet of `arquivo` read by openpyxl; the test fails when it cannot be read.
PlanilhaLida lePlanilhaIndependente(const QString& arquivo);

} // namespace nvx::testing
