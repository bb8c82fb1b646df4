#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::orders {

// "Atualiza Preços de Orçamentos": the branch's open quotes and reservations listed at
// opening; the marked ones brought up to the products' current list prices.
class TFrmAtualizaPrOrc : public core::TFrmModFiltro {
public:
    explicit TFrmAtualizaPrOrc(QWidget* parent = nullptr);
    ~TFrmAtualizaPrOrc() override;

    QLineEdit* EdtPed;
    QLineEdit* EdtNome;
    QComboBox* EdtVendedor;
    QPushButton* BtnFiltrar;
    core::ListaMarcacao* Lista;
    QProgressBar* Barra;
    QPushButton* BtnAtualizar;

    void BtnFiltrarClick();
    void BtnAtualizarClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::Query Pedidos;
};

} // namespace nvx::orders
