/*
 * Tests report definitions written as XML, from parsing to the printed result. A definition is
 * loaded from a file or from inline text, applied to a Report and checked against the datasets
 * registered by name, and the report is then prepared, exported or printed. What comes out is
 * judged from outside: the PDF is read back with command-line tools for its text, positions,
 * images, fonts and barcodes. Documento supplies the datasets that the long sample definition
 * refers to, and the job tests refill it between calls to prepare, so the order of filling and
 * preparing decides what each page shows.
 */
#include "platform/base/utf8.h"
#include "platform/db/memdataset.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/enverror.h"
#include "platform/report/report.h"
#include "platform/report/reportdefinition.h"
#include "platform/report/tests/reporttesting.h"
#include "platform/testing/arquivoteste.h"
#include "platform/testing/saidaprograma.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>

#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace nvx::report;
using namespace nvx::report::testing;
namespace db = nvx::db;
namespace device = nvx::device;
using nvx::u8;
using nvx::testing::gravaArquivo;
using nvx::testing::leArquivo;
using nvx::testing::saidaPrograma;

namespace {

// Its 44 characters fill the Chave field of Documento exactly. The first test expects the same
// text back from both the barcode and the QR code, so changing it here changes both expectations
// as well.
const char* const Chave = "35240612345678000190550010000012341000012345";

// A definition that uses every element and attribute of the format.
const char* const Completa = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- every element and attribute -->
<nvxreport version="1" title="Completo">
  <page width="210" height="297" left="10" top="10" right="10" bottom="10">
    <band type="title" name="ReportTitle1" height="22" visible="true">
      <memo name="Titulo" left="0" top="0" width="190" height="8" font="DejaVu Sans" size="14" bold="true"
            italic="false" color="#000080" align="center" valign="center" wrap="false" stretch="false"
            rotation="0" mask="">TITULO DO RELATORIO</memo>
      <picture name="ImgArquivo" left="0" top="8" width="12" height="12" file="logo.png" center="true"/>
      <picture name="ImgLogo" left="20" top="8" width="12" height="12" field="Parametros.Logo"/>
      <line name="Linha1" left="0" top="21" width="190" height="0" color="#FF0000" penWidth="0.5"/>
      <rectangle name="Caixa1" left="40" top="8" width="20" height="12" color="#00FF00" penWidth="0.3" filled="true"/>
    </band>
    <band type="pageHeader" name="PageHeader1" height="8" pages="every" showIf="Parametros.Imagem" op="ne" value="">
      <memo name="Folha" left="150" top="0" width="40" height="6" align="right">FOLHA [Page]/[TotalPages]</memo>
      <child name="ChildContingenciaCabecalho" height="6" visible="true" showIf="Identificacao.Numero" op="gt" value="100">
        <memo name="Contingencia" left="0" top="0" width="190" height="6">EM CONTINGENCIA</memo>
      </child>
    </band>
    <band type="columnHeader" name="Colunas" height="6" pages="first">
      <memo name="CabItens" left="0" top="0" width="100" height="6">ITENS DA NOTA</memo>
    </band>
    <band type="masterData" name="MasterData1" height="45" dataset="Identificacao">
      <memo name="Valor" left="0" top="0" width="90" height="6" mask=",0.00">VALOR [Identificacao."Valor"]</memo>
      <memo name="Memo25" left="100" top="0" width="90" height="6" wrap="true" stretch="true">[Identificacao."Obs"]</memo>
      <barcode name="CodBarras" left="0" top="15" width="120" height="15" type="code128">[Identificacao."Chave"]</barcode>
    </band>
    <band type="detailData" name="DetailData1" height="6" dataset="Itens">
      <memo name="Item" left="0" top="0" width="190" height="6">[Itens."Descricao"] QTDE [Itens."Quantidade"]</memo>
    </band>
    <band type="detailFooter" name="RodapeItens" height="6">
      <memo name="FimItens" left="0" top="0" width="190" height="6">FIM DOS ITENS</memo>
    </band>
    <band type="masterFooter" name="RodapeMestre" height="6">
      <memo name="FimMestre" left="0" top="0" width="190" height="6">FIM DO DOCUMENTO [[1]</memo>
    </band>
    <band type="summary" name="Resumo" height="45">
      <qrcode name="ImgQrCode" left="0" top="0" width="40" height="40">https://exemplo.com.br/q?c=[Identificacao."Chave"]</qrcode>
    </band>
    <band type="pageFooter" name="Rodape" height="6" pages="first">
      <memo name="Credito" left="0" top="0" width="190" height="6">RODAPE NVX</memo>
    </band>
  </page>
</nvxreport>
)";

// Encodes a 40 by 40 image of one colour in memory. The buffer writes straight into bytes and has
// to be open for writing before the save. The result serves as the contents of a picture file and
// as the value of a Blob field.
QByteArray png(const QColor& color)
{
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// The datasets of the definitions above: one document with its items.
struct Documento {
    // Reports are given the addresses of these sets, so a Documento has to outlive the reports it
    // is registered with. A later fill is then seen by the next prepare without registering again.
    db::MemDataSet ident, itens, params;

    // The fields are declared once, here, and their order is the order of the values in each
    // appendRecord of fill. A field added or moved in one place must be added or moved in the
    // other.
    Documento()
    {
        ident.addField(QStringLiteral("Chave"), db::FieldType::String, 44);
        ident.addField(QStringLiteral("Numero"), db::FieldType::Integer);
        ident.addField(QStringLiteral("Valor"), db::FieldType::Float);
        ident.addField(QStringLiteral("Obs"), db::FieldType::String, 2000);
        itens.addField(QStringLiteral("Descricao"), db::FieldType::String, 60);
        itens.addField(QStringLiteral("Quantidade"), db::FieldType::Integer);
        params.addField(QStringLiteral("Imagem"), db::FieldType::String, 100);
        params.addField(QStringLiteral("Logo"), db::FieldType::Blob);
        // These values make the optional parts of the sample definition print. Numero 1234 is
        // above the 100 that the header's child band asks for, and 1234.5 exercises the mask with
        // a thousands separator. The note holds characters that are special in XML and a line
        // break, which have to reach the page unchanged.
        fill(1234, 1234.5, u8("a<b&c\nsegunda linha"), 3);
    }
    // Replaces the contents of all three sets, since createDataSet starts each one empty. A count
    // of 0 leaves Itens open with no rows. Item 7, for example, becomes the description "LIVRO
    // 007" with the quantity 7.
    void fill(int numero, double valor, const QString& obs, int itensCount)
    {
        ident.createDataSet();
        ident.appendRecord({QString::fromLatin1(Chave), numero, valor, obs});
        itens.createDataSet();
        for (int i = 1; i <= itensCount; ++i)
            itens.appendRecord({QStringLiteral("LIVRO %1").arg(i, 3, 10, QLatin1Char('0')), i});
        params.createDataSet();
        // Imagem must not be empty, because the page header of the sample prints only when it
        // differs from "". Logo is blue while the tests write logo.png in red, so the two pictures
        // have different contents.
        params.appendRecord({QStringLiteral("logo.png"), png(Qt::blue)});
    }
    void registerWith(Report& r)
    {
        r.registerDataSet(QStringLiteral("Identificacao"), &ident);
        r.registerDataSet(QStringLiteral("Itens"), &itens);
        r.registerDataSet(QStringLiteral("Parametros"), &params);
    }
};

// Renders the first page to an image and gives back what the decoder prints, one line for each
// code found, with the kind of code before its text, as in "CODE-128:" followed by the digits. The
// image stays in the folder, where another call with the same folder overwrites it.
QString barcodesOn(const QString& pdf, const QString& folder)
{
    const QString prefix = folder + QStringLiteral("/pagina");
    // With -singlefile the tool adds no page number to the name, so the image is exactly prefix
    // plus ".png", the name the decoder is given below. The 300 dots per inch keep the narrow bars
    // apart.
    saidaPrograma(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    return saidaPrograma(QStringLiteral("zbarimg"), {QStringLiteral("-q"), prefix + QStringLiteral(".png")});
}

// The left edge, in points, of the first word `word` of the PDF's first page.
double leftOf(const QString& pdf, const QString& word)
{
    // The -bbox output is a marked-up list with one element for each word, carrying its box in
    // points, and the final "-" sends it to standard output instead of a file.
    const QString html = saidaPrograma(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // The pattern stays inside one tag and then needs the word followed at once by "<", so only a
    // whole word matches: "ITENS" is not found inside a longer one. The word goes in unescaped, so
    // it must hold no characters special to a regular expression.
    const QRegularExpression re(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>") + word + QStringLiteral("<"));
    const auto m = re.match(html);
    // A page coordinate is not negative, so -1 for a word that was not found makes the caller's
    // comparison fail instead of passing by chance.
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// A page of a few lines over the master dataset.
QString simple(const QString& bands, const QString& page = QStringLiteral(R"(left="10" top="10")"))
{
    // Both texts are put in by a single arg call, which replaces the two markers in one pass. With
    // two chained calls, a percent sign and digit inside the first text would be taken for a
    // marker by the second.
    return QStringLiteral(R"(<nvxreport version="1"><page %1>%2</page></nvxreport>)").arg(page, bands);
}

// `r` laid out by the definition `def` over the datasets named.
void layOut(Report& r, const QString& def, std::initializer_list<std::pair<const char*, db::MemDataSet*>> sets)
{
    // Registration comes first because checkDataSets compares the names in the definition with
    // those the report knows by then. A name left out of the list makes that last step throw. The
    // sets need their fields declared but no rows yet, so the tests may fill them afterwards.
    for (const auto& [name, data] : sets)
        r.registerDataSet(QString::fromLatin1(name), data);
    const auto definition = ReportDefinition::fromText(def, {});
    definition->applyTo(r);
    definition->checkDataSets(r);
}

// The error `step` throws; the test fails when it throws none.
ReportDefinitionError refusal(const std::function<void()>& step)
{
    // Only the definition's own error is caught. An exception of another type passes through and
    // fails the test by itself. The error is returned by value so that the caller can compare its
    // kind, line, path and reason.
    try {
        step();
    } catch (const ReportDefinitionError& e) {
        return e;
    }
    // An ASSERT or FAIL cannot be used here, since those macros return without a value. The
    // failure is recorded and the function goes on to return a filler error with line -1, which
    // matches none of the expected lines.
    ADD_FAILURE() << "aceita";
    return {ReportDefinitionError::Kind::Invalid, {}, -1, {}};
}

// Adds to the base fixture a way to put a definition in the test's own folder. The path that comes
// back is what load takes, and it is also the path an error is expected to report.
class DefinitionTest : public ReportTest {
protected:
    QString write(const char* name, const QByteArray& text) const
    {
        const QString path = file(name);
        EXPECT_TRUE(gravaArquivo(path, text));
        return path;
    }
};

} // namespace

// Takes the sample definition all the way: first the properties it leaves on the report, then the
// text, pictures and codes of the exported page. Acceptance itself is tested by load, applyTo and
// checkDataSets not throwing.
TEST_F(DefinitionTest, EveryElementAndAttributeIsAcceptedAndPrints)
{
    // The picture goes beside the definition because a file name in the definition is taken
    // relative to the folder of the definition.
    ASSERT_TRUE(gravaArquivo(file("logo.png"), png(Qt::red)));
    const auto def = ReportDefinition::load(write("completo.xml", Completa));
    Documento doc;
    Report r;
    doc.registerWith(r);
    def->applyTo(r);
    def->checkDataSets(r);

    EXPECT_EQ(r.title, QStringLiteral("Completo"));
    // Millimetres become units of 1/96 inch: 210 mm is 210 * 96 / 25.4, about 793.7, and a 10 mm
    // margin is about 37.8.
    EXPECT_NEAR(r.pageSize.width(), 210 * 96 / 25.4, 0.01);
    EXPECT_NEAR(r.margins.left(), 10 * 96 / 25.4, 0.01);
    ReportBand* header = r.findBand(QStringLiteral("PageHeader1"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kind(), BandKind::PageHeader);
    // The header says pages="every", so the flag stays off, while Colunas below says "first" and
    // has it on.
    EXPECT_FALSE(header->firstPageOnly);
    ASSERT_TRUE(header->child);
    EXPECT_EQ(header->child->name(), QStringLiteral("ChildContingenciaCabecalho"));
    EXPECT_TRUE(r.findBand(QStringLiteral("Colunas"))->firstPageOnly);
    EXPECT_EQ(r.findBand(QStringLiteral("DetailData1"))->dataSetName, QStringLiteral("Itens"));
    const ReportElement* titulo = r.findElement(QStringLiteral("Titulo"));
    ASSERT_TRUE(titulo);
    EXPECT_TRUE(titulo->font.bold());
    // 14 points at 96 units to the inch are 14 * 96 / 72 = 18.67, rounded to 19.
    EXPECT_EQ(titulo->font.pixelSize(), 19);   // 14 pt
    EXPECT_EQ(titulo->color, QColor(0, 0, 0x80));
    EXPECT_EQ(titulo->alignment, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(r.findElement(QStringLiteral("CodBarras"))->kind(), ReportElement::Kind::Barcode);
    EXPECT_EQ(r.findElement(QStringLiteral("ImgQrCode"))->kind(), ReportElement::Kind::QrCode);
    EXPECT_TRUE(r.findElement(QStringLiteral("Caixa1"))->filled);
    EXPECT_EQ(r.findElement(QStringLiteral("Linha1"))->color, QColor(Qt::red));

    const QString pdf = file("completo.pdf");
    ASSERT_TRUE(r.exportPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The list follows the page from top to bottom. It also fixes some formatting: 1234.5 under
    // the mask ",0.00" prints as 1.234,50, and "[[1]" prints as "[1]", because a doubled bracket
    // stands for one literal bracket. The summary band holds only the QR code and so adds no text
    // here.
    expectInOrder(simplified(pages[0]),
                  {"TITULO DO RELATORIO", "FOLHA 1/1", "EM CONTINGENCIA", "ITENS DA NOTA", "VALOR 1.234,50",
                   "a<b&c", "segunda linha", "LIVRO 001 QTDE 1", "LIVRO 002 QTDE 2", "LIVRO 003 QTDE 3",
                   "FIM DOS ITENS", "FIM DO DOCUMENTO [1]", "RODAPE NVX"});
    // Both pictures, the file's and the field's, are in the page.
    const QString images = saidaPrograma(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // The listing starts with two heading lines and then has one line for each image, hence 2 + 2.
    // The count is exact, so it also requires that the barcode, the QR code and the filled
    // rectangle are not embedded as images.
    EXPECT_EQ(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2 + 2) << images.toStdString();
    const QString codes = barcodesOn(pdf, dir.path());
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + QString::fromLatin1(Chave))) << codes.toStdString();
    EXPECT_TRUE(codes.contains(QStringLiteral("QR-Code:https://exemplo.com.br/q?c=") + QString::fromLatin1(Chave)))
        << codes.toStdString();
}

// Evaluates memo texts and showIf rules directly, without printing. Each case builds a small
// report of its own over the same one-row dataset, so nothing a definition sets carries over to
// the next case.
TEST_F(DefinitionTest, TextsMasksAndConditionsReadTheCurrentRow)
{
    db::MemDataSet t;
    t.addField(QStringLiteral("N"), db::FieldType::Float);
    t.addField(QStringLiteral("I"), db::FieldType::Integer);
    t.addField(QStringLiteral("S"), db::FieldType::String, 20);
    t.addField(QStringLiteral("D"), db::FieldType::Date);
    t.createDataSet();
    t.appendRecord({1234.567, 7, QStringLiteral("abc"), QDate(2024, 3, 10)});
    struct Case {
        const char* attributes;
        const char* content;
        const char* printed;
    };
    // One mask serves each reference in the memo and leaves the literal text alone: under "0", 7
    // and 1234.567 give "7 de 1235". Without a mask a number keeps its decimals, takes a comma and
    // gets no thousands separator, and a date prints as day, month, year. An undefined variable
    // prints as nothing. An XML comment inside the content vanishes without splitting the text.
    const Case cases[] = {
        {R"(mask=",0.00")", R"([T."N"])", "1.234,57"},
        {R"(mask="#,##0.0")", R"([T."N"])", "1.234,6"},
        {R"(mask="0.000")", R"([T."N"])", "1234,567"},
        {R"(mask="0")", R"([T."I"] de [T."N"])", "7 de 1235"},
        {"", R"([T."N"])", "1234,567"},
        {"", R"(Em [T."D"]: [T."S"]!)", "Em 10/03/2024: abc!"},
        {"", R"(colchete [[ e ] sozinho)", "colchete [ e ] sozinho"},
        {"", "1 &lt; 2 &amp; 3\n<!-- nota -->fim", "1 < 2 & 3\nfim"},
        {"", "[V] e [NaoDefinida].", "S e ."},
        {"", "um&#13;dois&#13;&#10;tres", "um\ndois\r\ntres"},   // a CR alone ends its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const QString def = simple(QStringLiteral(R"(<band type="title" name="B" height="5"><memo name="M" %1>%2</memo></band>)")
                                       .arg(QString::fromUtf8(c.attributes), QString::fromUtf8(c.content)));
        Report r;
        r.registerDataSet(QStringLiteral("T"), &t);
        // V is a variable of the report, not a field. The texts and rules name it without a
        // dataset prefix, and the check below must not mistake it for an unknown dataset.
        r.setVariable(QStringLiteral("V"), QStringLiteral("S"));
        ReportDefinition::fromText(def, {})->applyTo(r);
        ReportDefinition::fromText(def, {})->checkDataSets(r);   // variables are no datasets
        // No print run is moving through the rows here, so the cursor has to be put on the row
        // before the text is read. The context needs nothing but the report.
        t.first();
        ReportContext ctx;
        ctx.report = &r;
        EXPECT_EQ(r.findElement(QStringLiteral("M"))->text(ctx), QString::fromUtf8(c.printed));
    }

    struct Rule {
        const char* showIf;
        bool shown;
    };
    // Without op the comparison is equality. Numeric fields compare as numbers: 1234.567 is not
    // below 999.5, although as text "1234.567" would sort before "999.5". Strings compare in text
    // order, so "abc" is below "abd". An undefined variable counts as empty, which is why "ne"
    // against an empty value is false for it.
    const Rule rules[] = {
        {R"(showIf="T.N" op="gt" value="1000")", true},   {R"(showIf="T.N" op="lt" value="999.5")", false},
        {R"(showIf="T.I" value="7")", true},              {R"(showIf="T.I" op="ne" value="7")", false},
        {R"(showIf="T.I" op="ge" value="7")", true},      {R"(showIf="T.I" op="le" value="6")", false},
        {R"(showIf="T.S" op="eq" value="abc")", true},    {R"(showIf="T.S" op="ne" value="")", true},
        {R"(showIf="T.S" op="eq" value="")", false},      {R"(showIf="T.S" op="lt" value="abd")", true},
        {R"(showIf="V" value="S")", true},                {R"(showIf="NaoDefinida" op="ne" value="")", false},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.showIf);
        const QString def = simple(QStringLiteral(R"(<band type="title" name="B" height="5" %1><memo name="M">x</memo></band>)")
                                       .arg(QString::fromUtf8(rule.showIf)));
        Report r;
        r.registerDataSet(QStringLiteral("T"), &t);
        r.setVariable(QStringLiteral("V"), QStringLiteral("S"));
        ReportDefinition::fromText(def, {})->applyTo(r);
        ReportDefinition::fromText(def, {})->checkDataSets(r);   // variables are no datasets
        t.first();
        ReportContext ctx;
        ctx.report = &r;
        ReportBand* b = r.findBand(QStringLiteral("B"));
        // The rule must have produced a condition before it can be called on the next line. The
        // check is fatal because calling an empty function would throw.
        ASSERT_TRUE(b->visibleWhen);
        EXPECT_EQ(b->visibleWhen(ctx), rule.shown);
    }
}

// Feeds the parser definitions with one fault each and checks where and how it is reported. It
// then covers runaway nesting, a file that is not there, and a dataset that the program did not
// register.
TEST_F(DefinitionTest, WhatTheFormatLacksIsRefusedWithItsLine)
{
    using Kind = ReportDefinitionError::Kind;
    // The line counts from 1, and 0 means that there is no line to point at, as for an empty file
    // or one that is not XML. The reason is a fragment of the message, so wording around it may
    // change without touching the table.
    struct Case {
        const char* text;
        Kind kind;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"<nvxreport version=\"1\">\n<page>\n<band type=\"title\" name=\"T\" height=\"5\">\n<script>x</script>\n"
         "</band></page></nvxreport>",
         Kind::Invalid, 4, "elemento <script> desconhecido na banda \"T\""},
        {"<nvxreport version=\"1\">\n<page>\n<band type=\"title\" name=\"T\" height=\"5\" onPrint=\"x\">\n"
         "</band></page></nvxreport>",
         Kind::Invalid, 3, "atributo \"onPrint\" desconhecido em <band>"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"title\" name=\"T\" height=\"5\">\n"
         "<memo name=\"M\" mask=\"dd/mm\">x</memo></band></page></nvxreport>",
         Kind::Invalid, 3, "máscara \"dd/mm\" inválida"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"title\" name=\"T\" height=\"5\">\n"
         "<memo name=\"M\">[Soma(1)]</memo></band></page></nvxreport>",
         Kind::Invalid, 3, "referência \"[Soma(1)]\" inválida"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"title\" name=\"T\" height=\"5\">\n"
         "<memo name=\"M\"><b>x</b></memo></band></page></nvxreport>",
         Kind::Invalid, 3, "elemento <b> não permitido em <memo>"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"title\" name=\"T\" height=\"5\" pages=\"first\"/>"
         "</page></nvxreport>",
         Kind::Invalid, 2, "atributo \"pages\" desconhecido em <band>"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"summary\" name=\"T\" height=\"5\" pages=\"first\"/>"
         "</page></nvxreport>",
         Kind::Invalid, 2, "o atributo \"pages\" vale \"later\" ou \"every\", não \"first\""},
        {"<nvxreport version=\"1\"><page><band type=\"title\" name=\"T\" height=\"5\">\n"
         "<child name=\"C\" height=\"5\" columns=\"4\"/></band></page></nvxreport>",
         Kind::Invalid, 2, "colunas só valem numa banda filha com \"dataset\""},
        {"<nvxreport version=\"1\"><page><band type=\"title\" name=\"T\" height=\"5\">\n"
         "<child name=\"C\" height=\"5\" dataset=\"X\" columns=\"0\"/></band></page></nvxreport>",
         Kind::Invalid, 2, "valor \"0\" inválido no atributo \"columns\""},
        {"<nvxreport version=\"1\"><page><band type=\"title\" name=\"T\" height=\"5\">\n"
         "<memo name=\"A\" overflow=\"Linha\">x</memo>\n<line name=\"Linha\"/></band></page></nvxreport>",
         Kind::Invalid, 2, "o memo \"A\" continua em \"Linha\", que não é outro memo da definição"},
        {"<nvxreport version=\"1\"><page><band type=\"title\" name=\"T\" height=\"5\">\n"
         "<memo name=\"A\" overflow=\"B\">x</memo>\n<memo name=\"B\">y</memo></band></page></nvxreport>",
         Kind::Invalid, 3, "o memo \"B\", onde \"A\" continua, deve estar vazio"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"masterData\" name=\"T\" height=\"5\"/></page></nvxreport>",
         Kind::Invalid, 2, "precisa do atributo \"dataset\""},
        {"<nvxreport version=\"1\"><page>\n<band type=\"title\" name=\"T\" height=\"x\"/></page></nvxreport>",
         Kind::Invalid, 2, "valor \"x\" inválido no atributo \"height\""},
        {"<nvxreport version=\"1\"><page>\n<band type=\"title\" name=\"T\" height=\"5\">\n"
         "<memo name=\"T\">x</memo></band></page></nvxreport>",
         Kind::Invalid, 3, "o nome \"T\" já foi usado"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"title\" name=\"T\" height=\"5\">\n"
         "<picture name=\"P\" file=\"../../etc/passwd\"/></band></page></nvxreport>",
         Kind::Invalid, 3, "está fora da pasta da definição"},
        {"<!DOCTYPE nvxreport [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<nvxreport version=\"1\"/>",
         Kind::Invalid, 1, "declaração de tipo de documento não permitida"},
        {"<nvxreport version=\"1\"><page>\n<band type=\"detailData\" name=\"T\" height=\"5\" dataset=\"X\"/>\n"
         "</page></nvxreport>",
         Kind::Invalid, 3, "a banda \"detailData\" precisa de uma banda \"masterData\""},
        {"<nvxreport version=\"2\"><page/></nvxreport>", Kind::Invalid, 1, "versão \"2\" desconhecida"},
        {"<nvxreport version=\"1\">\n<page>\n<band type=\"title\" name=\"T\" height=\"5\">\n<memo name=\"M\">",
         Kind::Invalid, 4, "o arquivo termina antes do fim da definição"},
        {"   \n  ", Kind::Invalid, 0, "arquivo vazio"},
        {"<nvxreport version=\"1\"><page><band type=\"title\" name=\"T\" height=\"5\">\n<?php x ?></band></page>"
         "</nvxreport>",
         Kind::Invalid, 2, "conteúdo não permitido"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9\" ScriptText.Text=\"procedure "
         "frxReportOnReportPrint(Sender: TfrxComponent);begin end;\"><TfrxReportPage/></TfrxReport>",
         Kind::NotADefinition, 2, "o elemento raiz <TfrxReport> não é de uma definição de relatório"},
        {"PK\x03\x04 not xml at all", Kind::NotADefinition, 0, "não é um documento XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case goes to the same path, so the test also requires that one refusal has no
        // effect on the load of the next text.
        const QString path = write("errada.xml", QByteArray(c.text));
        const auto e = refusal([&] { ReportDefinition::load(path); });
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.path(), path);
        EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.reason().toStdString();
    }
    // Children chained without end are refused before they exhaust the stack.
    QString nested = QStringLiteral(R"(<nvxreport version="1"><page><band type="title" name="T" height="1">)");
    // Each child gets its own number, because a repeated name would be refused for that reason
    // instead. The bands are never closed: the limit of 16 has to stop the reading long before the
    // end of the text is reached, or the error would be about the missing end.
    for (int i = 0; i < 1000; ++i)
        nested += QStringLiteral(R"(<child name="C%1" height="1">)").arg(i);
    EXPECT_EQ(refusal([&] { ReportDefinition::fromText(nested, {}); }).reason(),
              u8("bandas filhas encadeadas demais (no máximo 16)"));
    // A path with no file behind it has a kind of its own, so a caller can tell it from a
    // definition that exists but is faulty.
    const auto missing = refusal([&] { ReportDefinition::load(file("nao-existe.xml")); });
    EXPECT_EQ(missing.kind(), ReportDefinitionError::Kind::Missing);
    EXPECT_EQ(missing.reason(), u8("arquivo não encontrado"));

    // A dataset or field the program does not register stops it before printing.
    const auto def = ReportDefinition::load(write("campos.xml", Completa));
    Documento doc;
    Report r;
    // Parametros is left out on purpose. Loading and applying the definition still succeed, and
    // only checkDataSets objects. No logo.png is written in this test either, so loading must not
    // depend on the picture being there.
    r.registerDataSet(QStringLiteral("Identificacao"), &doc.ident);
    r.registerDataSet(QStringLiteral("Itens"), &doc.itens);
    def->applyTo(r);
    const auto e = refusal([&] { def->checkDataSets(r); });
    EXPECT_EQ(e.line(), 10);
    EXPECT_EQ(e.reason(), u8("conjunto de dados \"Parametros\" desconhecido"));
    // The full message is made of the quoted path, the line and the reason, in that order. This
    // comparison is exact, unlike the fragments in the table above.
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QStringLiteral("\"") + file("campos.xml") + u8("\": linha 10: conjunto de dados \"Parametros\" desconhecido"));
}

TEST_F(DefinitionTest, AnInlineTextIsTheDefinitionItself)
{
    // The line break and blanks in front test that a definition is still recognised as inline text
    // when it does not begin with its first tag.
    const QString def = QStringLiteral("\n   ") + simple(QStringLiteral(R"(<band type="title" name="B" height="5"><memo name="M" width="50" height="5">EM LINHA</memo></band>)"));
    EXPECT_TRUE(ReportDefinition::isInline(def));
    EXPECT_FALSE(ReportDefinition::isInline(QStringLiteral("/opt/nvx/report/DANFeRetrato.fr3")));
    Report r;
    ReportDefinition::fromText(def, {})->applyTo(r);
    ASSERT_TRUE(r.exportPdf(file("linha.pdf")));
    // value(0) gives an empty string when the PDF has no pages, so the check fails cleanly instead
    // of reading past the end of the list.
    EXPECT_TRUE(pdfPages(file("linha.pdf")).value(0).contains(QStringLiteral("EM LINHA")));
    // An inline definition has no folder for picture files unless given one.
    const QString picture = simple(QStringLiteral(R"(<band type="title" name="B" height="5"><picture name="P" file="a.png"/></band>)"));
    EXPECT_THROW(ReportDefinition::fromText(picture, {}), ReportDefinitionError);
    // Nothing writes a.png in this test. Giving the folder is enough for the definition to be
    // accepted, because the picture itself is not needed until later.
    EXPECT_NO_THROW(ReportDefinition::fromText(picture, dir.path()));
    // Any other text is a path.
    const QString path = write("arquivo.fr3", simple({}).toUtf8());
    // The text does not look like a definition, so fromText loads the file of that name, and the
    // definition remembers where it came from. A page without bands is accepted.
    EXPECT_EQ(ReportDefinition::fromText(path, {})->path(), path);
}

// Loads one path three times: twice with the file untouched, which must give the same object, and
// once after the file has been rewritten, which must give a new one with the new contents.
TEST_F(DefinitionTest, TheCacheReadsAChangedFileAgain)
{
    const QString path = write("cache.xml", simple(QStringLiteral(R"(<band type="title" name="Um" height="5"/>)")).toUtf8());
    const auto first = ReportDefinition::load(path);
    EXPECT_EQ(ReportDefinition::load(path), first);   // kept

    ASSERT_TRUE(gravaArquivo(path, simple(QStringLiteral(R"(<band type="title" name="Dois" height="5"/>)")).toUtf8()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Two writes in quick succession may leave the same modification time, depending on how finely
    // the file system keeps it. Moving the time five seconds ahead makes the change visible
    // whatever the clock. The file has to be open for its time to be set.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    const auto second = ReportDefinition::load(path);
    // The first definition is still held here, so its memory cannot be reused and a different
    // address really means a different object. The band names below then show that the new
    // contents were read.
    EXPECT_NE(second, first);
    Report r;
    second->applyTo(r);
    EXPECT_TRUE(r.findBand(QStringLiteral("Dois")));
    EXPECT_FALSE(r.findBand(QStringLiteral("Um")));
}

TEST_F(DefinitionTest, AMasterBandOverAHundredRowsNumbersItsSheets)
{
    db::MemDataSet linhas;
    // The number in each text is padded to three digits so that no line is part of another:
    // without it, a search for "LINHA1" would also succeed on "LINHA10".
    linhas.addField(QStringLiteral("Texto"), db::FieldType::String, 20);
    linhas.createDataSet();
    for (int i = 1; i <= 100; ++i)
        linhas.appendRecord({QStringLiteral("LINHA%1").arg(i, 3, 10, QLatin1Char('0'))});
    // 277 mm of body under a 10 mm header, 10 mm rows: 26 rows a page, 4 pages.
    const QString def = simple(QStringLiteral(R"(
        <band type="pageHeader" name="Cab" height="10"><memo name="F" width="60" height="6">FOLHA [Page]/[TotalPages]</memo></band>
        <band type="masterData" name="Dados" height="10" dataset="Linhas"><memo name="T" width="60" height="6">[Linhas."Texto"]</memo></band>)"),
                               QStringLiteral(R"(left="10" top="10" right="10" bottom="10")"));
    Report r;
    r.registerDataSet(QStringLiteral("Linhas"), &linhas);
    ReportDefinition::fromText(def, {})->applyTo(r);
    ASSERT_TRUE(r.exportPdf(file("cem.pdf")));
    const QStringList pages = pdfPages(file("cem.pdf"));
    ASSERT_EQ(pages.size(), 4);
    // The counter runs on across the pages, so each page is checked for the rows that should
    // follow those before it. With 26 rows on each of the first three pages, 78 are used up and
    // the fourth holds the last 22.
    int next = 1;
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pages[p].contains(QStringLiteral("FOLHA %1/4").arg(p + 1)));
        for (int i = 0; i < 26 && next <= 100; ++i, ++next)
            EXPECT_TRUE(pages[p].contains(QStringLiteral("LINHA%1").arg(next, 3, 10, QLatin1Char('0')))) << next;
    }
    // Reaching 101 shows that all 100 rows were looked for and that the loops did not stop early.
    EXPECT_EQ(next, 101);
}

// Prints the same report with three instalments and then with none. Both times the nested children
// must appear below the header on the first page and stay off the second, while the header itself
// repeats.
TEST_F(DefinitionTest, ChildrenOfTheFirstPageAndOverADataset)
{
    db::MemDataSet linhas, parcelas;
    linhas.addField(QStringLiteral("Texto"), db::FieldType::String, 20);
    parcelas.addField(QStringLiteral("Numero"), db::FieldType::String, 10);
    linhas.createDataSet();
    for (int i = 1; i <= 40; ++i)
        linhas.appendRecord({QStringLiteral("LINHA%1").arg(i, 3, 10, QLatin1Char('0'))});
    // The header's blocks of the first page: the instalments, one a row, then the
    // totals, which print whether there are instalments or not.
    const QString def = simple(QStringLiteral(R"(
        <band type="pageHeader" name="Cab" height="10"><memo name="F" width="60" height="6">FOLHA [Page]/[TotalPages]</memo>
          <child name="Dest" height="10" pages="first"><memo name="D" width="60" height="6">DESTINATARIO</memo>
            <child name="Parc" height="6" dataset="Parcelas"><memo name="P" width="60" height="6">PARCELA [Parcelas."Numero"]</memo>
              <child name="Tot" height="10"><memo name="T2" width="60" height="6">TOTAIS</memo></child>
            </child>
          </child>
        </band>
        <band type="masterData" name="Dados" height="10" dataset="Linhas"><memo name="T" width="60" height="6">[Linhas."Texto"]</memo></band>)"),
                               QStringLiteral(R"(left="10" top="10" right="10" bottom="10")"));
    Report r;
    r.registerDataSet(QStringLiteral("Linhas"), &linhas);
    r.registerDataSet(QStringLiteral("Parcelas"), &parcelas);
    const auto definition = ReportDefinition::fromText(def, {});
    definition->applyTo(r);
    // The check passes although Parcelas has not been created yet: the declared field is enough,
    // and rows are needed only when printing.
    definition->checkDataSets(r);
    EXPECT_TRUE(r.findBand(QStringLiteral("Dest"))->firstPageOnly);
    EXPECT_EQ(r.findBand(QStringLiteral("Parc"))->dataSetName, QStringLiteral("Parcelas"));

    // With three instalments the header and its children take 10 + 10 + 3 * 6 + 10 = 48 of the 277
    // mm, which leaves room for 22 rows, and with none they take 30 mm and leave room for 24. The
    // 40 rows therefore need two pages in both cases. Nothing was prepared beforehand, so each
    // export lays the report out again from the current rows.
    for (int n : {3, 0}) {
        SCOPED_TRACE(n);
        parcelas.createDataSet();
        for (int i = 1; i <= n; ++i)
            parcelas.appendRecord({QStringLiteral("00%1").arg(i)});
        ASSERT_TRUE(r.exportPdf(file("filhas.pdf")));
        const QStringList pages = pdfPages(file("filhas.pdf"));
        ASSERT_EQ(pages.size(), 2);
        QStringList first{"FOLHA 1/2", "DESTINATARIO"};
        for (int i = 1; i <= n; ++i)
            first << QStringLiteral("PARCELA 00%1").arg(i);
        first << "TOTAIS" << "LINHA001";
        expectInOrder(pages[0], first);
        // The exact count catches an empty instalment line printed for a dataset with no rows.
        // TOTAIS is nested inside the instalment band and must still print then.
        EXPECT_EQ(pages[0].count(QStringLiteral("PARCELA")), n);
        expectInOrder(pages[1], {"FOLHA 2/2", "LINHA040"});
        // Only the outermost child is marked for the first page. The two nested in it carry no
        // such mark and still have to stay off the second page with it.
        for (const char* only : {"DESTINATARIO", "PARCELA", "TOTAIS"})
            EXPECT_FALSE(pages[1].contains(QLatin1String(only))) << only;
    }
}

// Prints a note that fits its box, then two that do not. In the long cases the text must be
// divided between the box at the foot of the first page and the memo of the summary, with no word
// lost or repeated.
TEST_F(DefinitionTest, ATextTooLongForItsBoxGoesOnInTheMemoItNamesOnALaterPage)
{
    db::MemDataSet obs, linhas;
    obs.addField(QStringLiteral("Texto"), db::FieldType::String, 8000);
    linhas.addField(QStringLiteral("Texto"), db::FieldType::String, 20);
    linhas.createDataSet();
    linhas.appendRecord({QStringLiteral("ITEM")});
    // The box of the first page's footer holds three lines; the rest goes on after
    // the rows, on the second page.
    const QString def = simple(QStringLiteral(R"(
        <band type="masterData" name="Dados" height="6" dataset="Linhas"><memo name="T" width="60" height="6">[Linhas."Texto"]</memo></band>
        <band type="summary" name="Continua" height="6" pages="later">
          <memo name="Titulo" width="100" height="5">CONTINUACAO</memo>
          <memo name="Resto" top="5" width="150" height="1" size="8" wrap="true"/>
        </band>
        <band type="pageFooter" name="Rodape" height="20" pages="first">
          <memo name="Caixa" width="150" height="12" size="8" wrap="true" overflow="Resto">[Obs."Texto"]</memo>
        </band>)"),
                               QStringLiteral(R"(left="10" top="10" right="10" bottom="10")"));
    Report r;
    layOut(r, def, {{"Obs", &obs}, {"Linhas", &linhas}});

    struct Case {
        QString text;
        int pages;
    };
    // The two long texts break in different ways: 300 words on one line have to be wrapped by the
    // memo, while 60 short lines already carry their own breaks, written as CR and LF. The padded
    // numbers keep any word from being part of another, which the count of one below relies on.
    QStringList words, lines;
    for (int i = 1; i <= 300; ++i)
        words << QStringLiteral("palavra%1").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("linha%1").arg(i, 2, 10, QLatin1Char('0'));
    const Case cases[] = {
        {QStringLiteral("curto;texto"), 1},
        {words.join(QLatin1Char(' ')), 2},
        {lines.join(QStringLiteral("\r\n")), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        // The report was laid out once, before the loop. Only the single row of the note changes,
        // and the next export has to pick it up.
        obs.createDataSet();
        obs.appendRecord({c.text});
        ASSERT_TRUE(r.exportPdf(file("continua.pdf")));
        const QStringList pages = pdfPages(file("continua.pdf"));
        ASSERT_EQ(pages.size(), c.pages);
        const QString all = simplified(pages.join(QLatin1Char('\n')));
        // Every word once, in order; the first page ends with the box, the
        // continuation is on the second.
        const QStringList expected = c.text.split(QRegularExpression(QStringLiteral("\\s+")));
        expectInOrder(all, expected);
        for (const QString& w : expected)
            EXPECT_EQ(all.count(w), 1) << w.toStdString();
        // The summary band is meant for later pages only. With a short note nothing needs a second
        // page, so the heading must be missing, and no page may be added just to hold it.
        EXPECT_EQ(all.contains(QLatin1String("CONTINUACAO")), c.pages == 2);
        if (c.pages == 2) {
            EXPECT_TRUE(pages[0].contains(expected.first()));
            EXPECT_FALSE(pages[0].contains(expected.last()));
            EXPECT_TRUE(pages[1].contains(expected.last()));
            expectInOrder(pages[1], {"CONTINUACAO", expected.last()});
        }
    }
}

// Checks two layouts in one page: dataset rows set out four to a line in a child of the header,
// and a footer that moves up to make room for its own child when that child prints.
TEST_F(DefinitionTest, RowsOfAChildInColumnsAndAFooterKeptWithItsChildAtTheFoot)
{
    db::MemDataSet parcelas, params;
    parcelas.addField(QStringLiteral("Numero"), db::FieldType::String, 10);
    params.addField(QStringLiteral("Pos"), db::FieldType::String, 1);
    const QString def = simple(QStringLiteral(R"(
        <band type="pageHeader" name="Cab" height="10"><memo name="F" width="60" height="6">CABECALHO</memo>
          <child name="Parc" height="6" dataset="Parcelas" columns="4" columnWidth="45">
            <memo name="P" width="40" height="6">P[Parcelas."Numero"]</memo>
            <child name="Tot" height="10"><memo name="T2" width="60" height="6">TOTAIS</memo></child>
          </child>
        </band>
        <band type="pageFooter" name="Rodape" height="10">
          <memo name="R" width="60" height="6">RODAPE</memo>
          <child name="Canhoto" height="30" showIf="Params.Pos" value="1">
            <memo name="C" top="20" width="60" height="6">CANHOTO</memo>
          </child>
        </band>)"),
                               QStringLiteral(R"(left="10" top="10" right="10" bottom="10")"));
    Report r;
    layOut(r, def, {{"Parcelas", &parcelas}, {"Params", &params}});
    // Points in one millimetre, about 2.83. The PDF tool measures in points, and dividing by this
    // lets the expected positions be written in the definition's own millimetres.
    const double mm = 72 / 25.4;
    // Gives the lower edge of a word in millimetres from the top of the page, or -1 when the word
    // is not there. The pattern relies on yMax being the last attribute before the word. The file
    // name is fixed, so the PDF has to be exported before each call.
    auto bottomOf = [&](const QString& word) {
        const QString html = saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file("colunas.pdf"),
                                                                         QStringLiteral("-")});
        const auto m = QRegularExpression(QStringLiteral("yMax=\"([0-9.]+)\">") + word + QStringLiteral("<")).match(html);
        return m.hasMatch() ? m.captured(1).toDouble() / mm : -1.0;
    };
    // The counts give a line that is not full, a full line followed by two, and two full lines
    // followed by one. They also switch the footer's child through n % 2: it prints for 1 and 9,
    // and not for 6.
    for (int n : {1, 6, 9}) {
        SCOPED_TRACE(n);
        parcelas.createDataSet();
        for (int i = 1; i <= n; ++i)
            parcelas.appendRecord({QString::number(i)});
        params.createDataSet();
        params.appendRecord({QString::number(n % 2)});
        ASSERT_TRUE(r.exportPdf(file("colunas.pdf")));
        const QStringList pages = pdfPages(file("colunas.pdf"));
        ASSERT_EQ(pages.size(), 1);
        // Four to a line, left to right, the lines one under the other, then the totals.
        const QStringList lines = pages[0].split(QLatin1Char('\n'));
        for (int i = 1; i <= n; ++i) {
            const QString p = QStringLiteral("P%1").arg(i);
            // The word boundaries make the search match a whole label, so that a label does not
            // match inside a longer word on an earlier line.
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
                return l.contains(QRegularExpression(QStringLiteral("\\b") + p + QStringLiteral("\\b")));
            });
            ASSERT_NE(line, lines.end()) << p.toStdString();
            const QStringList row = line->simplified().split(QLatin1Char(' '));
            // The number of the first label on the same line, by integer division. For i = 6 it is
            // 5 / 4 * 4 + 1 = 5, so P6 must be at index 1, and with n = 6 the line holds min(4, 6
            // - 5 + 1) = 2 labels.
            const int first = (i - 1) / 4 * 4 + 1;
            EXPECT_EQ(row.indexOf(p), i - first) << line->toStdString();
            EXPECT_EQ(row.size(), std::min(4, n - first + 1)) << line->toStdString();
        }
        expectInOrder(pages[0], {"CABECALHO", QStringLiteral("P%1").arg(n), "TOTAIS", "RODAPE"});
        // The footer's child, when it prints, ends at the foot of the page with the
        // footer above it (a text's foot is about 3 mm under its top).
        if (n % 2) {
            // The page's 297 mm less the 10 mm margin less the child's 30 mm give the top of the
            // child, and its text starts 20 mm lower, so the foot of the text is near 280. The
            // footer's own 10 mm lie above the child, which puts its text near 250.
            EXPECT_NEAR(bottomOf(QStringLiteral("CANHOTO")), 297 - 10 - 30 + 20 + 3, 1.5);
            EXPECT_NEAR(bottomOf(QStringLiteral("RODAPE")), 297 - 10 - 30 - 10 + 3, 1.5);
        } else {
            EXPECT_FALSE(pages[0].contains(QLatin1String("CANHOTO")));
            // With no child the footer drops to the bottom margin itself, and its text ends near
            // 297 - 10 - 10 + 3 = 280 instead of 250.
            EXPECT_NEAR(bottomOf(QStringLiteral("RODAPE")), 297 - 10 - 10 + 3, 1.5);
        }
    }
}

// The fixture of the job tests: the complete definition filled for each document.
class JobTest : public DefinitionTest {
protected:
    // Declared before the report, so it is destroyed after it. The report is given the addresses
    // of the datasets inside doc and must not outlive them.
    Documento doc;
    Report r;
    // Leaves the report ready but not prepared, with the default row from the constructor of doc.
    // A test that needs other data fills doc and then prepares. If the picture cannot be written
    // the failure is fatal, and the test body does not run.
    void SetUp() override
    {
        ASSERT_TRUE(gravaArquivo(file("logo.png"), png(Qt::red)));
        doc.registerWith(r);
        ReportDefinition::load(write("job.xml", Completa))->applyTo(r);
    }
};

TEST_F(JobTest, DocumentsPreparedIntoOneJobCountTheirOwnSheets)
{
    // By the heights in the definition, the first page has room for 31 items after the title,
    // header, column header, master band and footer, and the second for 44. The 25 that remain fit
    // on the third together with the closing bands. Numero is 1, so the header's conditional child
    // does not print and takes no space.
    doc.fill(1, 10, QStringLiteral("PRIMEIRO"), 100);   // three pages
    ASSERT_TRUE(r.prepare());
    const int first = r.preparedPageCount();
    ASSERT_EQ(first, 3);
    doc.fill(2, 20, QStringLiteral("SEGUNDO"), 2);      // one page
    // Passing true adds the new pages after those already prepared. Without it the three pages of
    // the first document would be discarded, as the end of the test shows.
    ASSERT_TRUE(r.prepare(true));
    ASSERT_EQ(r.preparedPageCount(), 4);
    EXPECT_EQ(r.pageCount(), 4);
    // Refilling the datasets does not change the pages already prepared.
    doc.fill(3, 30, QStringLiteral("TERCEIRO"), 0);
    // The export writes the prepared pages as they are and does not lay the report out again.
    // Otherwise the third filling would appear in the PDF.
    ASSERT_TRUE(r.exportPdf(file("job.pdf")));
    const QStringList pages = pdfPages(file("job.pdf"));
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("FOLHA 1/3")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("FOLHA 3/3")));
    // The total belongs to each document, so the sheet that is fourth in the job reads 1/1 and not
    // 4/4.
    EXPECT_TRUE(pages[3].contains(QStringLiteral("FOLHA 1/1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PRIMEIRO")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("LIVRO 100")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("SEGUNDO")));
    EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("TERCEIRO")));
    // The title and the first-page-only bands print on each document's first page.
    for (int p : {0, 3})
        EXPECT_TRUE(pages[p].contains(QStringLiteral("TITULO DO RELATORIO"))) << p;
    EXPECT_FALSE(pages[1].contains(QStringLiteral("RODAPE NVX")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("RODAPE NVX")));

    // Preparing anew starts the job again.
    ASSERT_TRUE(r.prepare());
    // The four earlier pages are gone, and what remains is the third document, which has no items
    // and fits on one page.
    EXPECT_EQ(r.preparedPageCount(), 1);
}

