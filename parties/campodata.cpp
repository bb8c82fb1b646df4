/*
 * Wraps a date edit so that an empty database date survives the round trip through a widget that
 * must hold some date.
 */
#include "parties/campodata.h"
#include "platform/db/field.h"

#include <QDateEdit>
#include <QVariant>

namespace nvx::parties {

QDateEdit* CriaCampoData(QWidget* pai, const char* nome)
{
    auto* e = new QDateEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMinimumDate(QDate(1900, 1, 1));
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Qt shows the special text only while the date equals the minimum, so a new field starts out
    // blank.
    e->setDate(e->minimumDate());
    return e;
}

QVariant DataDoCampo(const QDateEdit* campo)
{
    return campo->date() == campo->minimumDate() ? QVariant() : QVariant(campo->date());
}

void MostraData(QDateEdit* campo, const QVariant& valor)
{
    const QDate d = db::Field::toDate(valor);
    campo->setDate(d.isValid() ? d : campo->minimumDate());
}

} // namespace nvx::parties
