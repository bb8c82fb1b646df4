#pragma once
// The EPL2 label files of the Zebra printers (shipping labels and rows of three
// product labels) and the print run that sends them to the label printer.
#include "shipping/labels/dispositivoetiqueta.h"
#include <QList>
#include <QString>
#include <functional>

namespace nvx::labels::BibZebra {

// The file of label `netiq` in `pasta`: "ETIQ" + netiq + ".TXT".
QString ArquivoEtiqueta(const QString& pasta, const QString& netiq);

// One shipping label; `Modelo` 1 puts the recipient block first, any other value
// the sender block. Raises ENvETQ, writing nothing, for barcode data the printer
// cannot take or a file that cannot be written.
void GeraEtiquetaZebra(const QString& pasta, const QString& vNome, const QString& vEnd, const QString& vBairro,
                       const QString& vCEPCIDUF, const QString& vCEP, const QString& vNomeEmpr,
                       const QString& vEndEmpr, const QString& vCepEmpr, const QString& vNF, const QString& vTransp,
                       const QString& vPeso, const QString& Netiq, const QString& QtCx, const QString& vAluno,
                       const QString& vSerie, int Modelo);
// One row of three product labels: titles with their EAN-13 barcodes.
void GeraEtiquetaCodBarrasZebra(const QString& pasta, const QString& Tit1, const QString& CB1, const QString& Tit2,
                                const QString& CB2, const QString& Tit3, const QString& CB3, const QString& Netiq);
// One row of three product labels: titles with their price lines.
void GeraEtiquetaPrecoZebra(const QString& pasta, const QString& Tit1, const QString& Pr1, const QString& Tit2,
                            const QString& Pr2, const QString& Tit3, const QString& Pr3, const QString& Netiq);

// A title on two lines of at most `largura` characters: whole when it fits, else cut
// at the last blank among its first largura + 1 characters (at the width when there is none).
QPair<QString, QString> DivideTitulo(const QString& titulo, int largura);

// The print run: `gera` writes label files 1 .. quantidade into a private folder
// made for the run; they are then sent in that order, each as one raw job, to the
// workstation's label printer, and removed. A label that cannot be sent stops the
// run with a message naming it. Without a device, the raw transport.
void ImprimeEtiquetas(int quantidade, const std::function<void(const QString& pasta, int netiq)>& gera,
                      DispositivoEtiqueta* device = nullptr);

// A product cell: the title and its barcode or price line.
struct Celula {
    QString titulo;
    QString dado;
};
enum class TipoProduto { CodBarras, Preco };
// The print run of product cells, three to a row in their order; the last row is
// completed with empty cells.
void ImprimeProdutos(const QList<Celula>& celulas, TipoProduto tipo, DispositivoEtiqueta* device = nullptr);

} // namespace nvx::labels::BibZebra