TEST_F(JobTest, MarginsSetOnEveryPreparedPageOnlyWhenAboveZero)
{
    doc.fill(1, 10, QStringLiteral("X"), 60);
    // The margins are given in the report's units of 1/96 inch, while the measured positions below
    // are in points. The two factors must not be mixed.
    const qreal mm = 96 / 25.4;
    for (double left : {0.0, 6.0}) {
        SCOPED_TRACE(left);
        // The pages are prepared again on each pass, because the margins are set on prepared pages
        // and a value from the previous pass must not remain on them.
        ASSERT_TRUE(r.prepare());
        r.setPreparedMargins(QMarginsF(left * mm, 0, 0, 0));
        const QString pdf = file(left > 0 ? "seis.pdf" : "zero.pdf");
        ASSERT_TRUE(r.exportPdf(pdf));
        // The definition's 10 mm stay with 0; 6.0 moves the text to 6 mm (in points).
        const double expected = (left > 0 ? 6.0 : 10.0) * 72 / 25.4;
        // 10 mm are about 28.3 points and 6 mm about 17.0, so a tolerance of one point tells them
        // apart clearly. ITENS opens the column header at the left edge of its band, which makes
        // its position that of the margin. It is measured on the first page.
        EXPECT_NEAR(leftOf(pdf, QStringLiteral("ITENS")), expected, 1.0);
    }
}

