#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::consignment {

// "Congressos/Eventos": an event computer's day file taken in. The process label the
// main window's command writes decides the reader: "Importação de Vendas" the sales
// file, "Importação NVCASH" the coupon registers.
class TFrmImpVdCg : public core::TFrmPerg {
public:
    explicit TFrmImpVdCg(QWidget* parent = nullptr);

    QLabel* LblProcesso;
    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    QLineEdit* DBForn;
    QPushButton* BtnForn;
    QLabel* LblForn;
    QLabel* LblOp;
    QProgressBar* Barra1;
    QLabel* Qtde;

    void BtnOKClick() override;
    void BtnSelArqClick();
    void BtnFornClick();
    void DbFornChange();

private:
    void ImpArqVendas(const QStringList& linhas);
    void ImpArqVCX(const QStringList& linhas);
    void linhaAtual(int linha);
};

} // namespace nvx::consignment
