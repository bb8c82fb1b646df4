/*
 * Lays out a flat report, with no groups, over the caller's list of customers: a title with the
 * period, one line per row, and a closing band with the sum and the number of lines. The sum is
 * worked out while the report prints, but the count is fixed when the form is built, so the list
 * must already be open and filled by then.
 */
#include "receivables/tfrmrcobrvinc.h"
#include "catalog/colunasrelatorio.h"
#include "platform/base/formats.h"
#include "platform/db/dataset.h"
#include "platform/report/reportband.h"

namespace nvx::receivables {

using report::BandKind;

TFrmRCobrVinc::TFrmRCobrVinc(db::DataSet& lista, const QString& titulo, const QString& periodo, QWidget* parent)
    : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCobrVinc"));
    setWindowTitle(QStringLiteral("Contas a Receber"));
    QR.title = titulo;
    QR.setData(&lista);
    auto& t = QR.band(BandKind::Title, QStringLiteral("TitleBand2"), 44);
    auto& cab = t.addLabel(QStringLiteral("Tit"), {0, 2, 718, 20},
                           QStringLiteral("Vinculação de Clientes a Atendentes de Cobrança"));
    cab.font.setBold(true);
    cab.alignment = Qt::AlignCenter;
    t.addLabel(QStringLiteral("SubTit"), {0, 24, 718, 18}, periodo).alignment = Qt::AlignCenter;
    catalog::AdicionaColunas(*this, {{"Codigo", "Código", 0, 56},
                                     {"FJ", "FJ", 58, 20},
                                     {"Nome", "Nome", 80, 220},
                                     {"CIDADE", "Cidade", 302, 110},
                                     {"ESTADO", "UF", 414, 24},
                                     {"Vendedor", "Vendedor", 440, 70},
                                     {"Valor", "Valor", 512, 80, 2},
                                     {"AT_COBRANCA", "Atendente", 600, 110}});
    QRBand1->addLabel(QStringLiteral("LblTotal"), {302, 2, 200, 18}, QStringLiteral("Total do período")).font.setBold(true);
    // The sum sits at 512 with width 80, exactly the place of the Valor column, so that it lines
    // up under the figures it adds.
    auto& soma = QRBand1->addText(QStringLiteral("SomaValor"), {512, 2, 80, 18}, QR.totalValue(QR.addTotal(QStringLiteral("Valor"))));
    soma.decimals = 2;
    soma.font.setBold(true);
    soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRBand1->addLabel(QStringLiteral("LblQtde"), {600, 2, 110, 18},
                      QStringLiteral("Qtde: ") + formatMoney(lista.recordCount(), 0))
        .font.setBold(true);
}

} // namespace nvx::receivables
