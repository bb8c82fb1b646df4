#pragma once
// Price and barcode labels of products: the barcode rule every label screen shares,
// the currency as printed, five-across dot-matrix labels and three-across thermal
// labels on each model of label printer.
#include "shipping/etiquetasmatriciais.h"

#include <QList>
#include <QString>

namespace nvx::db {
class MemDataSet;
}

namespace nvx::shipping {

// The EAN-13 of a product code: a 13-character code unchanged, a 10-character one
// as FormataEAN13 of "978" + its first nine characters; empty when the result is
// not 13 digits with the right check digit.
QString CodigoBarrasProduto(const QString& isbn1);

// The currency before a price: "R$" for a code beginning with "R", otherwise the
// code itself.
QString Cifra(const QString& moeda);

// One product and its number of labels.
struct ProdutoEtiqueta {
    QString nbook, titulo, autor, ean, moeda;
    double preco = 0;
    int qtde = 0;
};

// One label of a sheet or a dot-matrix form; an empty code is a blank label.
struct EtiquetaFolha {
    QString codigo, isbn, autor, titulo, moeda;
    double preco = 0;
};

// One label per unit of every product, in their order.
QList<EtiquetaFolha> EtiquetasPorUnidade(const QList<ProdutoEtiqueta>& produtos);

// The labels `colunas` to a row of `linhas` (created here): the fields CODIGO, ISBN,
// AUTOR, TITULO, MOEDA and PRECO ("###,##0.00", empty for a blank label) of column k
// under their names ending "_" + k, from 0.
void EtiquetasEmLinhas(const QList<EtiquetaFolha>& etiquetas, int colunas, nvx::db::MemDataSet& linhas);
QString SufixoColuna(int k);

// The lines of five-across labels: cells of 24 characters (price line, author,
// title), three lines at column 3 on rows 1, 5, 9 ...
QList<LinhaMatricial> LinhasCincoColunas(const QList<EtiquetaFolha>& etiquetas);

// Prints them on `impressora` as the job "Etiquetas NVBOOKS" in condensed pitch;
// false when the printer cannot be opened or the job fails (nothing printed).
bool ImprimeCincoColunas(const QList<EtiquetaFolha>& etiquetas, const QString& impressora);

// The thermal models of three-across product labels.
enum class ModeloTermico {
    ArgoxPlus,       // label engine, PPLA: title and EAN-13
    ArgoxDriver,     // the maker's driver, column pitch 142: title and product code
    ZebraCodBarras,  // EPL2 files: title and EAN-13
    ZebraPreco,      // EPL2 files: title and code + four blanks + price
    Bematech,        // label engine: title and EAN-13
};

// One label per unit of every product, three to a row in their order, the last row
// printed short, on the workstation's label printer. Raises ENvETQ when a label
// cannot be printed; the rows after it are not.
void ImprimeTermicas(const QList<ProdutoEtiqueta>& produtos, ModeloTermico modelo);

} // namespace nvx::shipping
