#pragma once
#include "fiscal/nfe_model/tsignature.h"
#include "fiscal/printing/sat/cfegrupos.h"

// The SAT sale coupon (CF-e) held in memory, read from the file the coupon
// program leaves for each sale.
namespace nvx::cfe {

class TCFe {
public:
    TCFe() = default;
    TCFe(const TCFe&) = delete;
    TCFe& operator=(const TCFe&) = delete;

    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TEntrega Entrega;
    TDetCollection Det;
    TTotal Total;
    TMPCollection Pagto;
    TInfAdic InfAdic;
    TobsFiscoCollection obsFisco; // the document-level notes: the list the receipts print
    nfe::TSignature Signature;
    QString XMLOriginal; // the decoded text last loaded
    QString NomeArquivo; // the path last loaded
    TOpcoesGeradorCFe Opcoes;

    // Every group to its defaults.
    void Clear();
    // Empties the coupon but keeps what a device writes the same on every
    // coupon: infCFe, the fixed part of ide and the issuer.
    void ClearSessao();

    // Reads the coupon file: the bytes decoded once (byte-order mark, else
    // the declaration's encoding, else Windows-1252), then read as by
    // SetXMLString. Raises nfe::EArquivoError when the file cannot be read or
    // passes 64 MB, nfe::EConvertError when it is no readable coupon (the
    // model is then cleared). Answers true.
    bool LoadFromFile(const QString& caminho);
    // Reads the coupon from its text and keeps the text in XMLOriginal.
    void SetXMLString(const QString& texto);
    QString AsXMLString() const { return XMLOriginal; }
};

} // namespace nvx::cfe
