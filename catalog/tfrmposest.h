#pragma once
#include "core/forms/tfrmbase.h"

class QLabel;
class QTableView;

namespace nvx::db {
class DataSet;
class DataSetModel;
}

namespace nvx::catalog {

// "Posição de Estoque - Detalhado por Filial": the product of the current row of a
// product dataset in three text lines over the grid of every branch's ESTOQUE row
// (DM->PosEst), with one OK button.
class TFrmPosEst : public nvx::core::TFrmBase {
public:
    explicit TFrmPosEst(QWidget* parent = nullptr);
    ~TFrmPosEst() override;

    // Fills the lines from the current row of `produto` (LIVROS columns) and opens
    // PosEst on its NBOOK.
    void Mostra(nvx::db::DataSet& produto);

    QLabel* LblLinha1;
    QLabel* LblLinha2;
    QLabel* LblLinha3;
    QTableView* Grd;

private:
    nvx::db::DataSetModel* model_ = nullptr;
};

} // namespace nvx::catalog
