#pragma once
#include <QString>
#include <optional>

class QLineEdit;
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

} // namespace nvx::consignment
