/*
 * Offers the two export screens in two ways: under their names as ordinary screens, and as
 * start-up factories that build a new screen on each call, already shown without its buttons and
 * owned by the caller.
 */
#include "exchange/daily_files/registroarquivosdiarios.h"
#include "core/forms/telas.h"
#include "core/principal/servicos.h"
#include "exchange/tfrmesphera.h"
#include "exchange/tfrmyandeh.h"

namespace nvx::exchange {

namespace {

template <class Tela>
std::unique_ptr<core::ExportacaoDiaria> telaDoInicio()
{
    auto f = std::make_unique<Tela>();
    f->ModoInicio();
    return f;
}

} // namespace

void registraArquivosDiarios()
{
    core::registraTelaSimples<TFrmYandeh>(QStringLiteral("TFrmYandeh"));
    core::registraTelaSimples<TFrmEsphera>(QStringLiteral("TFrmEsphera"));
    core::ServicosInicio& s = core::servicosInicio();
    s.CriaYandeh = [] { return telaDoInicio<TFrmYandeh>(); };
    s.CriaEsphera = [] { return telaDoInicio<TFrmEsphera>(); };
}

} // namespace nvx::exchange
