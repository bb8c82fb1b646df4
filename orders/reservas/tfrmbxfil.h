#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::orders {

// "Baixa/Cancelamento" of branch orders: the unsent items pending between this branch
// and another one, in either direction, listed, marked and cancelled in one step that
// gives back what the ordering branch had on order and the branch asked had reserved.
class TFrmBxFil : public core::TFrmBase {
public:
    explicit TFrmBxFil(QWidget* parent = nullptr);
    ~TFrmBxFil() override;

    QLabel* LblProcesso;
    QComboBox* EdtFilial; // every branch but the current one
    QPushButton* BtnFilial;
    QLabel* LblFilial;
    QLineEdit* EdtInicio;
    QLineEdit* EdtData;
    QRadioButton* DesteLocal; // "Deste local para Filial"
    QRadioButton* DaFilial;   // "Da Filial para este local"
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QPushButton* BtnFiltrar;
    core::ListaMarcacao* Lista;
    QPushButton* BtnOK;
    QPushButton* BtnSair;

    QString filial() const;
    void EdtFilialChange();
    void BtnFilialClick();
    void BtnFiltrarClick();
    // "&Cancelar": the marked items cancelled in one step; the screen closes after it,
    // or stays open with its marks when the step failed.
    void BtnOKClick();

private:
    db::Query Ped;
};

} // namespace nvx::orders
