#pragma once
#include "consignment/schools/telapendencias.h"

namespace nvx::consignment {

// "Pendências de Compra por Editora": the open items of the branch's supplier orders
// sent in a period, by publisher.
class TFrmPendEd : public TelaPendencias {
public:
    explicit TFrmPendEd(QWidget* parent = nullptr);

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;

protected:
    bool criteriosCompletos() override;
    void selecionaPendencias() override;
    std::unique_ptr<core::TFrmModRel> relatorio(bool resumido) override;

private:
    QDate inicio_, fim_;
};

} // namespace nvx::consignment
