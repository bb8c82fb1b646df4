#pragma once

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace nvx::sales {

// The carrier box of the freight dialogs: AxLkp.TRANSP with the carrier's name beside
// it, and "&T" to pick one in the carrier registry.
struct CampoTransportadora {
    QComboBox* box = nullptr;
    QLabel* nome = nullptr;
    QPushButton* busca = nullptr;
    // The box, its picker and the name label as one captioned row of `form`.
    void cria(QWidget* pai, QFormLayout* form);
    void mostraNome();
};

} // namespace nvx::sales
