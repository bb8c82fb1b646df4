#pragma once
#include <QString>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace nvx::db {
class DataSet;
}

// What the follow-up screens of reservations and supplier orders build alike.
namespace nvx::orders {

// A text column of the current row, trimmed.
QString textoLinha(db::DataSet& ds, const char* campo);

// An edit named `nome` under its caption, in column `coluna` of rows 0 and 1 of `g`.
QLineEdit* caixaRotulada(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int coluna);

// The product card with its history for the current row's product (nbook, author,
// title), when the list has rows.
void abreHistoricoProduto(db::DataSet& lista);

} // namespace nvx::orders
