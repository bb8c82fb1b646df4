#pragma once
#include <QString>

class QLineEdit;
class QWidget;

namespace nvx::shipping {

// The product the separation screens found: what the list line and the counters need.
struct ProdutoSeparacao {
    QString nbook, isbn, shortn, descricao;
};

// The product search of the separation screens: the code, author and title typed;
// one match fills the three fields, several open the product search window. False
// when nothing was chosen (the focus back on the code).
bool PesquisaProdutoSeparacao(QWidget* tela, QLineEdit* cod, QLineEdit* autor, QLineEdit* tit,
                              ProdutoSeparacao& achado);

} // namespace nvx::shipping
