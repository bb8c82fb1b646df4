/*
 * Builds a landscape report of boletos in the constructor: title lines added to the base's title
 * band, columns from a local table, and a closing band with count and sum. The texts are functions
 * that capture the dataset's pointer or the form itself and run at print time. The dataset must
 * therefore outlive the form's printing, and the captions may still be set after construction.
 */
#include "receivables/tfrmrelbol.h"
#include "core/bib/bib_formato.h"
#include "platform/base/utf8.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::receivables {

using report::ReportContext;

TFrmRelBol::TFrmRelBol(db::DataSet& AxBol, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRelBol"));
    setWindowTitle(QStringLiteral("Boletos"));
    // Wider than high, which makes the page landscape. It has to be set before largura is worked
    // out, since the centred title lines take the page width less both margins.
    QR.pageSize = QSizeF(1123, 794);
    QR.setData(&AxBol);
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    // The present height of the band is where the base's own content ends, so the new lines start
    // there.
    const qreal topo = TitleBand1->height;
    const auto linha = [&](const char* nome, qreal y, qreal altura, int fonte, bool negrito,
                           report::ReportElement::ValueFn valor) {
        auto& e = TitleBand1->addText(QString::fromLatin1(nome), {0, y, largura, altura}, std::move(valor));
        e.font.setPixelSize(fonte);
        e.font.setBold(negrito);
        e.alignment = Qt::AlignCenter;
    };
    linha("Titulo", topo, 20, 15, true, [](const ReportContext&) { return QVariant(u8("Relatório de Boletos")); });
    linha("tit", topo + 21, 18, 12, true, [this](const ReportContext&) { return QVariant(tit); });
    linha("Tit2", topo + 40, 18, 12, false, [this](const ReportContext&) { return QVariant(Tit2); });
    // Makes room for the three lines added: the last starts at topo + 40 and is 18 high, ending at
    // topo + 58, which leaves 2 to spare.
    TitleBand1->height = topo + 60;

    db::DataSet* ds = &AxBol;
    // The returned function outlives this call, so it copies both pointers. campo must point to a
    // string literal or other lasting text, because it is read only when a row prints.
    const auto texto = [ds](const char* campo) {
        return [ds, campo](const ReportContext&) { return QVariant((*ds)[QString::fromLatin1(campo)].asString().trimmed()); };
    };
    struct Coluna {
        const char* titulo;
        qreal x, largura;
        report::ReportElement::ValueFn valor;
        bool direita;
    };
    // Each entry yields both a heading and a detail text with the same x and width, so the two
    // can't drift apart. The x values must leave each column clear of the next, as in 48 + 260 =
    // 308 before 312.
    const Coluna colunas[] = {
        {"#", 0, 40, texto("GRUPO"), true},
        {"Cliente", 48, 260, texto("CLIENTE"), false},
        {"Descrição", 312, 250, texto("DESCR"), false},
        {"Nr Docto", 566, 110, texto("NDOCTO"), false},
        {"Boleto", 680, 120, texto("NROBANCO"), false},
        {"Vencto", 804, 80,
         [ds](const ReportContext&) {
             return QVariant((*ds)[QStringLiteral("DTVENCTO")].asDate().toString(QStringLiteral("dd/MM/yyyy")));
         },
         false},
        {"Valor", 940, 100,
         [ds](const ReportContext&) {
             return QVariant(Bib::FormataNumero("###,##0.00", (*ds)[QStringLiteral("VALOR")].asCurrency().toDouble()));
         },
         true},
    };
    for (const Coluna& c : colunas) {
        // The element names come from the heading, such as TitCliente and DetCliente, so rewording
        // a heading also renames its elements.
        auto& cab = ColumnHeaderBand1->addLabel(QStringLiteral("Tit") + u8(c.titulo), {c.x, 2, c.largura, 18}, u8(c.titulo));
        cab.font.setBold(true);
        auto& det = DetailBand1->addText(QStringLiteral("Det") + u8(c.titulo), {c.x, 2, c.largura, 18}, c.valor);
        det.font.setPixelSize(11);
        if (c.direita)
            cab.alignment = det.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    // addTotal returns the number by which the sum is read back. It is registered now and its
    // value is taken when the closing band prints.
    const int total = QR.addTotal(QStringLiteral("VALOR"));
    const auto rotulo = [this](const char* nome, const char* textoRotulo, qreal x, qreal larguraRotulo) {
        QRBand1->addLabel(QString::fromLatin1(nome), {x, 3, larguraRotulo, 18}, u8(textoRotulo)).font.setBold(true);
    };
    rotulo("LblTotal", "Total do período:", 0, 140);
    rotulo("LblQtde", "Qtde:", 566, 50);
    // The count is asked of the dataset at print time, not stored here, so it follows the rows
    // present then.
    QRBand1->addText(QStringLiteral("QtdeTotal"), {616, 3, 60, 18}, [ds](const ReportContext&) {
        return QVariant(Bib::FormataNumero("#,##0", ds->recordCount()));
    }).font.setBold(true);
    rotulo("LblValor", "Valor:", 860, 60);
    auto& soma = QRBand1->addText(QStringLiteral("ValorTotal"), {940, 3, 100, 18}, [this, total](const ReportContext&) {
        return QVariant(Bib::FormataNumero("###,##0.00", QR.total(total)));
    });
    soma.font.setBold(true);
    soma.alignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace nvx::receivables
