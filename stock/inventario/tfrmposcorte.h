#pragma once
#include "core/forms/tfrmmanpagecontrol.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace nvx::db {
class Query;
}

namespace nvx::stock {

// "Inventário - Posição de Corte": the cut-off position's product rows of the branch
// (of "00" when the branches are grouped), corrected by hand before later inventories
// start from them. The record page edits the available quantity and the value and
// lists who holds the product; each holder's quantity is saved on its own, and the
// product row is recomputed from them when it is saved.
class TFrmPosCorte : public core::TFrmManPageControl {
public:
    explicit TFrmPosCorte(QWidget* parent = nullptr);
    ~TFrmPosCorte() override;

    void Alterar() override;
    void GrdManutencaoDblClick() override;
    // The typed values saved and the row recomputed from its breakdown, in one step.
    void Confirmar() override;
    // The product row with its breakdown rows.
    void Excluir() override;
    // Moves to the first row whose title begins with the text typed.
    void EdtPesquisaChange() override;

    // The breakdown of the product shown, and the quantity form of the chosen holder.
    void TbsFichaShow();
    void DBGrid1DblClick();
    void BtnGravarClick();
    void BtnCancelar3Click();
    void BtnExcluir2Click();

    QLineEdit* DBCodigo;
    QLineEdit* DBTitulo;
    QLineEdit* DBDisp;
    QLineEdit* DBPreco;
    QPushButton* BtnExcluir2;
    QStackedWidget* PgcCsg;
    QTableView* DBGrid1;
    QLabel* LblOperacao;
    QLabel* LblCliForn;
    QLineEdit* EdtQtde;
    QPushButton* BtnGravar;
    QPushButton* BtnCancelar3;
    db::Query* AuxCsg() const { return auxCsg_.get(); }

private:
    void reabre(const QString& nbook);
    void abreDetalhe();
    QString nbookAtual() const;

    QString filial_;
    std::unique_ptr<db::Query> auxCsg_;
};

} // namespace nvx::stock
