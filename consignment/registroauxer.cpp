/*
 * Registers the handler that opens TFrmAuxER from a list of presets. The presets are applied in
 * list order: those naming no component go to the form's own fields, caption, hint or OK action,
 * the rest to the shared component helper.
 */
#include "consignment/registroauxer.h"
#include "consignment/tfrmauxer.h"
#include "core/forms/telas.h"

namespace nvx::consignment {

namespace {

// One preset of the order screen, in its order.
void aplicaAjusteAuxER(TFrmAuxER& f, const core::Ajuste& a, bool& mostra)
{
    if (a.componente.isEmpty()) {
        if (a.propriedade == QLatin1String("DtsAux"))
            f.DtsAux = a.valor.toString();
        else if (a.propriedade == QLatin1String("vER"))
            f.vER = a.valor.toString();
        else if (a.propriedade == QLatin1String("Caption"))
            f.setWindowTitle(a.valor.toString());
        else if (a.propriedade == QLatin1String("Hint"))
            f.setToolTip(a.valor.toString());
        else if (a.propriedade == QLatin1String("Visible"))
            mostra = a.valor.toBool();
        else if (a.propriedade == QLatin1String("BtnOKClick()"))
            f.BtnOKClick();
        // A preset without component ends here, so an unknown property name is ignored.
        return;
    }
    core::AplicaAjusteComponente(f, a);
}

} // namespace

void registraAuxER()
{
    core::registraTela(QStringLiteral("TFrmAuxER"), [](const core::PresetTela& preset) {
        TFrmAuxER f;
        bool mostra = true;
        // Order matters: DtsAux and vER must precede the first component or method preset, which
        // triggers Prepara. Prepara runs again for each later one, so it must bear repeated calls.
        for (const core::Ajuste& a : preset.ajustes) {
            // The list and the kind come first; the components are set on the prepared dialog.
            if (!a.componente.isEmpty() || a.propriedade.endsWith(QLatin1String("()")))
                f.Prepara();
            aplicaAjusteAuxER(f, a, mostra);
        }
        // When hidden, the work is done by a BtnOKClick() preset in the loop, and the form is
        // destroyed on return.
        if (mostra)
            f.showModal();
    });
}

} // namespace nvx::consignment
