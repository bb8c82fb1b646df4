#pragma once
#include "core/forms/tfrmperg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::receivables {

// "Retorno" of the collection agency: the agency's return file read and checked
// whole, then applied in one step (write-offs of instalments in collection, the
// collection marks, the cash rows) and recorded once; the lines not applied go to
// the message file in the program folder.
class TFrmRetCobr : public core::TFrmPerg {
public:
    explicit TFrmRetCobr(QWidget* parent = nullptr);

    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QComboBox* Padrao;
    QComboBox* DBConta;
    QLabel* LblConta;
    QProgressBar* Barra1;
    QLabel* LblOK;

protected:
    void BtnOKClick() override;
    void formShow() override;

private:
    void RetSenarc();
};

} // namespace nvx::receivables
