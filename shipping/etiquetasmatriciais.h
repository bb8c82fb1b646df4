#pragma once
// The address labels of the dot-matrix order printer: one column of 12 lines, two
// columns of 6 lines, or one column of 8 lines in expanded print, on continuous forms.
#include <QByteArray>
#include <QList>
#include <QString>

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

// One line of a run: its row on the form (from 1 at the top) and its text, written
// from column 0.
struct LinhaMatricial {
    int linha;
    QString texto;
};

// The lines of every row of the buffer on model 0, 1 or 3 (empty for the others).
QList<LinhaMatricial> LinhasMatriciais(nvx::db::DataSet& malaDir, int modelo);
// The model's pitch command, sent after the printer reset.
QByteArray PassoMatricial(int modelo);

// Prints the buffer on the printer `impressora` as the job "Etiquetas NVBOOKS";
// false when the printer cannot be opened (nothing printed).
bool ImprimeMatricial(nvx::db::DataSet& malaDir, int modelo, const QString& impressora);
// The lines as one raw job "Etiquetas NVBOOKS" on a dot-matrix printer: reset, the
// pitch command `passo`, each line at its row from `coluna`; false when the printer
// cannot be opened or refuses the job.
bool ImprimeLinhas(const QString& impressora, const QString& passo, const QList<LinhaMatricial>& linhas, int coluna = 0);

} // namespace nvx::shipping
