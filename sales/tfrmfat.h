#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"
#include "platform/db/dataset.h"
#include "sales/pedido/pagamentovenda.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;

namespace nvx::sales {

// "Finalização da Venda": the payment of a sale taken before the sale is posted:
// the salesperson and either the cash received with its change (page Reais), one
// payment form in one or more instalments (page pg1, reviewed in the grid of
// PgOutros), or several payments of different forms (PgOutros with its entry line).
// The rows go to the payment buffer DM->AxPgto. After OK the caller reads the rows,
// the salesperson (EdtVendedor) and the change (vlTroco).
class TFrmFat : public nvx::core::TFrmBase {
public:
    explicit TFrmFat(QWidget* parent = nullptr);
    ~TFrmFat() override;

    // Prepares the dialog for a sale of `vVenda` with the down payment `vSinal`
    // already taken, in `vParc` instalments of the form `vFpg`. `vVendedor` is the
    // salesperson, or "Vendedor" when the order names none.
    void Configura(const QString& vFpg, const QString& vCliforn, const QString& vVendedor, int vNsite, int vParc,
                   double vVenda, double vSinal, double vlST, const QDate& vDtEmissao);
    // Appends `vParc` instalments of `vValorParc` to the buffer, the first due on
    // `vDtVencto`; the first of them takes what makes them add up to `vValor`.
    // Answers their sum before that correction.
    Currency IncluiParcelas(const QString& vFPG, const QString& NDocto, const QString& vCompl, const QDate& vDtVencto,
                            Currency vValorParc, Currency vValor, int vParc);
    // The amount `vTotal` checked against the value to pay, then the receipt
    // confirmed (not for the deferred forms "BR", "DC" and "RR"); true when the sale
    // may go on.
    bool ChecaRecebimento(const QString& fpg, Currency vTotal);
    // True when `pago` is acceptable as payment with change; otherwise says why.
    bool Troco(Currency pago);
    // The save without dialogs: confirms on what Configura laid out, as if OK had
    // been pressed (twice when instalments are reviewed), without showing the dialog
    // or the receipt confirmation; true when the checks let it close with OK.
    bool ConfirmaSemMostrar();

    void FormShow();
    void FormClose();
    void BtnOKClick();
    void BtnCancelarClick();
    void BtnIncluirClick();
    void BtnExcluirClick();
    void FpgOuChange();
    void VlReaisExit();
    void EdtNDoctoExit();
    void EdtDiasExit();
    void EdtValorExit();
    void GridColExit();
    void EscondeOutros();
    void LimpaOU();
    void TotaisOutros();

    // The value to pay (sale less down payment), the sale's tax substitution, what is
    // paid and still due on the several-payments page, the change.
    Currency TotalNF, ST, PagoOU, SaldoOU, vlAntOU, vlTroco;
    int Parc = 1;
    QString Fpg, vCF;
    QDate DtEmissao, DataCartao;

    // Top panel.
    QLabel *LblValor, *LblPg, *LblComissao;
    // The salesperson's code (the list shows code and name) and his name.
    QComboBox* EdtVendedor;
    QLabel* LblNomeVendedor;
    QLineEdit* CEComissao;
    QStackedWidget* PGC;
    // One payment form.
    QWidget* pg1;
    QLabel *LblNDocto, *LblCompl, *LblBanco;
    QLineEdit *EdtNDocto, *EdtValor, *EdtCompl, *EdtBanco, *EdtDias, *EdtDescUnica;
    QDateEdit* EdtVencto;
    QCheckBox* CBParcUnica;
    // Several payments.
    QWidget* PgOutros;
    QTableView* Grid;
    QFrame* PnOutros;
    QComboBox* FpgOu;
    QLineEdit *EdtNDoctoOu, *ValorOu, *EdtComplOu;
    QDateEdit* EdtVenctoOu;
    QSpinBox* EdtParcOu;
    QPushButton* BtnIncluir;
    QLabel *LblPago, *LblSaldo, *LblTroco;
    // Cash.
    QWidget* Reais;
    QLineEdit* VlReais;
    QLabel* LblTrocoReais;
    // Bottom panel.
    QPushButton *BtnOK, *BtnCancelar, *BtnExcluir;

protected:
    void formShow() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AxPgtoAfterPost();
    void AxPgtoBeforeEdit();
    void AxPgtoBeforePost();
    // The grid of PgOutros as the review of the instalments laid out: no entry line,
    // no rows inserted, each row's date from its days.
    void MostraRevisao();
    void MostraDiasPg1();
    void MostraComissao();
    // Appends a salesperson to the list of EdtVendedor.
    void listaVendedor(const QString& codigo, const QString& nome);
    void AnexaEventos(db::DataSet::Handler beforeInsert, db::DataSet::Handler beforeEdit,
                      db::DataSet::Handler beforePost, db::DataSet::Handler afterPost);
    void SoltaEventos();
    bool Consumidor() const;
    // A refusal: the message, the focus back on the field.
    void Recusa(const QString& texto, QWidget* campo, bool atencao);

    struct Eventos {
        db::DataSet::Handler beforeInsert, beforeEdit, beforePost, afterPost;
    };
    Eventos anteriores_;
    bool eventosAnexados_ = false;
    // How Configura laid out the value to pay.
    PlanoPagamento plano_;
    bool semDialogos_ = false;
    bool fechado_ = false;
};

} // namespace nvx::sales
