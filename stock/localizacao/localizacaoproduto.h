#pragma once
#include <QString>

#include <optional>

namespace nvx::db {
class Connection;
}

// Where a product stands on the branch's shelves (ESTOQUE.LOCEST) and what it weighs
// in grams (LIVROS.PESO, used for shipping).
namespace nvx::stock {

// The product's stock row in the branch and its weight, as the screen shows them.
struct LocalizacaoProduto {
    bool temEstoque = false;
    QString local;
    int disp = 0, exame = 0, ev = 0, dp = 0, consig = 0;
    int peso = 0;
};

LocalizacaoProduto LeLocalizacao(db::Connection& conexao, const QString& filial, const QString& nbook);

// The weight as typed: a whole number of grams from 0 to 99,999 (empty is 0); none
// otherwise.
std::optional<int> PesoDigitado(const QString& texto);

// Writes the location into the product's stock row of the branch (created with every
// quantity 0 when missing) and, when above 0, the weight, both in one transaction.
void GravaLocalizacao(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& local,
                      int peso);

} // namespace nvx::stock
