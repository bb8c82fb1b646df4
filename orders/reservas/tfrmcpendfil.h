#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::orders {

// "Pendências de Filiais": the open branch-order items between this branch and
// another one, in either direction, up to a date, as the report "Livros Pedidos a
// Filiais".
class TFrmCPendFil : public core::TFrmModFiltro {
public:
    explicit TFrmCPendFil(QWidget* parent = nullptr);
    ~TFrmCPendFil() override;

    QComboBox* EdtFilial; // every branch but the current one
    QPushButton* BtnFilial;
    QLabel* LblFilial;
    QLineEdit* EdtData;
    core::GrupoRadio* Origem; // 0: this branch's orders to the other, 1: the other's to this one
    QCheckBox* Disp;

    db::Query Ped;

    void BtnVisClick(QObject* Sender) override;
    void EdtFilialChange();
};

} // namespace nvx::orders
