#pragma once
#include "catalog/juncaoprodutos.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace nvx::db {
class Query;
}

// The duplicate-product audit and its merges, without user interface. Each pair is
// merged in a transaction of its own: a failure leaves both products and every
// movement of that pair as they were, and the pairs merged before it stay merged.
namespace nvx::catalog {

// The audit list of products sharing a barcode. "Novo": every product of a barcode
// held by two or more new products (STATCD not "S" or "U") of the criteria, all
// its rows listed; "Usado": used copies of the criteria whose barcode, title, list
// price and description repeat in the catalog. Columns ISBN1, NBOOK, AUTHOR, TITLE,
// EDITION, ANO, LIST, SELLPR, DTCAD, FLAGPR, FLAGDADOS and DISP (the stock of the
// working branch when it has exactly one row there, else 0); an empty publisher
// code takes every publisher; tipo 0 every type, 1 books ("L"), 2 the others.
void AbreDuplicados(db::Query& q, const QString& editora, bool usado, int tipo);

// One row of the audit list, as the automatic merge compares it.
struct ProdutoDuplicado {
    QString isbn, nbook;
    QDate dtcad;
    DadosExcluido dados;
};

// The pairs the automatic merge makes of the list, in order: within each run of
// rows with the same trimmed barcode, a product registered here ("Livraria") goes
// into one of "Norvane" origin; between equal origins the later DTCAD stays, and on
// equal dates the row further down; the kept row is compared with the next one.
struct ParDuplicado {
    ProdutoDuplicado excluido, mantido;
    int linha = 0; // the list row (0-based) whose comparison made the pair
};
std::vector<ParDuplicado> ParesAutomaticos(const std::vector<ProdutoDuplicado>& lista);

// The orphans of ORFAOS (rows with NOVO), each moved onto its NOVO with its
// "JuntarLv" log row; their LIVROS rows stay. Rows naming the same code twice are
// skipped. `feito` gets the number of rows merged so far.
struct ResultadoOrfaos {
    int juntados = 0, ignorados = 0;
};
ResultadoOrfaos JuntarOrfaos(core::TfrmStatus* janela, const std::function<void(int)>& feito);

} // namespace nvx::catalog
