#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nvx::invoicing {

// "Visualização de XM": the lines of a document's XML file with its party, number
// and value; "Copiar" puts the whole text on the clipboard.
class TFrmVisXML : public core::TFrmPerg {
public:
    explicit TFrmVisXML(QWidget* parent = nullptr);

    QLabel* NomeNFe;
    QLabel* NumNFe;
    QLabel* ValorNFe;
    QPlainTextEdit* Memo1;
    QPushButton* btnCopiar;

    void btnCopiarClick();

protected:
    void BtnOKClick() override;
};

} // namespace nvx::invoicing
