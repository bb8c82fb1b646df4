#pragma once
#include <QString>
#include <QVariantList>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::cash {

// What the product list asks for; empty values do not filter.
struct CriteriosListaProdutos {
    QString editora, especialidade;
    int origem = 0;      // 0 both, 1 national ('D'), 2 imported ('I')
    bool promocao = false;
    bool precoManual = false;
    int status = 0;      // 0 for sale, 1 with a status (D, X, A), 2 every item; only without the two above
    bool ordemTitulo = false;
    // Nothing to narrow the list by: no publisher, speciality, promotion nor manual price.
    bool vazio() const;
};

// A listed product with its prices in reais: a foreign currency's by its rate, or as
// stored when the currency has none.
struct ProdutoLista {
    QString nbook, isbn, editora, autor, titulo, edicao, statcd, ano;
    double preco = 0, lista = 0;
};

// The statement of the products of the criteria, by author and title (or title and
// author); the values of its "?" added to `valores`.
QString SqlListaProdutos(const CriteriosListaProdutos& c, QVariantList& valores);
// The products of the criteria, by author and title (or title and author).
std::vector<ProdutoLista> consultaListaProdutos(db::Connection& conn, const CriteriosListaProdutos& c);

} // namespace nvx::cash
