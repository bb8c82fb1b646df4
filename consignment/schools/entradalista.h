#pragma once
#include <QString>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The item-entry row of the screens that list books in DM->AuxLista (the school
// lists, the donation by salesperson): the product search and the inclusion of the
// typed item.
namespace nvx::consignment {

// The fields of the row.
struct CamposEntrada {
    QLineEdit *cod, *autor, *tit, *prUnit, *desc, *qtde;
    QRadioButton* chave; // "Palavra(s) chave(s)"
};

// The row's widgets on one line: "Código/ISBN", "Autor", "Título", "Início" or
// "Palavra(s) chave(s)", the search button, "Qtde", "Desc%", "Pr Unitário" and
// "&Incluir". Enter in the code, author or title runs `pesquisa`, in the quantity,
// discount or price `inclui`; the buttons run them too.
struct LinhaEntrada {
    QHBoxLayout* layout;
    CamposEntrada campos;
    QRadioButton* inicio;
    QPushButton *pesquisa, *incluir;
};
LinhaEntrada CriaLinhaEntrada(QWidget* pai, std::function<void()> pesquisa, std::function<void()> inclui);
// The row ready for the next item: quantity 1, discount and price 0, "Início", the
// focus on the code.
void LimpaEntrada(const LinhaEntrada& l);

// The product the last search took: its code, selling price and currency.
struct ProdutoEntrada {
    QString nbook, moeda;
    double sellpr = 0;
};

// Searches by code, author, title and the keyword choice: exactly one product, or
// the one picked in "Pesquisa de Produtos", fills code, author and title, the discount
// 0 and the unit price with its selling price, and the focus goes to the quantity;
// none puts the focus back on the code. False when nothing was taken.
bool PesquisaProdutoEntrada(QWidget* pai, const CamposEntrada& c, ProdutoEntrada& p);

// A number typed in a field of the list dialogs: empty is 0; false (after "Digite um
// número válido.", the focus on the field) when the text is no number.
bool NumeroDigitado(QLineEdit* campo, double& v);

// What an included row adds to the running totals.
struct ItemIncluido {
    double prUnit = 0, prLista = 0;
    int qtde = 0;
};

// Appends the typed item to DM->AuxLista: nothing for an incomplete entry (no code,
// title or product, or a zero unit price); a quantity above 9,999 asked about; a unit
// price above the selling price refused; the list price the selling price converted by
// its currency and rounded to cents (the typed unit price when that gives 0); the unit
// price as typed with no discount, else the list price less the discount. Empty when
// no row was appended (after any message).
std::optional<ItemIncluido> IncluiItemEntrada(const CamposEntrada& c, const ProdutoEntrada& p);

// "&Alterar": the current row of DM->AuxLista edited in "Alteração de Item de Lista"
// (titled "Alteração"); when saved, the running totals move by the difference between
// the row as it is and as it was. False when nothing changed.
bool AlteraItemLista(QWidget* pai, double& liquido, double& lista, int& qtde);
// "&Desconto": one discount over the whole list, only while the list total is not 0;
// the net total becomes the dialog's. False when nothing changed.
bool DescontoGeralLista(QWidget* pai, double& liquido, double lista);

} // namespace nvx::consignment
