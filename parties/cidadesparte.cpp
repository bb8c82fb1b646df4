#include "parties/cidadesparte.h"
#include "core/bib/bib_estados.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

#include <QComboBox>

namespace nvx::parties {

QStringList EstadosParte()
{
    QStringList ufs{QString()};
    for (const char* uf : Bib::Estados)
        ufs << QString::fromLatin1(uf);
    return ufs << QStringLiteral("EX");
}

void PreencheCidades(QComboBox* cidades, const QVariant& codmun)
{
    const QSignalBlocker bloqueio(cidades);
    cidades->clear();
    nvx::db::Query& m = nvx::core::DM->Municipios;
    if (m.active()) {
        const int nome = m.fieldByName(QStringLiteral("MUNICIPIO")).index();
        const int cod = m.fieldByName(QStringLiteral("CODMUN")).index();
        for (int r = 0; r < m.recordCount(); ++r)
            cidades->addItem(m.valueAt(r, nome).toString(), m.valueAt(r, cod));
    }
    cidades->setCurrentIndex(codmun.isNull() ? -1 : cidades->findData(codmun.toInt()));
}

} // namespace nvx::parties
