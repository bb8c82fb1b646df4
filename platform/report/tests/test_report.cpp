/*
 * Builds small in-memory data sets, runs reports over them and checks what comes out. PDFs are
 * read back as text through pdftotext, their page sizes through pdfinfo and spreadsheets through
 * unzip, so those tools must be installed; barcodes and texts are painted onto images and compared
 * pixel by pixel. Many tests start from one sample sales report whose band heights feed the page
 * arithmetic written in the tests. Paint caches and the printing service outlive a single report,
 * so the tests that touch them release or reset them before they end.
 */
#include "platform/db/memdataset.h"
#include "platform/base/utf8.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/report/report.h"
#include "platform/report/tests/reporttesting.h"

#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <ostream>

using namespace nvx::report;
namespace db = nvx::db;
namespace device = nvx::device;

using nvx::u8;
using namespace nvx::report::testing;

namespace {

// A file of the spreadsheet (its XML parts), unzipped.
QString xlsxPart(const QString& path, const QString& part)
{
    // With -p, unzip writes the bare content of the part to standard output, so nothing is
    // unpacked into the test's folder.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Sales by section: the example report of the engine.
struct Vendas {
    // Declared before the report, which holds a pointer to it: members are destroyed in reverse
    // order, so the report goes first. For the same reason an object of this type must not be
    // copied or moved while in use.
    db::MemDataSet data;
    Report report;

    // With 0 the data is three rows in two sections: 30.5 + 19.5 gives a subtotal of 50, and 1234
    // more a grand total of 1284. With any positive number it is that many rows of value 1.0 in a
    // single section, so each total equals the row count.
    explicit Vendas(int rows = 0)
    {
        data.addField(QStringLiteral("SECAO"), db::FieldType::String, 20);
        data.addField(QStringLiteral("TITULO"), db::FieldType::String, 60);
        data.addField(QStringLiteral("VALOR"), db::FieldType::Float);
        // The fields have to be declared before this call and the records appended after it.
        data.createDataSet();
        if (rows == 0) {
            // Rows of one section stand next to each other because a group closes when the key
            // differs from the previous row's; a section split in two would print two headers and
            // two subtotals.
            data.appendRecord({u8("Infantil"), u8("O Pequeno Príncipe"), 30.5});
            data.appendRecord({u8("Infantil"), u8("Reinações de Narizinho"), 19.5});
            data.appendRecord({u8("Literatura"), u8("Dom Casmurro"), 1234.0});
        } else {
            // The number is padded to four digits so that no title is found inside another:
            // unpadded, a search for "Livro 1" would also hit "Livro 10". That holds up to 9999
            // rows.
            for (int i = 1; i <= rows; ++i)
                data.appendRecord({u8("Geral"), QStringLiteral("Livro %1").arg(i, 4, 10, QLatin1Char('0')), 1.0});
        }

        report.title = u8("Vendas por seção");
        report.setData(&data);
        // The heights given here (title 40, page and column headers 20 each, detail 20, group 24
        // and 22, summary 60, footer 20) are written out again as numbers in the tests on page
        // breaks, rolls and labels. Changing one means reworking those sums.
        auto& title = report.band(BandKind::Title, QStringLiteral("Titulo"), 40);
        title.addText(QStringLiteral("Nome"), {0, 0, 700, 30}, Report::reportTitle());
        auto& head = report.band(BandKind::PageHeader, QStringLiteral("Cabecalho"), 20);
        head.addLabel(QStringLiteral("Livraria"), {0, 0, 300, 20}, u8("Livraria Exemplo"));
        auto& cols = report.band(BandKind::ColumnHeader, QStringLiteral("Colunas"), 20);
        cols.addLabel(QStringLiteral("CTitulo"), {0, 0, 300, 20}, u8("Título"));
        cols.addLabel(QStringLiteral("CValor"), {500, 0, 200, 20}, QStringLiteral("Valor"));
        auto& det = report.band(BandKind::Detail, QStringLiteral("Detalhe"), 20);
        det.addText(QStringLiteral("Titulo"), {0, 0, 400, 20}, Report::field(QStringLiteral("TITULO")));
        auto& valor = det.addText(QStringLiteral("Valor"), {500, 0, 200, 20}, Report::field(QStringLiteral("VALOR")));
        valor.decimals = 2;
        valor.alignment = Qt::AlignRight | Qt::AlignVCenter;

        // 24 is the height of the group's header and 22 that of its footer. As the first group
        // added it has index 0, the index that groupKey and addTotal take below.
        auto& g = report.addGroup(QStringLiteral("SECAO"), 24, 22);
        g.header->addText(QStringLiteral("Secao"), {0, 0, 400, 24}, Report::field(QStringLiteral("SECAO")))
            .prefix = u8("Seção: ");
        // The second argument ties the total to group 0, so it starts again with each section. The
        // returned number is the handle that totalValue needs to print it.
        const int sub = report.addTotal(QStringLiteral("VALOR"), 0);
        g.footer->addText(QStringLiteral("Nome"), {0, 0, 400, 22}, Report::groupKey(0)).prefix =
            QStringLiteral("Subtotal ");
        g.footer->addText(QStringLiteral("Soma"), {500, 0, 200, 22}, report.totalValue(sub)).decimals = 2;

        // Without a group index the total runs over the whole report, which is what the summary
        // prints.
        const int geral = report.addTotal(QStringLiteral("VALOR"));
        auto& sum = report.band(BandKind::Summary, QStringLiteral("Resumo"), 60);
        sum.addLabel(QStringLiteral("Rotulo"), {0, 0, 300, 20}, QStringLiteral("Total geral"));
        sum.addText(QStringLiteral("Total"), {500, 0, 200, 20}, report.totalValue(geral)).decimals = 2;
        // The text is wider than 160 units at 11 pixels, so it has to wrap; the two lines' worth
        // of height below the label leaves room for that. A test relies on the note not coming out
        // on a single line.
        auto& nota = sum.addLabel(QStringLiteral("Nota"), {0, 20, 160, 40},
                                  u8("Valores em reais conforme as notas emitidas"));
        nota.wordWrap = true;
        nota.font.setPixelSize(11);

        auto& foot = report.band(BandKind::PageFooter, QStringLiteral("Rodape"), 20);
        // The text includes the number of pages, which is known only after the whole report has
        // been laid out once.
        foot.addText(QStringLiteral("Pagina"), {500, 0, 200, 20}, Report::pageOfPages()).prefix = u8("Página ");
    }
};

} // namespace

// The expected order pins how bands follow each other: title before page header on the first page,
// each group's footer after its last row and before the next group's header, summary last, and the
// page footer at the bottom.
TEST_F(ReportTest, GroupsAndSummaryPrintInOrderWithTheirTotals)
{
    Vendas v;
    const QString pdf = file("vendas.pdf");
    ASSERT_TRUE(v.report.exportPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    // An ASSERT rather than an EXPECT, since the next line indexes the first page.
    ASSERT_EQ(pages.size(), 1);
    // Runs of blanks that the -layout option puts between columns become one space, but line
    // breaks stay. That is why the wrapped note can be told from an unwrapped one further down.
    // The search moves past each hit, so the repeated "1.234,00" must be there twice: as the row's
    // value and as the subtotal.
    const QString t = simplified(pages[0]);
    expectInOrder(t, {u8("Vendas por seção"), u8("Livraria Exemplo"), u8("Título"), u8("Seção: Infantil"),
                      u8("O Pequeno Príncipe"), u8("30,50"), u8("Reinações de Narizinho"), u8("19,50"),
                      QStringLiteral("Subtotal Infantil"), QStringLiteral("50,00"), u8("Seção: Literatura"),
                      QStringLiteral("Dom Casmurro"), QStringLiteral("1.234,00"),
                      QStringLiteral("Subtotal Literatura"), QStringLiteral("1.234,00"), QStringLiteral("Total geral"),
                      QStringLiteral("1.284,00"), u8("Página 1 de 1")});
    // The note is a memo: its words wrap onto more than one line.
    EXPECT_FALSE(t.contains(u8("Valores em reais conforme as notas emitidas")));
    // The note's first and last words are both there, so it was wrapped and not cut.
    expectInOrder(t, {QStringLiteral("Valores"), QStringLiteral("emitidas")});
    // A second output of the same report starts its totals again.
    ASSERT_TRUE(v.report.exportPdf(file("outra.pdf")));
    // Totals carried over from the first output would show 2.568,00 here.
    EXPECT_TRUE(simplified(pdfPages(file("outra.pdf"))[0]).contains(QStringLiteral("1.284,00")));
}

TEST_F(ReportTest, LongReportBreaksPagesRepeatingHeadersAndNumberingThem)
{
    // 150 rows spread over four pages: 46, 49, 49 and 6. The last page has ample room for the
    // group footer and the summary, so they add no page of their own.
    Vendas v(150);
    // Usable height 1123 - 76 = 1047: the first page has the title (40), page and
    // column headers (40), the group header (24) and the page footer (20) around
    // 20-px rows; later pages lose the title and the group header.
    const int first = (1047 - 40 - 40 - 24 - 20) / 20;   // 46
    // 987 usable units hold 49 whole rows; the 7 left over stay blank, as a row is not split.
    const int other = (1047 - 40 - 20) / 20;             // 49
    // A division rounded up: 104 rows remain after the first page, (104 + 48) / 49 gives 3, so 4
    // pages are expected.
    const int expected = 1 + (150 - first + other - 1) / other;
    const QString pdf = file("longo.pdf");
    // With four pages the steps are 0, 25, 50, 75 and 100, the percentage of pages finished when
    // each one starts.
    QList<int> progresso;
    v.report.onProgress = [&](int p) { progresso.append(p); };
    ASSERT_TRUE(v.report.exportPdf(pdf));
    // One step at the start of each page, then the end.
    EXPECT_EQ(progresso, (QList<int>{0, 100 / expected, 200 / expected, 300 / expected, 100}));
    // The hook refers to a local list that is destroyed before the report, and the calls below
    // must not add to it.
    v.report.onProgress = nullptr;
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), expected);
    EXPECT_EQ(v.report.pageCount(), expected);

