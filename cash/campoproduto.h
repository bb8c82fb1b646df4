#pragma once
#include <functional>

class QGridLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace nvx::cash {

// The product fields of the sales screens: "#Livro/ISBN" `EdtCod`, "Autor"
// `EdtAutor` and "Título" `EdtTit`, all upper case, with the search button `BtnPesq`
// "Pesquisar". Enter in any of them, or the button, runs `aoPesquisar`.
struct CampoProduto {
    QLineEdit* codigo = nullptr;
    QLineEdit* autor = nullptr;
    QLineEdit* titulo = nullptr;
    QToolButton* botao = nullptr;

    // The three fields in rows `linha` to `linha` + 2 of `g`, the button beside the code.
    static CampoProduto cria(QWidget* corpo, QGridLayout* g, int linha, const std::function<void()>& aoPesquisar);

    // The product search of the three texts: one match fills the fields, several open
    // the product picker over `tela`. False, with the focus on the code, when nothing
    // was found; false when the picker was closed without a choice.
    bool pesquisa(QWidget* tela) const;
};

} // namespace nvx::cash
