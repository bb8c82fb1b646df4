/*
 * Registers two screens by name, so that a command can open them without knowing their classes;
 * each opening builds a new form that lives until its modal run ends.
 */
#include "invoicing/not_authorised/registronaoautorizadas.h"
#include "core/forms/telas.h"
#include "invoicing/not_authorised/tfrmnfemitidas.h"
#include "invoicing/not_authorised/tfrmnfenaoaut.h"
#include "platform/ui/ui.h"

namespace nvx::invoicing {

void registraTelasNaoAutorizadas()
{
    core::registraTela(QStringLiteral("TFrmNFENAOAUT"), [](const core::PresetTela& preset) {
        TFrmNFENAOAUT f;
        // Shown only with documents to settle; otherwise the command's message.
        if (!f.TemNotas()) {
            // The preset may carry its own wording under SenaoMensagem; when that is blank the
            // fixed text is shown.
            const QString texto = preset.valor(QString(), QStringLiteral("SenaoMensagem")).toString();
            ui::showMessage(texto.isEmpty() ? QStringLiteral("Não existem Notas não Autorizadas ou Denegadas") : texto);
            return;
        }
        f.showModal();
    });
    core::registraTela(QStringLiteral("TFrmNFEmitidas"), [](const core::PresetTela&) {
        TFrmNFEmitidas f;
        f.showModal();
    });
}

} // namespace nvx::invoicing