    // The number of the first row not yet seen; it runs on across pages, so a row lost or printed
    // twice at a break shows up in the checks of one of the two pages.
    int next = 1;
    for (int i = 0; i < pages.size(); ++i) {
        const QString t = simplified(pages[i]);
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(t.count(u8("Livraria Exemplo")), 1);
        EXPECT_EQ(t.count(u8("Título")), 1);
        EXPECT_EQ(t.contains(u8("Vendas por seção")), i == 0);
        EXPECT_TRUE(t.contains(u8("Página %1 de %2").arg(i + 1).arg(expected)));
        // Rows follow on from the previous page, none lost or repeated.
        const int rows = i == 0 ? first : std::min(other, 150 - next + 1);
        for (int r = 0; r < rows; ++r, ++next)
            EXPECT_TRUE(t.contains(QStringLiteral("Livro %1").arg(next, 4, 10, QLatin1Char('0'))))
                << "Livro " << next;
        // The row after the last one counted must belong to the next page. On the last page this
        // looks for number 151, which the data does not have.
        EXPECT_FALSE(t.contains(QStringLiteral("Livro %1").arg(next, 4, 10, QLatin1Char('0'))));
    }
    // Starting at 1, the counter stands one past the last row once all 150 were looked for.
    EXPECT_EQ(next, 151);
    // The footer of the group, its total and the summary close the last page.
    expectInOrder(simplified(pages.last()), {QStringLiteral("Livro 0150"), QStringLiteral("Subtotal Geral"),
                                             QStringLiteral("150,00"), QStringLiteral("Total geral")});
}

