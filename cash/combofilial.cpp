/*
 * Fills a combo box with the branches and selects one by code. Selection searches the trimmed code
 * kept as each entry's data, so the list has to be filled first.
 */
#include "cash/combofilial.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

#include <QComboBox>

namespace nvx::cash {

void PreencheFiliais(QComboBox* combo)
{
    combo->clear();
    combo->addItem(QString());
    db::Query q(&core::DM->connection());
    q.setSql(QStringLiteral("select codigo, nome from cliforn where tipo='X' order by codigo"));
    q.open();
    for (; !q.eof(); q.next())
        combo->addItem(q[QStringLiteral("CODIGO")].asString().trimmed() + QStringLiteral(" - ")
                           + q[QStringLiteral("NOME")].asString().trimmed(),
                       q[QStringLiteral("CODIGO")].asString().trimmed());
}

bool EscolheFilial(QComboBox* combo, const QString& codigo)
{
    // Row 0 is the blank entry; findData returns -1 for an unknown code.
    const int i = codigo.trimmed().isEmpty() ? 0 : combo->findData(codigo.trimmed());
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

} // namespace nvx::cash
