#pragma once
#include "fiscal/printing/sat/tnvsatextratoreportclass.h"

namespace nvx::sat {

// The SAT receipt laid out by the banded layout TNvSATExtratoFortesFr, which
// exists only while one print runs: previewed, printed on the printer named
// by Impressora, or written as PDF (Filtro fiPDF) into PathPDF + NomeDocumento.
// The roll has no page breaks: the page is as long as the receipt.
//
//   TNvSATExtratoFortes extrato;
//   extrato.MostraPreview = false;
//   extrato.Filtro = fiPDF;
//   extrato.SetPathPDF(pasta + "AD3526....pdf");
//   extrato.ImprimirExtrato(&cfe);   // extrato.ArquivoPDF() names the file
class TNvSATExtratoFortes : public TNvSATExtratoReportClass {
public:
    void ImprimirExtrato(const cfe::TCFe* ACFe = nullptr) override;
    void ImprimirExtratoResumido(const cfe::TCFe* ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(const cfe::TCFe* ACFe = nullptr,
                                     const cfecanc::TCFeCanc* ACFeCanc = nullptr) override;

private:
    friend class TNvSATExtratoFortesFr;
    void Executar();
    void SetArquivoPDFGerado(const QString& arquivo) { SetArquivoPDF(arquivo); }
};

} // namespace nvx::sat