// With no rows the title and the summary still print, the total showing as 0,00, unless
// printIfEmpty is turned off, which leaves the report without pages.
TEST_F(ReportTest, EmptyDataPrintsHeadersAndSummaryOrNothing)
{
    Vendas v;
    // The rows are removed after the report was built, and the report sees that because it reads
    // the data set at output time.
    v.data.emptyDataSet();
    ASSERT_TRUE(v.report.exportPdf(file("vazio.pdf")));
    const QStringList pages = pdfPages(file("vazio.pdf"));
    ASSERT_EQ(pages.size(), 1);
    expectInOrder(simplified(pages[0]), {u8("Vendas por seção"), QStringLiteral("Total geral"), QStringLiteral("0,00")});
    // Group bands come with rows: without one no group opens, so there is no footer to print.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Subtotal")));

    v.report.printIfEmpty = false;
    EXPECT_EQ(v.report.pageCount(), 0);
}

// Returning false from beforePrint skips the band for the current row alone; the run goes on to
// the next row. Here the row of 1234 is refused and the two below 1000 print.
TEST_F(ReportTest, BeforePrintLeavesABandOutForOneRow)
{
    Vendas v;
    // The hook reads the row through the context's data set, which stands on the row being printed
    // when the hook is called.
    v.report.findBand(BandKind::Detail)->beforePrint = [](ReportBand&, const ReportContext& ctx) {
        return ctx.data->fieldByName(QStringLiteral("VALOR")).value().toDouble() < 1000;
    };
    ASSERT_TRUE(v.report.exportPdf(file("filtro.pdf")));
    // value(0) gives an empty text if there is no page at all, so the checks below fail in place
    // of an index out of range.
    const QString t = pdfPages(file("filtro.pdf")).value(0);
    EXPECT_TRUE(t.contains(u8("O Pequeno Príncipe")));
    EXPECT_FALSE(t.contains(QStringLiteral("Dom Casmurro")));
    // The row is left out of the print, not of the totals.
    EXPECT_TRUE(t.contains(QStringLiteral("1.284,00")));
}

