#pragma once
#include "fiscal/printing/danfe/trlreport.h"
#include "platform/db/memdataset.h"

#include <QImage>

namespace nvx::nfe {
class TNFe;
}

namespace nvx::danfe {

class TNvNFeDANFCeFortes;

// Where the layout's pages go: the printer (or preview), a PDF, or HTML (as PDF).
enum TNvNFeDANFCeFiltro { fiNenhum, fiPDF, fiHTML };

// The 80 mm layout of the DANFC-e: the sale report rlVenda with its bands, in
// printing order — the issuer block (rlbDadosCliche), the title
// (rlbMsgDANFe), the environment and contingency notes (rlbMsgContingencia),
// the item heading (rlbLegenda), per item its line(s) (rlbDetItem) and its
// discount, freight and surcharge (rlbDescItem, rlbFreteItem, rlbOutroItem),
// a gap (rlbGap), the totals (rlbTotal … rlbTotalAPagar), the payments
// (rlbPagamentoTitulo, one rlbPagamento each, rlbTroco), and the closing
// blocks (rlbChaveDeAcesso, rlbConsumidor, rlbMensagemFiscal, rlbQRCode,
// rlbRodape). Created by the component for one print.
class TNvNFeDANFCeFortesFr {
public:
    explicit TNvNFeDANFCeFortesFr(TNvNFeDANFCeFortes& componente);
    ~TNvNFeDANFCeFortesFr();
    TNvNFeDANFCeFortesFr(const TNvNFeDANFCeFortesFr&) = delete;
    TNvNFeDANFCeFortesFr& operator=(const TNvNFeDANFCeFortesFr&) = delete;

    // Runs the sale report for the document: steps 2 to 7 of a print.
    void Executar(const nfe::TNFe& NFe, TNvNFeDANFCeFiltro filtro, bool resumido);

    TRLReport rlVenda;

private:
    void Desenhar();
    // Before the sale report prints: counters, gap, fonts, issuer block, logo,
    // QR code and the consumer and protocol texts.
    void rlVendaBeforePrint();
    void Cabecalho(qreal largura);
    void Itens(qreal largura);
    void Totais(qreal largura);
    void Fechamento(qreal largura);
    const nfe::TNFe& Nota() const { return *nfe_; }
    int Item() const { return itens_.recNo() - 1; }
    int Pagamento() const { return pagamentos_.recNo() - 1; }

    TNvNFeDANFCeFortes& componente_;
    const nfe::TNFe* nfe_ = nullptr;
    TNvNFeDANFCeFiltro filtro_ = fiNenhum;
    bool resumido_ = false;
    int indexItem_ = 0;
    int indexPagto_ = 0;
    double totalPago_ = 0;
    db::MemDataSet itens_;
    db::MemDataSet pagamentos_;
    QImage logo_;
    QImage qrCode_;
    QString qrTexto_;
    qreal larguraItem_ = 0;
};

} // namespace nvx::danfe
