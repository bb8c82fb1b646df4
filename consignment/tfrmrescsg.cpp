/*
 * Lays out a one-line-per-supplier summary of consigned quantity and value, closed by a total of
 * each. The rows come already summed from the caller's dataset, which must stay alive while the
 * report prints.
 */
#include "consignment/tfrmrescsg.h"
#include "core/bib/bib_formato.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

TFrmResCsg::TFrmResCsg(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmResCsg"));
    db::DataSet* d = &lista;
    QR.setData(d);
    core::TituloRelatorio(*this, &titulo);
    core::ColunasRelatorio(*this, {{"Fornecedor", 0, 60, core::TextoCampo(d, "CLIFORN")},
                                   {"", 64, 330, core::TextoCampo(d, "NOME")},
                                   {"Qtde", 400, 70, core::NumeroCampo(d, "QTDE", "###,##0"), true},
                                   {"Valor", 476, 100, core::NumeroCampo(d, "VALOR", "###,##0.00"), true}});
    QRBand1->addLabel(QStringLiteral("LblTotal"), {300, 3, 80, 18}, QStringLiteral("Total:")).font.setBold(true);
    // Adds one bold, right-aligned total to the closing band. The printing function copies `total`
    // and the `mascara` pointer because it runs after the constructor has returned; the mask must
    // be a string literal or otherwise live that long.
    const auto soma = [&](const char* campo, qreal x, qreal largura, const char* mascara) {
        const report::ReportElement::ValueFn total = QR.totalValue(QR.addTotal(QString::fromLatin1(campo)));
        auto& e = QRBand1->addText(QStringLiteral("Tot") + QString::fromLatin1(campo), {x, 3, largura, 18},
                                   [total, mascara](const report::ReportContext& c) {
                                       return QVariant(Bib::FormataNumero(mascara, total(c).toDouble()));
                                   });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    // Position and width repeat those of the matching column, so each total stands under its
    // figures; move them together.
    soma("QTDE", 400, 70, "###,##0");
    soma("VALOR", 476, 100, "###,##0.00");
}

} // namespace nvx::consignment
