/*
 * Lays out the printed list of a consignment settlement, fed row by row from the data set the
 * caller passes in. The constructor does all the work: it binds the data, puts a heading in the
 * title band, declares the columns and adds a totals line below them. The running totals are
 * registered with QR, and their values are then shown by text fields in QRBand1.
 */
#include "orders/reservas/tfrmrrepcsg.h"
#include "catalog/colunasrelatorio.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"
#include "platform/report/reportcontext.h"

namespace nvx::orders {

using report::BandKind;
using report::ReportContext;

TFrmRRepCsg::TFrmRRepCsg(db::DataSet& lista, const QString& titulo, const QString& fornecedor, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRepCsg"));
    setWindowTitle(nvx::u8("Reposição de Consignação"));
    QR.title = titulo;
    QR.setData(&lista);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 26);
    // The supplier is added to the heading only when one is given; with an empty fornecedor the
    // text ends at "Consignação", without a dangling " - ".
    auto& cab = t.addLabel(QStringLiteral("Tit"), {0, 2, 718, 20},
                           nvx::u8("Acerto de Consignação") + (fornecedor.isEmpty() ? QString() : QStringLiteral(" - ") + fornecedor));
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    // Each entry gives field, caption, left edge, width and, for numbers, the decimals. Columns
    // stand 2 units apart: NBOOK ends at 46 and TITLE starts at 48.
    catalog::AdicionaColunas(*this, {{"NBOOK", "Código", 0, 46},
                                     {"TITLE", "Descrição", 48, 250},
                                     {"FORNEC", "Fornec", 300, 46},
                                     {"PRUNIT", "Preço", 348, 56, 2},
                                     {"TCONSIG", "T Csg", 406, 36, 0},
                                     {"ESTMIN", "Csg", 444, 36, 0},
                                     {"DISP", "Disp", 482, 36, 0},
                                     {"EXAME", "Exa", 520, 36, 0},
                                     {"EV", "Cgr", 558, 36, 0},
                                     {"QTPED", "QtPed", 596, 40, 0},
                                     {"QTDE", "Pedir", 638, 40, 0}});
    QRBand1->addLabel(QStringLiteral("LblTotais"), {300, 2, 60, 18}, QStringLiteral("Totais:")).font.setBold(true);
    QRBand1->addLabel(QStringLiteral("LblQtde"), {406, 2, 40, 18}, QStringLiteral("Qtde:")).font.setBold(true);
    auto& qt = QRBand1->addText(QStringLiteral("SomaQtde"), {448, 2, 50, 18}, QR.totalValue(QR.addTotal(QStringLiteral("QTDE"))));
    qt.decimals = 0;
    qt.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("LblValor"), {520, 2, 40, 18}, QStringLiteral("Valor:")).font.setBold(true);
    // VALOR is summed although no column prints it, so the list has to carry that field as well as
    // the ones shown.
    auto& valor = QRBand1->addText(QStringLiteral("SomaValor"), {562, 2, 80, 18},
                                   QR.totalValue(QR.addTotal(QStringLiteral("VALOR"))));
    valor.decimals = 2;
    valor.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::orders