TEST_F(ReportTest, SpreadsheetHoldsTheTextsAndNumbersInPrintOrder)
{
    // At 46 rows on the first page, 60 rows need a second one, which is what would bring repeated
    // headers into the sheet if they were not held back.
    Vendas v(60);   // two pages: the headers go in once, the footers not at all
    const QString xlsx = file("vendas.xlsx");
    ASSERT_TRUE(v.report.exportXlsx(xlsx));
    // In the xlsx format texts usually sit in this shared table and cells refer to them by index,
    // so texts are looked for here while numbers and rows are counted in the sheet itself.
    const QString strings = xlsxPart(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    // A band gives one row even when its elements stand at different heights, as the summary's
    // note does. The count of 66 also shows that headers went in once: page and column headers
    // repeated for the second page would make it 68.
    const QString sheet = xlsxPart(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(strings.count(u8("Livraria Exemplo")), 1);
    EXPECT_FALSE(strings.contains(u8("Página")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Livro 0060")));
    // Rows: title, page header, column header, group header, 60 rows, group footer, summary.
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 3 + 1 + 60 + 1 + 1);
    // The values are numbers, not texts: the group total 60 is a numeric cell.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>60</v>")));
    // The folder does not exist, so the file cannot be created; the export has to report that by
    // returning false.
    EXPECT_FALSE(v.report.exportXlsx(dir.filePath(QStringLiteral("nao/existe/x.xlsx"))));
}

// Paints each code on a white image and counts dark pixels. Data that the symbology cannot take,
// or no data, must leave the place blank and not stop the painting.
TEST_F(ReportTest, BarcodesAndQrCodesDrawOnlyValidData)
{
    struct Case {
        ReportElement::Kind kind;
        int symbology;
        const char* data;
        bool drawn;
    };
    // The numbers are libzint symbologies. The pair with 13 takes the same code once with digits
    // and once with letters, so the data alone decides whether something is drawn.
    const Case cases[] = {
        {ReportElement::Kind::Barcode, 20, "PED000123", true},       // Code 128
        {ReportElement::Kind::Barcode, 3, "34191790010104351004", true},  // Interleaved 2 of 5
        {ReportElement::Kind::Barcode, 13, "978857503", true},       // EAN-13 with check digit added
        {ReportElement::Kind::Barcode, 13, "ABC", false},            // EAN takes digits only
        {ReportElement::Kind::QrCode, 0, "https://exemplo.com.br/nfce?p=1", true},
        {ReportElement::Kind::QrCode, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ReportElement e(c.kind, QStringLiteral("Codigo"), {10, 10, 180, 80});
        e.symbology = c.symbology;
        const QString data = QString::fromLatin1(c.data);
        e.value = [data](const ReportContext&) { return QVariant(data); };
        // The image is 10 pixels larger than the element on each side, so anything painted outside
        // its rectangle is caught. A new QImage has undefined pixels, hence the fill.
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&img);
            // An empty context is enough because the value function ignores it.
            e.paint(p, {0, 0}, ReportContext{});
        }
        // Pixels darker than mid grey count, so the pale edges of smoothed bars or letters are
        // left out.
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    ++dark;
                    EXPECT_TRUE(QRect(10, 10, 180, 80).contains(x, y)) << x << "," << y;
                }
        // Out of the element's 14400 pixels, more than 500 dark ones count as a drawn symbol. The
        // comparison works both ways: a valid case must pass that mark and an invalid one must
        // stay at or below it.
        EXPECT_EQ(dark > 500, c.drawn) << dark;
    }
}

// The modules of a DataMatrix read from the encoded rows are the ones libzint draws
// itself: same modules, same quiet zone, for texts of several sizes, whether encoded
// while drawing or ahead on the worker threads.
TEST_F(ReportTest, DataMatrixModulesAreTheOnesLibzintDraws)
{
    // Gives the same text for the same length each time, so what is encoded ahead matches what is
    // drawn later. The characters run from '0' to 'Z', plain ASCII; length 5 starts with '5', '<',
    // 'C', from offsets 5, 12 and 19.
    const auto textoDe = [](int tamanho) {
        QByteArray texto;
        for (int i = 0; i < tamanho; ++i)
            texto += char('0' + (i * 7 + tamanho) % 43);
        return texto;
    };
    // Different lengths lead to different symbol sizes, from a small one to ones built of several
    // regions.
    const QList<int> tamanhos{5, 60, 140, 300};
    for (const bool adiante : {false, true}) {
        SCOPED_TRACE(adiante ? "ahead" : "while drawing");
        if (adiante) {
            QList<QPair<int, QByteArray>> simbolos;
            for (const int tamanho : tamanhos)
                simbolos << qMakePair(int(BARCODE_DATAMATRIX), textoDe(tamanho));
            // The request has to carry the same symbology and the same bytes that the element will
            // draw, because that pair is what identifies a symbol.
            encodeSymbolsAhead(simbolos);
        }
        for (const int tamanho : tamanhos) {
            const QByteArray texto = textoDe(tamanho);
            SCOPED_TRACE(tamanho);
            // The deleter frees the symbol also when one of the ASSERTs below leaves the test
            // early.
            std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> sym(ZBarcode_Create(), ZBarcode_Delete);
            // These settings must agree with what the element uses for a DataMatrix: another shape
            // or no quiet zone would shift the modules and make the images differ.
            sym->symbology = BARCODE_DATAMATRIX;
            sym->option_3 = DM_SQUARE;
            sym->output_options |= BARCODE_QUIET_ZONES;
            // libzint returns 0 for success, lower codes for warnings and 5 or more for errors, so
            // a warning is let through. Encoding has to come before the vector is built, which in
            // turn fills the rectangles read below.
            ASSERT_LT(ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(texto.constData()), int(texto.size())), 5);
            ASSERT_LT(ZBarcode_Buffer_Vector(sym.get(), 0), 5);
            // Ten pixels a module: no module edge falls inside a pixel.
            const int lado = (sym->width + 2) * 10;
            // Two modules are added for the quiet zone, one on each side: a symbol 12 modules wide
            // is drawn on 140 by 140 pixels.
            QImage zint(lado, lado, QImage::Format_RGB32), nosso(lado, lado, QImage::Format_RGB32);
            zint.fill(Qt::white);
            nosso.fill(Qt::white);
            {
                QPainter p(&zint);
                // The vector's width is a floating-point number in libzint's own units, so this is
                // a real division giving pixels per unit.
                const qreal escala = lado / sym->vector->width;
                for (auto* b = sym->vector->rectangles; b; b = b->next)
                    p.fillRect(QRectF(b->x * escala, b->y * escala, b->width * escala, b->height * escala), Qt::black);
            }
            ReportElement e(ReportElement::Kind::Barcode, QStringLiteral("DataMatrix"), QRectF(0, 0, lado, lado));
            e.symbology = BARCODE_DATAMATRIX;
            // Latin-1 maps each byte to one character, so the element gets the very bytes that
            // libzint encoded above.
            const QString s = QString::fromLatin1(texto);
            e.value = [s](const ReportContext&) { return QVariant(s); };
            {
                QPainter p(&nosso);
                e.paint(p, {0, 0}, ReportContext{});
            }
            EXPECT_EQ(nosso, zint);
        }
        // Symbols kept from the pass that encodes while drawing would otherwise serve the pass
        // that encodes ahead, and the workers' results would go untested.
        releasePaintCaches();
    }
}

// Symbols asked ahead and let go before they are drawn: the workers stop and are
// waited for, and the same texts drawn afterwards are encoded again.
TEST_F(ReportTest, SymbolsAskedAheadAndLetGoLeaveNothingBehind)
{
    // 800 symbols, DataMatrix and Code 128 in turn, with the DataMatrix texts 30 to 90 bytes long:
    // enough work that the release right after the request is likely to come while much of it is
    // still pending.
    QList<QPair<int, QByteArray>> simbolos;
    for (int i = 0; i < 400; ++i)
        simbolos << qMakePair(int(BARCODE_DATAMATRIX), QByteArray::number(i).repeated(30))
                 << qMakePair(int(BARCODE_CODE128), QByteArray::number(80000000 + i));
    encodeSymbolsAhead(simbolos);
    releasePaintCaches();
    // The code drawn is one of those asked for above, the Code 128 for i = 7, so a leftover of the
    // abandoned request would be picked up here.
    ReportElement e(ReportElement::Kind::Barcode, QStringLiteral("Cep"), QRectF(0, 0, 300, 80));
    e.symbology = BARCODE_CODE128;
    e.value = [](const ReportContext&) { return QVariant(QStringLiteral("80000007")); };
    QImage depois(300, 80, QImage::Format_RGB32), sozinho(300, 80, QImage::Format_RGB32);
    // The first image is drawn straight after the abandoned request and the second after one more
    // release, so the second serves as the plain reference for the first.
    for (QImage* img : {&depois, &sozinho}) {
        img->fill(Qt::white);
        QPainter p(img);
        e.paint(p, {0, 0}, ReportContext{});
        // The painter would otherwise live until the end of the loop body, past the release of
        // what painting keeps.
        p.end();
        releasePaintCaches();
    }
    EXPECT_EQ(depois, sozinho);
    // Two blank images would be equal too. A row through the middle of the bars must therefore
    // hold more than 50 dark pixels out of 300.
    int escuros = 0;
    for (int x = 0; x < depois.width(); ++x)
        escuros += qGray(depois.pixel(x, 40)) < 128;
    EXPECT_GT(escuros, 50);
}

