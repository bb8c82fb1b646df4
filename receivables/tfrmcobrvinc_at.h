#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::receivables {

// "Vinculação de Clientes aos Atendentes de Cobrança": the agent (among the active
// ones of DM->Atendente) for the marked rows, and for adjustments a bonus percent.
class TFrmCobrVinc_At : public nvx::core::TFrmPerg {
public:
    explicit TFrmCobrVinc_At(QWidget* parent = nullptr);

    // "Qtde: " with the marked rows and `unidade` ("clientes", "registros"), and
    // "Total: " with their value.
    void MostraMarcadas(int qtde, double total, const QString& unidade);
    // The agent chosen (empty: none) and the bonus typed.
    QString Atendente() const;
    double Bonus() const;

    QLabel *LblQtde, *LblTotal, *LblObs, *LblVend, *LblBonus;
    QComboBox* DBVend;
    QLineEdit* DBBonus;

protected:
    void BtnOKClick() override;
};

} // namespace nvx::receivables
