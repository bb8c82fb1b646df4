#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QPushButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace nvx::db {
class Connection;
class DataSet;
class Query;
}
namespace nvx::core {
class ListaMarcacao;
}
namespace nvx::sales {
class TelaPedido;
struct PedidoEntregue;
}

// What the follow-up screens of reservations and supplier orders build alike.
namespace nvx::orders {

// The open items of a write-off screen listed: `sql` with its bound values opened on
// `ped` and handed to the mark list, "OK" off until something is marked, and "Não
// existem pedidos abertos com estes critérios" when nothing is open.
void ListaItensAbertos(QWidget* tela, db::Query& ped, const QString& sql, const QList<QPair<QString, QVariant>>& params,
                       core::ListaMarcacao& lista, QPushButton* ok);

// A text column of the current row, trimmed.
QString textoLinha(db::DataSet& ds, const char* campo);

// The screen's bold heading "LblProcesso".
QLabel* rotuloProcesso(QWidget* pai, const char* titulo);

// An edit named `nome` under its caption, in column `coluna` of rows 0 and 1 of `g`.
QLineEdit* caixaRotulada(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int coluna);
// An edit named `nome` after its caption ("Tit" + nome), in columns 0 and 1 of row `linha`;
// the edit spans `colunas` columns.
QLineEdit* campoNaLinha(QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo, int linha, int colunas = 1);

// The product code "#Livro/ISBN" `EdtCod` in row `linha`, its search button `BtnPesq`
// beside it.
QLineEdit* campoCodigoProduto(QWidget* pai, QGridLayout* g, int linha, QPushButton*& pesquisa);
// The product search on the button and on Enter in any of the three fields; the focus
// goes back to the code when the search finds nothing.
void ligaPesquisaProduto(QWidget* tela, QPushButton* pesquisa, QLineEdit* codigo, QLineEdit* autor, QLineEdit* titulo);
// "Período" `dtInicio` "a" `dtFim` in row `linha`.
void campoPeriodo(QWidget* pai, QGridLayout* g, int linha, QLineEdit*& inicio, QLineEdit*& fim);

// The customer registry as a picker; the chosen code goes into `destino`, which takes
// the focus.
void escolheCliente(QWidget* pai, QLineEdit* destino, const char* remetente);
// A customer code of 6 characters that names a customer shows its name; any other
// code leaves the label as it is.
void mostraNomeCliente(const QLineEdit* codigo, QLabel* nome);

// The supplier registry as a picker; the chosen code goes into `destino`.
void escolheFornecedor(QWidget* pai, QLineEdit* destino, const char* remetente);

// Every branch but the current one as "code - name" with its code as data, after an
// empty first entry: the screen's own list, the shared branch table left unfiltered.
void PreencheOutrasFiliais(QComboBox* combo);
// The branch registry as a picker; a branch of the list chosen there becomes the
// combo's choice (the current branch, not listed, leaves it as it was).
void EscolheOutraFilial(QWidget* pai, QComboBox* combo, const char* remetente);

// The product card with its history for the current row's product (nbook, author,
// title), when the list has rows.
void abreHistoricoProduto(db::DataSet& lista);

// Currency rates read once per currency: 1 for reais ("R$"), otherwise CotacaoMoeda
// (1 for a code not registered).
class Cotacoes {
public:
    double de(const QString& moeda);

private:
    QHash<QString, double> lidas_;
};

// The columns of the products that their order items take and a list of them leaves
// out (DI, TPPROD, ISBN1): those of the marked rows' products (by the code in
// `campoCodigo`), read in batches of bound codes; `de` answers them by code, its case
// aside as the stored codes compare.
struct ProdutoDoItem {
    QVariant di, tpprod, isbn1;
};
class ProdutosDosMarcados {
public:
    ProdutosDosMarcados(core::ListaMarcacao& lista, const QString& campoCodigo);
    ProdutoDoItem de(const QString& codigo) const { return porCodigo_.value(codigo.trimmed().toUpper()); }

private:
    QHash<QString, ProdutoDoItem> porCodigo_;
};

// A new item of the order buffer (DM->AuxPed, ST "I"): its discount from the two
// prices (0 without a list price), its value rounded to cents, added to the header's
// totals.
struct ItemNovo {
    QVariant nbook;
    int qtde = 0;
    double prlista = 0, prunit = 0;
    QVariant filial, di, tpprod, titulo, shortn, isbn;
    QVariant prcusto{}, opant{}, nregant{}, nfAnt{};
    std::optional<double> desconto{}; // given, instead of the one of the two prices
};
void IncluiItemNovo(const ItemNovo& i);

// A supplier order for `fornecedor` handed to the order screen: when the supplier has
// an open order of the branch, `pergunta` (Yes/No/Cancel) decides whether the items go
// into it (its header loaded, and its stored PEDFOR items too when `carregaItens`) or
// into a new one; `incluiItens` then adds the new items to the buffer. Nothing when
// the user cancelled.
std::optional<sales::PedidoEntregue> PedidoAoFornecedor(QWidget* pai, const QString& fornecedor, const QString& pergunta,
                                                        bool carregaItens,
                                                        const std::function<void(sales::TelaPedido&)>& incluiItens);

} // namespace nvx::orders
