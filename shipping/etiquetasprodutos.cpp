/*
 * Prepares product labels and prints them on dot-matrix and thermal printers. EtiquetasPorUnidade
 * repeats each product by its quantity; its list feeds either EtiquetasEmLinhas, which spreads the
 * labels over the columns of a dataset, or LinhasCincoColunas, whose text lines
 * ImprimeCincoColunas prints. ImprimeTermicas takes the products themselves and does its own
 * repeating, three labels to a row. CodigoBarrasProduto stands apart and calls none of these.
 */
#include "shipping/etiquetasprodutos.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_formato.h"
#include "core/bib/dvs.h"
#include "shipping/labels/bibargox.h"
#include "shipping/labels/bibzebra.h"
#include "shipping/labels/dispositivoraw.h"
#include "shipping/labels/tfrmnvetq.h"
#include "platform/base/digitos.h"
#include "shipping/maladirexped.h"
#include "platform/db/field.h"
#include "platform/db/memdataset.h"

#include <stdexcept>

namespace nvx::shipping {

namespace {

// Pads to 24 characters but does not cut, so a text must fit in 24 for the cells after it to line
// up. Trimming comes first, so blanks at the ends do not count towards the width.
QString celula(const QString& texto)
{
    return SemControle(texto).trimmed().leftJustified(24);
}

} // namespace

QString CodigoBarrasProduto(const QString& isbn1)
{
    const QString codigo = isbn1.trimmed();
    QString ean;
    try {
        // A ten-character code loses its own check digit, which does not hold once 978 stands in
        // front: 0306406152 becomes 978030640615 and, with its new check digit, 9780306406157.
        if (codigo.size() == 13)
            ean = codigo;
        else if (codigo.size() == 10)
            ean = Bib::FormataEAN13(QStringLiteral("978") + codigo.left(9));
        else
            return {};
        // Thirteen-character codes pass through this test too, so one with a letter or a wrong
        // check digit gives an empty result. The test for digits stands before ValidaEAN, which
        // therefore sees only 13 digits.
        if (ean.size() != 13 || SoDigitos(ean) != ean || !DVs::ValidaEAN(ean))
            return {};
    } catch (const std::invalid_argument&) {
        return {};
    }
    return ean;
}

QString Cifra(const QString& moeda)
{
    return moeda.startsWith(QLatin1Char('R')) ? QStringLiteral("R$") : moeda;
}

// A quantity of zero or less gives no label. The barcode goes into the `isbn` field, and the
// currency is turned into its printed form here, so later steps use it as it is.
QList<EtiquetaFolha> EtiquetasPorUnidade(const QList<ProdutoEtiqueta>& produtos)
{
    QList<EtiquetaFolha> r;
    for (const ProdutoEtiqueta& p : produtos)
        for (int i = 0; i < p.qtde; ++i)
            r << EtiquetaFolha{p.nbook, p.ean, p.autor, p.titulo, Cifra(p.moeda), p.preco};
    return r;
}

QString SufixoColuna(int k)
{
    return QStringLiteral("_") + QString::number(k);
}

// Drops whatever fields and rows `linhas` had and leaves it on its first row. `colunas` must be at
// least 1 when there are labels, since it divides the index. Seven labels in three columns make
// three rows, and the last row has values only in the fields ending "_0".
void EtiquetasEmLinhas(const QList<EtiquetaFolha>& etiquetas, int colunas, db::MemDataSet& linhas)
{
    const char* const campos[] = {"CODIGO", "ISBN", "AUTOR", "TITULO", "MOEDA", "PRECO"};
    linhas.close();
    linhas.clearFields();
    for (int k = 0; k < colunas; ++k)
        for (const char* c : campos)
            linhas.addField(QString::fromLatin1(c) + SufixoColuna(k), db::FieldType::String, 100);
    linhas.createDataSet();
    for (qsizetype i = 0; i < etiquetas.size(); ++i) {
        // Column 0 opens a new row and the other columns edit the row just posted. This relies on
        // the cursor staying on that row between post and the next edit.
        const int k = int(i % colunas);
        if (k == 0)
            linhas.append();
        else
            linhas.edit();
        const EtiquetaFolha& e = etiquetas[i];
        const QString s = SufixoColuna(k);
        // These values pair with `campos` by index, so both lists must keep the same order and
        // length. The price of a blank label is left empty, as it would otherwise print as zero.
        const QString valores[] = {e.codigo, e.isbn, e.autor, e.titulo, e.moeda,
                                   e.codigo.isEmpty() ? QString() : Bib::FormataNumero("###,##0.00", e.preco)};
        for (int c = 0; c < 6; ++c)
            linhas[QString::fromLatin1(campos[c]) + s].setValue(valores[c]);
        linhas.post();
    }
    linhas.first();
}

QList<LinhaMatricial> LinhasCincoColunas(const QList<EtiquetaFolha>& etiquetas)
{
    QList<LinhaMatricial> r;
    int n = 1;
    // Five labels go to each group of four rows, the fourth of which stays empty. Twelve labels
    // start groups at rows 1, 5 and 9, the last with two cells.
    for (qsizetype i = 0; i < etiquetas.size(); i += 5, n += 4) {
        QString l1, l2, l3;
        for (qsizetype j = i; j < std::min(i + 5, etiquetas.size()); ++j) {
            const EtiquetaFolha& e = etiquetas[j];
            const QString preco = e.codigo.isEmpty() ? QString() : Bib::FormataNumero("###,##0.00", e.preco);
            l1 += celula(e.codigo + QStringLiteral("  ") + e.moeda + QLatin1Char(' ') + preco);
            l2 += celula(e.autor.left(18));
            l3 += celula(e.titulo.left(18));
        }
        r << LinhaMatricial{n, l1} << LinhaMatricial{n + 1, l2} << LinhaMatricial{n + 2, l3};
    }
    return r;
}

bool ImprimeCincoColunas(const QList<EtiquetaFolha>& etiquetas, const QString& impressora)
{
    return ImprimeLinhas(impressora, QStringLiteral("\x1bM\x0f"), LinhasCincoColunas(etiquetas), 3);
}

void ImprimeTermicas(const QList<ProdutoEtiqueta>& produtos, ModeloTermico modelo)
{
    if (modelo == ModeloTermico::ZebraCodBarras || modelo == ModeloTermico::ZebraPreco) {
        QList<labels::BibZebra::Celula> celulas;
        for (const ProdutoEtiqueta& p : produtos) {
            const QString titulo = SemControle(p.titulo);
            const QString dado = modelo == ModeloTermico::ZebraCodBarras
                                     ? p.ean
                                     : SemControle(p.nbook) + QStringLiteral("    ")
                                           + Bib::FormataNumero("###,##0.00", p.preco);
            for (int i = 0; i < p.qtde; ++i)
                celulas << labels::BibZebra::Celula{titulo, dado};
        }
        // The cells are gathered over all products first, so a row can hold labels of different
        // products. With no units at all the printer is not touched.
        if (!celulas.isEmpty())
            labels::BibZebra::ImprimeProdutos(celulas, modelo == ModeloTermico::ZebraCodBarras
                                                           ? labels::BibZebra::TipoProduto::CodBarras
                                                           : labels::BibZebra::TipoProduto::Preco);
        return;
    }
    // Stays null for ArgoxDriver, which prints through BibArgox; every later use of it is on a
    // branch for the other models.
    std::unique_ptr<labels::TFrmNvEtq> nvEtq;
    if (modelo != ModeloTermico::ArgoxDriver)
        nvEtq = std::make_unique<labels::TFrmNvEtq>(std::make_unique<labels::DispositivoRaw>(QStringLiteral("Etiquetas")));
    int col = 0;
    for (const ProdutoEtiqueta& p : produtos)
        for (int i = 0; i < p.qtde; ++i) {
            // Runs 1, 2, 3, 1 and so on without starting again at a new product. Zero is left only
            // when no label was printed at all.
            col = col % 3 + 1;
            const QString titulo = SemControle(p.titulo);
            switch (modelo) {
            case ModeloTermico::ArgoxDriver:
                labels::BibArgox::ImprimeCodBarrasArgox(col, 142, titulo, SemControle(p.nbook));
                break;
            case ModeloTermico::Bematech: nvEtq->ImpBematech3(col, titulo, p.ean); break;
            default: nvEtq->ImpCBArgoxP(col, titulo, p.ean);
            }
        }
    // Closes a last row that is not full: seven labels end with `col` at 1. A full row (3) or no
    // label (0) needs nothing more here.
    if (col == 1 || col == 2) {
        if (modelo == ModeloTermico::ArgoxDriver) {
            labels::BibArgox::FinalizaCodBarrasArgox();
        } else {
            nvEtq->Imprimir();
            nvEtq->Desativar();
        }
    }
}

} // namespace nvx::shipping