TEST_F(JobTest, TheHookSeesEveryObjectByNameAndMayChangeIt)
{
    QStringList seen;
    // Called with a null element for a band itself and with the element for each object in it, so
    // the pointer has to be tested before use. What the hook changes takes effect in the page
    // being laid out. The list is captured by reference, so the report must not print once the
    // list is gone.
    r.onBeforePrint = [&](ReportBand& band, ReportElement* e, const ReportContext&) {
        seen.append(e ? e->name() : band.name());
        if (e && e->name() == QStringLiteral("Memo25"))
            e->visible = false;
        if (!e && band.name() == QStringLiteral("ChildContingenciaCabecalho"))
            band.visible = false;
        // Replacing the value function changes what is printed without touching the text in the
        // definition.
        if (e && e->name() == QStringLiteral("Titulo"))
            e->value = [](const ReportContext&) { return QVariant(QStringLiteral("TITULO TROCADO")); };
    };
    // With Numero at 1234 the conditional child would print. Its absence below is therefore the
    // work of the hook and not of its showIf.
    doc.fill(1234, 1, QStringLiteral("OBSERVACAO"), 1);
    ASSERT_TRUE(r.exportPdf(file("gancho.pdf")));
    for (const char* name : {"ReportTitle1", "Titulo", "ImgLogo", "Linha1", "PageHeader1", "Folha",
                             "ChildContingenciaCabecalho", "MasterData1", "Memo25", "CodBarras", "DetailData1",
                             "Item", "Resumo", "ImgQrCode", "Rodape", "Credito"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(name))) << name;
    // A hidden band's objects are not offered.
    EXPECT_FALSE(seen.contains(QStringLiteral("Contingencia")));
    const QString t = pdfPages(file("gancho.pdf")).value(0);
    EXPECT_TRUE(t.contains(QStringLiteral("TITULO TROCADO")));
    EXPECT_FALSE(t.contains(QStringLiteral("OBSERVACAO")));
    EXPECT_FALSE(t.contains(QStringLiteral("EM CONTINGENCIA")));
    EXPECT_TRUE(r.findElement(QStringLiteral("ImgLogo")));
    // A name that does not exist gives a null pointer and no exception, so callers have to test
    // the result.
    EXPECT_FALSE(r.findElement(QStringLiteral("NaoExiste")));
}

