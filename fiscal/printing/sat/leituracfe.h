#pragma once
#include "fiscal/printing/sat/arvorexml.h"
#include "fiscal/printing/sat/cfegrupos.h"

#include <QString>

// What the sale and the cancellation readers read alike.
namespace nvx::nfe {
class TSignature;
}

namespace nvx::cfe {

// The access key of an Id attribute: upper-cased, every "CFE" removed.
QString ChaveDoId(const QString& id);

// Parses the coupon text into `arvore`; a text that is not well formed raises
// nfe::EConvertError naming the file and the line.
void CarregarArvoreCFe(TArvoreXML& arvore, const QString& texto, const QString& caminho);

// The signature block of the document.
void LerAssinatura(const TArvoreXML& arvore, nfe::TSignature& assinatura);

// The CNPJ of the group, or its CPF when the CNPJ is empty.
QString LerCNPJCPF(const TArvoreXML& arvore, int grupo);

// The identification group `ide` but for the sale's environment.
void LerIde(const TArvoreXML& arvore, TideBase& ide);

// The issuer's address, group `enderEmit` inside the issuer group.
void LerEnderEmit(const TArvoreXML& arvore, int emit, TenderEmit& endereco);

// Every group obsFisco inside `dentro` (its xCampo attribute and xTexto
// field) appended to `lista` and, when given, to `copia`.
void LerObsFisco(const TArvoreXML& arvore, int dentro, TobsFiscoCollection& lista, TobsFiscoCollection* copia);

// The street fields of an address group.
void LerLogradouro(const TArvoreXML& arvore, int grupo, TLogradouro& endereco);

// A code through its table; a text not in the table gives `seNaoAchar`.
template <class E>
E LerCodigo(E (*converte)(bool&, const QString&), const QString& texto, E seNaoAchar = E{})
{
    bool ok = false;
    const E valor = converte(ok, texto);
    return ok ? valor : seNaoAchar;
}

// Reads the text into the model with its reader and, when it read, keeps the
// text and the path as the model's last load.
template <class Leitor, class Modelo>
void LerDocumentoCFe(Modelo& modelo, const QString& texto, const QString& caminho)
{
    Leitor leitor(modelo);
    leitor.Arquivo = texto;
    leitor.Caminho = caminho;
    leitor.LerXml();
    modelo.XMLOriginal = texto;
    modelo.NomeArquivo = caminho;
}

} // namespace nvx::cfe
