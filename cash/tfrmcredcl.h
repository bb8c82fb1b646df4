#pragma once
#include "cash/rotulosparcela.h"
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace nvx::cash {

// "Controle de Créditos de Clientes": the customers' credits by period, customer,
// document and branch; manual credits added, changed and deleted, a credit committed
// to an open instalment, the instalments covered whole written off, the list and a
// customer's detailed report.
class TFrmCredCL : public core::TFrmModFiltro {
public:
    explicit TFrmCredCL(QWidget* parent = nullptr);
    ~TFrmCredCL() override;

    QLineEdit *EdtInicio, *EdtFim, *DBCF, *EdtNF, *DBFilial;
    QPushButton* BtnCL;
    QLabel* LblCF;
    QCheckBox* MostrarTodos;
    QTableView* GridGr;
    RotulosParcela Parcela; // the committed instalment
    QLabel *LblLiquido, *LblDescricao, *NomeFF;
    QPushButton *BtnAlterar, *BtnExcluir, *BtnMovFin, *BtnRelCli, *BtnBxZerado, *BtnFiltrar, *BtnLimpar;

    db::Query CredCL;
    db::Query AxFin; // the committed instalment of the current credit

    void FormShow();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void CredCLAfterScroll();
    void BtnVisClick(QObject* Sender) override; // inclusion
    void BtnAlterarClick();
    void BtnExcluirClick();
    void GridGrDblClick();
    void GridGrTitleClick(int coluna);
    void BtnImpClick();
    void BtnRelCliClick();
    void BtnBxZeradoClick();

protected:
    void formShow() override { FormShow(); }

private:
    void reabre(int nreg);
    QString filial() const;
    std::unique_ptr<db::DataSetListener> ouvinte_;
};

} // namespace nvx::cash
