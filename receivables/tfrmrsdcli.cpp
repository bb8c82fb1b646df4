/*
 * Lays out the list of customer balances over the caller's dataset, with three plain columns and
 * one sum of valor that is printed in the closing band.
 */
#include "receivables/tfrmrsdcli.h"
#include "catalog/colunasrelatorio.h"
#include "platform/report/reportband.h"
#include "platform/report/reportelement.h"

namespace nvx::receivables {

using report::BandKind;

TFrmRSdCli::TFrmRSdCli(db::DataSet& sdcli, const QString& titulo, const QString& tit, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRSdCli"));
    setWindowTitle(titulo);
    QR.title = titulo;
    QR.setData(&sdcli);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 24);
    auto& cab = t.addLabel(QStringLiteral("tit"), {0, 2, 718, 20}, tit);
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    catalog::AdicionaColunas(*this, {{"cliforn", "Código", 0, 60}, {"nome", "Nome", 70, 400}, {"valor", "Valor", 480, 100, 2}});
    QRBand1->addLabel(QStringLiteral("LblTotal"), {70, 2, 100, 18}, QStringLiteral("Total")).font.setBold(true);
    // The total has no group level, so it runs over the whole listing; its x and width repeat
    // those of the "Valor" column to keep the figures aligned.
    auto& soma = QRBand1->addText(QStringLiteral("Total"), {480, 2, 100, 18}, QR.totalValue(QR.addTotal(QStringLiteral("valor"))));
    soma.decimals = 2;
    soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
    soma.font.setBold(true);
}

} // namespace nvx::receivables
