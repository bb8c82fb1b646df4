#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/base/currency.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QTableView;

namespace nvx::sales {

// "Finalização da Compra": the payables of a purchase laid out before it is posted:
// the payment form, the bank account it is paid from, the first due date and the
// number of instalments. The rows go to the payment buffer DM->AxPgto; with more
// than one instalment they are reviewed in the grid and confirmed with a second OK,
// which stays silently open while they do not add up to the purchase total.
class TFrmFatFF : public nvx::core::TFrmPerg {
public:
    explicit TFrmFatFF(QWidget* parent = nullptr);
    ~TFrmFatFF() override;

    // The purchase: the preset payment form, the instalments and first due date of
    // the supplier's payment condition `condpg`, the total and the issue date.
    void Configura(const QString& fpg, int parcelas, const QDate& primeiroVencimento, double totalNF,
                   const QDate& emissao, const QString& condpg);
    // The payment form chosen.
    QString FormaPagamento() const;

    Currency TotalNF;
    QDate vDtEmissao;
    QString CondPg;

    QLabel* LblValor;
    QStackedWidget* PGC;
    QWidget *pg1, *pg2;
    QComboBox *DBFpg, *DBConta;
    QDateEdit* EdtVencto;
    QSpinBox* DBParc;
    QTableView* Grid;

    void BtnOKClick() override;
    void BtnCancelarClick() override;

protected:
    void formShow() override;

private:
    QDate Hoje() const;
    // The grid's insert refusal, attached while the rows are reviewed.
    void RecusaInsercao(bool recusa);
    bool recusando_ = false;
};

} // namespace nvx::sales
