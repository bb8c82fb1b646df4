#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace nvx::db {
class DataSetModel;
}

namespace nvx::orders {

// "Atendimento de Reservas": the branch's open reservation items that the available
// stock now covers, oldest first, handed one customer at a time to the order screen
// as a sale or as books sent on exam. The screen writes nothing itself.
class TFrmAtRes : public core::TFrmBase {
public:
    explicit TFrmAtRes(QWidget* parent = nullptr);
    ~TFrmAtRes() override;

    QLineEdit* EdtCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* BtnPesq;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QTableView* DBGrid1;
    QLabel* LblCli;
    QLabel* LblContato;
    QPushButton* BtnVenda;
    QPushButton* BtnExame;
    QPushButton* BtnSair;

    db::Query Ped; // the list, as loaded (filtered on screen)

    // Loads the list from the database.
    void Abre();
    void EdtCFChange();
    void BtnCFClick();
    void BtnPesqClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    // The current row's customer name and contact under the grid.
    void PedAfterScroll();
    // Serves the current row's customer: `exame` from "&Exame", otherwise a sale.
    void BtnVendaClick(bool exame);

protected:
    void formClose() override;

private:
    db::DataSetModel* modelo_;
};

} // namespace nvx::orders
