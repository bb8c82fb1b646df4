#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::invoicing {

class TFrmVInvoic;

// "Invoice": the export invoice printed in English in its foreign currency, over
// the visible rows of DM->AuxPed; amounts are the reais divided by the rate and
// rounded to 2 decimals.
class TFrmRInvoic : public core::TFrmModRel {
public:
    explicit TFrmRInvoic(QWidget* parent = nullptr);

    double TxCambio = 1;
    double vlFrete = 0;  // freight plus accessory expenses in the foreign currency
    double vlTotal = 0;  // running sum of the printed line totals

    QString NUMPED, DTPED, EndE, ContatoE, CidE, TelE, DtVencto, Via, Transp, MOEDA, TIPO, Peso, PesoLiq, Qtde,
        QtCompl, Especie;
    // The customer's billing texts (DM->Clientes on the invoice's customer).
    QString Nome, Contato, Endereco, Cidade, Telefone, Codigo;

    // Fills the texts from the entry window (steps of "&Invoice").
    void Prepara(const TFrmVInvoic& entrada, double taxa);

    // The line's PRICE, DISC and TOTAL; TOTAL is added to vlTotal.
    void DetailBand1BeforePrint();

private:
    void monta();
    QString preco_, desconto_, total_;
};

} // namespace nvx::invoicing
