#pragma once
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;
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

// Adds q to the product's line of the item buffer (DM->AuxPed) of the separation
// screens, or adds the line: the description, or `titulo` without one.
void SomaLinhaSeparacao(const ProdutoSeparacao& produto, const QString& nbook, const QString& titulo, int q);

// The party filters of the separation screens: shows in `rotulo` the name of the
// party of kind `tipo` ("C" customer, "F" supplier) whose code is typed in `cod`,
// once the trimmed code has at least `minimo` characters and such a party exists.
void MostraNomeParte(QLineEdit* cod, QLabel* rotulo, const QString& tipo, int minimo);

// A line edit captioned at (linha, coluna) of `g`, the edit in the row below.
QLineEdit* CaixaSeparacao(QWidget* tela, QGridLayout* g, const char* nome, const char* rotulo, int linha, int coluna,
                          const char* dica = nullptr);

// The product-entry rows of the separation and conference screens, captions at
// `linha` of `g` and fields below: code, title and author in upper case, the search
// button, the quantity (from `minimoQtde`, starting at 1) and "&Incluir".
struct TextosEntradaProduto {
    const char *rotuloCod, *dicaCod, *dicaTit, *dicaAutor, *dicaPesq, *dicaQtde, *dicaIncluir;
    int minimoQtde;
};
struct EntradaProduto {
    QLineEdit *EdtCod, *EdtTit, *EdtAutor;
    QPushButton* BtnPesq;
    QSpinBox* EdtQtde;
    QPushButton* BtnIncluir;
};
EntradaProduto CriaEntradaProduto(QWidget* tela, QGridLayout* g, int linha, const TextosEntradaProduto& t);

// The grid over that buffer: code, ISBN, publisher, description, quantity.
QTableView* GradeSeparacao(QWidget* pai, const char* dica);

// The footer of the separation screens added to `v`: the order's, sold, separated
// and current counters (the last captioned `rotuloQtde`) and "&OK"/"&Sair".
struct RodapeSeparacao {
    QLabel *TQtPed, *TQtVend, *TQtSep, *Qtde;
    QPushButton *BtnOK, *BtnSair;
};
RodapeSeparacao CriaRodapeSeparacao(QWidget* tela, QVBoxLayout* v, const char* rotuloQtde, const char* dicaSair);

} // namespace nvx::shipping
