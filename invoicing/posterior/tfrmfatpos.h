#pragma once
#include "core/forms/tfrmperg.h"
#include "receivables/entradafatpos.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace nvx::invoicing {

// "Faturamento Posterior": the instalments of an amount laid out on the data module's
// buffer AxRec (payment form, due date, value) until they add up to the total. It
// writes nothing: the caller turns the buffer's rows into what it records.
class TFrmFatPos : public core::TFrmPerg {
public:
    explicit TFrmFatPos(const receivables::EntradaFatPos& entrada, QWidget* parent = nullptr);
    ~TFrmFatPos() override;

    void FormCreate();
    void FormShow();
    void BtnIncluirClick();
    void BtnExcluirClick();
    // Leaving a grid column: a day count edited on the row sets its due date to the
    // server date plus that count; a due date typed by the user is left alone.
    void GridColExit();
    void BtnOKClick() override;
    void FormClose();

    Currency Valor;
    int vNped = 0;

    QTableView* Grid;
    QComboBox* DBFpg;
    QDateEdit* EdtVencto;
    QLineEdit* EdtValor;
    QLabel* LblValor;

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    bool mostraDias_;
    QStringList formas_;   // the grid's pick list: "code name"
    double diasLidos_ = 0; // the row's day count when its edit began
    bool diasEditados_ = false;
};

} // namespace nvx::invoicing
