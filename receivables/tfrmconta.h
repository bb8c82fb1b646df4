#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::receivables {

// "Cadastro de Conta Corrente": the company's bank accounts of CONTA over the data
// module's Conta. The account code is typed only while a new account is entered;
// the bank is chosen from BANCOS, its name shown beside it.
class TFrmConta : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmConta(QWidget* parent = nullptr);

    void Incluir() override;

    QLineEdit* DBCodigo;
    QComboBox* DBBanco;
    QLabel* LblNomeBco;

protected:
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    bool montado_ = false;
};

} // namespace nvx::receivables
