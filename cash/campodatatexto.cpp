/*
 * Creates and reads date fields kept as plain text, so the text is checked only when LeData is
 * called.
 */
#include "cash/campodatatexto.h"
#include "core/bib/bib_datas.h"
#include "platform/ui/ui.h"

#include <QLineEdit>

namespace nvx::cash {

QLineEdit* CriaCampoData(QWidget* pai, const char* nome, const char* dica)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    e->setMaxLength(10);
    if (dica)
        e->setToolTip(QString::fromUtf8(dica));
    return e;
}

bool LeData(const QLineEdit* campo, QDate& data)
{
    // Cleared first, so a blank field returns true with an invalid date; a caller that requires a
    // date must also test isValid().
    data = QDate();
    const QString texto = campo->text().trimmed();
    return texto.isEmpty() || Bib::TentaConverteData(texto, &data);
}

void DataInvalida()
{
    ui::ui().message(QStringLiteral("Atenção!"), QString::fromUtf8("Data inválida"), ui::Icon::Warning);
}

} // namespace nvx::cash
