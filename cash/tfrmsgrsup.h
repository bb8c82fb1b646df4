#pragma once
#include "cash/sangriasuprimento.h"
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace nvx::cash {

// "Sangria" (a withdrawal from the workstation's register) or "Suprimento" (a supply
// into it), told by LblProcesso: payment form, amount and description, recorded on
// OK within what the register holds, and the voucher on the receipt printer when
// the workstation has one and the user asks for it.
class TFrmSgrSup : public core::TFrmPerg {
public:
    explicit TFrmSgrSup(QWidget* parent = nullptr);

    QLabel *LblProcesso, *LblCaixa;
    QComboBox* cmbFPG;
    QLineEdit* EdValor;
    QPlainTextEdit* MemoOBS;

    // The register's balances when the dialog was shown (withdrawals).
    SaldosCaixa Saldos;

    void FormShow();
    void BtnOKClick() override;
    // Records the row; false after the refusal's message (the dialog stays open).
    bool SangriaSuprimento(const QString& Tipo, const QString& fpg, const QStringList& Obs, Currency Valor);

protected:
    void formShow() override { FormShow(); }

private:
    bool sangria() const;
};

} // namespace nvx::cash
