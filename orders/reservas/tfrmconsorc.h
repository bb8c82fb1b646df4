#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::orders {

// "Produtos Orçados": the branch's quoted items for a period, a customer and a
// product, and what became of each, as the report "Livros Orçados".
class TFrmConsOrc : public core::TFrmModFiltro {
public:
    explicit TFrmConsOrc(QWidget* parent = nullptr);
    ~TFrmConsOrc() override;

    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLineEdit *EdtCod, *EdtTit, *EdtAutor;
    QPushButton* BtnPesq;
    QLineEdit *dtInicio, *dtFim;
    core::GrupoRadio* Status; // "Todos", "Reservados", "Vendidos", "Não Atendidos"
    QPushButton* BtnLimpar;

    db::Query Itens;

    void BtnVisClick(QObject* Sender) override;
    void BtnLimparClick();
    void EdtCFChange();
};

} // namespace nvx::orders
