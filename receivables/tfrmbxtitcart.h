#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"
#include "platform/db/memdataset.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QWidget;

namespace nvx::receivables {

struct BaixaCarteira;

// "Baixa de Títulos em Carteira": a customer's open wallet titles of one branch
// settled against the payments the customer brings, entered on "&Recebimento"
// (`Rec`) and applied on "&Baixa" (`AxRec`); "Bai&xar" posts them with a receipt.
class TFrmBxTitCart : public nvx::core::TFrmBase {
public:
    explicit TFrmBxTitCart(QWidget* parent = nullptr);

    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLabel* LblAtendente;
    QComboBox* DBFilial;
    QComboBox* DBConta;
    QLineEdit* EdtDescr;
    QLabel* LblSaldo;
    QLabel* Recibo;
    QLabel* TotalRec;
    QLabel* TotalBx;
    QLabel* LblCredCliente;
    QTabWidget* PageControl1;
    QWidget* TabRec;
    QWidget* TabBaixa;
    // Payments.
    QTableView* GridDesd;
    QPushButton* BtnIncluir;
    QPushButton* BtnAlterar;
    QPushButton* BtnExcluir;
    QGroupBox* PnlEdit;
    QComboBox* DBFpg;
    QLabel* LblFpg;
    QLabel* LblNDocto;
    QLineEdit* DBNDocto;
    QLabel* LblCompl;
    QLineEdit* DBCompl;
    QLabel* Lblbanco;
    QLineEdit* DBDtVencto;
    QLineEdit* DBValor;
    QSpinBox* DBParc;
    QComboBox* Baixa;
    QPushButton* BtnOK2;
    QPushButton* BtnCanc2;
    // Titles.
    QTableView* Grid;
    QLineEdit* DtBaixa;
    QPushButton* BtnJuros;
    QPushButton* BtnMTodos;
    QLineEdit* CredCliente;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

    nvx::db::MemDataSet Rec;
    nvx::db::MemDataSet AxRec;

    void EdtCFChange();
    void BtnCFClick();
    void CalcSdo();
    void DBFpgClick();
    // False, with "Banco não cadastrado!", for a cheque's bank code not registered.
    bool DBComplExit();
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnCanc2Click();
    void BtnOK2Click();
    void BtnJurosClick();
    void BtnMTodosClick();
    void CredClienteExit();
    void BtnOKClick();

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void habilita();
    void totais();
    void reinicia();
    Currency credito() const;
    QDate dataBaixa() const;
    bool monta(BaixaCarteira* b);

    Currency recebido_, baixado_, valorAntigo_, totalAntes_, creditoDisponivel_, saldo_;
    QString cliente_, vendedor_;
    double comissao_ = 0;
    bool alterando_ = false;
};

} // namespace nvx::receivables
