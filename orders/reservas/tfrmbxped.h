#pragma once
#include "core/forms/tfrmbase.h"
#include "platform/db/query.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::orders {

// "Baixa/Cancelamento": open items of the branch's sent supplier orders (vTipoCF
// "FF") or of its reservations ("CL") listed, marked on screen and cancelled in one
// step that gives back the stock they held; or ("EF") the undelivered items of its
// future-delivery sales written off.
class TFrmBxPed : public core::TFrmBase {
public:
    explicit TFrmBxPed(const QString& tipoCF, QWidget* parent = nullptr);
    ~TFrmBxPed() override;

    QLabel* LblProcesso;
    QLineEdit* EdtNPed;
    QLabel* LblParte;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QLineEdit* EdtCod;
    QLineEdit* EdtTit;
    QLineEdit* EdtData;
    QPushButton* BtnFiltrar;
    core::ListaMarcacao* Lista;
    QPushButton* BtnFichaLv;
    QPushButton* BtnOK;
    QPushButton* BtnSair;

    bool fornecedor() const { return fornecedor_; }
    bool entregaFutura() const { return entregaFutura_; }

    void BtnFiltrarClick();
    void DBCFChange();
    void BtnCFClick();
    void BtnFichaLvClick();
    // "&Gravar": the marked items cancelled in one step; the screen closes after it,
    // or stays open with its marks when the step failed.
    void BtnOKClick();

private:
    bool fornecedor_;
    bool entregaFutura_;
    db::Query Ped;
};

// "Entrega Futura": the write-off of future-delivery items, with no limit date.
class TFrmBxEF : public TFrmBxPed {
public:
    explicit TFrmBxEF(QWidget* parent = nullptr) : TFrmBxPed(QStringLiteral("EF"), parent) {}
};

} // namespace nvx::orders
