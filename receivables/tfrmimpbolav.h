#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace nvx::receivables {

class TFrmUtilBoletos;
struct TituloBoleto;

// "Boleto Bancário": the open boleto instalments of one order, invoice, bank number
// or customer, listed to be printed, previewed or e-mailed through the boleto
// facade, joined into one boleto (a group), taken apart again, or given a bank
// number typed by hand. The list `Fin` lives until the next search; its mark `IMP`
// is "S" for a row chosen and "I" for one issued while the screen is open.
class TFrmImpBolAv : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmImpBolAv(QWidget* parent = nullptr);
    ~TFrmImpBolAv() override;

    // The search by the first criterion filled: order, invoice, bank number,
    // customer (values bound).
    void BtnFiltrarClick();
    // The settings chosen: its name, its account and the protest line.
    void DBSetBolChange();
    // The customer typed: its name and its default bank/carteira.
    void DBCFChange();
    void BtnCFClick();
    // The current row chosen or not ("I" becomes "S").
    void DBGrid1DblClick();
    // Print (BtnImp), preview (BtnVisualizar) or PDF and e-mail (BtnEmail).
    void BtnImpClick(QObject* Sender);
    void BtnAgruparClick();
    void btnDesagruparClick();
    void BtnManualClick();

    nvx::db::MemDataSet Fin;

    QLineEdit* Ped;
    QLineEdit* NF;
    QLineEdit* Boleto;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QPushButton* BtnFiltrar;
    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QLineEdit* Conta;
    QPlainTextEdit* Memo1;
    QLabel* TitLayout;
    QComboBox* CBLayout;
    QPushButton* BtnManual;
    QPushButton* btnDesagrupar;
    QPushButton* BtnAgrupar;
    QPushButton* BtnVisualizar;
    QPushButton* BtnEmail;
    QTableView* DBGrid1;

    // The facade of the boleto work, from show to close.
    TFrmUtilBoletos* Boletos() const { return boletos_.get(); }

protected:
    // "&Todos" marks every row and becomes "&Desmarca", which unmarks them.
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
    void formClose() override;

private:
    // The settings code chosen, empty for none.
    QString codigoSetBol() const;
    // Chooses the settings code in the list when it is there.
    void escolheSetBol(const QString& codigo);
    void linhaProtesto(int dias);
    // The grid follows Fin's current row.
    void mostraLinha();
    void habilitaEmissao(bool sim);
    QString nomeCliente() const;
    TFrmUtilBoletos& facade();
    // The title of Fin's current row.
    TituloBoleto tituloDaLinha();

    std::unique_ptr<TFrmUtilBoletos> boletos_;
};

} // namespace nvx::receivables
