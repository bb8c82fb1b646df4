#pragma once
// What the label report forms share: measures in millimetres, the page without the
// company heading, and the workstation's label printer.
#include "core/forms/tfrmmodrel.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

namespace nvx::db {
class DataSet;
class MemDataSet;
} // namespace nvx::db

namespace nvx::shipping {

// Millimetres in report units (1/96 inch).
qreal mm(qreal milimetros);
QRectF mm(qreal topo, qreal esquerda, qreal largura, qreal altura);

// A page of `largura` x `comprimento` mm with the margins (mm) and one detail band
// `altura` mm high; the heading, column-header and summary bands of the base are
// left out. The report prints on the last installed printer whose name contains
// the label-printer setting (the first when none does) and the normal cursor comes
// back when the first page starts.
nvx::report::ReportBand& PaginaEtiqueta(nvx::core::TFrmModRel& form, qreal largura, qreal comprimento,
                                        const QMarginsF& margens, qreal altura);

// A text element in Arial of `pontos` points.
nvx::report::ReportElement& TextoEtiqueta(nvx::report::ReportBand& band, const QString& nome, const QRectF& r,
                                          qreal pontos, bool negrito, nvx::report::ReportElement::ValueFn valor);

// Reads a field of the row being printed, trimmed (empty when there is no such field).
using LeCampo = std::function<QString(const char* campo)>;

// The text of a label item from the fields of its row; `sufixo` is appended to every
// field name (the right-hand label of a pair reads the names ending "_D").
nvx::report::ReportElement::ValueFn TextoDaLinha(std::function<QString(const LeCampo&)> texto,
                                                 const QString& sufixo = QString());
// A field of the row as it stands.
nvx::report::ReportElement::ValueFn CampoDaLinha(const char* campo, const QString& sufixo = QString());
// CIDADE + " - " + ESTADO, and the same after CEP and two blanks.
nvx::report::ReportElement::ValueFn CidadeUF(const QString& sufixo = QString());
nvx::report::ReportElement::ValueFn CepCidadeUF();
// "NF: " + NF, or a blank when the row has no invoice; `depois` adds two blanks and
// that field after the number.
nvx::report::ReportElement::ValueFn LinhaNF(const char* depois = nullptr);
// A fixed text.
nvx::report::ReportElement::ValueFn TextoFixo(const QString& texto);

// One text of a label at its top, left and width (mm) in its font: the line is as
// high as the font and its text starts at the top left of its place.
struct ItemEtiqueta {
    const char* nome;
    qreal topo, esquerda, largura, pontos;
    bool negrito;
    nvx::report::ReportElement::ValueFn valor;
};
// Places the item `deslocamento` mm to the right of its own left, named by its name
// and `sufixo`.
nvx::report::ReportElement& PoeItem(nvx::report::ReportBand& band, const ItemEtiqueta& item,
                                    qreal deslocamento = 0, const QString& sufixo = QString());

// The items of one label placed twice on a two-column sheet: the left label's, and
// the right one's `passo` mm further, reading the "_D" fields of the pair.
void DuasColunas(nvx::report::ReportBand& band, qreal passo,
                 const std::function<std::vector<ItemEtiqueta>(const QString& sufixo)>& itens);

// Copies the rows of `malaDir` two by two into `pares` (created here with the
// buffer's fields and the same names ending "_D"): the left label under the buffer's
// names, the right one under the "_D" names; an odd last label leaves its right-hand
// neighbour empty. The buffer goes back to its first row.
void ParesEtiquetas(nvx::db::DataSet& malaDir, nvx::db::MemDataSet& pares);

} // namespace nvx::shipping
