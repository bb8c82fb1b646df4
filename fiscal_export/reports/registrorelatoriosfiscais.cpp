/*
 * Connects screen names to functions that build a form, show it modally and discard it. Each form
 * lives on the stack for a single opening, so nothing typed in it carries over to the next one. A
 * name can be opened only after registraTelas has run.
 */
#include "fiscal_export/reports/registrorelatoriosfiscais.h"
#include "core/admin/direitos.h"
#include "core/forms/telas.h"
#include "fiscal_export/audit/tfrmaudtpprod.h"
#include "fiscal_export/lock/tfrmtravafiscal.h"
#include "fiscal_export/reports/tfrmrelfisc.h"
#include "fiscal_export/reports/tfrmresgia.h"

namespace nvx::fiscal_export::reports {

namespace {

// A screen only an administrator opens.
template <class Tela>
void registraTelaAdministrador(const QString& nome)
{
    core::registraTela(nome, [](const core::PresetTela&) {
        // The right is checked at each opening, before the form is constructed, so a refused user
        // never triggers the form's own work.
        if (!core::ExigeDireito(QStringLiteral("ADMIN")))
            return;
        Tela f;
        f.showModal();
    });
}

} // namespace

void registraTelas()
{
    core::registraTela(QStringLiteral("TFrmRelFisc"), [](const core::PresetTela& preset) {
        TFrmRelFisc f;
        // The preset is applied before showModal, so the form opens already adjusted. An entry
        // without a component counts only if it sets vTipoRel; other such entries are ignored.
        for (const core::Ajuste& a : preset.ajustes) {
            if (a.componente.isEmpty() && a.propriedade == QLatin1String("vTipoRel"))
                f.vTipoRel = a.valor.toString();
            else if (!a.componente.isEmpty())
                core::AplicaAjusteComponente(f, a);
        }
        f.showModal();
    });
    core::registraTelaSimples<TFrmResGia>(QStringLiteral("TFrmResGia"));
    registraTelaAdministrador<audit::TFrmAudTpProd>(QStringLiteral("TFrmAudTpProd"));
    registraTelaAdministrador<lock::TFrmTravaFiscal>(QStringLiteral("TFrmTravaFiscal"));
}

} // namespace nvx::fiscal_export::reports
