#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::invoicing {

// "Cancelamento de Pedidos": the recorded operations of the branch found by order
// number, note number, or period and party, leaving out cancellation records and
// cancelled operations; "C&ancelar" (or Enter, or a double click on the list) checks
// the chosen one, asks the reason and reverses it with its invoice's other orders.
class TFrmCancNF : public core::TFrmBase {
public:
    explicit TFrmCancNF(QWidget* parent = nullptr);

    void ODClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    virtual void BtnVisClick();

    QLineEdit* Ped;
    QLineEdit* NF;
    QLineEdit* DBCF;
    QLabel* LblCF;
    QComboBox* OD;
    QDateEdit* dtInicio;
    QDateEdit* dtFim;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QPushButton* BtnVis;
    QPushButton* BtnSair;
    QTableView* DBGrid1;
    db::Query AxCtr;

    QString vNomeArq = QStringLiteral("movcli");
    QString vTipo = QStringLiteral("C");
    // The list also shows cancelled operations and cancellation records (the
    // substitution of an invoice resumes from an order already cancelled).
    bool ListaCancelados = false;

protected:
    void formShow() override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace nvx::invoicing
