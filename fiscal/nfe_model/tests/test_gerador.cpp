// Tests of the XML writer core: every field kind against the empty, zero and
// filled values and the occurrences, the alert texts, the tag path, the
// indentation and the CNPJ/CPF fields.
#include "fiscal/nfe_model/tgerador.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

using namespace nvx::nfe;
using nvx::Currency;
using nvx::u8;

namespace {

// One row is one wCampo call on a new writer, with the complete output and alerts it must leave.
struct CasoCampo {
    TdfTipoCampo tipo;
    ValorCampo valor;
    // min pads as well as checks: an integer 7 with min 3 becomes "007". For decimals the point is
    // not counted, so 1234567890123.45 fits a max of 15. With ocorrencias 0 an empty or zero value
    // is left out, with 1 it is written, and -1 drops even the filled "abc".
    qint16 min, max, ocorrencias;
    // Sets SuprimirDecimais, which drops the decimals only when they are all zero: 1234.00 becomes
    // "1234", but 1234.50 keeps both digits.
    bool suprimir;
    const char* xml;
    // An alert does not stop the writing: a text that is too long appears in full in the output as
    // well as in the alert.
    const char* alerta;
};

// The raw unit is one ten-thousandth, so moeda(10050) is 1.0050. With two decimals this gives
// "1.01", and the negative gives "-1.01", as halves round away from zero.
Currency moeda(qint64 decimosMilesimos)
{
    return Currency::fromRaw(decimosMilesimos);
}

// The time part is midnight, which a time field treats as empty: tcHor leaves it out with
// ocorrencias 0, and writes an empty tag with an alert with ocorrencias 1.
const TDateTime Dia = TDateTime::fromParts(2021, 3, 5);
const TDateTime DiaHora = TDateTime::fromParts(2021, 3, 5, 14, 7, 9);

TEST(TGerador, EveryKindEmptyZeroAndFilled)
{
    // Doubles must round by their decimal reading: 1.005 gives "1.01" although its binary value
    // lies slightly below. A tiny negative such as -0.001 gives "0.00" without a sign. Text that
    // is not a number counts as zero. A false boolean is written even with ocorrencias 0, unlike a
    // zero number.
    const CasoCampo casos[] = {
        // text kinds
        {tcStr, "", 0, 60, 1, false, "<x/>", ""},
        {tcStr, "", 2, 60, 1, false, "<x/>", "x:Nenhum valor informado"},
        {tcStr, "", 2, 60, 0, false, "", ""},
        {tcStr, "", 2, 60, -1, false, "", ""},
        {tcStr, "abc", 2, 60, -1, false, "", ""},
        {tcStr, "A", 2, 60, 1, false, "<x>A</x>", "x:Tamanho menor que o mínimo permitido [A]"},
        {tcStr, "  abc  ", 1, 60, 0, false, "<x>abc</x>", ""},
        {tcStr, "abcd", 1, 3, 1, false, "<x>abcd</x>", "x:Tamanho maior que o máximo permitido [abcd]"},
        {tcStr, "a & b", 1, 60, 1, false, "<x>a &amp; b</x>", ""},
        {tcStr, 42, 1, 60, 1, false, "<x>42</x>", ""},
        {tcStrOrig, " a ", 1, 60, 1, false, "<x>a</x>", ""},
        {tcNumStr, "12", 4, 4, 1, false, "<x>0012</x>", ""},
        {tcNumStr, " ", 4, 4, 1, false, "<x/>", "x:Nenhum valor informado"},
        {tcNumStr, "", 4, 4, 0, false, "", ""},
        {tcEsp, "", 1, 60, 0, false, "", "x:Conteúdo inválido"},
        {tcEsp, "12a", 1, 60, 1, false, "<x>12a</x>", "x:Conteúdo inválido"},
        {tcEsp, "0123", 1, 60, 1, false, "<x>0123</x>", ""},
        // integers
        {tcInt, 0, 1, 9, 1, false, "<x>0</x>", ""},
        {tcInt, 0, 1, 9, 0, false, "", ""},
        {tcInt, 0, 1, 9, -1, false, "", ""},
        {tcInt, 7, 3, 9, 0, false, "<x>007</x>", ""},
        {tcInt, "abc", 1, 9, 1, false, "<x>0</x>", ""},
        {tcInt, 12345, 1, 4, 1, false, "<x>12345</x>", "x:Tamanho maior que o máximo permitido [12345]"},
        // decimals
        {tcDe2, moeda(0), 1, 15, 1, false, "<x>0.00</x>", ""},
        {tcDe2, moeda(0), 1, 15, 1, true, "<x>0</x>", ""},
        {tcDe2, moeda(0), 1, 15, 0, false, "", ""},
        {tcDe2, moeda(0), 1, 15, -1, false, "", ""},
        {tcDe2, 0.0, 1, 15, 0, true, "", ""},
        {tcDe2, moeda(10050), 1, 15, 0, false, "<x>1.01</x>", ""},
        {tcDe2, moeda(-10050), 1, 15, 0, false, "<x>-1.01</x>", ""},
        {tcDe2, moeda(12345000), 1, 15, 1, true, "<x>1234.50</x>", ""},
        {tcDe2, moeda(12340000), 1, 15, 1, true, "<x>1234</x>", ""},
        {tcDe2, 1.005, 1, 15, 1, false, "<x>1.01</x>", ""},
        {tcDe2, 2.675, 1, 15, 1, false, "<x>2.68</x>", ""},
        {tcDe2, -0.001, 1, 15, 1, false, "<x>0.00</x>", ""},
        {tcDe2, 1234.0, 1, 15, 1, true, "<x>1234</x>", ""},
        {tcDe2, 1234567890123.45, 1, 15, 1, false, "<x>1234567890123.45</x>", ""},
        {tcDe2, moeda(123456789012345000), 1, 15, 1, false, "<x>12345678901234.50</x>",
         "x:Tamanho maior que o máximo permitido [12345678901234.5]"},
        {tcDe2, "abc", 1, 15, 1, false, "<x>0.00</x>", ""},
        {tcDe2, "abc", 1, 15, 0, false, "", ""},
        {tcDe2, 3, 1, 15, 1, false, "<x>3.00</x>", ""},
        {tcDe3, "1,5", 1, 15, 1, false, "<x>1.500</x>", ""},
        {tcDe4, Currency::fromDouble(1.23456), 1, 15, 1, false, "<x>1.2346</x>", ""},
        {tcDe6, moeda(12345), 1, 15, 1, false, "<x>1.234500</x>", ""},
        {tcDe8, 0.123456789, 1, 15, 1, false, "<x>0.12345679</x>", ""},
        {tcDe10, 0.1, 1, 21, 1, false, "<x>0.1000000000</x>", ""},
        {tcDe10, 12.5, 1, 21, 1, true, "<x>12.5000000000</x>", ""},
        {tcDe2, moeda(5), 4, 15, 1, false, "<x>00.00</x>", ""},
        // dates and times
        {tcDat, TDateTime(), 10, 10, 1, false, "<x/>", "x:Nenhum valor informado"},
        {tcDat, TDateTime(), 10, 10, 0, false, "", ""},
        {tcDat, Dia, 10, 10, 1, false, "<x>2021-03-05</x>", ""},
        {tcDatCFe, DiaHora, 8, 8, 1, false, "<x>20210305</x>", ""},
        {tcDatVcto, Dia, 10, 10, 1, false, "<x>05/03/2021</x>", ""},
        {tcDatHor, TDateTime(), 19, 19, 0, false, "", ""},
        {tcDatHor, TDateTime(0.5), 19, 19, 0, false, "", ""},
        {tcDatHor, Dia, 19, 19, 1, false, "<x>2021-03-05T00:00:00</x>", ""},
        {tcDatHor, DiaHora, 19, 19, 1, false, "<x>2021-03-05T14:07:09</x>", ""},
        {tcHor, DiaHora, 8, 8, 1, false, "<x>14:07:09</x>", ""},
        {tcHor, Dia, 8, 8, 0, false, "", ""},
        {tcHor, Dia, 8, 8, 1, false, "<x/>", "x:Nenhum valor informado"},
        {tcHorCFe, DiaHora, 6, 6, 1, false, "<x>140709</x>", ""},
        // the rest
        {tcBoolStr, true, 1, 5, 1, false, "<x>true</x>", ""},
        {tcBoolStr, false, 1, 5, 0, false, "<x>false</x>", ""},
        {tcBoolStr, "true", 1, 5, 0, false, "<x>true</x>", ""},
        {tcDatHorCFe, DiaHora, 0, 19, 1, false, "<x></x>", ""},
    };
    int i = 0;
    for (const auto& c : casos) {
        // A new writer for each row keeps alerts and text from leaking into the next one.
        TGerador g;
        // Cuts the alert down to tag and message, so the table need not repeat the field's Id and
        // description.
        g.Opcoes.FormatoAlerta = QStringLiteral("%TAG%:%MSG%");
        g.Opcoes.SuprimirDecimais = c.suprimir;
        g.wCampo(c.tipo, "X01", "x", c.min, c.max, c.ocorrencias, c.valor, "Campo");
        EXPECT_EQ(g.ArquivoFormatoXML, u8(c.xml)) << "caso " << i;
        // Joined with a bar so that one comparison covers both the number of alerts and their
        // texts. No alert gives an empty text.
        EXPECT_EQ(g.ListaDeAlertas.join(u'|'), u8(c.alerta)) << "caso " << i;
        ++i;
    }
}

// The fields pile up in one writer and are compared once, so each option affects the fields
// written after it is set.
TEST(TGerador, OptionsOfTheFieldText)
{
    TGerador g;
    g.Opcoes.DecimalChar = u',';
    g.Opcoes.QuebraLinha = QStringLiteral(";");
    g.wCampo(tcDe2, "", "v", 1, 15, 1, Currency::fromUnits(3));
    // Accents are removed by default, giving "Acao", and the CRLF becomes the configured ";".
    g.wCampo(tcStr, "", "t", 1, 60, 1, u8("Ação\r\nfim"));
    g.Opcoes.RetirarAcentos = false;
    // With accents kept, the double space is still reduced to one.
    g.wCampo(tcStr, "", "t", 1, 60, 1, u8("Ação  fim"));
    // The final false turns escaping off, so the markup characters go out as given.
    g.wCampo(tcStr, "", "t", 1, 60, 1, u8("<b> & c"), QString(), false);
    // The tag name is trimmed before use, and the attribute text follows it after one space.
    g.wCampo(tcStr, "", " p  ", 1, 60, 1, "1", QString(), true, "a=\"1\"");
    EXPECT_EQ(g.ArquivoFormatoXML,
              u8("<v>3,00</v><t>Acao;fim</t><t>Ação fim</t><t><b> & c</t><p a=\"1\">1</p>"));
    // Empties the text so that the validate-only part can be compared alone.
    g.IniciarArquivo();
    // In this mode fields are checked but not written, while groups still are. The output is just
    // "<a></a>", and the empty required field still raises its alert.
    g.Opcoes.SomenteValidar = true;
    g.wGrupo("a");
    g.wCampo(tcStr, "", "t", 2, 60, 1, "");
    g.wGrupo("/a");
    EXPECT_EQ(g.ArquivoFormatoXML, "<a></a>");
    EXPECT_EQ(g.ListaDeAlertas.size(), 1);
}

TEST(TGerador, AlertShowsTheTagPath)
{
    TGerador g;
    g.Opcoes.FormatoAlerta = QStringLiteral("[ %TAGNIVEL%%TAG% ] %DESCRICAO% - %MSG%");
    // Entries sit between bars and match the beginning of a group's text. "NFe xmlns" therefore
    // keeps the root group out of the alert path, whatever its namespace is.
    g.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    EXPECT_EQ(g.TagNivel(), "");
    g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
    g.wGrupo("det nItem=\"1\"");
    g.wGrupo("prod");
    // The description has spaces around it to show that the alert trims them.
    g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, "", u8(" Código do produto ou serviço "));
    // value(0) gives an empty text when there is no alert, so the comparison fails cleanly instead
    // of reading past the end. The path shows det and prod, but not the ignored NFe and infNFe.
    EXPECT_EQ(g.ListaDeAlertas.value(0),
              u8("[ <det nItem=\"1\"><prod>cProd ] Código do produto ou serviço - Nenhum valor informado"));
    g.wGrupo("detExport");
    g.wGrupo("exportInd");
    g.wGrupo("/exportInd");
    // Closing exportInd takes just that group off the path and leaves detExport as its end.
    EXPECT_EQ(g.TagNivel(), "<det nItem=\"1\"><prod><detExport>");
    g.wGrupo("/detExport");
    EXPECT_EQ(g.TagNivel(), "");
    g.wGrupo("/infNFe");
    g.wGrupo("/NFe");
    // A tag with attributes matches by its beginning, but its closing form does not. The empty
    // entry in "||" matches nothing.
    EXPECT_TRUE(TagNaLista("obsCont xCampo=\"a\"", g.IgnorarTagNivel));
    EXPECT_FALSE(TagNaLista("/obsCont", g.IgnorarTagNivel));
    EXPECT_FALSE(TagNaLista("x", "||"));
}

