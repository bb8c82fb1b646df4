#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::receivables {

// "Configuração Boletos": the boleto settings rows of CONFIGBOL over the data
// module's SetBol, one per bank and wallet in a branch, from which every boleto,
// nosso número and remittance is configured. A row is saved under the working
// branch, and a row whose agency or account cannot make a boleto is refused.
class TFrmSetBol : public nvx::core::TFrmManPageControl {
public:
    explicit TFrmSetBol(QWidget* parent = nullptr);
    ~TFrmSetBol() override;

    void Incluir() override;
    void Alterar() override;
    void Visualizar() override;
    // Refuses a malformed row; otherwise stamps the working branch and the two
    // choices of the combos, then posts.
    void Confirmar() override;
    // "&B": the supplier picker; the chosen supplier becomes the beneficiary.
    void BtnBenefClick();
    // The beneficiary's name beside its code, when the code has exactly 6
    // characters and names exactly one supplier; otherwise nothing.
    void DBBenefChange();

    QLineEdit* DBCodigo;
    QLineEdit* DBBenef;
    QLabel* LblBenef;
    QPushButton* BtnBenef;
    QComboBox* DBImpBol;
    QComboBox* DBTipoImp;
    QComboBox* CBProtesto;
    QComboBox* CBDias;
    QCheckBox* DBCobReg;

protected:
    void formShow() override;
    void TabelaMudou(nvx::db::DataSetChange mudanca) override;

private:
    // The two combos from the row: "Dias corridos" for TDIAS "C", else "Dias
    // úteis"; "Protestar" for PROTESTAR true, else "Avisar".
    void mostraCombos();

    bool montado_ = false;
};

} // namespace nvx::receivables
