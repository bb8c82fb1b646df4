#include "parties/registropartes.h"
#include "core/forms/telas.h"
#include "parties/tfrmcad.h"

namespace nvx::parties {

void registraTelas()
{
    nvx::core::registraTela(QStringLiteral("TFrmCad"), [](const nvx::core::PresetTela& preset) {
        TFrmCad f;
        const QVariant caption = preset.valor(QString(), QStringLiteral("Caption"));
        if (caption.isValid())
            f.setWindowTitle(caption.toString());
        f.showModal();
    });
    nvx::core::registraEscolha(QStringLiteral("TFrmCad"), [](const nvx::core::PresetTela& preset, QWidget* parent) {
        QString codigo, nome;
        if (!TFrmCad::Escolhe(preset.valor(QString(), QStringLiteral("Caption")).toString(),
                              preset.valor(QString(), QStringLiteral("SQL")).toString(), codigo, nome, parent))
            return QVariantMap();
        return QVariantMap{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), nome}};
    });
}

} // namespace nvx::parties
