#pragma once
#include "fiscal/printing/danfe/trlreport.h"
#include "platform/db/memdataset.h"

#include <QImage>
#include <QString>

namespace nvx::nfe {
class TNFe;
}

namespace nvx::danfe {

class TNvNFeDANFCeFortesA4;

// Where the A4 layout's pages go: the printer (or preview), a PDF, or HTML (as PDF).
enum class TNvNFeDANFCeFortesA4Filtro { fiNenhum, fiPDF, fiHTML };

// The A4 layout of the DANFC-e, the report rlReportA4: the receipt stub and
// its dividing line on page 1 when the consumer has a name (rlbReciboHeader,
// rlbDivisaoRecibo), the issuer (RLBand1) and title (RLBand2), the item
// column header on every page (RLBand3), one RLBand4 per item, the totals
// (RLBand5, RLBand12, RLBand13, RLBand17, RLBand14), the payments (RLBand6,
// one RLBand7 each, RLBand8), the tax area (RLBand9, RLBand15, RLBand16), the
// message area (RLBand10), the fiscal area (RLBand11), the consumer
// (rlbConsumidor) and the closing with the QR code (rlbRodape).
class TfrmNvDANFCeFortesFrA4 {
public:
    // Applies the component's margins and keeps the stub sentence.
    explicit TfrmNvDANFCeFortesFrA4(TNvNFeDANFCeFortesA4& componente);
    ~TfrmNvDANFCeFortesFrA4();
    TfrmNvDANFCeFortesFrA4(const TfrmNvDANFCeFortesFrA4&) = delete;
    TfrmNvDANFCeFortesFrA4& operator=(const TfrmNvDANFCeFortesFrA4&) = delete;

    // Runs the report for the document: steps 3 to 6 of a print.
    void Executar(const nfe::TNFe& NFe, TNvNFeDANFCeFortesA4Filtro filtro, bool resumido);

    TRLReport rlReportA4;

private:
    void Desenhar();
    void Cabecalho(qreal largura);
    void Itens(qreal largura);
    void Totais(qreal largura);
    void Areas(qreal largura);
    // Before the report prints: the logo and the QR code.
    void PrepararImagens();
    const nfe::TNFe& Nota() const { return *nfe_; }
    int Item() const { return itens_.recNo() - 1; }
    int Pagamento() const { return pagamentos_.recNo() - 1; }

    TNvNFeDANFCeFortesA4& componente_;
    const nfe::TNFe* nfe_ = nullptr;
    TNvNFeDANFCeFortesA4Filtro filtro_ = TNvNFeDANFCeFortesA4Filtro::fiNenhum;
    bool resumido_ = false;
    QString sentencaCanhoto_;
    db::MemDataSet itens_;
    db::MemDataSet pagamentos_;
    QImage logo_;
    QImage qrCode_;
};

} // namespace nvx::danfe
