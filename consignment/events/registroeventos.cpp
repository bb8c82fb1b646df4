/*
 * Ties form names to functions that build and show the event screens, so a caller opens one by
 * name with a set of presets. Each custom function creates its form on the stack and applies what
 * it needs before showModal, which returns only when the screen closes.
 */
#include "consignment/events/registroeventos.h"
#include "consignment/events/tfrmexpcgr.h"
#include "consignment/events/tfrmimpvdcg.h"
#include "consignment/events/tfrmvdcgr.h"
#include "consignment/events/tfrmzeracgr.h"
#include "core/admin/direitos.h"
#include "platform/ui/ui.h"
#include "core/forms/telas.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace nvx::consignment {

void registraEventos()
{
    core::registraTela(QStringLiteral("TFrmImpVdCg"), [](const core::PresetTela& preset) {
        TFrmImpVdCg f;
        f.LblProcesso->setText(preset.valor(QStringLiteral("LblProcesso"), QStringLiteral("Caption")).toString());
        f.showModal();
    });
    // The event commands give the process label and, for the daily cash reports, the
    // date box shown on the server's date.
    core::registraTela(QStringLiteral("TFrmVdCgr"), [](const core::PresetTela& preset) {
        TFrmVdCgr f;
        // The date box holds text, so a date preset is formatted as dd/MM/yyyy here. Other presets
        // that name a component take the general path, and those with an empty component are
        // skipped.
        for (const core::Ajuste& a : preset.ajustes) {
            if (a.componente == QLatin1String("EdtData") && a.propriedade == QLatin1String("Date"))
                f.EdtData->setText(a.valor.toDate().toString(QStringLiteral("dd/MM/yyyy")));
            else if (!a.componente.isEmpty())
                core::AplicaAjusteComponente(f, a);
        }
        f.showModal();
    });
    core::registraTelaSimples<TFrmExpCgr>(QStringLiteral("TFrmExpCgr"));
    // The resets are support work.
    core::registraTela(QStringLiteral("TFrmZeraCgr"), [](const core::PresetTela&) {
        // Tested at each opening, before the form exists.
        if (!core::TemDireitoSuporte()) {
            ui::showMessage(QStringLiteral("Usuário sem permissão para esta rotina."), QStringLiteral("Atenção!"));
            return;
        }
        TFrmZeraCgr f;
        f.showModal();
    });
}

} // namespace nvx::consignment
