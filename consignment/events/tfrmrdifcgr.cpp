/*
 * Lays out the whole report in its constructor: seven columns read from the caller's data set and,
 * in QRBand1, a bold sum for each of the three quantity columns. The report works on the data set
 * it is given through a pointer, so that object has to outlive it.
 */
#include "consignment/events/tfrmrdifcgr.h"
#include "core/bib/bib_formato.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

TFrmRDifCgr::TFrmRDifCgr(db::DataSet& envios, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRDifCgr"));
    setWindowTitle(QStringLiteral("Auditoria"));
    db::DataSet* d = &envios;
    QR.setData(d);
    core::TituloRelatorio(*this, &titulo);
    core::ColunasRelatorio(*this, {{"#Livro", 0, 50, core::TextoCampo(d, "nbook")},
                                   {"Autor", 54, 150, core::TextoCampo(d, "author")},
                                   {"Título", 208, 270, core::TextoCampo(d, "title")},
                                   {"Ed", 482, 30, core::TextoCampo(d, "edition")},
                                   {"Enviado", 516, 56, core::NumeroCampo(d, "qtde", "###,##0"), true},
                                   {"Baixa", 576, 56, core::NumeroCampo(d, "qtbaixa", "###,##0"), true},
                                   {"Dif", 636, 56, core::NumeroCampo(d, "dif", "###,##0"), true}});
    QRBand1->addLabel(QStringLiteral("LblTotais"), {400, 3, 100, 18}, QStringLiteral("Totais:")).font.setBold(true);
    // The sums start at 516, the left edge of Enviado, and step by 60 (56 of width and 4 of gap),
    // which gives 516, 576 and 636 as in the column list. Moving a column means moving its sum
    // too.
    int x = 516;
    for (const char* campo : {"qtde", "qtbaixa", "dif"}) {
        // soma is captured by value below because this local is gone when the report later asks
        // for the text.
        const report::ReportElement::ValueFn soma = QR.totalValue(QR.addTotal(QString::fromLatin1(campo)));
        auto& e = QRBand1->addText(QStringLiteral("Tot") + QString::fromLatin1(campo), {qreal(x), 3, 56, 18},
                                   [soma](const report::ReportContext& c) {
                                       return QVariant(Bib::FormataNumero("###,##0", soma(c).toDouble()));
                                   });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        x += 60;
    }
}

} // namespace nvx::consignment
