#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::orders {

// "Produtos Pedidos": the items of the branch's sent supplier and branch orders,
// pending or written off, for a period, a supplier or a branch and a product, as the
// report "Livros Pedidos".
class TFrmCLvPed : public core::TFrmModFiltro {
public:
    explicit TFrmCLvPed(QWidget* parent = nullptr);
    ~TFrmCLvPed() override;

    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QComboBox* EdtFilial; // every branch but the current one
    QPushButton* BtnFilial;
    QLabel* LblFilial;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QPushButton* BtnPesq;
    QLineEdit *dtInicio, *dtFim;
    core::GrupoRadio* RBBaixa; // 0 "Pendentes", 1 "Baixados"
    core::GrupoRadio* Ordem;   // 0 by product, 1 by date
    QPushButton* BtnLimpar;

    db::Query Ped;

    void BtnVisClick(QObject* Sender) override;
    void BtnLimparClick();
    void EdtEditChange();
    void EdtFilialChange();
};

} // namespace nvx::orders
