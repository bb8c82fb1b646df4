#pragma once
#include "core/forms/tfrmbase.h"
#include "stock/balanco/estadobalanco.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::stock {

// "Contagem de Estoque": counted quantities added into the branch's current count
// sheet, for the shop ("Contagem") or the deposit ("Contagem do Depósito", told by
// the title LblProcesso). A barcode scanner types the code and Enter: the search
// takes a single match and moves on to the quantity, where Enter includes.
class TFrmCtg : public core::TFrmBase {
public:
    explicit TFrmCtg(QWidget* parent = nullptr);

    QLabel* LblProcesso;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit, *EdtQtde, *EdtLocal;
    core::GrupoRadio* Tipo;
    QLabel *LblEd, *NomeEditora, *LblIsbn, *LblAno, *LblContado, *Contado, *LblAtencao, *Anterior, *LblQtde;
    QPushButton *BtnOK, *BtnPesq, *BtnSair;
    // The quantities entered since the screen was shown.
    double vQtde = 0;

    void BtnPesqClick();
    void BtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool deposito() const;
    // Takes the product when it belongs to the stock-take's kind (TipoOK); `detalhes`
    // shows its barcode and year too.
    bool tomaProduto(const QString& nbook, bool detalhes);
    void limpaProduto();

    EstadoBalanco estado_;
    QString produto_, di_;
};

} // namespace nvx::stock
