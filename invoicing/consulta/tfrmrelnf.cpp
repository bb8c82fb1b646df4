/*
 * Lays out a printed listing over a dataset the caller hands in: a title, bold column headings, a
 * detail line for the rows and a closing band with the row count and a block of text. The
 * constructor formats no row. It gives the printed elements functions that read the dataset's
 * current row, or Tit and TotalOP, when the report asks for a value. Both members can therefore be
 * filled after construction but before printing, and the dataset must outlive the form.
 */
#include "invoicing/consulta/tfrmrelnf.h"
#include "platform/base/formats.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/report.h"

namespace nvx::invoicing {

namespace {

using report::ReportContext;

} // namespace

TFrmRelNF::TFrmRelNF(db::DataSet& linhas, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRelNF"));
    QR.setData(&linhas);
    db::DataSet* ds = &linhas;
    // The returned function keeps the bare pointer `nome`, not a copy of the text, so pass string
    // literals only.
    auto campo = [ds](const char* nome) {
        return [ds, nome](const ReportContext&) { return QVariant(ds->fieldByName(QString::fromLatin1(nome)).asString().trimmed()); };
    };
    auto& tit = TitleBand1->addText(QStringLiteral("Tit"), {0, 100, 500, 20},
                                    [this](const ReportContext&) { return QVariant(Tit); });
    tit.font.setBold(true);
    const struct {
        const char* titulo;
        qreal x, largura;
        report::ReportElement::ValueFn valor;
        bool direita;
    } colunas[] = {
        {"Data", 0, 70,
         [ds](const ReportContext&) {
             return QVariant(formatShortDate(ds->fieldByName(QStringLiteral("DTPED")).asDate()));
         },
         false},
        {"Nome", 72, 230, campo("NOME"), false},
        {"Número", 304, 70,
         [ds](const ReportContext&) {
             // An order not yet invoiced shows its order number: NF 0 with NPED 1234 prints 1234,
             // while NF 58 prints 58.
             const int nf = ds->fieldByName(QStringLiteral("NF")).asInteger();
             return QVariant(QString::number(nf > 0 ? nf : ds->fieldByName(QStringLiteral("NPED")).asInteger()));
         },
         true},
        {"Valor", 376, 80,
         [ds](const ReportContext&) { return QVariant(formatMoney(ds->fieldByName(QStringLiteral("VLPED")).asFloat())); },
         true},
        {"CNPJ", 462, 120, campo("CGC"), false},
        {"UF", 584, 30, campo("ESTADO"), false},
        {"Operação", 616, 100, campo("NOP"), false},
    };
    int i = 0;
    for (const auto& c : colunas) {
        ++i;
        // Heading and detail text take the same x and width from the table, which keeps them
        // aligned; names run from TitCol1 and DetCol1.
        auto& t = ColumnHeaderBand1->addLabel(QStringLiteral("TitCol%1").arg(i), {c.x, 2, c.largura, 18}, u8(c.titulo));
        t.font.setBold(true);
        auto& d = DetailBand1->addText(QStringLiteral("DetCol%1").arg(i), {c.x, 2, c.largura, 18}, c.valor);
        if (c.direita)
            t.alignment = d.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    QRBand1->addLabel(QStringLiteral("TitTotal"), {0, 4, 150, 18}, u8("Total de Operações:")).font.setBold(true);
    QRBand1->addText(QStringLiteral("Total"), {152, 4, 80, 18},
                     [ds](const ReportContext&) { return QVariant(QString::number(ds->recordCount())); });
    auto& memo = QRBand1->addText(QStringLiteral("TotalOP"), {0, 26, 718, 20},
                                  [this](const ReportContext&) { return QVariant(TotalOP.join(QLatin1Char('\n'))); });
    // The number of TotalOP entries is unknown here, so the 20-high box is set to wrap and
    // stretch.
    memo.wordWrap = true;
    memo.stretch = true;
}

} // namespace nvx::invoicing
