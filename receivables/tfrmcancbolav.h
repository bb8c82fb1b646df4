#pragma once
#include "core/forms/tfrmperg.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::receivables {

// "Boleto Bancário" / "Cancelamento de Boletos": the open boletos found by order,
// invoice, bank number or customer, and the one chosen cancelled; a grouped boleto
// gives its titles back as open receivables.
class TFrmCancBolAv : public core::TFrmPerg {
public:
    explicit TFrmCancBolAv(QWidget* parent = nullptr);
    ~TFrmCancBolAv() override;

    QLineEdit* Ped;
    QLineEdit* NF;
    QLineEdit* Boleto;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QTableView* DBGrid1;
    db::Query Fin;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnCFClick();
    void DBCFChange();
    void BtnOKClick() override;

private:
    // The criteria of the last listing, to read it again after a cancellation.
    QString condicao_;
    QVariant valor_;
    void abreLista();
};

} // namespace nvx::receivables
