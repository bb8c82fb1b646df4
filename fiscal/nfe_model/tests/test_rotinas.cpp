// Tests of the fiscal routines: states, field texts, the Windows-1252 passage,
// identifier checks, time-zone offsets, the municipality register and the
// date-time value.
#include "fiscal/nfe_model/cp1252.h"
#include "fiscal/nfe_model/identificadores.h"
#include "fiscal/nfe_model/municipios.h"
#include "fiscal/nfe_model/textodecimal.h"
#include "fiscal/nfe_model/textoxml.h"
#include "fiscal/nfe_model/ttimezoneconf.h"
#include "fiscal/nfe_model/ufs.h"
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <random>

using namespace nvx::nfe;
using nvx::u8;

namespace {

// The whole executable takes its locale from the environment, as the program
// does, so that the run under pt_BR.UTF-8 shows any locale-dependent text.
const bool localeDoAmbiente = (std::setlocale(LC_ALL, ""), true);

// localeDoAmbiente is initialised with the other namespace-scope constants, so setlocale has run
// before the first test body. Its comma expression yields true whatever setlocale returned; the
// proof that the locale took effect is the decimal point. If pt_BR.UTF-8 is requested but not
// installed, setlocale fails, the "C" locale stays with its ".", and this test fails instead of
// letting the other tests run without a comma.
TEST(Locale, BrazilianRunReallyUsesTheComma)
{
    const char* lc = std::getenv("LC_ALL");
    if (!lc || QByteArray(lc) != "pt_BR.UTF-8")
        GTEST_SKIP() << "executado sem LC_ALL=pt_BR.UTF-8";
    EXPECT_TRUE(localeDoAmbiente);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST(Ufs, TableBothWays)
{
    // The two code-to-state lookups differ on purpose in what they accept: ObterSiglaUF takes 90
    // and 91 as "DF", while CodigoUFParaSigla gives an empty text for 90 and takes only 53 here.
    // "EX" is a valid abbreviation yet has code 0, so a 0 from ObterCodigoUF does not prove the
    // abbreviation invalid. Lookups are case-sensitive: "sp" gives 0.
    EXPECT_EQ(ObterSiglaUF(35), "SP");
    EXPECT_EQ(ObterSiglaUF(90), "DF");
    EXPECT_EQ(ObterSiglaUF(91), "DF");
    EXPECT_EQ(ObterSiglaUF(99), "");
    EXPECT_EQ(ObterCodigoUF("SP"), 35);
    EXPECT_EQ(ObterCodigoUF("EX"), 0);
    EXPECT_EQ(ObterCodigoUF("sp"), 0);
    EXPECT_EQ(ObterCodigoUF("TO"), 17);
    EXPECT_TRUE(SiglaUFValida("EX"));
    EXPECT_FALSE(SiglaUFValida("XX"));
    EXPECT_TRUE(CodigoUFValido(91));
    EXPECT_FALSE(CodigoUFValido(0));
    EXPECT_EQ(CodigoUFParaSigla(53), "DF");
    EXPECT_EQ(CodigoUFParaSigla(90), "");
    EXPECT_EQ(CodigoUFParaSigla(0), "");
}

// Every character the Windows-1252 code page puts at 0x80 to 0x9F, the same
// code points taken as characters, and a sample of others: what each becomes
// in the schemas' character set (blank to U+00FF).
TEST(TextoXML, PassarPorConjuntoXML)
{
    // Indexed by byte minus 0x80, so 0x80 reads "EUR" and 0x85 reads "...". One character may
    // become three, so the output can be longer than the input. Bytes the code page leaves
    // unassigned expect a blank too.
    const char* const cp1252[32] = {
        "EUR", " ", "'", " ", "\"", "...", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ",
        " ", "'", "'", "\"", "\"", " ", "-", "-", " ", " ", " ", " ", " ", " ", " ", " "};
    for (int b = 0x80; b <= 0x9F; ++b) {
        SCOPED_TRACE(b);
        const QString c = DeCP1252(QByteArray(1, char(b)));
        EXPECT_EQ(PassarPorConjuntoXML(c), u8(cp1252[b - 0x80]));
        // Here the same number is a Unicode code point, not a byte. U+0080 is a control character
        // and becomes a blank, although byte 0x80 became "EUR" just above.
        EXPECT_EQ(PassarPorConjuntoXML(QString(QChar(char16_t(b)))), u8(" ")); // C1 controls
    }
    const struct {
        const char16_t* entrada;
        const char* saida;
    } outros[] = {
        {u"Ação ÿ ¼ « » ° ª \u00A0", "Ação ÿ ¼ « » ° ª \u00A0"}, // Latin-1 stays
        {u"a\tb\u0001c\u007Fd", "a b c d"},                   // controls and DEL
        {u"1\r\n2\n", "1\r\n2\n"},                           // line breaks are left to the break rule
        {u"\u2010\u2011\u2012\u2015\u2212", "-----"},
        {u"\u201B\u201F\u2032\u2033", "'\"'\""},
        {u"\u0160\u0153\u2022\u2122\u263A", "     "},
        {u"x\U0001F600y", "x y"}, // one blank for a character beyond the basic plane
    };
    for (const auto& o : outros)
        EXPECT_EQ(PassarPorConjuntoXML(QString::fromUtf16(o.entrada)), u8(o.saida));
}

TEST(TextoXML, PrepararTextoXML)
{
    // The first row shows the steps together: the double blanks shrink to one, "&" is escaped, and
    // the CR LF pair becomes a single ";". A lone CR also counts as one break, as "a\rb\r\nc"
    // shows. Blanks produced by replaced characters are subject to the same joining and trimming,
    // which is why the snowman at the end of a row leaves nothing behind.
    struct Caso {
        bool espacos, acentos;
        const char* quebra;
        const char* entrada;
        const char* saida;
    } casos[] = {
        {true, true, ";", "Ação  &  Cia\r\nLtda", "Acao &amp; Cia;Ltda"},
        {false, true, ";", "a  b", "a  b"},
        {true, false, "", "Ação <x> \"q\" 'a'", "Ação &lt;x&gt; &quot;q&quot; &#39;a&#39;"},
        // Only the schemas' character set goes out, accents kept or not.
        {true, false, "", "preço € ‘x’ ☃", "preço EUR &#39;x&#39;"},
        {true, true, "", "preço € Œ\tfim", "preco EUR fim"},
        {true, true, "\n", "a\rb\r\nc", "a\nb\nc"},
        {true, true, "", "a\nb", "ab"},
        {true, true, ";", "  \r\n ", ""},
        {true, true, "", "ÀÆÇÐÑ×ØøÞþßæ÷ÿðÝ", "AACDNx00bbBa/yoY"},
        // A sign without a plain letter is a blank once accents go, then joined or trimmed.
        {true, true, "", "nº 5 ª", "n 5"},
        {true, false, "", "nº 5 ª", "nº 5 ª"},
        {false, true, "", "Dom Casmurro - Edição de bolso", "Dom Casmurro - Edicao de bolso"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PrepararTextoXML(c.espacos, u8(c.entrada), c.acentos, true, u8(c.quebra)), u8(c.saida))
            << c.entrada;
        // Appended to what the writer holds, the same text.
        QString saida = QStringLiteral("<x>");
        // Trimming and joining must stop at the start of the new text. For the row holding only
        // blanks and a line break, the buffer must stay exactly "<x>".
        AcrescentarTextoXML(saida, c.espacos, u8(c.entrada), c.acentos, true, u8(c.quebra));
        EXPECT_EQ(saida, QStringLiteral("<x>") + u8(c.saida)) << c.entrada;
    }
}

TEST(TextoXML, TextoDecimalRoundsHalvesAwayFromZeroWithCarries)
{
    // Raw values are ten-thousandths. 99999 is 9.9999: two decimals keep 9.99, the dropped 9
    // rounds up, and the carry runs through every digit into the spare leading zero, giving 10.00.
    // -40 is -0.0040, whose first dropped digit is 4, so the result is zero and loses its sign;
    // -50 is -0.0050 and gives -0.01. Asking for ten decimals pads with zeros after the four that
    // exist.
    const struct {
        qint64 dezMilesimos;
        int casas;
        const char* texto;
    } moedas[] = {{99999, 2, "10.00"}, {-40, 2, "0.00"}, {-50, 2, "-0.01"}, {12345000, 0, "1235"},
                  {1, 10, "0.0001000000"}, {-99995, 3, "-10.000"}, {0, 0, "0"}};
    for (const auto& m : moedas)
        EXPECT_EQ(TextoDecimal(nvx::Currency::fromRaw(m.dezMilesimos), m.casas), QLatin1String(m.texto)) << m.texto;
    // Rounding works on the shortest decimal text, not on the binary value. 1.005 is stored
    // slightly below 1.005, but its text is "1.005", so the dropped 5 rounds it to 1.01. For 1e-7
    // the fixed text is 0.0000001 and the first digit dropped after four decimals is 0. Negative
    // zero has its sign bit set, and the zero check removes the minus.
    const struct {
        double valor;
        int casas;
        const char* texto;
    } doubles[] = {{1.005, 2, "1.01"}, {-2.5, 0, "-3"}, {999.995, 2, "1000.00"}, {-0.0, 2, "0.00"},
                   {1e-7, 4, "0.0000"}, {123456789012.5, 1, "123456789012.5"}, {0.5, 0, "1"}};
    for (const auto& d : doubles)
        EXPECT_EQ(TextoDecimal(d.valor, d.casas), QLatin1String(d.texto)) << d.texto;
}

TEST(TextoXML, DecodificarTextoXML)
{
    // Hexadecimal references are read as Windows-1252 bytes, not as Unicode code points: "&#x80;"
    // is the euro sign, and "&#x4142;" is two bytes, 0x41 and 0x42, hence "AB". Digits that are
    // not hexadecimal stay as text, and a missing ";" at the end is tolerated. Inside CDATA only
    // the outer blanks go; "&amp;" is left as written.
    struct Caso {
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"&amp;lt;", "&lt;"}, // one pass: the text "&lt;" was escaped once
        {"a &lt;b&gt; &quot;c&quot; &#39;d&#39;", "a <b> \"c\" 'd'"},
        {"<![CDATA[ x &amp; y ]]>", "x &amp; y"},
        {"&#x80;", "€"},
        {"caf&#xE9; &#xE9;", "café é"},
        {"&#x4142;", "AB"},
        {"&#xZZ;", "ZZ"},
        {"fim &#x41", "fim A"},
        {"  texto  ", "texto"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DecodificarTextoXML(u8(c.entrada)), u8(c.saida)) << c.entrada;
}

TEST(CP1252, HighBytesAgreeWithIconvBothWays)
{
    // The system's iconv serves as a reference independent of the tables under test.
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    ASSERT_NE(cd, iconv_t(-1));
    int definidos = 0;
    for (int b = 0x80; b <= 0x9F; ++b) {
        char entrada[1] = {char(b)};
        // Zero-filled and longer than any UTF-8 character, so the converted bytes always end in a
        // null for fromUtf8.
        char saida[8] = {};
        char* in = entrada;
        char* out = saida;
        size_t nin = 1, nout = sizeof saida;
        // Null buffers put the descriptor back in its initial state, so a byte that failed earlier
        // cannot affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &nin, &out, &nout) == size_t(-1))
            continue; // unassigned in the code page
        ++definidos;
        const QString esperado = QString::fromUtf8(saida);
        EXPECT_EQ(DeCP1252(QByteArray(1, char(b))), esperado) << b;
        EXPECT_EQ(ParaCP1252(esperado), QByteArray(1, char(b))) << b;
    }
    iconv_close(cd);
    // Of the 32 bytes, five are unassigned. The count keeps the loop from passing without
    // comparing anything, should iconv refuse every byte.
    EXPECT_EQ(definidos, 27);
    EXPECT_EQ(ParaCP1252(u8("ção☃")), QByteArray("\xE7\xE3o?"));
}

TEST(TextoXML, NumberAndDateTexts)
{
    EXPECT_EQ(DataHoraParaXML(TDateTime::fromParts(2021, 3, 5, 14, 7, 9)), "2021-03-05T14:07:09");
    // The width is exact, not a minimum: a longer number loses its leading digits, so 1234567 in
    // four places is "4567".
    EXPECT_EQ(PreencherZerosEsquerda(604, 9), "000000604");
    EXPECT_EQ(PreencherZerosEsquerda(1234567, 4), "4567");
    EXPECT_TRUE(TextoNumerico("0123"));
    EXPECT_FALSE(TextoNumerico(""));
    EXPECT_FALSE(TextoNumerico("12a"));
    // Positions count from 1 and 0 means not found. In "xabab" the matches start at 2 and 4;
    // searching from 3 finds 4, and from 5 only "b" remains.
    EXPECT_EQ(PosicaoAPartirDe("ab", "xabab", 3), 4);
    EXPECT_EQ(PosicaoAPartirDe("ab", "xabab", 5), 0);
    EXPECT_EQ(EscolherValor(true, 1, 2), 1);
}

TEST(TextoXML, HashCSRTOfTheTechnicalNote)
{
    EXPECT_EQ(HashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697"),
              "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
}

TEST(Identificadores, CNPJCPFAndDocument)
{
    EXPECT_TRUE(CNPJValido("78393592000146"));
    EXPECT_FALSE(CNPJValido("78393592000147"));
    // All zeros give a weighted sum of 0 and check digits 00, so the arithmetic alone would accept
    // this number; it has to be refused separately. The same holds for the CPF of zeros below.
    EXPECT_FALSE(CNPJValido("00000000000000"));
    EXPECT_FALSE(CNPJValido("11111111111111"));
    EXPECT_FALSE(CNPJValido("7839359200014"));
    EXPECT_FALSE(CNPJValido("78.393.592/0001-46"));
    // The first nine digits times 10 down to 2 add up to 210, remainder 1 modulo 11, which gives
    // 0. With that 0 appended and weights 11 down to 2 the sum is 255, remainder 2, which gives 9:
    // hence the ending 09.
    EXPECT_TRUE(CPFValido("12345678909"));
    EXPECT_FALSE(CPFValido("12345678900"));
    EXPECT_FALSE(CPFValido("00000000000"));
    // DocumentoValido accepts punctuation and either kind of number, whereas CNPJValido takes bare
    // digits only.
    EXPECT_TRUE(DocumentoValido("78.393.592/0001-46"));
    EXPECT_TRUE(DocumentoValido("123.456.789-09"));
    EXPECT_FALSE(DocumentoValido(""));
}

TEST(Identificadores, GTINAndPrefix)
{
    // Check digit and prefix are separate questions. In 2000000000008 the weighted sum is 2, so
    // the check digit 8 is right, but its prefix is refused.
    struct Caso {
        const char* gtin;
        bool valido, prefixo;
        const char* erro;
    } casos[] = {
        {"9788535902778", true, true, ""},   // ISBN-13
        {"9791032305690", true, true, ""},   // ISBN-13, 979
        {"9771234567003", true, true, ""},   // ISSN
        {"7891000315507", true, true, ""},   // Brazil
        {"036000291452", true, true, ""},    // GTIN-12
        {"96385074", true, true, ""},        // GTIN-8
        {"17891000315504", true, true, ""},  // GTIN-14 over a Brazilian item
        {"2000000000008", true, false, ""},  // in-store code
        {"0200000000004", true, false, ""},  // restricted circulation
        {"9810000000006", true, false, ""},  // coupon
        {"9788535902779", false, true, "Dígito verificador do GTIN inválido"},
        {"978853590277", false, true, "Dígito verificador do GTIN inválido"},
        {"97885359027", false, false, "GTIN com tamanho inválido (deve ter 8, 12, 13 ou 14 dígitos)"},
        {"978853590277X", false, false, "GTIN deve conter apenas dígitos"},
    };
    for (const auto& c : casos) {
        // Starts non-empty so that a valid GTIN must clear the message, not merely leave it alone.
        QString erro = QStringLiteral("x");
        EXPECT_EQ(GTINValido(c.gtin, &erro), c.valido) << c.gtin;
        EXPECT_EQ(erro, u8(c.erro)) << c.gtin;
        // The prefix is asked only for accepted numbers, so the prefixo column says nothing about
        // the rejected rows.
        if (c.valido) {
            EXPECT_EQ(PrefixoGTINValido(c.gtin), c.prefixo) << c.gtin;
        }
    }
}

TEST(Identificadores, StateRegistration)
{
    // Punctuation is accepted, and "ISENTO" stands in for a number. An empty text does not count
    // as exempt.
    EXPECT_TRUE(InscricaoEstadualValida("110.042.490.114", "SP"));
    EXPECT_TRUE(InscricaoEstadualValida("ISENTO", "PR"));
    EXPECT_FALSE(InscricaoEstadualValida("110042490115", "SP"));
    EXPECT_FALSE(InscricaoEstadualValida("", "SP"));
}

TEST(Identificadores, MunicipalityCodes)
{
    // For 3550308 the first six digits take weights 1, 2, 1, 2, 1, 2 with the digits of each
    // product added: 3+1+5+0+3+0 = 12, so the check digit is 8. Nine accepted rows, from 2201919
    // to 5203962, break that rule and must be matched as whole codes: 2201919 would need a final
    // 1, yet 2201910 is still refused. 9999999 is also accepted against the arithmetic.
    struct Caso {
        int codigo;
        bool valido;
    } casos[] = {
        {3550308, true},  {3550300, false}, {3550309, false}, {9999999, true},  {3500000, false},
        {2201919, true},  {2202251, true},  {2201988, true},  {2611533, true},  {3117836, true},
        {3152131, true},  {4305871, true},  {5203939, true},  {5203962, true},  {2201910, false},
        {5203960, false}, {355030, false},  {9950308, false}, {4106902, true},  {0, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CodigoMunicipioValido(c.codigo), c.valido) << c.codigo;
}

TEST(Identificadores, CountryYearMonthAndModel)
{
    // Three outcomes, so the result must not be tested as a boolean: -1 would count as true.
    EXPECT_EQ(SituacaoCodigoPais(1058), 1);
    EXPECT_EQ(SituacaoCodigoPais(132), 1);
    EXPECT_EQ(SituacaoCodigoPais(6653), 1);
    EXPECT_EQ(SituacaoCodigoPais(1007), 0);  // outside the table, right check digit
    EXPECT_EQ(SituacaoCodigoPais(1000), -1); // outside the table, wrong check digit
    EXPECT_EQ(SituacaoCodigoPais(11058), 1); // its last four digits
    EXPECT_TRUE(AnoMesValido("1806"));
    EXPECT_FALSE(AnoMesValido("1813"));
    EXPECT_FALSE(AnoMesValido("1800"));
    EXPECT_FALSE(AnoMesValido("180"));
    // Model 2 depends on the layout version: accepted at 4.0, refused at 3.10.
    EXPECT_TRUE(ModeloReferenciadoValido(2, 4.0));
    EXPECT_FALSE(ModeloReferenciadoValido(2, 3.10));
    EXPECT_TRUE(ModeloReferenciadoValido(1, 3.10));
    EXPECT_FALSE(ModeloReferenciadoValido(55, 4.0));
}

// Fixes the date that the year checks read for one test.
struct DataFixa {
    explicit DataFixa(QDate d) { SubstituirDataAtualFiscal(d); }
    // The null date ends the override when the scope closes, even on an early return. An earlier
    // override is not restored, so two of these must not be nested.
    ~DataFixa() { SubstituirDataAtualFiscal(QDate()); }
};

TEST(Identificadores, ExportDrawbackRecopiAndNve)
{
    {
        // The first two digits are a year checked against the fixed date. The inner braces end
        // this override before the next block sets 2020, where 241234567001 lies in the future and
        // is refused. Drawback number 191234567 passes there, so its refusal here comes from the
        // year alone and not from its check digit.
        DataFixa d(QDate(2024, 5, 1));
        // An empty number and twelve zeros both count as "not informed" and pass, although a zero
        // sequence after a real year, as in 241234567000, does not.
        EXPECT_TRUE(NumeroREValido(""));
        EXPECT_TRUE(NumeroREValido("000000000000"));
        EXPECT_TRUE(NumeroREValido("241234567001"));
        EXPECT_TRUE(NumeroREValido("231234567999"));
        EXPECT_FALSE(NumeroREValido("241234567000"));
        EXPECT_FALSE(NumeroREValido("211234567001"));
        EXPECT_FALSE(NumeroREValido("24123456700"));
        EXPECT_TRUE(NumeroDrawbackValido("241234565"));
        EXPECT_TRUE(NumeroDrawbackValido("00241234565"));
        EXPECT_TRUE(NumeroDrawbackValido("2412.3456-5"));
        EXPECT_FALSE(NumeroDrawbackValido("241234564"));
        EXPECT_FALSE(NumeroDrawbackValido("191234567"));
    }
    {
        DataFixa d(QDate(2020, 1, 1));
        EXPECT_TRUE(NumeroDrawbackValido("191234567"));
        EXPECT_FALSE(NumeroREValido("241234567001"));
    }
    // Digits 19 and 20 with weights 1, 2, ... from the rightmost digit.
    EXPECT_TRUE(NumeroRECOPIValido("20130101000000000101"));
    EXPECT_TRUE(NumeroRECOPIValido("2013.0101.0000.0000.0101"));
    // This changes digit 20 of the valid number and the next one digit 19, so each check digit is
    // proved on its own.
    EXPECT_FALSE(NumeroRECOPIValido("20130101000000000102"));
    EXPECT_FALSE(NumeroRECOPIValido("20130101000000000111"));
    EXPECT_FALSE(NumeroRECOPIValido("2013010100000000010"));
    EXPECT_TRUE(CodigoNVEValido("AA1234"));
    EXPECT_TRUE(CodigoNVEValido("ab1234"));
    EXPECT_FALSE(CodigoNVEValido("A11234"));
    EXPECT_FALSE(CodigoNVEValido("AA123"));
    EXPECT_FALSE(CodigoNVEValido("AA12345"));
}

// The offset of the system clock, seen by a child run under each TZ.
TEST(FusoHorario, SystemOffsetFromTheTzDatabase)
{
    // In the child this branch prints the offset and returns before the loop below, which would
    // otherwise start children without end.
    if (qEnvironmentVariableIsSet("NVX_FUSO_FILHO")) {
        std::printf("FUSO=%s\n", FusoHorarioSistema().toLatin1().constData());
        return;
    }
    struct Caso {
        const char* tz;
        const char* fuso;
    } casos[] = {
        {"America/Sao_Paulo", "-03:00"}, {"America/Manaus", "-04:00"}, {"America/Rio_Branco", "-05:00"},
        {"Asia/Kolkata", "+05:30"},      {"UTC", "+00:00"},
    };
    for (const auto& c : casos) {
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", c.tz);
        env.insert("NVX_FUSO_FILHO", "1");
        filho.setProcessEnvironment(env);
        // Runs this same executable again, since a time zone already loaded by a process may not
        // follow a later change of TZ. The filter repeats the suite and test name and must change
        // with them; if it matches nothing, no FUSO= line appears and every row fails.
        filho.start(QFile::symLinkTarget("/proc/self/exe"),
                    {"--gtest_filter=FusoHorario.SystemOffsetFromTheTzDatabase"});
        ASSERT_TRUE(filho.waitForFinished(30000));
        const QString saida = QString::fromLatin1(filho.readAllStandardOutput());
        // A search and not an equality, because the child's standard output also carries the test
        // framework's own lines.
        EXPECT_TRUE(saida.contains(QStringLiteral("FUSO=") + c.fuso)) << c.tz << " " << saida.toStdString();
    }
    // In the default mode the system clock decides, whatever the state. This relies on the shared
    // setting still being at its default.
    EXPECT_EQ(ObterFusoHorario("AM", TDateTime()), FusoHorarioSistema());
}

TEST(FusoHorario, DaylightSavingByState)
{
    // The answer depends on state and date together: January 2018 is summer time in SP and MS but
    // not in AM or BA, and January 2020 has none because Brazil had abolished it by then. An
    // unknown state gives false.
    EXPECT_TRUE(HorarioVeraoUF("SP", TDateTime::fromParts(2018, 1, 15, 12)));
    EXPECT_FALSE(HorarioVeraoUF("SP", TDateTime::fromParts(2018, 7, 15, 12)));
    EXPECT_FALSE(HorarioVeraoUF("SP", TDateTime::fromParts(2020, 1, 15, 12)));
    EXPECT_TRUE(HorarioVeraoUF("MS", TDateTime::fromParts(2018, 1, 15, 12)));
    EXPECT_FALSE(HorarioVeraoUF("AM", TDateTime::fromParts(2018, 1, 15, 12)));
    EXPECT_FALSE(HorarioVeraoUF("BA", TDateTime::fromParts(2018, 1, 15, 12)));
    EXPECT_FALSE(HorarioVeraoUF("XX", TDateTime::fromParts(2018, 1, 15, 12)));
}

TEST(FusoHorario, OneSharedSetting)
{
    TTimeZoneConf local;
    local.TimeZoneStr = QStringLiteral("-03:00");
    TimeZoneConfGlobal().Assign(local);
    EXPECT_EQ(&TimeZoneConfGlobal(), &TimeZoneConfGlobal());
    EXPECT_EQ(TimeZoneConfGlobal().TimeZoneStr, "-03:00");
    // The setting is shared by the whole process, so the default is put back for tests that depend
    // on it, such as the system offset one.
    TimeZoneConfGlobal().Assign(TTimeZoneConf());
    EXPECT_EQ(TimeZoneConfGlobal().ModoDeteccao, tzSistema);
}

TEST(Municipios, RegisterFileOrNothing)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("NvIBGE.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u8("3550308;São Paulo;SP\n4106902;Curitiba;PR\n3509502;Campinas;SP\n").toUtf8());
    // Closing flushes the buffered text to disk before the lookups open the file by path.
    f.close();
    EXPECT_EQ(NomeMunicipioPorCodigo(3550308, dir.path()), u8("São Paulo"));
    EXPECT_EQ(CodigoMunicipioPorNome(u8("são paulo"), "SP", dir.path()), 3550308);
    // The name must match within the given state: Curitiba is registered under PR, so asking for
    // it in SP gives 0.
    EXPECT_EQ(CodigoMunicipioPorNome("Curitiba", "SP", dir.path()), 0);
    EXPECT_EQ(NomeMunicipioPorCodigo(1, dir.path()), "");
    QTemporaryDir vazio;
    // The same code was found a moment ago in the other directory. The result must follow the
    // directory passed, so nothing read from the first register may answer for the second.
    EXPECT_EQ(NomeMunicipioPorCodigo(3550308, vazio.path()), "");
    EXPECT_EQ(CodigoMunicipioPorNome("Campinas", "SP", vazio.path()), 0);
}

TEST(TDateTime, ExactRoundTripOfLocalInstants)
{
    EXPECT_TRUE(TDateTime().isZero());
    EXPECT_EQ(TDateTime().date(), QDate(1899, 12, 30));
    EXPECT_DOUBLE_EQ(TDateTime::fromParts(1900, 1, 1, 12).value(), 2.5);
    // The date comes from the whole part and the time from the size of the fraction, counted
    // forward even for negative values. -1.25 is one day before 30 December 1899 plus a quarter of
    // a day, 06:00 on the 29th, not 18:00 on the 28th.
    EXPECT_EQ(TDateTime(-1.25).date(), QDate(1899, 12, 29));
    EXPECT_EQ(TDateTime(-1.25).time(), QTime(6, 0));
    // A fixed seed repeats the same instants on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 gerador(20260101);
    std::uniform_int_distribution<qint64> ms(QDateTime(QDate(1990, 1, 1), QTime()).toMSecsSinceEpoch(),
                                             QDateTime(QDate(2060, 1, 1), QTime()).toMSecsSinceEpoch());
    for (int i = 0; i < 1000; ++i) {
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ms(gerador));
        const TDateTime t = TDateTime::fromDateTime(dt);
        EXPECT_EQ(t.date(), dt.date());
        EXPECT_EQ(t.time(), dt.time()) << dt.toString(Qt::ISODateWithMs).toStdString();
        // Compares the two TDateTime values, not the instant with dt: when clocks go back, two
        // instants share one local time, and only the local date and time are kept.
        EXPECT_EQ(TDateTime::fromDateTime(t.toDateTime()), t);
    }
}

} // namespace
