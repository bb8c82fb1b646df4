#pragma once
#include <QString>
#include <QStringList>

namespace nvx::db {
class Query;
}

// The product registry's save as one business step without a message box: the code
// and in-house barcode taken, the user log, the marketplace rows, the used-book row,
// the product row and its stock rows, all in one transaction.
namespace nvx::catalog {

// What the record knew when it was opened.
struct GravacaoProduto {
    bool gerarCodigo = false;  // the code field asks for a generated code ("GERAR")
    QString statusAnterior;    // STATCD when the record was opened
    double precoAnterior = 0;  // SELLPR when it was opened for editing
};

struct ProdutoGravado {
    bool novo = false;
    QString nbook, isbn1, status;
    // Warnings met while taking the code, for the screen to show after the commit.
    QStringList avisos;
};

// Saves the row being inserted or edited in `lv` (every LIVROS column). Either all of
// it is committed, or the transaction is rolled back, the exception goes on to the
// caller and `lv` is back in its insert or edit state with the values it had.
ProdutoGravado GravaProduto(nvx::db::Query& lv, const GravacaoProduto& g);

// The capital letters "A" to "Z" of the author, the first three; "AAA" with fewer.
QString LetrasAutor(const QString& autor);

// A new product code for the author: the letters' next number, or the numeric series
// after the letters' 999. A code of the letters whose number part is not a number
// adds a warning to `avisos` and is skipped.
QString NovoNbook(const QString& autor, QStringList& avisos);

// Keeps an in-house barcode (979 + installation code) of a new row unique: while
// another product holds it, the row takes the next code of the barcode counter.
void ChecaNovoISBN(nvx::db::Query& lv);

// Brings the product's used-book marketplace row (CAD_EV), when it has exactly one,
// in step with the record; a failure there leaves the rest of the save alone.
void AtualizaEV(nvx::db::Query& lv);

} // namespace nvx::catalog
