/*
 * Gives the receipt its money, dates, access key and protocol state, with amounts in the form of
 * FormatoF2.
 */
#include "fiscal/printing/danfe/formatosrecibo.h"

#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/base/formatomascara.h"
#include "fiscal/printing/danfe/formatosdanfe.h"
#include "platform/base/digitos.h"
#include "platform/base/formats.h"

namespace nvx::danfe {

QString DinheiroRecibo(Currency valor)
{
    return FormatoF2(valor.toDouble());
}

QString DataHoraRecibo(const nfe::TDateTime& dataHora)
{
    // An unset moment stops here, before its parts are formatted as if they were real.
    if (dataHora.isZero())
        return QString();
    return formatShortDate(dataHora.date()) + QLatin1Char(' ') + dataHora.time().toString(QStringLiteral("hh:mm:ss"));
}

QString ChaveRecibo(const nfe::TNFe& NFe)
{
    return SoDigitos(NFe.infNFe.ID);
}

bool SemProtocolo(const nfe::TNFe& NFe)
{
    // A protocol made only of blanks counts as none.
    return NFe.procNFe.nProt.trimmed().isEmpty();
}

} // namespace nvx::danfe
