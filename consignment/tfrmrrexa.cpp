/*
 * Lays out one line per customer with the quantity still open, and the sum of those quantities at
 * the end. The caller's dataset supplies the rows already summarised.
 */
#include "consignment/tfrmrrexa.h"
#include "consignment/relatorioexame.h"
#include "core/bib/bib_formato.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

TFrmRRExa::TFrmRRExa(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRRExa"));
    db::DataSet* d = &lista;
    IniciaRelatorioExame(*this, d, &titulo, &subtitulo);
    core::ColunasRelatorio(*this, {{"Código", 0, 60, core::TextoCampo(d, "cliforn")},
                                   {"Nome", 64, 270, core::TextoCampo(d, "nome")},
                                   {"Contato", 338, 150, core::TextoCampo(d, "contato")},
                                   {"Telefone", 492, 110, core::TextoCampo(d, "telres")},
                                   {"Qtde", 606, 60, core::NumeroCampo(d, "aberto", "###,##0"), true}});
    QRBand1->addLabel(QStringLiteral("LblTotal"), {400, 3, 120, 18}, QStringLiteral("Total de livros:")).font.setBold(true);
    // The total is registered on the field the "Qtde" column prints, `aberto`; change both
    // together. Its function is copied into the text element because it is evaluated while
    // printing.
    const report::ReportElement::ValueFn total = QR.totalValue(QR.addTotal(QStringLiteral("aberto")));
    auto& e = QRBand1->addText(QStringLiteral("Total"), {586, 3, 80, 18}, [total](const report::ReportContext& c) {
        return QVariant(Bib::FormataNumero("###,##0", total(c).toDouble()));
    });
    // The total ends at 586 + 80 = 666, the right edge of "Qtde".
    e.font.setBold(true);
    e.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::consignment