TEST_F(JobTest, ThePdfCarriesItsInformationAndItsFontsAndReplacesAFileWhole)
{
    // Only two texts are used, one shared by title, subject and keywords and the other by author,
    // creator and producer. The checks tell the two groups apart but not the entries within a
    // group. The accented letters test that the encoding survives.
    r.pdfInfo = {u8("Nota Fiscal Eletrônica"), u8("Livraria São João"), u8("Nota Fiscal Eletrônica"),
                 u8("Nota Fiscal Eletrônica"), u8("Livraria São João"), u8("Livraria São João")};
    ASSERT_TRUE(r.prepare());
    const QString pdf = file("info.pdf");
    // Something that is not a PDF is put there first, so the export has to replace existing
    // contents and leave none of them behind.
    ASSERT_TRUE(gravaArquivo(pdf, "versao anterior"));
    ASSERT_TRUE(r.exportPdf(pdf));
    const QString info = simplified(saidaPrograma(QStringLiteral("pdfinfo"), {pdf}));
    for (const char* line : {"Title: Nota Fiscal Eletrônica\n", "Subject: Nota Fiscal Eletrônica\n",
                             "Keywords: Nota Fiscal Eletrônica\n", "Author: Livraria São João\n",
                             "Creator: Livraria São João\n", "Producer: Livraria São João\n", "Pages: 1\n"})
        EXPECT_TRUE(info.contains(QString::fromUtf8(line))) << line << "\n" << info.toStdString();
    // The listing begins with two heading lines, which is why the loop starts at 2 and why more
    // than two lines are needed to show that there is any font at all. The pattern reads the end
    // of each line: of the three yes or no columns the first, whether the font is embedded, must
    // be yes, and the object number and generation follow.
    const QStringList fonts = saidaPrograma(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2);
    for (int i = 2; i < fonts.size(); ++i)
        EXPECT_TRUE(fonts[i].contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))))
            << fonts[i].toStdString();

    // A file that cannot be written leaves the one there whole.
    const QByteArray before = leArquivo(pdf);
    // The folder becomes read-only while the file itself can still be written. An export that
    // wrote over the old file in place would still succeed, and the check below would notice it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool written = r.exportPdf(pdf);
    // The permissions come back before any check is made, so a failing check cannot leave behind a
    // folder that the clean-up is unable to empty.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0)   // the superuser writes anyway
        EXPECT_FALSE(written);
    // Where the export did succeed, as it may for the superuser, the file rightly has new contents
    // and is not compared.
    if (!written)
        EXPECT_EQ(leArquivo(pdf), before);
    EXPECT_FALSE(r.exportPdf(file("nao/existe/x.pdf")));
}

