#pragma once
#include "stock/recalculo/regrascontagem.h"

#include <QDate>
#include <QString>
#include <functional>

namespace nvx::db {
class Connection;
class MemDataSet;
} // namespace nvx::db

// How each product's stock moved over a period: the balance before it, what moved by
// kind of movement and of party, and the balance at its end. Nothing stored changes.
namespace nvx::stock {

enum class ColunaMovimento { Compra, Consig, DevCpr, DevCsg, Venda, Exame, Doacao, DevVda, DevExa, TrfE, TrfS, OutE, OutS };
constexpr int kColunasMovimento = 13;
// The column names of the inventory's product rows, in the order above.
const char* NomeColunaMovimento(ColunaMovimento c);

// A group of items (one operation, direction, mark, previous operation, item mark).
struct GrupoMovimento {
    QString op, es, bx, opant, baixa;
    int qtde = 0;
};

// What one group adds to the balance before the period (0 when skipped).
int SaldoAnterior(TabelaMovimento t, const GrupoMovimento& g, bool proprio);
// What one group adds to each period column (a group may feed several).
void ContaMovimento(TabelaMovimento t, const GrupoMovimento& g, bool proprio, int (&colunas)[kColunasMovimento]);
// The closing balance of the mode from the opening one and the period columns.
int SaldoFinal(int sdant, const int (&colunas)[kColunasMovimento], bool proprio);

struct CriteriosMovimento {
    QDate inicio, fim;
    QString filial; // empty: every branch
    QString editora, nbook; // the code wins over the publisher; both empty: every product
    bool proprio = false;
    int ordem = 0; // 0 "Título", 1 "Autor", 2 "Código"
};

// The number of products of the criteria's catalog (every product when neither
// publisher nor code is given).
int ContaProdutosMovimento(db::Connection& c);

// Fills `linhas` (declared here with the inventory's product columns) with a row per
// product that had stock before the period or moved in it, sorted. Each item table is
// read once per run up to the period's end, grouped by product; `progresso` gets
// (done, total) over the products.
void MovimentoEstoque(db::Connection& c, const CriteriosMovimento& k, db::MemDataSet& linhas,
                      const std::function<void(int, int)>& progresso = {});

} // namespace nvx::stock
