#pragma once
#include "consignment/schools/entradalista.h"
#include "core/forms/tfrmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace nvx::cash::comissoes {

// "Doação por Vendedor": books a salesperson holds on exam donated to a customer. The
// list (DM->AuxLista) is posted through the order screen in two steps: the return of
// the books from the salesperson's exam ("Dev.Exame"), then the donation to the
// customer ("Doação", CFOP 5910), each as an order document ("&Pedidos") or an NF-e
// ("&Notas"). Once the return is posted the screen keeps its number and its list as
// it was, so a retry after a failed donation posts the donation alone.
class TFrmDoacaoCred : public core::TFrmBase {
public:
    explicit TFrmDoacaoCred(QWidget* parent = nullptr);

    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QComboBox* EdtVend;
    QLabel* LblVend;
    QLabel *DBNped, *DBDtPed;
    QLineEdit *EdtCod, *EdtTit, *EdtAutor;
    QRadioButton *RBInicio, *RBChave;
    QPushButton* BtnPesqtit;
    QLineEdit *EdtPrUnit, *EdtDesc, *EdtQtde;
    QPushButton* BtnInc;
    QTableView* Grid;
    QPlainTextEdit* Memo1;
    QLabel *TLiq, *TQtde;
    QPushButton *BtnConfirmar, *BtnImp, *BtnAlt, *BtnExc, *BtnDesc, *BtnCancelar;

    // Running totals of the list.
    double TotalLiq = 0, TotalLista = 0;
    int TotalQtde = 0;

    void FormShow();
    void EdtVendClick();
    void BtnPesqtitClick();
    void BtnIncClick();
    void BtnAltClick();
    void BtnExcClick();
    void BtnDescClick();
    void BtnConfirmarClick();
    void BtnImpClick();
    // Both steps for "NFe" or "Pedido"; true when the donation was posted.
    bool DoacaoVendedor(const QString& rotina);
    // The list copied into the order-item buffer, each row added to the header.
    void IncluiAuxPed();
    // True when the salesperson holds every listed book on exam in the quantity listed.
    bool HaLivrosExame();
    // The exam return already posted for this list (0 while none).
    int devolucaoGravada() const { return devolucao_; }

protected:
    void formShow() override { FormShow(); }
    bool formCloseQuery() override;

private:
    consignment::CamposEntrada entrada() const;
    QString vendedor() const;
    void mostraTotais();
    void limpaEntrada();
    // The list may change only while no return of it is posted.
    bool listaLivre();
    void posta(const QString& rotina);
    // One step posted through the order screen; the number posted, 0 when nothing.
    int devolveExame(const QString& rotina);
    int doa(const QString& rotina);

    consignment::LinhaEntrada linha_{};
    consignment::ProdutoEntrada produto_;
    int devolucao_ = 0;
    bool concluida_ = false;
};

} // namespace nvx::cash::comissoes
