#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace nvx::nfe {
class TDFeSSL;
class TNvNFe;
}

// An NF-e issued outside the system (an earlier program, the state's free issuer)
// read from its XML file to be attached to a posterior invoice, and its copy stored
// in the company's NF-e month folder.
namespace nvx::invoicing {

struct NFeExterna {
    QString arquivo;      // the chosen file
    QByteArray bytes;     // its bytes as read (the copy is written from them)
    QString chave;        // the authorisation's key, or the document's own one (see LeNFeExterna)
    QString chaveDocumento; // the key of infNFe's Id
    QString natOp;
    int numero = 0;
    int serie = 0;
    QDate dtEmissao;
    QString destinatario, destCNPJCPF, destUF;
    QString emitente;     // the issuer's CNPJ (or CPF), digits only
    double vNF = 0;
    QString cfop;         // of the first item
};

// Loads `caminho` into the component's document list and reads the fields. The key is
// the protocol's chNFe; without a protocol, the Id's key only when the document was
// not issued by the taxpayer's own application (procEmi other than 0). Answers an
// empty text, or the refusal: "Arquivo XML Inválido" (unreadable),
// "Arquivo XML Inválido: assinatura não confere" (missing or broken signature),
// "Arquivo XML Inválido: chave do protocolo diferente da chave da NFe" (a protocol of
// another document). A key that is not a valid access key is left empty.
QString LeNFeExterna(nfe::TNvNFe& componente, const QString& caminho, NFeExterna& nota);

// LeNFeExterna over the bytes of `caminho` the caller read (the documents are parsed
// from them, not from the file again), with the answer of AssinaturaNFeExternaConfere
// on those bytes when the caller checked them already (a batch checks the next files
// on a thread of its own while this one is parsed); unchecked, they are checked here.
QString LeNFeExternaLida(nfe::TNvNFe& componente, const QString& caminho, const QByteArray& bytes,
                         std::optional<bool> assinaturaConfere, NFeExterna& nota);

// The signature check of LeNFeExterna: the bytes carry a signature that holds. It
// changes nothing in `ssl`, so it may run on another thread than the reading.
bool AssinaturaNFeExternaConfere(const nfe::TDFeSSL& ssl, const QByteArray& bytes);

// Writes the copy of the file into `pasta` as key + "-nfe.xml" through a temporary
// file renamed into place. A file of that name with the same bytes stays; one with
// other bytes is kept and the answer is "Já existe outro XML desta NFe na pasta do
// mês". Answers the path of the copy in `destino` and an empty text on success.
QString GuardaNFeExterna(const NFeExterna& nota, const QString& pasta, QString& destino);

} // namespace nvx::invoicing
