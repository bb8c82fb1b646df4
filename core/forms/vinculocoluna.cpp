/*
 * Carries column values between a dataset's current row, plain QVariants and the widgets that edit
 * them. A value is fetched by column name, shown in the widget its link names, and later read back
 * from that widget as a QVariant. Nothing here writes to the dataset, so storing the result is
 * left to the caller. The link's type alone decides which widget class is cast to, so it must
 * match the real widget.
 */
#include "core/forms/vinculocoluna.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace nvx::core {

namespace {

// Money and percentages are typed as in Brazil, whatever the program's own format.
const QLocale& ptBR()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

} // namespace

QVariant ValorDaColuna(db::DataSet& ds, const QString& coluna)
{
    if (!ds.active() || ds.isEmpty())
        return {};
    const db::Field* f = ds.findField(coluna);
    return f ? f->value() : QVariant();
}

int IndiceDoValor(const QComboBox* cb, const QVariant& v)
{
    // The type of each item's own data picks the comparison, and the first match wins. A null
    // value skips integer and text items, so it does not pass for 0 or for an empty text.
    for (int i = 0; i < cb->count(); ++i) {
        const QVariant d = cb->itemData(i);
        if (d.typeId() == QMetaType::Bool) {
            if (db::Field::toBool(v) == d.toBool())
                return i;
        } else if (d.typeId() == QMetaType::Int) {
            if (!v.isNull() && db::Field::toInt(v) == d.toInt())
                return i;
        } else if (!v.isNull() && v.toString().trimmed() == d.toString()) {
            return i;
        }
    }
    return -1;
}

void MostraValor(const VinculoColuna& v, const QVariant& valor)
{
    switch (v.tipo) {
    case TipoVinculo::Texto:
        static_cast<QLineEdit*>(v.w)->setText(valor.toString().trimmed());
        break;
    case TipoVinculo::Memo:
        static_cast<QPlainTextEdit*>(v.w)->setPlainText(valor.toString());
        break;
    case TipoVinculo::Flag:
        static_cast<QCheckBox*>(v.w)->setChecked(!valor.isNull() && db::Field::toBool(valor));
        break;
    case TipoVinculo::Lista: {
        auto* cb = static_cast<QComboBox*>(v.w);
        // A value without a matching item gives -1, which leaves the combo box with nothing
        // chosen.
        cb->setCurrentIndex(IndiceDoValor(cb, valor));
        break;
    }
    case TipoVinculo::Inteiro:
        static_cast<QSpinBox*>(v.w)->setValue(int(db::Field::toInt(valor)));
        break;
    case TipoVinculo::Decimal:
        // 1234.5 is shown as "1.234,50", and null as an empty text, which LeValor later reads as
        // 0.
        static_cast<QLineEdit*>(v.w)->setText(valor.isNull() ? QString()
                                                             : ptBR().toString(db::Field::toDouble(valor), 'f', 2));
        break;
    }
}

bool LeValor(const VinculoColuna& v, QVariant& valor)
{
    switch (v.tipo) {
    case TipoVinculo::Texto:
        valor = static_cast<QLineEdit*>(v.w)->text().trimmed();
        return true;
    case TipoVinculo::Memo:
        valor = static_cast<QPlainTextEdit*>(v.w)->toPlainText();
        return true;
    case TipoVinculo::Flag:
        valor = static_cast<QCheckBox*>(v.w)->isChecked();
        return true;
    case TipoVinculo::Lista: {
        auto* cb = static_cast<QComboBox*>(v.w);
        valor = cb->currentIndex() < 0 ? QVariant() : cb->currentData();
        return true;
    }
    case TipoVinculo::Inteiro:
        valor = static_cast<QSpinBox*>(v.w)->value();
        return true;
    case TipoVinculo::Decimal: {
        const QString t = static_cast<QLineEdit*>(v.w)->text().trimmed();
        if (t.isEmpty()) {
            valor = 0.0;
            return true;
        }
        bool ok = false;
        const double d = ptBR().toDouble(t, &ok);
        // On failure valor is overwritten too, so the caller must test the result before using it.
        valor = d;
        return ok;
    }
    }
    return false;
}

} // namespace nvx::core