// A job of several documents goes to the queue as one, with its copies.
TEST_F(JobTest, PrintingTheJobThroughTheQueue)
{
    // The first document takes three pages and the second one, so the queue has to receive a
    // single PDF of four.
    doc.fill(1, 10, QStringLiteral("A"), 100);
    ASSERT_TRUE(r.prepare());
    doc.fill(2, 10, QStringLiteral("B"), 1);
    ASSERT_TRUE(r.prepare(true));
    QByteArray sent;
    int copies = 0;
    device::CupsServico s;
    // Stands in for the print queue and keeps the document and the number of copies it is handed.
    // Both are captured by reference, so the service must be taken out again before this test
    // ends.
    s.enviaDocumento = [&](const QString&, const QString&, const QByteArray& d, const QString&, int c) {
        sent = d;
        copies = c;
    };
    device::setCupsServico(s);
    EXPECT_TRUE(r.print(QStringLiteral("Laser_NF"), 2));
    EXPECT_EQ(copies, 2);
    ASSERT_TRUE(gravaArquivo(file("fila.pdf"), sent));
    // Two copies were asked for and the PDF still has four pages, not eight: the number of copies
    // goes along as a value, and the pages are not repeated.
    EXPECT_EQ(pdfPages(file("fila.pdf")).size(), 4);

    // The queue now fails by throwing. print has to turn the exception into false and keep its
    // message, unaltered, for printError.
    s.enviaDocumento = [](const QString&, const QString&, const QByteArray&, const QString&, int) {
        throw device::ENvDevice(u8("Erro ao enviar para a impressora Laser_NF: fila parada"));
    };
    device::setCupsServico(s);
    EXPECT_FALSE(r.print(QStringLiteral("Laser_NF"), 2));
    EXPECT_EQ(r.printError(), u8("Erro ao enviar para a impressora Laser_NF: fila parada"));
    // The service is shared by the whole program, so an empty one is put back. Otherwise later
    // tests in the same run would print through the one that throws.
    device::setCupsServico({});
}
