#pragma once
#include "core/forms/tfrmperg.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QWidget;

namespace nvx::consignment {

// "Zera Congresso/Evento": the two resets of an event computer's database, each on its
// page with its support password: "Zera Evento" empties the available stock and
// "Zera Tudo" the movements and the products.
class TFrmZeraCgr : public core::TFrmPerg {
public:
    explicit TFrmZeraCgr(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabEvento;
    QWidget* TabTudo;
    QLineEdit* EdtSenhaEvento;
    QLineEdit* EdtSenhaTudo;
    QProgressBar* Barra1;
    QLabel* LblConcluido;

    void BtnOKClick() override;
    void ZeraCongresso();
    void ZeraTudo();

private:
    bool podeZerar(QLineEdit* senha, bool evento);
};

} // namespace nvx::consignment
