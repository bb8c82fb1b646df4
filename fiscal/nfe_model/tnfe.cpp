/*
 * Sets the country of a new document's issuer and recipient to BRASIL, code 1058, and builds the
 * version attribute's text.
 */
#include "fiscal/nfe_model/tnfe.h"

#include "fiscal/nfe_model/textodecimal.h"

namespace nvx::nfe {

QString TInfNFe::VersaoStr() const
{
    return QStringLiteral("versao=\"") + TextoDecimal(Versao(), 2) + u'"';
}

TNFe::TNFe()
{
    Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    Emit.EnderEmit.cPais = 1058;
    Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    Dest.EnderDest.cPais = 1058;
    infNFe.SetVersao(0);
}

} // namespace nvx::nfe
