#include "orders/camposrelatorio.h"
#include "core/forms/tfrmmodrel.h"
#include "core/sistema/tdm.h"

#include <QStringList>

namespace nvx::orders {

using nvx::core::DM;

report::ReportElement::ValueFn TextoDoRelatorio(const QString* s)
{
    return [s](const report::ReportContext&) { return QVariant(*s); };
}

report::ReportElement::ValueFn DaParte(const char* rotulo, std::initializer_list<const char*> colunas)
{
    QStringList nomes;
    for (const char* c : colunas)
        nomes << QString::fromLatin1(c);
    const QString r = QString::fromUtf8(rotulo);
    return [r, nomes](const report::ReportContext&) {
        QStringList partes;
        if (DM->CF.active() && !DM->CF.eof())
            for (const QString& n : nomes)
                partes << DM->CF[n].asString().trimmed();
        return QVariant(r + partes.join(QLatin1Char(' ')));
    };
}

std::function<void(core::TFrmModRel&)> ApresentaRelatorio;

void MostraRelatorio(core::TFrmModRel& r)
{
    if (ApresentaRelatorio)
        ApresentaRelatorio(r);
    else
        r.QRPreview();
}

} // namespace nvx::orders
