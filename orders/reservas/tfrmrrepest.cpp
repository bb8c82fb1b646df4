/*
 * Lays out the printed list for replenishing minimum stock from the data set the caller passes in.
 * The constructor binds the data, writes a centred heading, declares the columns and then adds one
 * total under each of the four quantity columns. The positions of those totals are computed
 * separately from the column table, so the two have to be changed together.
 */
#include "orders/reservas/tfrmrrepest.h"
#include "catalog/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::orders {

using report::BandKind;

TFrmRRepEst::TFrmRRepEst(db::DataSet& lista, const QString& titulo, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRepEst"));
    setWindowTitle(QStringLiteral("Reposição de Estoque Mínimo"));
    QR.title = titulo;
    QR.setData(&lista);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 26);
    auto& cab = t.addLabel(QStringLiteral("Tit"), {0, 2, 718, 20}, QStringLiteral("Reposição de Estoque Mínimo"));
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    catalog::AdicionaColunas(*this, {{"NBOOK", "Código", 0, 50},
                                     {"TITLE", "Descrição", 54, 330},
                                     {"PRUNIT", "Preço", 388, 70, 2},
                                     {"DISP", "Disp", 462, 50, 0},
                                     {"QTPED", "QtPed", 516, 50, 0},
                                     {"ESTMIN", "EstMin", 570, 50, 0},
                                     {"QTDE", "Pedir", 624, 50, 0}});
    QRBand1->addLabel(QStringLiteral("LblTotais"), {388, 2, 70, 18}, QStringLiteral("Totais:")).font.setBold(true);
    // Starts at the left edge of the DISP column. Each total is 50 wide like its column, and the
    // step of 54 gives 462, 516, 570 and 624, the left edges of DISP, QTPED, ESTMIN and QTDE. The
    // field list must therefore keep the order of the columns.
    qreal x = 462;
    for (const char* campo : {"DISP", "QTPED", "ESTMIN", "QTDE"}) {
        auto& soma = QRBand1->addText(QStringLiteral("Soma") + QLatin1String(campo), {x, 2, 50, 18},
                                      QR.totalValue(QR.addTotal(QString::fromLatin1(campo))));
        soma.decimals = 0;
        soma.font.setBold(true);
        soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
        x += 54;
    }
}

} // namespace nvx::orders
