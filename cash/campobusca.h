#pragma once

class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace nvx::cash {

// A number typed with its search button beside it, on one row of a form under its label.
struct CampoBusca {
    QLineEdit* edit;
    QPushButton* botao;
};
CampoBusca CriaCampoBusca(QWidget* pai, QFormLayout* form, const char* rotulo, const char* nomeEdit,
                          const char* dicaEdit, const char* nomeBotao, const char* dicaBotao);

} // namespace nvx::cash
