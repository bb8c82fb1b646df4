#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/base/currency.h"
#include "platform/db/memdataset.h"

#include <QDate>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QTabWidget;

namespace nvx::receivables {

class TFrmUtilBoletos;

// "Crediário" (Renegociação/Cobrança): one customer's open boleto instalments with
// base value, fine and interest and total; fine and interest on one or all, the
// marked ones reissued as boletos or replaced by an agreement of new instalments,
// the customer's record, and a dated history of collection notes. The list `Fin`
// holds the edits until a reissue or an agreement writes them.
class TFrmReneg : public core::TFrmModFiltro {
public:
    explicit TFrmReneg(QWidget* parent = nullptr);
    ~TFrmReneg() override;

    void BtnCFClick();
    // Enter in a filled customer code.
    void DBCFKeyPress();
    void Filtrar();
    void Mostra_AtCobranca();
    void ChecaCredito();
    bool TemCreditoEmpenhado();
    void DBGrid1DblClick();
    void BtnTodosClick();
    void BtnJurosClick();
    void BtnJurosCliClick();
    // Print (BtnImp), preview (BtnVis) or PDF and e-mail (BtnEmail).
    void BtnImpClick(QObject* Sender);
    void BtnAcordoClick();
    void BtnGravarClick();
    void BtnCadCliClick();
    void BtnLimpaCliClick();
    void BtnLimparClick();
    void DBSetBolChange();

    db::MemDataSet Fin;
    Currency vltotal, TotalAnt;
    double vCredCliente = 0;
    QDate vDtLcto;

    QLineEdit* DBCF;
    QPushButton *BtnCF, *BtnLimpaCli;
    QLabel *LblCF, *SPCCRED, *LblAtendente;
    QTabWidget* PageControl1;
    QWidget *TbsBoletos, *TbsObs;
    QTabWidget* PgObs;
    QWidget *TbsHistorico, *TbsNovaObs;
    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QPlainTextEdit* Memo1;
    QLabel* TitLayout;
    QComboBox* CBLayout;
    QTableView* DBGrid1;
    QLabel* Total;
    QPlainTextEdit *Memo2, *Memo3;
    QPushButton *BtnGravar, *BtnLimpar;
    QPushButton *BtnTodos, *BtnJuros, *BtnJurosCli, *BtnAcordo, *BtnCadCli, *BtnEmail;

    TFrmUtilBoletos* Boletos() const { return boletos_.get(); }

protected:
    void BtnVisClick(QObject* Sender) override { BtnImpClick(Sender); }
    void formShow() override;
    void formClose() override;

private:
    void carregaCliente(const QString& codigo, bool comSetBol);
    void PreencheFin();
    void mostraTotal();
    // The settings row chosen, or the first one: code, juros, multa.
    bool taxas(double* juros, double* multa) const;
    QString codigoSetBol() const;
    void escolheSetBol(const QString& codigo);
    TFrmUtilBoletos& facade();

    std::unique_ptr<TFrmUtilBoletos> boletos_;
};

} // namespace nvx::receivables
