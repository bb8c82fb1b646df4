#include "fiscal/nfe_services/conferenferecebida.h"
#include "fiscal/nfe_model/chaveacesso.h"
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
    try {
        nota.Validar();
    } catch (const std::exception&) {
        return QStringLiteral("Arquivo XML Inválido");
    }
    // The list keeps the file's text as UTF-8 bytes behind a UTF-8 declaration: one
    // byte a character is how the signature check takes such a text.
    const QString xml = QString::fromLatin1(nota.XMLOriginal());
    QString erro;
    bool assinada = false;
    try {
        assinada = !n.signature.DigestValue.trimmed().isEmpty()
                   && componente.SSL().VerificarAssinatura(xml, erro);
    } catch (const std::exception&) {
        assinada = false;
    }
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
