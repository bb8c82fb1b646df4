#pragma once
class QString;
class QWidget;

namespace nvx::db {
class DataSet;
}

namespace nvx::catalog {

// What the search screen, the found-products list and the product picker offer for
// the product they show.

// "Posição de Estoque - Detalhado por Filial" for the current row of `produto`
// (code, ISBN, author, title, edition, year, currency and selling price columns).
void MostraEstoqueFiliais(nvx::db::DataSet& produto, QWidget* pai);

// The stock that the online suppliers report for the product, in a message box.
void MostraEstoqueFornecedores(const QString& nbook, const QString& isbn, const QString& titulo);

// The product card of the current row of DM->LvEst, with the opener's message for a
// cover that cannot be fetched and, unless given, the publisher, the first subject (SUBJ1),
// status, stock line and selling price of the row.
struct TextosFicha;
void MostraFicha(const QString& mensagem, QWidget* pai, const TextosFicha* textos = nullptr, bool comStatus = true);

// "Excluir" of the product registries for the current row of `lista` (columns
// nbook and title): asks, refuses a product that ProdutoEmUso finds, then writes the
// log row of kind `tipoLog` (none when empty) and deletes the LIVROS row in one
// transaction, and refreshes the list. True when the product was deleted.
bool ExcluiProdutoDaLista(nvx::db::DataSet& lista, const QString& tipoLog);

// "Produto já cadastrado" with the code, ISBN, author, title, edition and year of
// the current row of `produto` (columns nbook, isbn1, author, title, edition, ano):
// the warning of the product registries when a new product repeats one.
void AvisaProdutoCadastrado(const nvx::db::DataSet& produto);

// Reopens DM->LvEst on one product, with the working branch's stock columns.
void AbreLvEstProduto(const QString& nbook);

} // namespace nvx::catalog
