/*
 * Checks a received NF-e in two halves: the first reads the note's model and copies out what is
 * needed, the second works on that copy and the SSL object alone. A reason found in the first half
 * waits in the pending record, so the answer follows a fixed order: unreadable document, schema,
 * signature, then protocol or issuer.
 */
#include "fiscal/nfe_services/conferenferecebida.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "platform/base/digitos.h"

#include <exception>

namespace nvx::nfe {

ConferenciaPendente PreparaConferenciaNFe(NotaFiscal& nota, const QString& cnpjEmitente)
{
    ConferenciaPendente p;
    const TNFe& n = nota.NFe();
    if (n.Ide.modelo != 55) {
        p.motivoLeitura = QStringLiteral("Arquivo XML Inválido");
        return p;
    }
    try {
        p.schema = nota.ArquivoSchema();
    } catch (const std::exception&) {
        p.motivoLeitura = QStringLiteral("Arquivo XML Inválido");
        return p;
    }
    // The list keeps the file's text as UTF-8 bytes behind a UTF-8 declaration, as
    // both the schema and the signature checks take it.
    p.xml = nota.XMLOriginal();
    p.temDigest = !n.signature.DigestValue.trimmed().isEmpty();
    const QString chave = SoDigitos(n.infNFe.ID);
    const TProcNFe& prot = n.procNFe;
    const QString emitente = SoDigitos(n.Emit.CNPJCPF);
    // The protocol has to belong to this very document, by key and by digest. It is tested before
    // the issuer, so a note that fails both reports the protocol.
    if ((prot.cStat != 100 && prot.cStat != 150) || prot.chNFe.trimmed() != chave || !ChaveAcessoValida(chave)
        || prot.digVal.trimmed() != n.signature.DigestValue.trimmed())
        p.motivoNota = QStringLiteral("sem protocolo de autorização");
    else if (emitente.isEmpty() || emitente != SoDigitos(cnpjEmitente))
        p.motivoNota = QStringLiteral("de outro emitente");
    return p;
}

QString ConcluiConferenciaNFe(const TDFeSSL& ssl, const ConferenciaPendente& p)
{
    if (!p.motivoLeitura.isEmpty())
        return p.motivoLeitura;
    // The file's bytes parsed once for the schema and the signature.
    TConferenciaXML conferencia;
    try {
        conferencia = ssl.ConferirSchemaEAssinatura(p.xml, QStringLiteral("NFe"), NamespaceNFe, p.schema);
    } catch (const std::exception&) {
        return QStringLiteral("Arquivo XML Inválido");
    }
    if (!conferencia.schemaValido)
        return QStringLiteral("Arquivo XML Inválido");
    // A note without a digest has to stop here: an empty digest in the protocol would equal the
    // empty one of the signature and pass the first half's comparison.
    if (!p.temDigest || !conferencia.assinaturaValida)
        return QStringLiteral("assinatura inválida");
    return p.motivoNota;
}

QString ConfereNFeRecebida(TNvNFe& componente, NotaFiscal& nota, const QString& cnpjEmitente)
{
    return ConcluiConferenciaNFe(componente.SSL(), PreparaConferenciaNFe(nota, cnpjEmitente));
}

} // namespace nvx::nfe
