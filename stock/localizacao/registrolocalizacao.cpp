/*
 * Registers the TFrmLocLv class under its own name through the shared simple-screen helper.
 */
#include "stock/localizacao/registrolocalizacao.h"
#include "core/forms/telas.h"
#include "stock/localizacao/tfrmloclv.h"

namespace nvx::stock {

void registraTelasLocalizacao()
{
    core::registraTelaSimples<TFrmLocLv>(QStringLiteral("TFrmLocLv"));
}

} // namespace nvx::stock
