#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::orders {

// "Produtos Vendidos para Entrega Futura": what the future-delivery sales still owe,
// for a period, a customer and a salesperson, as a report by customer.
class TFrmCListaEF : public core::TFrmModFiltro {
public:
    explicit TFrmCListaEF(QWidget* parent = nullptr);
    ~TFrmCListaEF() override;

    QLineEdit *dtInicio, *dtFim;
    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QComboBox* DBVend;
    QLabel* LblVend;
    QPushButton* BtnLimpar;

    db::Query Lista;

    void BtnVisClick(QObject* Sender) override;
    void BtnLimparClick();
    void EdtCFChange();
    void DBVendChange();
};

} // namespace nvx::orders