// A text that fits its place lands where QPainter::drawText puts it, in every
// alignment, wrapped or not, also when its line was laid out for an earlier page;
// one that does not fit is cut at its place's edges.
TEST_F(ReportTest, TextsLandWhereDrawTextPutsThem)
{
    const Qt::Alignment alinhamentos[] = {Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignVCenter,
                                         Qt::AlignHCenter | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignVCenter,
                                         Qt::AlignCenter};
    // The texts bring in accents, blanks at both ends, several words and bare digits, cases where
    // measuring and placing a line could differ from drawText.
    const QString textos[] = {u8("Nota Fiscal:"), u8(" DESTINATÁRIO "), u8("FRÁGIL: CONTÉM LIVROS!"), u8("12345")};
    // Two wrapping modes, five alignments and four texts make 40 cases, each painted twice.
    for (const bool quebra : {false, true})
        for (const Qt::Alignment a : alinhamentos)
            for (const QString& t : textos) {
                SCOPED_TRACE(t.toStdString() + " " + std::to_string(int(a)) + (quebra ? " wrapped" : ""));
                // The rectangle starts at a fraction of a pixel, so a position rounded differently
                // from drawText's would show in the image.
                ReportElement e(ReportElement::Kind::Text, QStringLiteral("Texto"), {7.5, 5.25, 300, 40});
                e.font.setPixelSize(17);
                // The two texts longer than 12 characters, 14 and 22, are bold and the other two
                // regular, so both weights are covered.
                e.font.setBold(t.size() > 12);
                e.alignment = a;
                e.wordWrap = quebra;
                e.value = [t](const ReportContext&) { return QVariant(t); };
                QImage esperada(320, 60, QImage::Format_RGB32);
                esperada.fill(Qt::white);
                {
                    QPainter p(&esperada);
                    p.setFont(e.font);
                    p.drawText(e.rect, int(a) | (quebra ? Qt::TextWordWrap : 0), t);
                }
                // The first round lays the line out and the second can reuse what was kept; both
                // must match the reference exactly.
                for (int vez = 0; vez < 2; ++vez) {
                    QImage img(320, 60, QImage::Format_RGB32);
                    img.fill(Qt::white);
                    {
                        QPainter p(&img);
                        e.paint(p, {0, 0}, ReportContext{});
                    }
                    EXPECT_EQ(img, esperada) << vez;
                }
                // Each case starts without kept lines, so its first round is a true first drawing.
                releasePaintCaches();
            }
    // Too long for its place: nothing is drawn past the right edge.
    ReportElement longo(ReportElement::Kind::Text, QStringLiteral("Longo"), {10, 10, 60, 30});
    // Twenty capital M at 17 pixels are several times wider than the 60 units given.
    longo.font.setPixelSize(17);
    longo.value = [](const ReportContext&) { return QVariant(QStringLiteral("MMMMMMMMMMMMMMMMMMMM")); };
    QImage img(200, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        longo.paint(p, {0, 0}, ReportContext{});
    }
    // Dark pixels left of the edge at 10 + 60 = 70 are counted as well, so a text dropped
    // altogether does not pass for one that was cut.
    int dentro = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                EXPECT_LT(x, 70) << x << "," << y;
                ++dentro;
            }
    EXPECT_GT(dentro, 50);
}

// print() answers an unknown printer with false and leaves a reason in printError() for the caller
// to show.
TEST_F(ReportTest, PrintingToAPrinterThatDoesNotExistFails)
{
    Vendas v;
    EXPECT_FALSE(v.report.print(QStringLiteral("Impressora que não existe"), 2));
    EXPECT_FALSE(v.report.printError().isEmpty());
}

// A job counts as printed only once its queue took it; a refusal gives the reason.
TEST_F(ReportTest, PrintingHandsThePagesToTheQueueAndReportsItsRefusal)
{
    Vendas v;
    v.report.title = QStringLiteral("Vendas");
    // Filled by the replaced service below, so what the report hands over can be checked without a
    // printer.
    QString fila, titulo, formato;
    QByteArray dados;
    int copias = 0;
    // Stands in for the sending of documents to the print queue; the report reaches it through the
    // device layer and not through an argument.
    device::CupsServico s;
    s.enviaDocumento = [&](const QString& f, const QString& t, const QByteArray& d, const QString& fmt, int c) {
        fila = f;
        titulo = t;
        dados = d;
        formato = fmt;
        copias = c;
    };
    device::setCupsServico(s);
    EXPECT_TRUE(v.report.print(QStringLiteral("Laser_Pedidos"), 3));
    EXPECT_TRUE(v.report.printError().isEmpty());
    EXPECT_EQ(fila, QStringLiteral("Laser_Pedidos"));
    EXPECT_EQ(titulo, QStringLiteral("Vendas"));
    EXPECT_EQ(formato, QStringLiteral("application/pdf"));
    EXPECT_EQ(copias, 3);
    EXPECT_TRUE(dados.startsWith("%PDF")) << dados.left(16).toStdString();
    // Zero copies are raised to one, so a job is still sent.
    EXPECT_TRUE(v.report.print(QStringLiteral("Laser_Pedidos"), 0));
    EXPECT_EQ(copias, 1);

    // The device layer reports a refusal by throwing. print() must catch it, return false and keep
    // the message word for word, so the exception does not reach the caller.
    s.enviaDocumento = [](const QString&, const QString&, const QByteArray&, const QString&, int) {
        throw device::ENvDevice(u8("Erro ao enviar para a impressora Laser_Pedidos: fila parada"));
    };
    device::setCupsServico(s);
    EXPECT_FALSE(v.report.print(QStringLiteral("Laser_Pedidos"), 1));
    EXPECT_EQ(v.report.printError(), u8("Erro ao enviar para a impressora Laser_Pedidos: fila parada"));
    // The replaced service must not stay in place for later tests. The checks after it was set are
    // EXPECTs, so a failed one still reaches this line.
    device::setCupsServico({});
}

