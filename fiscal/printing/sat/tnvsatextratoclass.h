#pragma once
// The base of the SAT coupon receipts: the options both receipts share, the
// documents being printed, the link to the SAT component and the QR-code
// content of a coupon.
#include "fiscal/printing/danfe/base/tnvdfereport.h"
#include "fiscal/printing/sat/tnvsatextratobase.h"

#include <QImage>
#include <QString>

namespace nvx::nfe {
class TDateTime;
}
namespace nvx::cfe {
class TCFe;
}
namespace nvx::cfecanc {
class TCFeCanc;
}

namespace nvx::sat {

// Where the banded receipt's pages go besides the printer.
enum TNvSATExtratoFiltro { fiNenhum, fiPDF, fiHTML };
// The receipt being printed: the sale, its summary, or a cancellation.
enum TNvSATExtratoLayOut { lCompleto, lResumido, lCancelamento };

class TNvSATExtratoClass : public danfe::TNvDFeReport, public TNvSATExtratoBase {
public:
    // The credit line comes from the installation's setting.
    TNvSATExtratoClass();
    // A receipt going away leaves its SAT component without a receipt.
    ~TNvSATExtratoClass() override;

    // The SAT component (not owned), linked both ways: the previous component
    // loses this receipt, the new one gets it.
    TNvSAT* NvSAT() const override { return nvSAT_; }
    void SetNvSAT(TNvSAT* componente) override;

    bool ImprimeQRCode = true;
    bool ImprimeMsgOlhoNoImposto = true;
    bool ImprimeCPFNaoInformado = true;
    bool ImprimeQRCodeLateral = true;
    bool ImprimeLogoLateral = true;
    // The documents of the print running or last run (not owned).
    const cfe::TCFe* CFe = nullptr;
    const cfecanc::TCFeCanc* CFeCanc = nullptr;
    TNvSATExtratoFiltro Filtro = fiNenhum;
    QString MsgAppQRCode = MsgAppQRCodePadrao();
    QImage PictureLogo;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeCodigoEan = false;
    TNvSATExtratoLayOut LayOut = lCompleto;

    static QString MsgAppQRCodePadrao();

    // The sale receipt of the coupon given, or of the SAT component's.
    void ImprimirExtrato(const cfe::TCFe* ACFe = nullptr) override;
    // The summary receipt (no items) of the coupon given, or of the component's.
    virtual void ImprimirExtratoResumido(const cfe::TCFe* ACFe = nullptr);
    // The cancellation receipt of the sale and the cancellation given, each
    // taken from the SAT component when not given.
    void ImprimirExtratoCancelamento(const cfe::TCFe* ACFe = nullptr,
                                     const cfecanc::TCFeCanc* ACFeCanc = nullptr) override;

    // The QR-code content: key | yyyymmddhhmmss | total "0.00" | consumer | signature.
    static QString CalcularConteudoQRCode(const QString& chave, const nfe::TDateTime& dataHora, double total,
                                          const QString& documento, const QString& assinatura);
    // The content of the sale's and of the cancellation's QR code.
    static QString ConteudoQRCode(const cfe::TCFe& ACFe);
    static QString ConteudoQRCode(const cfecanc::TCFeCanc& ACFeCanc);

protected:
    // With UsaSeparadorPathPDF, the folder with a "SAT" sub-folder.
    QString PathPDFComSeparador(const QString& pasta) const override;

private:
    // The coupon given, or the SAT component's, for the layout.
    void ResolverCFe(const cfe::TCFe* ACFe, TNvSATExtratoLayOut layOut);

    TNvSAT* nvSAT_ = nullptr;
};

} // namespace nvx::sat
