#pragma once
#include "consignment/schools/telapendencias.h"

namespace nvx::consignment {

// "Pendências de Compra por Escola": the reserved items of one school's quotes still
// to be bought or delivered, by publisher.
class TFrmPendEsc : public TelaPendencias {
public:
    explicit TFrmPendEsc(QWidget* parent = nullptr);

    QLineEdit* EdtEscola;
    QPushButton* BtnEscola;
    QLabel* LblEscola;

protected:
    bool criteriosCompletos() override;
    void selecionaPendencias() override;
    std::unique_ptr<core::TFrmModRel> relatorio(bool resumido) override;
};

} // namespace nvx::consignment
