#include "orders/registroorders.h"
#include "core/forms/telas.h"
#include "orders/tfrmedped.h"

namespace nvx::orders {

void registraTelas()
{
    // The list in the mode of the main window's operation; the web shop's list by its
    // caption. The product search asks for a new order ("Incluir()") before the list shows.
    nvx::core::registraTela(QStringLiteral("TFrmEdPed"), [](const nvx::core::PresetTela& preset) {
        TFrmEdPed f;
        if (const QVariant c = preset.valor(QString(), QStringLiteral("Caption")); c.isValid())
            f.setWindowTitle(c.toString());
        if (preset.tem(QString(), QStringLiteral("Incluir()")))
            f.Incluir();
        f.showModal();
    });
}

} // namespace nvx::orders