// The same 30 rows are printed with a memo kept at its height and with one that stretches. Only
// the second may need more pages, because the taller bands push later rows down.
TEST_F(ReportTest, StretchingMemoGrowsItsBandAndPushesTheNextRowsDown)
{
    db::MemDataSet data;
    data.addField(QStringLiteral("OBS"), db::FieldType::String, 400);
    data.createDataSet();
    // The row's number is the very end of the text, so finding it proves that the memo was printed
    // to its last word.
    const QString longa = u8("Entregar na portaria do prédio em horário comercial, com a nota fiscal "
                             "e o boleto anexos; cliente pediu embalagem para presente cod%1");
    for (int i = 1; i <= 30; ++i)
        data.appendRecord({longa.arg(i)});
    for (bool estica : {false, true}) {
        SCOPED_TRACE(estica);
        Report r;
        // Both reports read the same data set in turn, so a run has to start from the first row
        // wherever the previous one stopped.
        r.setData(&data);
        auto& det = r.band(BandKind::Detail, QStringLiteral("Detalhe"), 20);
        // 16 units hold about one line. Aligned to the top, a memo that does not stretch shows the
        // beginning of its text and loses the end with the number.
        auto& memo = det.addText(QStringLiteral("Obs"), {0, 2, 200, 16}, Report::field(QStringLiteral("OBS")));
        memo.wordWrap = true;
        memo.alignment = Qt::AlignLeft | Qt::AlignTop;
        memo.stretch = estica;
        const QString pdf = file(estica ? "estica.pdf" : "corta.pdf");
        ASSERT_TRUE(r.exportPdf(pdf));
        const QStringList pages = pdfPages(pdf);
        // 30 rows of 20 px fit one page; memos of six or more lines do not.
        EXPECT_EQ(pages.size() > 2, estica);
        EXPECT_EQ(r.pageCount(), pages.size());
        const QString t = pages.join(QLatin1Char('\n'));
        for (int i = 1; i <= 30; ++i)
            EXPECT_EQ(t.contains(QStringLiteral("cod%1").arg(i)), estica) << i;
    }
}

// Groups added first are the outer ones. When an outer key changes, the inner group is closed
// before it and opened again after it.
TEST_F(ReportTest, NestedGroupsCloseInnerFirstAndBreakWithTheOuterKey)
{
    db::MemDataSet data;
    data.addField(QStringLiteral("SECAO"), db::FieldType::String, 10);
    data.addField(QStringLiteral("EDITORA"), db::FieldType::String, 10);
    data.addField(QStringLiteral("TITULO"), db::FieldType::String, 20);
    data.createDataSet();
    data.appendRecord({QStringLiteral("Artes"), QStringLiteral("Alfa"), QStringLiteral("Livro1")});
    data.appendRecord({QStringLiteral("Artes"), QStringLiteral("Beta"), QStringLiteral("Livro2")});
    data.appendRecord({QStringLiteral("Artes"), QStringLiteral("Beta"), QStringLiteral("Livro3")});
    // EDITORA is still "Beta" here and only SECAO changes. The inner group must nevertheless close
    // and open again, or "Beta" would run on from one section into the next.
    data.appendRecord({QStringLiteral("Letras"), QStringLiteral("Beta"), QStringLiteral("Livro4")});
    Report r;
    r.setData(&data);
    r.band(BandKind::Detail, QStringLiteral("D"), 16)
        .addText(QStringLiteral("T"), {0, 0, 300, 16}, Report::field(QStringLiteral("TITULO")));
    const char* campos[] = {"SECAO", "EDITORA"};
    // The loop index is also the group's index: 0 for SECAO outside, 1 for EDITORA inside.
    // Swapping the names would swap the nesting.
    for (int i = 0; i < 2; ++i) {
        auto& g = r.addGroup(QString::fromLatin1(campos[i]), 16, 16);
        g.header->addText(QStringLiteral("H"), {0, 0, 300, 16}, Report::groupKey(i)).prefix = QStringLiteral("Abre ");
        const int conta = r.addTotal(QStringLiteral("UM"), i);   // no such field: stays 0
        g.footer->addText(QStringLiteral("F"), {0, 0, 300, 16}, Report::groupKey(i)).prefix = QStringLiteral("Fecha ");
        g.footer->addText(QStringLiteral("Z"), {400, 0, 100, 16}, r.totalValue(conta)).decimals = 0;
    }
    ASSERT_TRUE(r.exportPdf(file("grupos.pdf")));
    const QString t = simplified(pdfPages(file("grupos.pdf")).value(0));
    expectInOrder(t, {"Abre Artes", "Abre Alfa", "Livro1", "Fecha Alfa", "Abre Beta", "Livro2", "Livro3",
                      "Fecha Beta", "Fecha Artes", "Abre Letras", "Abre Beta", "Livro4", "Fecha Beta",
                      "Fecha Letras"});
    // Two groups of SECAO and three of EDITORA: Alfa, Beta, and Beta again under the second
    // section.
    EXPECT_EQ(t.count(QStringLiteral("Abre ")), 5);
    EXPECT_EQ(t.count(QStringLiteral("Fecha ")), 5);
}

