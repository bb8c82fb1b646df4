/*
 * Prints post-dated cheques from the caller's dataset, with a footer for each due date and a final
 * band for the period. The columns read the current record at print time, and the sums are kept by
 * the report's own totals, registered here and read back by index. The records should come in
 * order of DTPGTO, so that each day forms a single group.
 */
#include "cash/tfrmrcheques.h"
#include "cash/cupomcaixa.h"
#include "cash/relatoriolista.h"
#include "core/bib/bib_formato.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using nvx::report::Report;
using nvx::report::ReportContext;

// No rows are copied, so the dataset must outlive the report.
TFrmRCheques::TFrmRCheques(db::DataSet& crec, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRCheques"));
    setWindowTitle(QString::fromUtf8("Cheques Pré Datados"));
    QR.setData(&crec);
    TitulosLista(*this, &tit, &Tit2);

    db::DataSet* ds = &crec;
    const auto campo = [ds](const char* nome) { return TextoDoCampo(ds, nome); };
    struct Coluna {
        const char* titulo;
        qreal x, largura;
        report::ReportElement::ValueFn valor;
        bool direita;
    };
    const Coluna colunas[] = {
        {"Vencto", 0, 70,
         [ds](const ReportContext&) {
             return QVariant((*ds)[QStringLiteral("DTPGTO")].asDate().toString(QStringLiteral("dd/MM/yyyy")));
         },
         false},
        {"Código", 72, 62, campo("CLIFORN"), false},
        {"Cliente", 136, 226, campo("NOME"), false},
        {"Pedido", 364, 60, campo("NPED"), false},
        {"NFiscal", 426, 60, campo("NF"), false},
        {"Bco", 488, 40,
         [ds](const ReportContext&) {
             const QString banco = (*ds)[QStringLiteral("COMPL")].asString().trimmed();
             // A bank code of "0" prints as blank.
             return QVariant(banco == QLatin1String("0") ? QString() : banco);
         },
         false},
        {"Cheque", 530, 96, campo("NDOCTO"), false},
        {"Valor", 628, 90, [ds](const ReportContext&) { return QVariant(Valor((*ds)[QStringLiteral("VLPGTO")].asFloat())); },
         true},
    };
    // The element names are built from the headings, such as TitVencto and DetVencto, so two
    // columns with the same heading would get the same names.
    for (const Coluna& c : colunas) {
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + QString::fromUtf8(c.titulo), {c.x, 2, c.largura, 18},
                                                QString::fromUtf8(c.titulo));
        cab.font.setBold(true);
        auto& det = DetailBand1->addText(QStringLiteral("Det") + QString::fromUtf8(c.titulo), {c.x, 2, c.largura, 18}, c.valor);
        det.font.setPixelSize(11);
        if (c.direita)
            cab.alignment = det.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    // The day needs no heading, since each line already shows its date; the group exists for its
    // footer.
    auto& dia = QR.addGroup(QStringLiteral("DTPGTO"), 0, 24);
    dia.header->visible = false;
    // Both totals add VLPGTO. The first is tied to group 0, the day, and starts again with each
    // one; the second runs through the whole report. Cheques of 100 and 50 on one day and 70 on
    // the next give footers of 150 and 150, then 70 and 220.
    const int doDia = QR.addTotal(QStringLiteral("VLPGTO"), 0);
    const int acumulado = QR.addTotal(QStringLiteral("VLPGTO"));
    const auto rotulo = [](report::ReportBand& b, const char* nome, const char* texto, qreal x, qreal largura) {
        b.addLabel(QString::fromLatin1(nome), {x, 3, largura, 18}, QString::fromUtf8(texto)).font.setBold(true);
    };
    // Captures the index of the total, not its value, because the sums do not exist until the rows
    // print.
    const auto soma = [this](report::ReportBand& b, const char* nome, int total, qreal x) {
        auto& e = b.addText(QString::fromLatin1(nome), {x, 3, 90, 18},
                            [this, total](const ReportContext&) { return QVariant(Valor(QR.total(total))); });
        e.font.setBold(true);
        e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    rotulo(*dia.footer, "LblTotalDia", "Total do dia:", 340, 100);
    soma(*dia.footer, "TotalDia", doDia, 440);
    rotulo(*dia.footer, "LblAcumulado", "Acumulado:", 540, 80);
    soma(*dia.footer, "Acumulado", acumulado, 628);

    rotulo(*QRBand1, "LblTotalPeriodo", "Total do período", 0, 130);
    rotulo(*QRBand1, "LblQuantidade", "Quantidade:", 340, 90);
    QRBand1->addText(QStringLiteral("Quantidade"), {430, 3, 60, 18}, [ds](const ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0", ds->recordCount()));
    }).font.setBold(true);
    // Once the last row has printed, the running total is the total of the period, so no third
    // total is needed.
    soma(*QRBand1, "TotalPeriodo", acumulado, 628);
}

} // namespace nvx::cash
