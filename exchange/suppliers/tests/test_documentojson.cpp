// The answers' reader: keys, the typed accessors and their defaults, numbers with the
// point whatever the locale, and every kind of broken or hostile text read as an
// empty document without a message box.
#include "exchange/suppliers/documentojson.h"
#include "platform/base/installsettings.h"
#include "platform/testing/scriptedui.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using nvx::exchange::DocumentoJson;
using nvx::exchange::MembroJson;

namespace {

// Each text gets a fresh document, so no case sees what an earlier one left.
DocumentoJson le(const QByteArray& texto)
{
    DocumentoJson d;
    d.setString(texto);
    return d;
}

// The default is a visible word, which sets a missing or mistyped member apart from a text that is
// really empty.
QString textoDe(const DocumentoJson& d, const char* chave)
{
    return DocumentoJson::DefaultStrValue(d.lista().SearchByKey(QLatin1String(chave)), QStringLiteral("padrao"));
}

// No sample holds -99, so getting it back shows that the default was used.
double numeroDe(const DocumentoJson& d, const char* chave)
{
    return DocumentoJson::DefaultExtValue(d.lista().SearchByKey(QLatin1String(chave)), -99);
}

} // namespace

TEST(DocumentoJson, ChavesExatasRepetidasETextos)
{
    DocumentoJson d = le(R"({"Nome":"abc"})");
    ASSERT_TRUE(d.valido());
    ASSERT_EQ(d.lista().Count(), 1);
    EXPECT_EQ(d.lista().Get(0).chave(), QStringLiteral("Nome"));
    EXPECT_EQ(textoDe(d, "Nome"), QStringLiteral("abc"));
    EXPECT_FALSE(d.lista().SearchByKey(QStringLiteral("nome")).existe());

    // Of a key given twice, the last.
    EXPECT_EQ(numeroDe(le(R"({"a":1,"a":2})"), "a"), 2);

    // The doubled backslashes reach the parser as JSON escapes, so the tab, the control character
    // and the newline exist only after parsing. Trimming works on that decoded text: the blanks,
    // tab and U+0001 around "x" all go, while the quote inside q stays.
    d = le("{\"x\":\"  x \\t\\u0001\",\"q\":\"a\\\"b\",\"u\":\"S\\u00e3o \\/ \\n\"}");
    EXPECT_EQ(textoDe(d, "x"), QStringLiteral("x"));
    EXPECT_EQ(textoDe(d, "q"), QStringLiteral("a\"b"));
    EXPECT_EQ(textoDe(d, "u"), QString::fromUtf8("São /"));
    // A member of another kind gives the default.
    EXPECT_EQ(DocumentoJson::DefaultStrValue(le(R"({"n":12})").lista().SearchByKey(QStringLiteral("n")), QStringLiteral("0")),
              QStringLiteral("0"));
    // A number in quotes is a text and is not converted, so the numeric accessor answers its
    // default.
    EXPECT_EQ(numeroDe(le(R"({"n":"12"})"), "n"), -99);
    EXPECT_TRUE(DocumentoJson::DefaultBoolValue(le(R"({"b":1})").lista().SearchByKey(QStringLiteral("b")), true));
    // The default is true here, so false can only have come from the member.
    EXPECT_FALSE(DocumentoJson::DefaultBoolValue(le(R"({"b":false})").lista().SearchByKey(QStringLiteral("b")), true));
}

TEST(DocumentoJson, NumerosComPontoEmQualquerLocale)
{
    const QLocale antes;
    // Qt and the C library keep separate locale settings, and a number conversion may follow
    // either, so both are switched before the text is parsed. Where pt_BR is not installed,
    // setlocale changes nothing and only the Qt half is exercised.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    const DocumentoJson d = le(R"({"n":12.50,"m":-3,"k":1,"e":1e3,"f":-2.5E-1})");
    EXPECT_DOUBLE_EQ(numeroDe(d, "n"), 12.5);
    EXPECT_DOUBLE_EQ(numeroDe(d, "m"), -3);
    EXPECT_DOUBLE_EQ(numeroDe(d, "k"), 1);
    EXPECT_DOUBLE_EQ(numeroDe(d, "e"), 1000);
    EXPECT_DOUBLE_EQ(numeroDe(d, "f"), -0.25);
    // Both settings belong to the whole process and would carry over into later tests.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(antes);
}

