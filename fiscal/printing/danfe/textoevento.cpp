/*
 * Formats an event's access key, environment and type code for printing.
 */
#include "fiscal/printing/danfe/textoevento.h"

#include "fiscal/nfe_services/teventonfe.h"

namespace nvx::danfe {

QString ChaveEvento::NumeroPontuado() const
{
    return chave_.mid(25, 3) + QLatin1Char('.') + chave_.mid(28, 3) + QLatin1Char('.') + chave_.mid(31, 3);
}

QString TextoAmbiente(nfe::TdfTipoAmbiente ambiente)
{
    // Only taProducao prints as production; any other value gets the text without fiscal value.
    return ambiente == nfe::taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
}

QString CodigoEvento(const nfe::TInfEvento& evento)
{
    return evento.tpEvento == nfe::teNaoMapeado ? QString() : evento.TipoEvento();
}

} // namespace nvx::danfe
