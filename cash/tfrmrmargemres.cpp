/*
 * Prints the gross margin with one detail row per entry of the given margin, followed by the
 * totals and the period's sales. No rows are added together here, so the caller must pass lines
 * already summed by publisher. Figures are formatted by the same type as in the report by product,
 * but the unit prices are left out.
 */
#include "cash/tfrmrmargemres.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrmargem.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

TFrmRMargemRes::TFrmRMargemRes(const Margem& margem, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRMargemRes"));
    setWindowTitle(QStringLiteral("Margem Bruta"));
    for (const char* c : {"PUBLISHER", "NOME", "QTDE", "CUSTO", "VENDAS", "PERC", "MARGEM"})
        linhas_.addField(QString::fromLatin1(c), db::FieldType::String, 200);
    linhas_.createDataSet();
    for (const LinhaMargem& l : margem.linhas) {
        const TextosMargem t(l.qtde, l.custo, l.vendas);
        linhas_.appendRecord({l.editora, l.nomeEditora, t.qtde, t.custo, t.vendas, t.perc, t.margem});
    }
    linhas_.first();
    QR.setData(&linhas_);
    TitulosLista(*this, &tit, &Cliente);
    db::DataSet* ds = &linhas_;
    // The name column has an empty heading, as it belongs with the publisher code to its left.
    ColunasLista(*this, *DetailBand1,
                 {{"Editora", 0, 60, TextoDoCampo(ds, "PUBLISHER")},
                  {"", 62, 240, TextoDoCampo(ds, "NOME")},
                  {"Qtde", 304, 56, TextoDoCampo(ds, "QTDE"), true},
                  {"Custo", 362, 92, TextoDoCampo(ds, "CUSTO"), true},
                  {"Vendas", 456, 92, TextoDoCampo(ds, "VENDAS"), true},
                  {"%", 550, 56, TextoDoCampo(ds, "PERC"), true},
                  {"Margem", 608, 100, TextoDoCampo(ds, "MARGEM"), true}});
    const TextosMargem geral(margem.somaQtde(), margem.somaCusto(), margem.somaVendas());
    const struct {
        const char* nome;
        QString texto;
        // Totals repeat the x and width of the detail columns; a column that moves has to be moved
        // here too.
        qreal x, w;
    } totais[] = {{"LblTotais", QStringLiteral("Totais:"), 62, 200},  {"TotQt", geral.qtde, 304, 56},
                  {"TotCusto", geral.custo, 362, 92},                {"TotVendas", geral.vendas, 456, 92},
                  {"TotPerc", geral.perc, 550, 56},                  {"TotMargem", geral.margem, 608, 100}};
    bool primeiro = true;
    for (const auto& t : totais) {
        // The text is copied into the element because this table is gone when the report prints.
        auto& e = QRBand1->addText(QLatin1String(t.nome), {t.x, 3, t.w, 18},
                                   [s = t.texto](const report::ReportContext&) { return QVariant(s); });
        e.font.setBold(true);
        // The first entry is the caption and stays left-aligned; the figures after it go to the
        // right.
        if (!primeiro)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
        primeiro = false;
    }
    LinhaVendasDoPeriodo(*QRBand1, margem, 24, 62, 212, 362, 608);
    QRBand1->height = 46;
}

} // namespace nvx::cash
