#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace nvx::shipping {

// The event screens' selection: the event (a customer) picked by code or through the
// customer registry, and "&Filtrar" listing its send operations in the branch. The
// derived screen acts on the selected send with BtnImp.
class TFrmEtiqEv : public core::TFrmBase {
public:
    explicit TFrmEtiqEv(QWidget* parent = nullptr);

    QToolButton* BtnProcesso;
    QLabel* LblProcesso;
    QLineEdit* DBForn;
    QPushButton* BtnForn;
    QLabel* LblForn;
    QPushButton* BtnFiltrar;
    QTableView* DBGrid1;
    QPushButton* BtnImp;
    QPushButton* BtnSair;
    // The listed sends: dtped, nome (the event's name), nped, nf, serie, es, vlped.
    db::Query Ctr;

    void BtnFiltrarClick();
    void BtnFornClick();
    void DbFornChange();

protected:
    // Nothing in the base.
    virtual void BtnImpClick() {}
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace nvx::shipping
