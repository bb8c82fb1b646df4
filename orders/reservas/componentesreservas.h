#pragma once
#include <QString>
#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace nvx::db {
class DataSet;
}
namespace nvx::sales {
class TelaPedido;
struct PedidoEntregue;
}

// What the follow-up screens of reservations and supplier orders build alike.
namespace nvx::orders {

// A text column of the current row, trimmed.
QString textoLinha(db::DataSet& ds, const char* campo);

// The screen's bold heading "LblProcesso".
QLabel* rotuloProcesso(QWidget* pai, const char* titulo);

// An edit named `nome` under its caption, in column `coluna` of rows 0 and 1 of `g`.
QLineEdit* caixaRotulada(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int coluna);

// The product card with its history for the current row's product (nbook, author,
// title), when the list has rows.
void abreHistoricoProduto(db::DataSet& lista);

// A supplier order for `fornecedor` handed to the order screen: when the supplier has
// an open order of the branch, `pergunta` (Yes/No/Cancel) decides whether the items go
// into it (its header loaded, and its stored PEDFOR items too when `carregaItens`) or
// into a new one; `incluiItens` then adds the new items to the buffer. Nothing when
// the user cancelled.
std::optional<sales::PedidoEntregue> PedidoAoFornecedor(QWidget* pai, const QString& fornecedor, const QString& pergunta,
                                                        bool carregaItens,
                                                        const std::function<void(sales::TelaPedido&)>& incluiItens);

} // namespace nvx::orders
