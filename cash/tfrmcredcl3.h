#pragma once
#include "cash/campocliente.h"
#include "cash/creditoscliente.h"
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLineEdit;

namespace nvx::cash {

// "Crédito de Cliente - INCLUSÃO" / "- ALTERAÇÃO": one manual credit typed and written
// by OK (added, or the credit `nreg` changed, its customer kept).
class TFrmCredCL3 : public core::TFrmPerg {
public:
    // `nreg` 0: a new credit with the data given as defaults.
    TFrmCredCL3(int nreg, const DadosCredito& dados, QWidget* parent = nullptr);

    QLineEdit* DBCF;
    QPushButton* BtnCL;
    QLabel* LblCF;
    QLineEdit *DBNF, *DBData, *DBValor, *DBDescricao;
    QComboBox* DBFilial;

    DadosCredito Dados() const;
    void BtnOKClick() override;
    // The credit written (its NREG), once OK succeeded.
    int Gravado = 0;

private:
    int nreg_;
};

} // namespace nvx::cash
