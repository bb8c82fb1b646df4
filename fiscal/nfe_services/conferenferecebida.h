#pragma once
// The check of an NF-e received from a supplier before anything of it is believed:
// the schema, the issuer's signature, the authorisation protocol of its own key and
// the issuer.
#include <QString>

namespace nvx::nfe {

class NotaFiscal;
class TNvNFe;

// Why the document read into `nota` (by `componente`'s list) is not to be used; empty
// when it is an NF-e that the NF-e 4.00 schema accepts, whose signature over infNFe
// verifies, that carries an authorisation protocol (status 100 or 150) of its own key
// and of that signature's digest, and whose issuer's CNPJ has the digits of
// `cnpjEmitente` (punctuation ignored). The reasons: "Arquivo XML Inválido",
// "assinatura inválida", "sem protocolo de autorização", "de outro emitente".
QString ConfereNFeRecebida(TNvNFe& componente, NotaFiscal& nota, const QString& cnpjEmitente);

} // namespace nvx::nfe
