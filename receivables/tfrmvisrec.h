#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

class QLabel;
class QPushButton;
class QTableView;

namespace nvx::receivables {

// "Visualização de Recibo": one receipt on screen, with what the customer paid and
// the titles it settled, printed in text mode.
class TFrmVisRec : public core::TFrmBase {
public:
    explicit TFrmVisRec(QWidget* parent = nullptr);
    ~TFrmVisRec() override;

    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC;
    QLabel *NRec, *lblData, *LblTotal, *LblDescr;
    QTableView* GridC;
    QTableView* GridD;
    QPushButton* BtnImp;
    QPushButton* BtnSair;
    db::Query RecC, RecD;

    void FormCreate();
    void FormShow();
    void BtnImpClick();

protected:
    void formShow() override { FormShow(); }
};

} // namespace nvx::receivables
