#pragma once
#include "cash/campoproduto.h"
#include "core/forms/tfrmmodfiltro.h"

class QLineEdit;
class QToolButton;

namespace nvx::cash {

// "Histórico por Produto": the quantities of one product sold at this branch month
// by month, over the five years that end with its last year of sales.
class TFrmHistLv : public core::TFrmModFiltro {
public:
    explicit TFrmHistLv(QWidget* parent = nullptr);

    CampoProduto produto;
    QLineEdit*& EdtCod = produto.codigo;
    QLineEdit*& EdtAutor = produto.autor;
    QLineEdit*& EdtTit = produto.titulo;
    QToolButton*& BtnPesq = produto.botao;

    // The product search of the three fields: one match fills them, several open
    // the product picker.
    void BtnPesqClick();

protected:
    void BtnVisClick(QObject* Sender) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace nvx::cash
