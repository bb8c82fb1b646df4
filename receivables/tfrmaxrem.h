#pragma once
#include "core/forms/tfrmperg.h"

class QTableView;

namespace nvx::receivables {

class TFrmRemBolCredAv;

// The picker of the loose remittance: the instalments a search found, taken into the
// screen's list one by one (double click) or all together ("Inclui &Todos").
class TFrmAxRem : public core::TFrmPerg {
public:
    explicit TFrmAxRem(TFrmRemBolCredAv& tela, QWidget* parent = nullptr);

    QTableView* DBGrid;
    QPushButton* BtnTodos; // the dialog's OK button

    // Takes the current candidate into the list; a candidate already there stays,
    // with "Registro já incluido." when `msg`.
    void Incluir(bool msg);
    void DBGridDblClick();
    void BtnTodosClick();

protected:
    void BtnOKClick() override { BtnTodosClick(); }
    void formShow() override;

private:
    TFrmRemBolCredAv& tela_;
};

} // namespace nvx::receivables
