/*
 * Lays out a landscape report of consigned items, grouped by supplier, over a dataset the caller
 * supplies. The constructor only describes columns, bands and totals; the value functions read the
 * dataset's current row as the report prints. The dataset must therefore outlive the form, and its
 * rows need to come ordered by cliforn for each supplier to form one group.
 */
#include "consignment/tfrmrcsg.h"
#include "consignment/relatorioexame.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/colunasrelatorio.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::consignment {

TFrmRCsg::TFrmRCsg(db::DataSet& lista, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCsg"));
    db::DataSet* d = &lista;
    // Wider than tall, because the columns run to 950 (890 + 60).
    QR.pageSize = {1123, 794};
    QR.setData(d);
    core::TituloRelatorio(*this, &titulo);
    // Captures the dataset pointer by value, so the copies held by the value functions below still
    // work after the constructor returns.
    const auto texto = [d](const char* c) { return (*d)[QString::fromLatin1(c)].asString().trimmed(); };
    const report::ReportElement::ValueFn descricao = [texto](const report::ReportContext&) {
        return QVariant(Bib::ValorExpressaoDescricao(texto("title"), texto("author"), texto("edition")));
    };
    // A missing or invalid date prints as blank; 5 March 2024 prints as 05/03/24.
    const report::ReportElement::ValueFn data = [d](const report::ReportContext&) {
        const QDate dt = (*d)[QStringLiteral("dtped")].asDate();
        return QVariant(dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yy")) : QString());
    };
    // The numbers are each column's left edge and width: "Total" ends at 630 + 76 = 706, just
    // before "Editora" at 712.
    core::ColunasRelatorio(*this, {{"#Livro", 0, 50, core::TextoCampo(d, "nbook")},
                                   {"Descrição", 54, 330, descricao},
                                   {"Pedido", 388, 56, core::TextoCampo(d, "nped"), true},
                                   {"Data", 450, 56, data},
                                   {"Qtde", 508, 44, core::NumeroCampo(d, "qtde", "###,##0"), true},
                                   {"Preço", 556, 70, core::NumeroCampo(d, "prunit", "###,##0.00"), true},
                                   {"Total", 630, 76, core::NumeroCampo(d, "vltotal", "###,##0.00"), true},
                                   {"Editora", 712, 70, core::TextoCampo(d, "shortn")},
                                   {"ISBN/EAN", 786, 100, core::TextoCampo(d, "isbn1")},
                                   {"NFiscal", 890, 60, core::TextoCampo(d, "nf"), true}});
    auto& g = QR.addGroup(QStringLiteral("cliforn"), 24, 24);
    g.header->addLabel(QStringLiteral("LblFornecedor"), {0, 2, 80, 18}, QStringLiteral("Fornecedor:")).font.setBold(true);
    g.header->addText(QStringLiteral("QRFornecedor"), {84, 2, 600, 18}, [texto](const report::ReportContext&) {
        return QVariant(texto("cliforn") + QLatin1Char(' ') + texto("nome"));
    }).font.setBold(true);
    // The footer prints after the group's last row, still current.
    g.footer->addText(QStringLiteral("QRNomeTotal"), {140, 3, 320, 18}, core::TextoCampo(d, "nome")).font.setBold(true);
    // Both calls share the same positions, so supplier and general totals line up. The 0 refers to
    // the supplier group, the first one added, and -1 to the whole report.
    TotaisExame(*this, *g.footer, QStringLiteral("Total do Fornecedor:"), 0, 0, 472, 626, "TotForn");
    TotaisExame(*this, *QRBand1, QStringLiteral("Total de consignações:"), -1, 0, 472, 626, "TotGeral");
}

} // namespace nvx::consignment
