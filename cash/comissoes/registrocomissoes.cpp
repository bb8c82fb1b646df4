/*
 * Makes the commission screens reachable by name: a call to registraTelas ties seven form classes
 * to strings equal to their class names, and one further command to a plain function.
 */
#include "cash/comissoes/registrocomissoes.h"
#include "cash/comissoes/tfrmccomiss.h"
#include "cash/comissoes/tfrmcdcomis.h"
#include "cash/comissoes/tfrmcomvendcred.h"
#include "cash/comissoes/tfrmdoacaocred.h"
#include "cash/comissoes/tfrmtrocavend.h"
#include "cash/comissoes/tfrmvendvcred.h"
#include "core/forms/telas.h"

namespace nvx::cash::comissoes {

void registraTelas()
{
    core::registraTelaSimples<TFrmCComiss>(QStringLiteral("TFrmCComiss"));
    core::registraTelaSimples<TFrmCDComis>(QStringLiteral("TFrmCDComis"));
    core::registraTelaSimples<TFrmResComCred>(QStringLiteral("TFrmResComCred"));
    core::registraTelaSimples<TFrmVendVCred>(QStringLiteral("TFrmVendVCred"));
    core::registraTelaSimples<TFrmResVendaCred>(QStringLiteral("TFrmResVendaCred"));
    core::registraTelaSimples<TFrmDoacaoCred>(QStringLiteral("TFrmDoacaoCred"));
    core::registraTelaSimples<TFrmTrocaVend>(QStringLiteral("TFrmTrocaVend"));
    // Registered through a lambda because this command calls a function: the preset it receives is
    // ignored, so nothing a caller puts in it reaches AbreComVendCred.
    core::registraTela(QStringLiteral("AbreComVendCred"), [](const core::PresetTela&) { AbreComVendCred(); });
}

} // namespace nvx::cash::comissoes
