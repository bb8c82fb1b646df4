#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "orders/produtosreservados.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::orders {

// "Produtos Reservados": what the branch promised and has not delivered, every
// reserved item ("Todos") or per product what stock and orders do not cover ("Produtos
// sem Pedido ao Fornecedor"), which "&Inc Itens" puts on the to-order list.
class TFrmCLvRes : public core::TFrmModFiltro {
public:
    explicit TFrmCLvRes(QWidget* parent = nullptr);

    core::GrupoRadio* RgTipo;   // "Mostrar": 0 every reserved item, 1 products without supplier order
    QFrame* Panel2;             // period and product: the first report only
    QLineEdit *dtInicio, *dtFim;
    QLineEdit *EdtCod, *EdtTit, *EdtAutor;
    QPushButton* BtnPesq;
    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QComboBox* EdtVend;         // bound to VENDEDOR of the scratch row
    QLabel* LblVend;
    QComboBox* EdtSecao;
    QPushButton* BtnIncluir;
    QPushButton* BtnLimpar;

    db::Query Reserva;          // the rows of the first report
    db::MemDataSet SemPed;      // the products of the second, kept until included

    void BtnVisClick(QObject* Sender) override;
    void BtnIncluirClick();
    void BtnLimparClick();
    void BtnPesqClick();
    CriteriosReservados criterios() const;

protected:
    void formShow() override;
    void formClose() override;

private:
    void RelTipo0(bool visualizar);
    void RelTipo1(bool visualizar);
    void mostraTipo();
    CriteriosReservados criteriosSemPed_; // those of the report SemPed holds
};

} // namespace nvx::orders
