#pragma once
// The check of an NF-e received from a supplier before anything of it is believed:
// the schema, the issuer's signature, the authorisation protocol of its own key and
// the issuer.
#include <QByteArray>
#include <QString>

namespace nvx::nfe {

class NotaFiscal;
class TDFeSSL;
class TNvNFe;

// Why the document read into `nota` (by `componente`'s list) is not to be used; empty
// when it is an NF-e that the NF-e 4.00 schema accepts, whose signature over infNFe
// verifies, that carries an authorisation protocol (status 100 or 150) of its own key
// and of that signature's digest, and whose issuer's CNPJ has the digits of
// `cnpjEmitente` (punctuation ignored). The reasons: "Arquivo XML Inválido",
// "assinatura inválida", "sem protocolo de autorização", "de outro emitente".
QString ConfereNFeRecebida(TNvNFe& componente, NotaFiscal& nota, const QString& cnpjEmitente);

// The same check in two steps, for a caller that reads the next file while the
// document's own checks run: what the read note tells, taken from it at once, and
// then the document's schema and signature (on its XML alone, so on any thread).
struct ConferenciaPendente {
    QString motivoLeitura;   // a reason the note read already gives, before the document's
    bool temDigest = false;  // the note carries its signature's digest
    QString motivoNota;      // the protocol's or the issuer's reason, after the signature
    QByteArray xml;
    QString schema;
};
ConferenciaPendente PreparaConferenciaNFe(NotaFiscal& nota, const QString& cnpjEmitente);
QString ConcluiConferenciaNFe(const TDFeSSL& ssl, const ConferenciaPendente& p);

} // namespace nvx::nfe
