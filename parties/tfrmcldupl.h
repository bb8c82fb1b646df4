#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::parties {

// "Cliente Duplicado": moves everything recorded under one customer code to another
// and deletes the first customer (JuntarCl). The kept customer stays on the dialog,
// ready for another merge into it.
class TFrmClDupl : public nvx::core::TFrmBase {
public:
    explicit TFrmClDupl(QWidget* parent = nullptr);

    QLineEdit *Edit1, *Edit2;
    QPushButton *BtnEditora, *BtnEditora2, *BtnOK, *BtnCancelar;
    QLabel *LblEditora, *LblEditora2;

    void BtnOKClick();

private:
    void escolhe(QLineEdit* edit, QLabel* nome, QWidget* proximo);
};

} // namespace nvx::parties
