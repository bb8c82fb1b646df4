#pragma once
#include "core/sistema/tdm.h"

#include <QStringList>

namespace nvx::sales::teste {

// Each item of DM->AuxPed as "product:quantity@exam row:unit price", in buffer order:
// how the items stand against the exam rows they draw on.
inline QStringList itensContraExame()
{
    QStringList l;
    db::DataSet& i = core::DM->AuxPed;
    for (i.first(); !i.eof(); i.next())
        l << QStringLiteral("%1:%2@%3:%4")
                 .arg(i[QStringLiteral("NBOOK")].asString())
                 .arg(i[QStringLiteral("QTDE")].asInteger())
                 .arg(i[QStringLiteral("NREGANT")].asInteger())
                 .arg(i[QStringLiteral("PRUNIT")].asFloat());
    return l;
}

} // namespace nvx::sales::teste
