/*
 * Guards an export by testing the typed path, and reports the first problem in a message before
 * handing the focus back to the edit.
 */
#include "exchange/marketplace/destinoev.h"
#include "platform/ui/ui.h"

#include <QFileInfo>
#include <QLineEdit>

namespace nvx::exchange::marketplace {

bool DestinoValido(QLineEdit* edArq)
{
    const QString arquivo = edArq->text().trimmed();
    QString erro;
    // Only the folder is tested, so a file that does not exist yet passes.
    if (arquivo.isEmpty())
        erro = QStringLiteral("Selecione uma pasta de destino antes de continuar.");
    else if (!QFileInfo(arquivo).absoluteDir().exists())
        erro = QStringLiteral("Selecione uma pasta válida.");
    if (erro.isEmpty())
        return true;
    ui::ui().message(QStringLiteral("Erro"), erro, ui::Icon::Error);
    edArq->setFocus();
    return false;
}

} // namespace nvx::exchange::marketplace