// Null members and null elements are absent; nested arrays stay arrays; a top-level
// array is an array of its objects.
TEST(DocumentoJson, NulosListasEObjetos)
{
    DocumentoJson d = le(R"({"v":null,"L":[1,"x",true,null,{"k":"kk"},[2,3]]})");
    EXPECT_FALSE(d.lista().SearchByKey(QStringLiteral("v")).existe());
    EXPECT_EQ(textoDe(d, "v"), QStringLiteral("padrao"));
    const MembroJson l = DocumentoJson::DefaultEmptyArray(d.lista().SearchByKey(QStringLiteral("L")));
    // The array has six elements with the null in fourth place. Five are counted and the later
    // ones move up: the object written at index 4 is read at 3, the inner array at 4.
    ASSERT_EQ(l.Count(), 5);
    EXPECT_DOUBLE_EQ(DocumentoJson::DefaultExtValue(l.Get(0), 0), 1);
    EXPECT_EQ(DocumentoJson::DefaultStrValue(l.Get(1), QString()), QStringLiteral("x"));
    EXPECT_TRUE(DocumentoJson::DefaultBoolValue(l.Get(2), false));
    EXPECT_EQ(DocumentoJson::DefaultStrValue(l.Get(3).GetObjectList().SearchByKey(QStringLiteral("k")), QString()),
              QStringLiteral("kk"));
    ASSERT_TRUE(l.Get(4).ehLista());
    EXPECT_EQ(l.Get(4).Count(), 2);
    // One past the last counted element gives an absent member, not a failure.
    EXPECT_FALSE(l.Get(5).existe());

    // Missing or of another kind: an empty container to iterate.
    EXPECT_EQ(DocumentoJson::DefaultEmptyArray(d.lista().SearchByKey(QStringLiteral("falta"))).Count(), 0);
    EXPECT_EQ(DocumentoJson::DefaultEmptyObject(l.Get(0)).GetObjectList().Count(), 0);

    d = le(R"([{"a":"1"},{"b":"2"}])");
    ASSERT_TRUE(d.raiz().ehLista());
    // Only an object fills lista(); the elements of an outermost array are reached through raiz().
    EXPECT_EQ(d.lista().Count(), 0);
    ASSERT_EQ(d.raiz().Count(), 2);
    EXPECT_EQ(DocumentoJson::DefaultStrValue(d.raiz().Get(1).GetObjectList().SearchByKey(QStringLiteral("b")), QString()),
              QStringLiteral("2"));

    // Empty text is no error: the containers are as empty as after a broken answer, and only
    // valido() tells the two apart.
    d = le("");
    EXPECT_TRUE(d.valido());
    EXPECT_EQ(d.lista().Count(), 0);
    EXPECT_FALSE(d.raiz().existe());
}

TEST(DocumentoJson, DataPorPosicao)
{
    const QDateTime padrao(QDate(2000, 1, 1), QTime(0, 0));
    struct Caso {
        const char* texto;
        QDateTime esperado;
    };
    // Separators are not looked at, so "h" and "m" serve as well as colons, and the milliseconds
    // and the -03:00 offset are dropped without shifting the hour. "2019-3-28" fails because
    // positions 6-7 hold "3-", and a date without a time is refused as a whole. February 30 and
    // hour 25 have digits in the right places but do not exist.
    const Caso casos[] = {
        {"2019-03-28T14:05:09.123-03:00", QDateTime(QDate(2019, 3, 28), QTime(14, 5, 9))},
        {"2019/03/28 14h05m09", QDateTime(QDate(2019, 3, 28), QTime(14, 5, 9))},
        {"2019-3-28", padrao},
        {"2019-03-28", padrao},
        {"2019-02-30T10:00:00", padrao},
        {"2019-03-28T25:00:00", padrao},
    };
    for (const Caso& c : casos) {
        // The raw literal ends with the value's opening quote, which the last piece closes.
        const DocumentoJson d = le(QByteArray(R"({"d":")") + c.texto + "\"}");
        EXPECT_EQ(DocumentoJson::DefaultDateTimeValue(d.lista().SearchByKey(QStringLiteral("d")), padrao), c.esperado) << c.texto;
    }
    // The digits form a date, but the member is a number and not a text, so it is not read by
    // position.
    EXPECT_EQ(DocumentoJson::DefaultDateTimeValue(le(R"({"d":20190328})").lista().SearchByKey(QStringLiteral("d")), padrao),
              padrao);
}

