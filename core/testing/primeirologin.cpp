/*
 * Queues two scripted answers, one for the login dialog and one for the dialog that sets the
 * password, in that order.
 */
#include "core/testing/primeirologin.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>

namespace nvx::testing {

void roteiroPrimeiroLogin(ScriptedUi& ui, const QString& usuario, const QString& senha)
{
    // Captured by value, since the dialogs appear after this function has returned.
    ui.onModal([usuario](QDialog& d) {
        setText(d, QStringLiteral("EdtUsuario"), usuario);
        click(d, QStringLiteral("BtOk"));
        if (d.isVisible())
            click(d, QStringLiteral("BtOk"));
        return -1;
    });
    ui.onModal([senha](QDialog& d) {
        setText(d, QStringLiteral("EdtSenha"), senha);
        setText(d, QStringLiteral("EdtConf"), senha);
        click(d, QStringLiteral("BtOk"));
        return -1;
    });
}

} // namespace nvx::testing
