#include "fiscal/nfe_services/conferenferecebida.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/base/digitos.h"

#include <exception>

namespace nvx::nfe {

QString ConfereNFeRecebida(TNvNFe& componente, NotaFiscal& nota, const QString& cnpjEmitente)
{
    const TNFe& n = nota.NFe();
    if (n.Ide.modelo != 55)
        return QStringLiteral("Arquivo XML Inválido");
    // The file's bytes parsed once for the schema and the signature. The list keeps the
    // text as UTF-8 bytes behind a UTF-8 declaration, as both checks take it.
    TConferenciaXML conferencia;
    try {
        conferencia = componente.SSL().ConferirSchemaEAssinatura(nota.XMLOriginal(), QStringLiteral("NFe"),
                                                                 NamespaceNFe, nota.ArquivoSchema());
    } catch (const std::exception&) {
        return QStringLiteral("Arquivo XML Inválido");
    }
    if (!conferencia.schemaValido)
        return QStringLiteral("Arquivo XML Inválido");
    const bool assinada = !n.signature.DigestValue.trimmed().isEmpty() && conferencia.assinaturaValida;
    if (!assinada)
        return QStringLiteral("assinatura inválida");
    const QString chave = SoDigitos(n.infNFe.ID);
    const TProcNFe& prot = n.procNFe;
    if ((prot.cStat != 100 && prot.cStat != 150) || prot.chNFe.trimmed() != chave || !ChaveAcessoValida(chave)
        || prot.digVal.trimmed() != n.signature.DigestValue.trimmed())
        return QStringLiteral("sem protocolo de autorização");
    const QString emitente = SoDigitos(n.Emit.CNPJCPF);
    if (emitente.isEmpty() || emitente != SoDigitos(cnpjEmitente))
        return QStringLiteral("de outro emitente");
    return QString();
}

} // namespace nvx::nfe
