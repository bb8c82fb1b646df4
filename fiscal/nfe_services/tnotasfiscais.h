#pragma once
// The documents of the NF-e component in order: added, loaded from XML texts and
// files, signed, validated, checked against the business rules and printed.
#include "fiscal/nfe_services/notafiscal.h"

#include <memory>
#include <vector>

namespace nvx::nfe {

class TNvDFe;
class TNvNFe;

class TNotasFiscais {
public:
    // Raises ENvNFeException when the owner is not an NF-e component.
    explicit TNotasFiscais(TNvDFe* AOwner);
    ~TNotasFiscais();
    TNotasFiscais(const TNotasFiscais&) = delete;
    TNotasFiscais& operator=(const TNotasFiscais&) = delete;

    TNvNFe& NvNFe() const { return nvNFe_; }

    NotaFiscal& Add();
    NotaFiscal& Items(int indice) { return *itens_.at(std::size_t(indice)); }
    NotaFiscal& operator[](int indice) { return Items(indice); }
    int Count() const { return int(itens_.size()); }
    void Clear() { itens_.clear(); }
    // A document taken out of the list, kept by the caller and put back later at the
    // end of this same list: one reading serves several passes over the document.
    std::unique_ptr<NotaFiscal> Retira(int indice);
    NotaFiscal& Devolve(std::unique_ptr<NotaFiscal> nota);

    void Assinar();
    // The first document that fails raises and stops.
    void Validar();
    // Erros: the text of each failing document followed by CR LF; true when none failed.
    bool ValidarRegrasdeNegocios(QString& Erros);
    void Imprimir();
    void ImprimirPDF();

    // Every NFe or nfeProc of the text becomes a document; true when the
    // collection holds any. A document that cannot be read, or a text that is
    // not whole XML (EXMLIncompleto), raises and none of this call's documents
    // stays.
    bool LoadFromString(const QString& AXMLString, bool AGerarNFe = false);
    // The file's documents, NomeArq set to the file; a missing or unreadable
    // file raises EArquivoError naming it.
    bool LoadFromFile(const QString& CaminhoArquivo, bool AGerarNFe = false);

private:
    // LoadFromString; `origem` (the file, or empty) is named when the text is not whole XML.
    bool Carregar(const QString& AXMLString, bool AGerarNFe, const QString& origem);

    TNvNFe& nvNFe_;
    std::vector<std::unique_ptr<NotaFiscal>> itens_;
};

} // namespace nvx::nfe