// A paper roll: 300 rows on one page as long as they are, never broken, with
// the margins at both ends, whether the pages were prepared or not.
TEST_F(ReportTest, RollIsOnePageAsLongAsItsContent)
{
    Vendas v(300);
    v.report.rollPaper = true;
    // On a roll the width counts, while the height of 100 neither breaks the page nor limits it.
    v.report.pageSize = QSizeF(302, 100);
    // Left, top, right, bottom: 20 above and 30 below make the 50 added to the content's height
    // further down.
    v.report.margins = QMarginsF(10, 20, 10, 30);
    // Hidden, the footer takes no room, so its 20 units are missing from the sum below.
    v.report.findBand(BandKind::PageFooter)->visible = false;
    // Title 40, header 20, columns 20, group header 24 and footer 22, 300 rows
    // of 20 and the summary 60.
    const qreal content = 40 + 20 + 20 + 24 + 22 + 300 * 20 + 60;
    EXPECT_EQ(v.report.pageCount(), 1);
    // The first round exports directly; from the second on, the pages kept by prepare() are drawn,
    // and both must give the same size and text.
    for (bool prepared : {false, true}) {
        if (prepared)
            ASSERT_TRUE(v.report.prepare());
        const QString pdf = file(prepared ? "preparado.pdf" : "rolo.pdf");
        ASSERT_TRUE(v.report.exportPdf(pdf));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        // Report units are 1/96 inch and PDF points 1/72, hence the factor 0.75: 302 units are
        // 226.5 points.
        EXPECT_NEAR(m.captured(1).toDouble(), 302 * 0.75, 1);
        // 6186 units of content and 50 of margins make 6236, or 4677 points.
        EXPECT_NEAR(m.captured(2).toDouble(), (content + 50) * 0.75, 1);
        const QStringList pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1);
        expectInOrder(pages[0], {QStringLiteral("Livro 0001"), QStringLiteral("Livro 0300"), QStringLiteral("Total geral")});
    }
}

// A label: a roll that never prints shorter than its own height and grows
// past it; and several prepared reports in one job, each numbering its own
// pages and keeping its own page size.
TEST_F(ReportTest, LabelsGrowFromTheirHeightAndReportsJoinInOneJob)
{
    // Held by pointer because the report points at the data next to it: the object keeps its
    // address when it is returned.
    auto label = [](int rows) {
        auto v = std::make_unique<Vendas>(rows);
        v->report.rollPaper = true;
        v->report.rollMinimumHeight = 567;
        v->report.pageSize = QSizeF(378, 567);
        v->report.margins = QMarginsF(10, 10, 10, 10);
        v->report.findBand(BandKind::PageFooter)->visible = false;
        // With the page footer hidden, the page number moves to the header, where it shows whether
        // each joined report counts its own pages.
        v->report.findBand(BandKind::PageHeader)->addText(QStringLiteral("Folha"), {300, 0, 70, 20},
                                                          Report::pageOfPages());
        return v;
    };
    auto curta = label(1), longa = label(100);
    // Each report has to be prepared before it can be joined; what is appended are the finished
    // pages.
    ASSERT_TRUE(curta->report.prepare());
    ASSERT_TRUE(longa->report.prepare());
    Vendas a4;
    ASSERT_TRUE(a4.report.prepare());
    // Read before joining, since appendPrepared takes the pages away from the report it is given.
    const int paginasA4 = a4.report.preparedPageCount();
    curta->report.appendPrepared(longa->report);
    curta->report.appendPrepared(a4.report);
    EXPECT_EQ(longa->report.preparedPageCount(), 0);
    ASSERT_EQ(curta->report.preparedPageCount(), 2 + paginasA4);

    const QString pdf = file("etiquetas.pdf");
    ASSERT_TRUE(curta->report.exportPdf(pdf));
    QProcess info;
    // Given a range of pages, pdfinfo prints one size line for each page and not a single one for
    // the document, hence the different pattern below.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("3"), pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QList<QSizeF> sizes;
    auto it = QRegularExpression(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts")).globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    ASSERT_EQ(sizes.size(), 3) << out.toStdString();
    // 378 units wide are 283.5 points. The one-row label has 206 units of content and 20 of
    // margins, well under 567, so the minimum height decides.
    EXPECT_NEAR(sizes[0].width(), 283.5, 1);
    EXPECT_NEAR(sizes[0].height(), 567 * 0.75, 1);       // short: the minimum
    // 2206 units, past the minimum of 567, so the content decides: 1654.5 points.
    const qreal longo = 10 + 40 + 20 + 20 + 24 + 22 + 100 * 20 + 60 + 10;
    EXPECT_NEAR(sizes[1].height(), longo * 0.75, 1);     // long: its content
    EXPECT_NEAR(sizes[2].width(), 794 * 0.75, 1);        // the A4 report after them
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2 + paginasA4);
    // Both labels say page 1 of 1 although the job holds more pages: the numbers were fixed when
    // each report was prepared.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1 de 1")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("1 de 1")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Livro 0100")));
}

// A chain of children each shown on its own condition: a band left out passes
// on to its child when asked to, and ends the chain otherwise.
TEST_F(ReportTest, ChildrenOfABandLeftOutPrintWhenAsked)
{
    // The chain is title, hidden band, refused band, last band. The loop changes only whether the
    // hidden one passes on, and that alone decides whether the last band prints.
    for (bool passa : {true, false}) {
        Report r;
        auto& titulo = r.band(BandKind::Title, QStringLiteral("Titulo"), 20);
        titulo.addLabel(QStringLiteral("A"), {0, 0, 200, 20}, QStringLiteral("Primeira"));
        auto& oculta = r.addChild(titulo, QStringLiteral("Oculta"), 20);
        oculta.addLabel(QStringLiteral("B"), {0, 0, 200, 20}, QStringLiteral("Escondida"));
        oculta.visible = false;
        oculta.childWhenHidden = passa;
        auto& recusada = r.addChild(oculta, QStringLiteral("Recusada"), 20);
        recusada.addLabel(QStringLiteral("C"), {0, 0, 200, 20}, QStringLiteral("Recusada"));
        // Left out by its hook and not by `visible`: for childWhenHidden both count as left out.
        recusada.beforePrint = [](ReportBand&, const ReportContext&) { return false; };
        recusada.childWhenHidden = true;
        auto& ultima = r.addChild(recusada, QStringLiteral("Ultima"), 20);
        ultima.addLabel(QStringLiteral("D"), {0, 0, 200, 20}, QStringLiteral("Derradeira"));
        ASSERT_TRUE(r.exportPdf(file("cadeia.pdf")));
        const QString t = pdfPages(file("cadeia.pdf")).value(0);
        EXPECT_TRUE(t.contains(QStringLiteral("Primeira")));
        EXPECT_FALSE(t.contains(QStringLiteral("Escondida")));
        EXPECT_FALSE(t.contains(QStringLiteral("Recusada")));
        EXPECT_EQ(t.contains(QStringLiteral("Derradeira")), passa);
    }
}

