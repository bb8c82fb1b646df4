#pragma once
#include "cash/campoproduto.h"
#include "cash/camposranking.h"
#include "core/forms/tfrmmodfiltro.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace nvx::cash {

// "Ranking por Clientes": the customers who bought most over a period at every
// branch, of one product when one is given, the first N or all.
class TFrmCRankcl : public core::TFrmModFiltro {
public:
    explicit TFrmCRankcl(QWidget* parent = nullptr);

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    CampoPosicoes posicoes;
    QLineEdit*& Qtde = posicoes.Qtde;
    QSpinBox*& UpDnParc = posicoes.UpDnParc;
    QLabel*& LblQtde = posicoes.LblQtde;
    CampoProduto produto;
    QLineEdit*& EdtCod = produto.codigo;
    QLineEdit*& EdtAutor = produto.autor;
    QLineEdit*& EdtTit = produto.titulo;
    QToolButton*& BtnPesq = produto.botao;

    void BtnPesqClick();

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
