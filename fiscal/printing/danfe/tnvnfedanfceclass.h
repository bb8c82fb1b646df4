#pragma once
#include "fiscal/nfe_services/tnvdfedanfereport.h"
#include "fiscal/printing/danfe/conjunto.h"

namespace nvx::nfe {
class TpagCollectionItem;
}

namespace nvx::danfe {

// The parts of a payment's description: its form, the card brand and the
// card authorisation.
enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };
using TDescricaoPagamentos = TConjunto<TDescricaoPagamento>;

// The options every DANFC-e rendering shares.
class TNvNFeDANFCEClass : public nfe::TNvDFeDANFeReport {
public:
    int LarguraBobina = 302; // paper width in pixels at 96 dpi: an 80 mm roll
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true; // false: the summarised DANFC-e
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    TDescricaoPagamentos DescricaoPagamentos{icaTipo, icaBandeira};

    // The change to print when the document carries none.
    double vTroco = 0;
    // False: a document without protocol is the establishment's copy.
    bool ViaConsumidor = false;

    // An item in one line or in two: setting either clears the other.
    bool ImprimeEmUmaLinha() const { return imprimeEmUmaLinha_; }
    void SetImprimeEmUmaLinha(bool valor);
    bool ImprimeEmDuasLinhas() const { return imprimeEmDuasLinhas_; }
    void SetImprimeEmDuasLinhas(bool valor);

    // The payment's form, card brand and "- Aut: " code, as DescricaoPagamentos asks.
    virtual QString ManterDescricaoPagamentos(const nfe::TpagCollectionItem& pagamento) const;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNvNFeDANFCEClass"); }

private:
    bool imprimeEmUmaLinha_ = false;
    bool imprimeEmDuasLinhas_ = false;
};

} // namespace nvx::danfe
