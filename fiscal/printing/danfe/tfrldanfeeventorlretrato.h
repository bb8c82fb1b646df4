#pragma once
#include "fiscal/printing/danfe/tfrldanfeeventorl.h"

#include <QImage>
#include <vector>

namespace nvx::report {
class ReportBand;
class ReportElement;
}

namespace nvx::danfe {

// The A4 portrait page of an event, its bands top to bottom: the header
// (rlbCabecalho), the NF-e with the key in Code 128 (rlbNFe), the event
// (rlbEvento), the justification (rlbJustificativa), issuer and recipient
// (rlbEmitente, rlbDestinatario), the conditions of use (rlbCondUso), the
// correction (rlbCorrecao) and the print stamp and credit line at the foot
// (rlbUsuario); the watermark (rliMarcaDagua1) lies behind them.
class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
public:
    TfrlDANFeEventoRLRetrato(const TOpcoesEventoRL& opcoes, const nfe::TInfEventoCollectionItem& evento);
    ~TfrlDANFeEventoRLRetrato() override;

protected:
    void RLEventoBeforePrint() override;

private:
    void Desenhar();
    // A box of the layout: its frame, its caption and its value, named `nome`.
    void Caixa(report::ReportBand& banda, const QString& nome, const QString& legenda, const QRectF& area,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
    report::ReportElement& Titulo(report::ReportBand& banda, const QString& nome, const QString& texto);
    report::ReportElement& Memo(report::ReportBand& banda, const QString& nome, const QRectF& area);
    // A band printed after `anterior`, on its own visibility.
    report::ReportBand& Seguinte(report::ReportBand& anterior, const QString& nome, qreal altura);
    void Partes(report::ReportBand& banda, const QString& prefixo, const QString& titulo);
    report::ReportElement& Elemento(const QString& nome) const;
    void Definir(const QString& nome, const QString& texto) const;
    void PreencherPartes(const QString& prefixo, bool emitente) const;
    void PosicionarMarcaDagua(const report::ReportBand& banda);

    std::vector<report::ReportBand*> bandas_;
    std::vector<report::ReportElement*> valores_;   // the data values, bold with Negrito
    QImage logo_;
    QImage marcaDagua_;
};

} // namespace nvx::danfe