TEST(TGerador, IndentedOutputAndLongEmptyTags)
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Opcoes.TamanhoIdentacao = 2;
    g.Opcoes.TagVaziaNoFormatoResumido = false;
    g.wGrupo("a");
    g.wCampo(tcStr, "", "b", 0, 9, 1, "");
    g.wGrupo("c");
    g.wCampo(tcInt, "", "d", 1, 9, 1, 5);
    // A group text that ends in a slash closes itself and must not open a level, or the closing
    // tag of c would be indented further.
    g.wGrupo("e x=\"1\" /");
    g.wGrupo("/c");
    g.wGrupo("/a");
    // Each line ends in CRLF. A closing tag keeps the indentation of the group's contents, and the
    // level drops only after it: c opens at two spaces and closes at four.
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n  <b></b>\r\n  <c>\r\n    <d>5</d>\r\n    <e x=\"1\" />\r\n"
                                   "    </c>\r\n  </a>\r\n");
    g.IniciarArquivo();
    g.Opcoes.IdentarXML = false;
    // The long form of an empty tag also applies to one with attributes, and the option set
    // earlier survives IniciarArquivo.
    g.wCampo(tcStr, "", "b", 0, 9, 1, "", QString(), true, "k=\"v\"");
    EXPECT_EQ(g.ArquivoFormatoXML, "<b k=\"v\"></b>");
}

