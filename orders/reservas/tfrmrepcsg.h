#pragma once
#include "core/forms/tfrmbase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::orders {

// "Pedido de Acerto de Consignação": what a supplier's consigned books ask to be
// settled, printed as the settlement request and recorded as a symbolic return
// ("Dev S Csg") through the order screen, item by item against the entries settled.
class TFrmRepCsg : public core::TFrmBase {
public:
    explicit TFrmRepCsg(QWidget* parent = nullptr);
    ~TFrmRepCsg() override;

    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* DtLimite;
    QLineEdit* NFConsig;
    QCheckBox* AcertoTotal;
    QCheckBox* DesconsiderarFiliais;
    QPushButton* BtnFiltrar;
    QLabel* LblProgresso;
    QProgressBar* Gauge;
    core::ListaMarcacao* Lista;
    QPushButton* BtnImp;
    QPushButton* BtnFichaLv;
    QPushButton* BtnEstoque;
    QLineEdit* PedidoAnterior;
    QPushButton* BtnDevSimb;
    QPushButton* BtnSair;

    void EdtEditChange();
    void BtnFiltrarClick();
    void BtnImpClick();
    void BtnDevSimbClick();

protected:
    void formClose() override;

private:
    // Adds the items returning `qtde` of the product against the supplier's open
    // entries, oldest first.
    void IncluiItDevSimb(const QString& nbook, int qtde);
    void esvazia();
    bool semEstoque_ = false; // a product without stock rows was found: no return for this screen's life
};

} // namespace nvx::orders
