/*
 * Tests a password for blanks first and then against its confirmation, untrimmed, so "A " and "A"
 * differ; when none is required, two empty boxes pass as no new password.
 */
#include "core/admin/senhadigitada.h"
#include "platform/ui/ui.h"

#include <QLineEdit>

namespace nvx::core {

bool SenhaDigitadaConfere(QLineEdit* senha, QLineEdit* confirmacao, bool exigida)
{
    if (exigida && senha->text().trimmed().isEmpty()) {
        ui::warning(QStringLiteral("A senha deve ser incluída"));
        senha->setFocus();
        return false;
    }
    if (senha->text() != confirmacao->text()) {
        ui::warning(QStringLiteral("A senha e a confirmação são diferentes"));
        senha->clear();
        confirmacao->clear();
        senha->setFocus();
        return false;
    }
    return true;
}

} // namespace nvx::core