// Whatever arrives, the document is either read whole or empty with the reason, and
// no message box is shown.
TEST(DocumentoJson, TextoQuebradoOuHostilDaDocumentoVazio)
{
    // Stands from the first text to the last, so the final check covers every document read in
    // this test.
    nvx::testing::ScopedUi ui;
    // The object counts as a level too: 63 arrays around it make exactly 64, the deepest accepted,
    // and one more pair of brackets makes 65.
    const QByteArray profundo64 = QByteArray(63, '[') + "{\"a\":1}" + QByteArray(63, ']');
    const QByteArray profundo65 = QByteArray(64, '[') + "{\"a\":1}" + QByteArray(64, ']');
    EXPECT_TRUE(le(profundo64).valido());
    // Far deeper than any parser's stack would like.
    const QByteArray abismo = QByteArray(200000, '[');
    struct Caso {
        QByteArray texto;
        const char* porque;
    };
    // Each text breaks one rule. The byte C3 opens a two-byte sequence that 28 cannot continue,
    // 1e400 is beyond the largest double (about 1.8e308), and in 12,50 the comma ends the number
    // where a key must follow.
    const Caso casos[] = {
        {R"({"a":"1","b")", "cut off after a key"},
        {R"({"a":"1")", "cut off"},
        {profundo65, "65 levels"},
        {abismo, "200000 levels"},
        {"{\"a\":\"\xC3\x28\"}", "invalid UTF-8"},
        {R"({"n":1e400})", "number out of range"},
        {R"({"n":12,50})", "comma as decimal separator"},
        {"<html><body>Erro</body></html>", "HTML"},
        {R"({"a":"1"} lixo)", "garbage after the value"},
    };
    for (const Caso& c : casos) {
        const DocumentoJson d = le(c.texto);
        EXPECT_FALSE(d.valido()) << c.porque;
        EXPECT_FALSE(d.erro().isEmpty()) << c.porque;
        EXPECT_EQ(d.lista().Count(), 0) << c.porque;
        EXPECT_FALSE(d.raiz().existe()) << c.porque;
        // In several of these texts "a" is complete before the break, so the default here shows
        // that nothing read up to that point is kept.
        EXPECT_EQ(textoDe(d, "a"), QStringLiteral("padrao")) << c.porque;
    }

    // Above the installation's HTTP limit (50 MB unless set lower).
    nvx::installSettings().set(QStringLiteral("Rede/LimiteHttp"), 1000);
    // Well-formed JSON of 2008 bytes against a limit of 1000, so size is the only ground for
    // refusing it.
    const DocumentoJson grande = le(QByteArray("{\"a\":\"") + QByteArray(2000, 'x') + "\"}");
    EXPECT_FALSE(grande.valido());
    // The lowered limit has to go first, or the next text would be refused because of it and the
    // default limit would stay untested.
    nvx::installSettings().clear();
    // With the 8 bytes around the value, this is 9 bytes over 50 MB (52,428,800).
    QByteArray cinquenta = QByteArray("{\"a\":\"") + QByteArray(50 * 1024 * 1024 + 1, 'x') + "\"}";
    EXPECT_FALSE(le(cinquenta).valido());
    EXPECT_TRUE(ui.texts().isEmpty());
}
