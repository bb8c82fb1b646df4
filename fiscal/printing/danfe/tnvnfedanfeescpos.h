#pragma once
// The DANFC-e of an NFC-e on the receipt printer: the consumer receipt of a
// sale, or of its cancellation, built as tagged lines in the printer's buffer
// and printed by the printer component.
#include "fiscal/printing/danfe/tnvnfedanfceclass.h"

#include <QStringList>

#include <memory>

namespace nvx::posprinter {
class TNvPosPrinter;
}

namespace nvx::nfe {
class TInfEventoCollectionItem;
}

namespace nvx::danfe {

class TNvNFeDANFeESCPOS : public TNvNFeDANFCEClass {
public:
    // The printer that receives the lines (not owned); none once it is destroyed.
    posprinter::TNvPosPrinter* PosPrinter() const;
    void SetPosPrinter(posprinter::TNvPosPrinter* impressora);
    // The printer has a condensed font: lines get "<c>" and widths its column count.
    bool SuportaCondensado = true;

    // The sale receipt of the document given, or of each of the component's
    // documents; with NFeCancelada the cancellation receipt instead.
    void ImprimirDANFE(const nfe::TNFe* NFe = nullptr) override;
    // The cancellation receipt of the document given, or of the component's first.
    void ImprimirDANFECancelado(const nfe::TNFe* NFe = nullptr) override;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNvNFeDANFeESCPOS"); }

private:
    // One receipt being built: its document, its lines and its widths.
    struct Recibo {
        const nfe::TNFe& nfe;
        posprinter::TNvPosPrinter& impressora;
        int colunas;
        QString c; // "<c>" when the printer has a condensed font
        QStringList linhas;
    };

    posprinter::TNvPosPrinter& ImpressoraPronta() const;
    Recibo NovoRecibo(const nfe::TNFe& NFe, posprinter::TNvPosPrinter& impressora) const;
    void Imprimir(Recibo& r) const;
    void ImprimirVenda(const nfe::TNFe& NFe);

    // The steps of the receipts, each adding its lines.
    void Emitente(Recibo& r) const;
    void Titulo(Recibo& r) const;
    void Mensagens(Recibo& r, QChar preenchimento) const;
    void Itens(Recibo& r) const;
    void Item(Recibo& r, int indice) const;
    void AjustesItem(Recibo& r, int indice) const;
    void Totais(Recibo& r) const;
    void Pagamentos(Recibo& r) const;
    void Chave(Recibo& r) const;
    void Consumidor(Recibo& r) const;
    void Identificacao(Recibo& r) const;
    void MensagensFisco(Recibo& r) const;
    QString LinhaQRCode(const Recibo& r) const;
    void InformacoesContribuinte(Recibo& r) const;
    void Tributos(Recibo& r) const;
    void Rodape(Recibo& r) const;
    void Evento(Recibo& r, const nfe::TInfEventoCollectionItem& evento) const;
    void TextoEvento(Recibo& r, const nfe::TInfEventoCollectionItem& evento) const;
    void BlocoQRCode(Recibo& r) const;

    posprinter::TNvPosPrinter* posPrinter_ = nullptr;
    std::weak_ptr<void> vidaPosPrinter_;
};

} // namespace nvx::danfe
