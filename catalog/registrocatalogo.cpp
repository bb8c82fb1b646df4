#include "catalog/registrocatalogo.h"
#include "catalog/tfrmcons.h"
#include "catalog/tfrmpesq.h"
#include "core/forms/telas.h"

namespace nvx::catalog {

void registraTelas()
{
    using nvx::core::PresetTela;
    nvx::core::registraTela(QStringLiteral("TFrmPesq"), [](const PresetTela& preset) {
        TFrmPesq f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        f.showModal();
    });
    nvx::core::registraTela(QStringLiteral("TFrmCons"), [](const PresetTela& preset) {
        TFrmCons f;
        f.PesqDir = preset.valor(QString(), QStringLiteral("PesqDir")).toBool();
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.showModal();
    });
}

} // namespace nvx::catalog
