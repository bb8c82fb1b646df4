#pragma once
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/printing/danfe/trlreport.h"
#include "platform/db/memdataset.h"

#include <QImage>
#include <QStringList>

#include <functional>

namespace nvx::report {
class ReportBand;
}

namespace nvx::sat {

class TNvSATExtratoFortes;

// The roll layouts of the SAT receipt, created by the component for one print.
// rlVenda, the sale: the issuer (rlbDadosCliche), the receipt number
// (rlbNumExtrato), the test banner (rlbTeste), the consumer (rlbConsumidor),
// the item heading (rlbLegenda), per item its line (rlbDetItem) with its
// adjustments, ISSQN deduction and gap; the totals (rlbTotalBruto … rlbTotal),
// the payments (rlbPagamento, rlbTroco), the fiscal notes (rlbObsFisco), the
// delivery (rlDadosEntrega), the taxpayer's notes (rlObsContrib) and the
// footer (rlbRodape: SAT panel, key, barcodes, QR panel, messages, credit,
// final space). rlCancelamento, the cancellation: rlbCabecalhoCan,
// rlbTesteCan, rlbDadosCupomCancelado and rlbCanRodape.
class TNvSATExtratoFortesFr {
public:
    explicit TNvSATExtratoFortesFr(TNvSATExtratoFortes& componente);
    ~TNvSATExtratoFortesFr();
    TNvSATExtratoFortesFr(const TNvSATExtratoFortesFr&) = delete;
    TNvSATExtratoFortesFr& operator=(const TNvSATExtratoFortesFr&) = delete;

    // Print steps 2 to 7 for the component's documents and layout.
    void Executar();

    danfe::TRLReport rlVenda;
    danfe::TRLReport rlCancelamento;

private:
    // What the footer of one document shows: its key, SAT, moment and QR code.
    struct Bloco {
        QString chave;
        int nserieSAT = 0;
        nfe::TDateTime dhEmi;
        QImage qrCode;
    };
    using Banda = report::ReportBand;

    void FormCreate();
    void rlVendaBeforePrint();
    void rlCancelamentoBeforePrint();
    void DesenharVenda(qreal largura);
    void DesenharCancelamento(qreal largura);

    // The blocks both reports share, each chained after `anterior`.
    Banda& Cliche(danfe::TRLReport& r, const QString& nome, qreal largura);
    Banda& Teste(danfe::TRLReport& r, Banda& anterior, const QString& nome, qreal largura);
    Banda& PainelSAT(danfe::TRLReport& r, Banda& anterior, const QString& nome, const Bloco& bloco, qreal largura);
    Banda& ChaveEBarras(danfe::TRLReport& r, Banda& anterior, const QString& nome, const Bloco& bloco,
                        qreal largura);
    Banda& PainelQRCode(danfe::TRLReport& r, Banda& anterior, const QString& nome, const Bloco& bloco,
                        bool consumidor, bool tributos, qreal largura);
    Banda& Fim(danfe::TRLReport& r, Banda& anterior, const QString& nome, qreal largura);

    // The receipt-number line and the consumer text beside the QR code.
    QString NumeroExtrato() const;
    QString ConsumidorLateral() const;
    QString DocumentoConsumidor() const;
    QString LinhaItem(int indice, int colunas) const;

    TNvSATExtratoFortes& componente_;
    bool resumido_ = false;
    int indexItem_ = 0;
    int indexPagto_ = 0;
    int indexObs_ = 0;
    QStringList obsFisco_;
    qreal alturaItem_ = 0;
    bool temLogo_ = false;
    Bloco venda_;
    Bloco cancelamento_;
    db::MemDataSet itens_;
    db::MemDataSet pagamentos_;
    db::MemDataSet notas_;
};

} // namespace nvx::sat
