/*
 * Lays out a report with a company letterhead, then previews or prints it. The constructor creates
 * the bands and keeps pointers to their elements; FormCreate then picks the printer, loads the
 * logo and places the heading lines beside it. The heading texts are functions that read the
 * company row when the report calls them, not values copied at construction. The printer is held
 * as an index and turned into a name when one is needed.
 */
#include "core/forms/tfrmmodrel.h"

#include "core/forms/tfrmpreview.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/report/printers.h"

#include <QImageReader>

namespace nvx::core {

using nvx::report::BandKind;
using nvx::report::ReportContext;
using nvx::report::ReportElement;

namespace {

// A letterhead column of the company row; empty without a data module.
ReportElement::ValueFn colunaEmpresa(const QString& coluna)
{
    // The column name is captured by value because the function outlives this call. The order of
    // the tests matters: DM must exist before Empr is touched, and Empr must be open, on a row and
    // have the column before the value is read. Otherwise the result is an invalid QVariant.
    return [coluna](const ReportContext&) -> QVariant {
        if (!DM || !DM->Empr.active() || DM->Empr.eof() || !DM->Empr.findField(coluna))
            return {};
        return DM->Empr.fieldByName(coluna).value();
    };
}

} // namespace

TFrmModRel::TFrmModRel(QWidget* parent)
    : Form(parent)
{
    setObjectName(QStringLiteral("FrmModRel"));
    setWindowTitle(QString::fromUtf8("Visualização de Relatório"));
    setWindowState(Qt::WindowMaximized);
    setCursor(Qt::WaitCursor);

    QR.pageSize = QSizeF(794, 1123);
    QR.printIfEmpty = true;
    QR.copies = 1;

    // Width between the side margins. Data and Pagina are 250 wide and start at largura - 250, so
    // both end at the right margin: with side margins of 40, largura would be 714 and they would
    // start at 464.
    const qreal largura = QR.pageSize.width() - QR.margins.left() - QR.margins.right();
    TitleBand1 = &QR.band(BandKind::PageHeader, QStringLiteral("TitleBand1"), 121);
    auto& logo = TitleBand1->add(ReportElement::Kind::Image, QStringLiteral("Logo"), {0, 12, 132, 60});
    logo.autoSize = true;
    logo.center = true;
    Logo = &logo;
    const char* colunas[] = {"LTIMBRE1", "LTIMBRE2", "LTIMBRE3"};
    const qreal topos[] = {12, 35, 57};
    ReportElement* linhas[3];
    for (int i = 0; i < 3; ++i) {
        auto& t = TitleBand1->addText(QStringLiteral("QRDBText%1").arg(i + 1), {147, topos[i], 400, 22},
                                      colunaEmpresa(QString::fromLatin1(colunas[i])));
        t.font.setPixelSize(15);
        t.font.setBold(true);
        linhas[i] = &t;
    }
    QRDBText1 = linhas[0];
    QRDBText2 = linhas[1];
    QRDBText3 = linhas[2];
    auto& data = TitleBand1->addText(QStringLiteral("Data"), {largura - 250, 80, 250, 16},
                                     nvx::report::Report::dateTime());
    data.font.setPixelSize(11);
    data.alignment = Qt::AlignRight | Qt::AlignVCenter;
    Data = &data;
    auto& pagina = TitleBand1->addText(QStringLiteral("Pagina"), {largura - 250, 98, 250, 16},
                                       nvx::report::Report::pageNumber());
    pagina.font.setPixelSize(11);
    pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
    pagina.prefix = QString::fromUtf8("Página: ");
    Pagina = &pagina;

    ColumnHeaderBand1 = &QR.band(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 23);
    DetailBand1 = &QR.band(BandKind::Detail, QStringLiteral("DetailBand1"), 24);
    QRBand1 = &QR.band(BandKind::Summary, QStringLiteral("QRBand1"), 25);

    // Must come after the bands, since it uses Logo and the three heading lines. During
    // construction this call runs the version of this class, not an override in a derived report.
    FormCreate();
}

void TFrmModRel::FormCreate()
{
    printerIndex = SelImp();
    const QString timbre = principal().vTimbre;
    if (!timbre.isEmpty()) {
        QImageReader leitor(timbre);
        const QImage figura = leitor.read();
        // A file that cannot be read gives a null image, and the logo element is then left as it
        // was.
        if (!figura.isNull())
            Logo->setImage(figura);
    }
    // With the logo's initial width this gives 132 + 15 = 147, where the lines already start.
    // Reading the width again keeps the gap of 15 should setImage have changed the rectangle.
    const qreal esquerda = Logo->rect.width() + 15;
    for (ReportElement* t : {QRDBText1, QRDBText2, QRDBText3})
        t->rect.moveLeft(esquerda);
}

int TFrmModRel::SelImp(const QStringList& printers, const QString& orderPrinter)
{
    int result = 0;
    if (orderPrinter.isEmpty())
        return result;
    // The loop has no break, so a later match replaces an earlier one: for "Caixa 1", "PDF",
    // "Caixa 2" and the setting "Caixa" the result is 2. The comparison is case-sensitive.
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i].contains(orderPrinter))
            result = i;
    return result;
}

int TFrmModRel::SelImp() const
{
    // Without the setting there is nothing to look for: the printers are not listed
    // (asking the print system costs more than building a small report).
    const QString pedido = principal().vImpPed;
    return pedido.isEmpty() ? 0 : SelImp(nvx::report::installedPrinters(), pedido);
}

QString TFrmModRel::printerName() const
{
    return nvx::report::installedPrinters().value(printerIndex);
}

void TFrmModRel::QRPreview()
{
    // The viewer receives a pointer to QR, so this form must outlive it. The title is copied here
    // and must be set beforehand. A printer chosen in the viewer does not change printerIndex.
    TFrmPreview preview;
    preview.setReport(&QR, printerName());
    preview.TituloRelatorio = QR.title;
    preview.MensagemFalhaImpressao = MensagemFalhaImpressao;
    preview.showModal();
}

bool TFrmModRel::Imprime()
{
    QR.printerName = printerName();
    return QR.print(QR.printerName, QR.copies);
}

} // namespace nvx::core
