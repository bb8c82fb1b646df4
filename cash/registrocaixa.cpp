#include "cash/registrocaixa.h"
#include "cash/tfrmauditoria.h"
#include "cash/tfrmcheques.h"
#include "core/forms/telas.h"

namespace nvx::cash {

namespace {

// A screen the command opens as it is: created, shown modally, freed.
template <class Tela>
void registraSimples(const char* nome)
{
    core::registraTela(QString::fromLatin1(nome), [](const core::PresetTela&) {
        Tela f;
        f.showModal();
    });
}

} // namespace

void registraTelas()
{
    registraSimples<TFrmCheques>("TFrmCheques");
    registraSimples<TFrmAuditoria>("TFrmAuditoria");
}

} // namespace nvx::cash