TEST(TGerador, CnpjCpfFields)
{
    struct Caso {
        const char* doc;
        // zeros asks for padding to the full length: 12 digits become 14 for a CNPJ. Without it
        // the number goes out as given and a second alert, tagged CNPJ-CPF, is added.
        bool obrigatorio, zeros;
        const char* xml;
        const char* alertas;
    } casos[] = {
        {"123.456.789-09", true, true, "<CPF>12345678909</CPF>", ""},
        {"78393592000146", true, true, "<CNPJ>78393592000146</CNPJ>", ""},
        {"", true, true, "<CNPJ>00000000000000</CNPJ>", "CNPJ:Conteúdo inválido"},
        {"", false, true, "", ""},
        {"123456789012", true, true, "<CNPJ>00123456789012</CNPJ>", "CNPJ:Conteúdo inválido"},
        {"123456789012", true, false, "<CNPJ>123456789012</CNPJ>", "CNPJ:Conteúdo inválido|CNPJ-CPF:Conteúdo inválido"},
        {"1234", true, true, "<CPF>00000001234</CPF>", "CPF:Conteúdo inválido"},
    };
    // The number of digits left after the punctuation is removed chooses the tag: 11 or fewer give
    // CPF, more give CNPJ. An empty document is written as a zero-filled CNPJ when required and
    // left out when optional.
    for (const auto& c : casos) {
        TGerador g;
        g.Opcoes.FormatoAlerta = QStringLiteral("%TAG%:%MSG%");
        g.wCampoCNPJCPF("C02", "C02a", c.doc, c.obrigatorio, c.zeros);
        EXPECT_EQ(g.ArquivoFormatoXML, u8(c.xml)) << c.doc;
        EXPECT_EQ(g.ListaDeAlertas.join(u'|'), u8(c.alertas)) << c.doc;
    }
    // One writer takes all three calls, so the checks below see the accumulated result: two
    // elements and two alerts.
    TGerador g;
    g.Opcoes.FormatoAlerta = QStringLiteral("%TAG%:%MSG%");
    g.wCampoCNPJ("E02", "78.393.592/0001-46", 1058, true);
    g.wCampoCNPJ("E02", "", 1058, false);
    g.wCampoCNPJ("E02", "123", 2496, true);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>78393592000146</CNPJ><CNPJ/>");
    EXPECT_EQ(g.ListaDeAlertas.join(u'|'), u8("CNPJ:Conteúdo inválido|CNPJ:Conteúdo inválido"));
}

} // namespace
