#pragma once
// Controls that show and edit one column each: filled from a row, read back into the row's values.
#include <QString>
#include <QVariant>

class QComboBox;
class QWidget;

namespace nvx::db {
class DataSet;
}

namespace nvx::core {

// Texto: QLineEdit; Memo: QPlainTextEdit; Flag: QCheckBox; Lista: QComboBox whose
// items carry their stored values (text, integer or boolean); Inteiro: QSpinBox;
// Decimal: QLineEdit typed as in Brazil ("1.234,56"), whatever the program's format.
enum class TipoVinculo { Texto, Memo, Flag, Lista, Inteiro, Decimal };

struct VinculoColuna {
    QString coluna;
    QWidget* w;
    TipoVinculo tipo;
};

// The column of the dataset's current row; invalid when closed, empty or without it.
QVariant ValorDaColuna(db::DataSet& ds, const QString& coluna);
// The item of the list whose value is `v` (a null value matches the false of a
// boolean list); -1 when none.
int IndiceDoValor(const QComboBox* cb, const QVariant& v);
void MostraValor(const VinculoColuna& v, const QVariant& valor);
// The value shown; false for a decimal that is not a number (an empty one is 0).
// A list without a chosen item gives an invalid value: the stored one is kept (a
// code no longer offered by the list is not lost by opening the screen).
bool LeValor(const VinculoColuna& v, QVariant& valor);

} // namespace nvx::core