// A page footer built of blocks each shown on its own condition: a hidden
// block lets the next ones print, all kept together at the foot of the page,
// and the body never runs into them.
TEST_F(ReportTest, FooterChainSkipsHiddenBlocksAndStaysAtTheFoot)
{
    db::MemDataSet rows;
    rows.addField(QStringLiteral("N"), db::FieldType::Integer);
    rows.createDataSet();
    for (int i = 0; i < 120; ++i)
        rows.appendRecord({i});
    Report report;
    report.setData(&rows);
    report.band(BandKind::Detail, QStringLiteral("Linha"), 20)
        .addText(QStringLiteral("N"), {0, 0, 200, 20}, Report::field(QStringLiteral("N")))
        .prefix = QStringLiteral("linha ");
    // The holder has no height or text of its own and only carries the chain. Although it passes
    // on when hidden, firstPageOnly keeps its children off later pages too, as the check on the
    // second page shows.
    auto& holder = report.band(BandKind::PageFooter, QStringLiteral("Rodape"), 0);
    holder.firstPageOnly = true;
    holder.childWhenHidden = true;
    // Its 100 units must not be reserved while it is hidden: with them page 1 would hold (1047 -
    // 160) / 20 = 44 rows and not 49.
    auto& hidden = report.addChild(holder, QStringLiteral("Oculto"), 100);
    hidden.visible = false;
    hidden.childWhenHidden = true;
    hidden.addLabel(QStringLiteral("TextoOculto"), {0, 0, 300, 20}, QStringLiteral("bloco oculto"));
    auto& shown = report.addChild(hidden, QStringLiteral("Visivel"), 60);
    shown.addLabel(QStringLiteral("TextoVisivel"), {0, 40, 300, 20}, QStringLiteral("bloco do rodape"));

    const QString pdf = file("rodape.pdf");
    ASSERT_TRUE(report.exportPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("bloco oculto")));
    ASSERT_TRUE(pages[0].contains(QStringLiteral("bloco do rodape")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("bloco do rodape")));
    // Page 1 holds (1047 - 60) / 20 rows: the 60 of the visible block are kept
    // free, and it prints after the last of them, at the foot.
    const QString first = simplified(pages[0]);
    // 987 / 20 gives 49 whole rows, and as the numbers start at 0 the last one on the page is 48.
    EXPECT_TRUE(first.contains(QStringLiteral("linha 48")));
    EXPECT_FALSE(first.contains(QStringLiteral("linha 49")));
    EXPECT_GT(first.indexOf(QStringLiteral("bloco do rodape")), first.indexOf(QStringLiteral("linha 48")));
    EXPECT_TRUE(simplified(pages[1]).contains(QStringLiteral("linha 49")));
}

// A range of pages drawn alone is the same as those pages of the whole report, and
// the run stops once the range is drawn; prepared pages are drawn from those kept.
TEST_F(ReportTest, ARangeOfPagesIsDrawnAloneAndTheRunStopsAfterIt)
{
    Vendas v(400);   // 400 rows: a dozen pages
    ASSERT_TRUE(v.report.exportPdf(file("inteiro.pdf")));
    const QStringList inteiro = pdfPages(file("inteiro.pdf"));
    ASSERT_GT(inteiro.size(), 8);
    int detalhes = 0;
    // The hook is called for bands and for their elements; a null element means the band itself,
    // so each printed detail row counts once.
    v.report.onBeforePrint = [&](ReportBand& b, ReportElement* e, const ReportContext&) {
        if (!e && b.kind() == BandKind::Detail)
            ++detalhes;
    };
    for (const bool preparado : {false, true}) {
        SCOPED_TRACE(preparado ? "preparado" : "direto");
        if (preparado)
            ASSERT_TRUE(v.report.prepare());
        QPdfWriter w(file("faixa.pdf"));
        w.setResolution(300);
        QPainter p(&w);
        QList<int> pedidas;
        // Set back after prepare(), which lays out the rows and calls the hook itself. A direct
        // run may count 400 rows plus those of pages 1 to 3, at most 160; a run that did not stop
        // would reach 800. Drawing prepared pages must not call the hook at all.
        detalhes = 0;
        v.report.renderPages(2, 3, [&](int page) {
            // Opening the painter already started the first page of the file, so a new one is
            // asked for only from the second call on.
            if (!pedidas.isEmpty())
                w.newPage();
            pedidas << page;
            return &p;
        });
        // Ending the painter completes the PDF, which must happen before pdftotext reads it.
        p.end();
        EXPECT_EQ(pedidas, (QList<int>{2, 3}));
        // Counting the pages lays out every row once; drawing stops after page 3.
        EXPECT_LT(detalhes, preparado ? 1 : 400 + 4 * 40);
        const QStringList faixa = pdfPages(file("faixa.pdf"));
        ASSERT_EQ(faixa.size(), 2);
        // Pages are numbered from 1 and the list from 0. The compared text includes the footer, so
        // a page drawn alone must still show its number and the total of the whole report.
        EXPECT_EQ(simplified(faixa[0]), simplified(inteiro[1]));
        EXPECT_EQ(simplified(faixa[1]), simplified(inteiro[2]));
    }
}
