#include "sales/camposnumericos.h"
#include "core/bib/bib_numeros.h"
#include "platform/base/formats.h"

#include <QLineEdit>

namespace nvx::sales {

QLineEdit* CriaCampoNumero(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A field keeps the exact value it was given while its text is the one shown for it,
// so that a discount of 16,6667 % shown as "16,67" is read back unchanged.
double ValorCampo(const QLineEdit* campo)
{
    if (campo->text() == campo->property("textoMostrado").toString())
        return campo->property("valorMostrado").toDouble();
    QString t = campo->text().trimmed();
    t.remove(formatSettings().thousandSeparator);
    double v = 0;
    return Bib::TentaConverteFloat(t, &v) ? v : 0;
}

void MostraValor(QLineEdit* campo, double valor, int casas)
{
    const QString texto = formatNumber(valor, casas);
    campo->setProperty("valorMostrado", valor);
    campo->setProperty("textoMostrado", texto);
    campo->setText(texto);
}

} // namespace nvx::sales
