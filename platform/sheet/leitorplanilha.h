#pragma once
// Reads the spreadsheets the program receives (.xlsx, .xls, .csv) as rows of cells.
#include <QList>
#include <QString>
#include <QVariant>

namespace nvx::sheet {

// One row of cells: QString, double, bool, QDate or QDateTime; an empty cell is a
// null QVariant. Rows are as wide as the widest row read.
using LinhaPlanilha = QVariantList;

class LeitorPlanilha {
public:
    // Reads `arquivo` by its extension: ".xls" through libfreexl, ".csv" and ".txt"
    // as delimited text, anything else as .xlsx. `intervalo` names a defined name
    // ("DADOS") or a sheet ("Plan1", also "Plan1$"); empty takes the first sheet.
    // A name that resolves to nothing gives "Intervalo <nome> não encontrado em
    // <arquivo>". On any failure `linhas` is left empty and `erro` says why.
    static bool le(const QString& arquivo, const QString& intervalo, QList<LinhaPlanilha>& linhas,
                   QString* erro = nullptr);

    // The message of a name that resolves to nothing.
    static QString intervaloNaoEncontrado(const QString& intervalo, const QString& arquivo);
    // Drops the empty rows at the end and pads every row to the widest.
    static void acerta(QList<LinhaPlanilha>& linhas);
};

} // namespace nvx::sheet
