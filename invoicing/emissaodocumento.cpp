/*
 * Answers for every document type that issuing is not configured, and builds the user's message
 * around the document's name. A type other than "NC" or "CE", even an empty one, is named NF-e.
 */
#include "invoicing/emissaodocumento.h"

namespace nvx::invoicing {

bool EmissaoConfigurada(const QString&)
{
    return false;
}

QString NomeDocumento(const QString& tipoNF)
{
    if (tipoNF == QLatin1String("NC"))
        return QStringLiteral("NFC-e");
    if (tipoNF == QLatin1String("CE"))
        return QStringLiteral("CF-e");
    return QStringLiteral("NF-e");
}

QString MensagemEmissaoNaoConfigurada(const QString& tipoNF)
{
    return QStringLiteral("A emissão de %1 não está configurada nesta instalação.\r"
                          "O pedido foi gravado e a nota poderá ser emitida em NF Posterior")
        .arg(NomeDocumento(tipoNF));
}

} // namespace nvx::invoicing
