#pragma once
#include "core/forms/tfrmbase.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::db {
class DataSetModel;
}

namespace nvx::invoicing {

// "Inclusão/Alteração de Invoice": one export invoice of CTRINV/INVOICE entered on
// the shared item buffer DM->AuxPed. Opened by the invoice list with
// contexto().vNPED (0 for a new invoice) and, for a stored one, vCF set before it is
// shown. Amounts are in reais; the currency is only its name and rate.
class TFrmVInvoic : public core::TFrmBase {
public:
    explicit TFrmVInvoic(QWidget* parent = nullptr);
    ~TFrmVInvoic() override;

    // Totals over the visible rows (see the labels) and the complement.
    double Total = 0, TotalLista = 0, TotalOutros = 0, TotalNF = 0;
    int Qtde = 0;
    QString vCF;
    double vFrete = 0, vAcess = 0;
    QString vTransp, vEspecie, vPeso, vPesoLiq;
    int vQtCompl = 0;

    void BtnCFClick();
    void BtnPesqtitClick();
    // Proposes the current row of DM->PesqLv: its price in reais and the customer's
    // discount.
    void MostraProduto();
    void BtnIncluirClick();
    void BtnAltClick();
    void BtnExcluirClick();
    void BtnDescClick();
    void BtnComplClick();
    void BtnInvoiceClick();
    // True when the invoice was saved.
    bool BtnGravarClick();
    void TxCambioChange();
    // The customer's labels and discount queries (vCF read into DM->Clientes).
    void MostraCliente(bool contatoPrimeiro);
    // The totals recomputed over the visible buffer rows, and the labels.
    void RecalculaTotais();
    void MostraTotais();
    // The number on the label, "Gerar" before the first save.
    QString NumeroInvoice() const;
    // Disables every control that changes the invoice (viewing).
    void SomenteLeitura();

    QPushButton *BtnCF, *BtnPesqtit, *BtnIncluir, *BtnAlt, *BtnExcluir, *BtnDesc, *BtnCompl, *BtnInvoice, *BtnGravar,
        *BtnSair;
    QLabel *LblNome, *LblEndereco, *LblContato, *LblOp, *LblNPed, *LblData, *LblSubtotal, *LblFrete, *LblTotalNF,
        *LblQtde;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit, *EdtQtde, *EdtDesc, *EdtPrUnit, *TxCambio;
    QComboBox *Moeda, *Via, *Tipo;
    QDateEdit* DtVencto;
    QTableView* Grid;

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void monta();
    void FormCreate();
    void carregaInvoice();
    void sujo();
    double referencia_ = 0; // the proposed product's price in reais
    bool temProduto_ = false;
    db::DataSetModel* modelo_ = nullptr;
};

} // namespace nvx::invoicing
