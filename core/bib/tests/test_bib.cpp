// Tests of the shared routines of Bib: texts, numbers, dates, folders and the
// product texts, with a database part for the routines that read tables.
#include "core/bib/bib_datas.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_pastas.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "core/bib/tests/casosbib.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using namespace nvx;
namespace nt = nvx::testing;

// Runs a check under the process locales a workstation may have: Qt's default
// locale and the C library's numeric and time locales, put back afterwards.
template <class F>
void emCadaLocale(F&& verifica)
{
    // A default-constructed QLocale is a copy of the current default, so it still holds the old
    // one after setDefault(). The C locale names are copied into strings because the text behind
    // the pointer setlocale returns may be overwritten by the next setlocale call.
    const QLocale anterior;
    const std::string numerico = std::setlocale(LC_NUMERIC, nullptr);
    const std::string tempo = std::setlocale(LC_TIME, nullptr);
    for (const char* nome : {"C", "en_US", "de_DE", "pt_BR"}) {
        // Qt and the C library keep separate locales, so each is set on its own; a routine that
        // formats through either of them would show the difference here. de_DE and pt_BR write a
        // decimal comma, C and en_US a point.
        QLocale::setDefault(QLocale(QString::fromLatin1(nome)));
        const std::string c = std::string(nome) + ".UTF-8";
        std::setlocale(LC_NUMERIC, c.c_str()); // stays as it was when not installed
        std::setlocale(LC_TIME, c.c_str());
        SCOPED_TRACE(nome);
        verifica();
    }
    // Reached even after a failed ASSERT inside verifica(), because that returns from the lambda
    // alone and the loop goes on with the next locale.
    QLocale::setDefault(anterior);
    std::setlocale(LC_NUMERIC, numerico.c_str());
    std::setlocale(LC_TIME, tempo.c_str());
}

// ------------------------------------------------------------------------ texts

TEST(BibTextos, FillingAndAlignment)
{
    EXPECT_EQ(Bib::Replica(QLatin1Char('-'), 0), QString());
    EXPECT_EQ(Bib::Replica(QLatin1Char('-'), 3), QStringLiteral("---"));
    // 255 is the largest count the quint8 parameter can carry.
    EXPECT_EQ(Bib::Replica(QLatin1Char('='), 255).size(), 255);

    // A text longer than the width comes back whole, not cut; with width 9 the seven characters
    // get two zeros in front.
    EXPECT_EQ(Bib::AlinhaDireita(QStringLiteral("1234567"), 5, QLatin1Char('0')), QStringLiteral("1234567"));
    EXPECT_EQ(Bib::AlinhaDireita(QStringLiteral("1234567"), 9, QLatin1Char('0')), QStringLiteral("001234567"));
    EXPECT_EQ(Bib::AlinhaDireita(QString(), 3, QLatin1Char(' ')), QStringLiteral("   "));
    EXPECT_EQ(Bib::AlinhaEsquerda(QStringLiteral("AB"), 5, QLatin1Char('.')), QStringLiteral("AB..."));
    EXPECT_EQ(Bib::AlinhaEsquerda(QStringLiteral("ABCDE"), 5, QLatin1Char('.')), QStringLiteral("ABCDE"));

    // The blanks go before the length is taken: "  42  " counts as 2 characters and gets four
    // zeros. The third case has exactly the width after trimming and gets none.
    EXPECT_EQ(Bib::ZerosEsquerda(QStringLiteral("  42  "), 6), QStringLiteral("000042"));
    EXPECT_EQ(Bib::ZerosEsquerda(QStringLiteral(" 1234567 "), 6), QStringLiteral("1234567"));
    EXPECT_EQ(Bib::ZerosEsquerda(QStringLiteral(" 123456"), 6), QStringLiteral("123456"));
}

// Each pattern's text of values at the edges: zero and a negative zero, halves
// rounding away from zero (2,675 stored as 2,67499...), carries into a new thousand,
// the least integer digits, grouping and a suffix; a pattern read once formats as
// the routine does.
TEST(BibTextos, FormataNumeroPatterns)
{
    // textos[i] is the text expected for padroes[i], so both lists must keep the same order. The
    // loop below runs to a literal 6, which has to change along with the two array sizes if a
    // pattern is added.
    const char* padroes[] = {"###,##0.00", "###,##0", "##0.00", "0.000", "000,000", "##0%"};
    const struct {
        double valor;
        const char* textos[6];
    } casos[] = {
        {0, {"0,00", "0", "0,00", "0,000", "000.000", "0%"}},
        {-0.0, {"0,00", "0", "0,00", "0,000", "000.000", "0%"}},
        {0.004, {"0,00", "0", "0,00", "0,004", "000.000", "0%"}},
        {-0.004, {"0,00", "0", "0,00", "-0,004", "000.000", "0%"}},
        {0.005, {"0,01", "0", "0,01", "0,005", "000.000", "0%"}},
        {-0.005, {"-0,01", "0", "-0,01", "-0,005", "000.000", "0%"}},
        {2.675, {"2,68", "3", "2,68", "2,675", "000.003", "3%"}},
        {-2.675, {"-2,68", "-3", "-2,68", "-2,675", "-000.003", "-3%"}},
        {1.005, {"1,01", "1", "1,01", "1,005", "000.001", "1%"}},
        {-0.5, {"-0,50", "-1", "-0,50", "-0,500", "-000.001", "-1%"}},
        {12.345, {"12,35", "12", "12,35", "12,345", "000.012", "12%"}},
        {999.995, {"1.000,00", "1.000", "1000,00", "999,995", "001.000", "1000%"}},
        {-999.995, {"-1.000,00", "-1.000", "-1000,00", "-999,995", "-001.000", "-1000%"}},
        {1000, {"1.000,00", "1.000", "1000,00", "1000,000", "001.000", "1000%"}},
        {-1234567.891, {"-1.234.567,89", "-1.234.568", "-1234567,89", "-1234567,891", "-1.234.568", "-1234568%"}},
        {999999.999, {"1.000.000,00", "1.000.000", "1000000,00", "999999,999", "1.000.000", "1000000%"}},
        {12345678901.25, {"12.345.678.901,25", "12.345.678.901", "12345678901,25", "12345678901,250", "12.345.678.901", "12345678901%"}},
    };
    for (const auto& c : casos)
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(padroes[i]) + " " + std::to_string(c.valor));
            // Both routes are checked on the same value: the pattern given with the number, and a
            // FormatoNumero built from the pattern and then applied. A difference between them
            // fails only one of the two lines.
            EXPECT_EQ(Bib::FormataNumero(padroes[i], c.valor), QString::fromUtf8(c.textos[i]));
            EXPECT_EQ(Bib::FormatoNumero(padroes[i])(c.valor), QString::fromUtf8(c.textos[i]));
        }
}

// The fill in front is half the difference with an odd half going to the even
// neighbour, so it is not the plain integer half for D = 3 and 7.
TEST(BibTextos, CentralizaSplitsTheDifferenceHalfToEven)
{
    const struct {
        const char* texto;
        int largura;
        const char* esperado;
    } casos[] = {
        {"ab", 2, "ab"},         {"abc", 2, "abc"},       {"ab", 3, "ab*"},        {"ab", 4, "*ab*"},
        {"ab", 5, "**ab*"},      {"ab", 7, "**ab***"},    {"ab", 9, "****ab***"},  {"", 4, "****"},
    };
    // With "ab" in 7 the difference is 5, so two fills go in front and three after; in 9 it is 7,
    // so four and three. The width is held as an int in the table and narrowed to the quint8 the
    // routine takes, so rows must stay within 255.
    for (const auto& c : casos)
        EXPECT_EQ(Bib::Centraliza(q(c.texto), quint8(c.largura), QLatin1Char('*')), q(c.esperado))
            << c.texto << " in " << c.largura;
}

TEST(BibTextos, DigitFiltersKeepOnlyAsciiDigits)
{
    const CasoTexto casos[] = {
        {" 12.345-6", "123456"}, {"12.345-6 ", "123456"}, {"abc", ""}, {"", ""},
        {"(11) 9876-5432", "1198765432"}, {"٣4５", "4"}, // Arabic-Indic and full-width digits are not digits here
    };
    // Both names run over one table, so a change that reached only one of the two filters would
    // fail here.
    for (const CasoTexto& c : casos) {
        EXPECT_EQ(Bib::SoNumeros(q(c.entrada)), q(c.esperado)) << c.entrada;
        EXPECT_EQ(Bib::SoDigitos(q(c.entrada)), q(c.esperado)) << c.entrada;
    }
}

TEST(BibTextos, EhSeparador)
{
    for (QChar c : QStringView(u" !)+,-.:;=]"))
        EXPECT_TRUE(Bib::EhSeparador(c)) << QString(c).toStdString();
    // Near misses: opening brackets where only the closing ones count, a slash, letters and
    // digits, and a tab, which does not stand in for the space.
    for (QChar c : QStringView(u"([/a0_\t"))
        EXPECT_FALSE(Bib::EhSeparador(c)) << QString(c).toStdString();
}

TEST(BibTextos, RetiraAcentosKeepsTheLength)
{
    // In the third row the outer blanks are trimmed first and "Å", which has no entry in the
    // accent table, turns into a space afterwards, so the result ends in two spaces. Input and
    // output both have 11 characters once trimmed.
    const CasoTexto casos[] = {
        {"ação", "ACAO"},
        {"d'água", "D AGUA"},
        {"  Ñandú Øre Å  ", "NANDU  RE  "},
        {"àáâãä çèéêë ìíîï òóôõö ùúûü", "AAAAA CEEEE IIII OOOOO UUUU"},
        {"a\"b?c@d#e[f]", "A B C@D#E[F]"},
        {"`~!#$%^&*()_-+=|/\\{}[]:;,.<>", "`~!#$%^&*()_-+=|/\\{}[]:;,.<>"},
        {"straße", "STRA E"},     // one character stays one character
        {"a\tb€c", "A B C"},      // control characters and symbols blank out
    };
    for (const CasoTexto& c : casos)
        EXPECT_EQ(Bib::RetiraAcentos(q(c.entrada)), q(c.esperado)) << c.entrada;
}

TEST(BibTextos, FormataNomeArquivo)
{
    // Trimming happens before the replacement, so the final "." of the second row stays as "_". In
    // "a -- b" the four characters between the letters, two blanks and two hyphens, collapse into
    // one "_", and underscores already in the text collapse the same way.
    const CasoTexto casos[] = {
        {"Relatório de Vendas 01/2024", "RELATORIO_DE_VENDAS_01_2024"},
        {"  nota fiscal.  ", "NOTA_FISCAL_"},
        {"a -- b", "A_B"},
        {"Ação: São Paulo!", "ACAO_SAO_PAULO_"},
        {"__x__", "_X_"},
        {"Øre's", "_RE_S"},
    };
    for (const CasoTexto& c : casos)
        EXPECT_EQ(Bib::FormataNomeArquivo(q(c.entrada)), q(c.esperado)) << c.entrada;
}

TEST(BibTextos, RetiraAspasAndCapitalizaPalavras)
{
    // Nothing is trimmed after the replacement: the five blanks at the end stand for the closing
    // quote, the space after it and the three symbols.
    EXPECT_EQ(Bib::RetiraAspas(q("  O'Neil \"x\" ^`~  ")), q("O Neil  x     "));
    EXPECT_EQ(Bib::RetiraAspas(q("'citação'")), q(" citação "));

    // The double space of the third row is kept, and the letter after it is still raised because
    // the character just before it is a space.
    const CasoTexto casos[] = {
        {"  JOSÉ DA SILVA", "José Da Silva"},
        {"ÉRICO veríssimo", "érico Veríssimo"}, // accented letters are not raised
        {"ana  maria", "Ana  Maria"},
        {"o'neil-souza", "O'neil-souza"},       // only a space starts a word
        {"", ""},
    };
    for (const CasoTexto& c : casos)
        EXPECT_EQ(Bib::CapitalizaPalavras(q(c.entrada)), q(c.esperado)) << c.entrada;
}

// ---------------------------------------------------------------------- numbers

TEST(BibNumeros, ArredondaAddsTheTenThousandthAndRoundsHalfToEven)
{
    // `casas` is the power of ten rounded to: -2 for cents, 0 for units, 2 for hundreds. The small
    // addition works upwards for either sign: 2.345 becomes 2.3451 and gives 2.35, while -2.345
    // becomes -2.3449 and gives -2.34. It also decides 1250 to hundreds, which half-to-even alone
    // would take to 1200 and not 1300.
    const struct {
        int casas;
        double valor;
        double esperado;
    } casos[] = {
        {-2, 2.345, 2.35},
        {-2, 2.344, 2.34},
        {-2, 10.005, 10.01},
        {-2, -2.345, -2.34},
        {-2, 0.125, 0.13},
        {-2, 1.005, 1.01},
        {-2, 0.0, 0.0},
        {-2, -0.0049, 0.0},
        {0, 2.5, 3.0},
        {0, -2.5, -2.0},
        {-1, 7.25, 7.3},
        {-3, 1.23449, 1.235},
        // Where the sum and scaling in double precision would land on a false half:
        // the extended computation keeps the input's own digits.
        {-2, -199.9751, -199.97},
        {-2, -199.9651, -199.97},
        // Large values absorb the 0.0001, leaving true halves: they go to the even neighbour.
        {1, 3000000000000005.0, 3000000000000000.0},
        {1, 3000000000000015.0, 3000000000000020.0},
        {1, -3000000000000005.0, -3000000000000000.0},
        {2, 1250.0, 1300.0},
    };
    emCadaLocale([&] {
        // EXPECT_DOUBLE_EQ allows a few units in the last place, far less than any rounding step
        // in the table, so a result on the wrong neighbour still fails.
        for (const auto& c : casos)
            EXPECT_DOUBLE_EQ(Bib::Arredonda(c.casas, c.valor), c.esperado) << c.casas << " " << c.valor;
    });
}

TEST(BibNumeros, IntegerChecks)
{
    // The limits are those of a signed 32-bit integer: 2147483647 passes and 2147483648 does not.
    // Blanks are accepted in front but not behind, a sign needs a digit after it, and grouping or
    // decimal marks are refused.
    const CasoBool casos[] = {
        {"123", true},          {"  42", true},          {"+7", true},           {"-2147483648", true},
        {"2147483647", true},   {"2147483648", false},   {"-2147483649", false}, {"99999999999999999999", false},
        {"42 ", false},         {"", false},             {" ", false},           {"-", false},
        {"12a", false},         {"1,5", false},          {"1.000", false},       {"٣", false},
    };
    emCadaLocale([&] {
        // EhInteiro and NumeroValido are held to the same answers, so the table has to change if
        // one of them is meant to accept more than the other.
        for (const CasoBool& c : casos) {
            EXPECT_EQ(Bib::EhInteiro(q(c.entrada)), c.esperado) << c.entrada;
            EXPECT_EQ(Bib::NumeroValido(q(c.entrada)), c.esperado) << c.entrada;
        }
    });
}

TEST(BibNumeros, EhCodigoISBN)
{
    // The last two rows make sense only while the program's decimal separator is ",". The fatal
    // assertion stops the test here when that does not hold, before the rows give misleading
    // failures.
    ASSERT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
    // The two rows with a decimal mark have ten characters, the length of an ISBN-10, so the mark
    // alone decides between them. Hyphens are not skipped: "85-359-0277-5" is refused although its
    // digits form an accepted code.
    const CasoBool casos[] = {
        {"8535902775", true},
        {"853590277X", true},       // the check character is not tested
        {"9788535902778", true},
        {"  8535902775  ", true},
        {"853590277", false},
        {"8 53590277", false},      // a blank second character
        {"8 535902775", false},
        {"85-359-0277-5", false},
        {"978853590277A", false},
        {"12345,6789", true},       // the program's decimal separator reads as a number
        {"12345.6789", false},      // whatever the machine's locale says
    };
    emCadaLocale([&] {
        for (const CasoBool& c : casos)
            EXPECT_EQ(Bib::EhCodigoISBN(q(c.entrada)), c.esperado) << c.entrada;
    });
}

TEST(BibNumeros, TipoValor)
{
    // The kinds are told apart by what the text can be read as. "31/02/24" names no real day and
    // is plain text; "3000000000" is above the 32-bit limit of 2147483647 and so counts as
    // "Duplo"; "12.5" is text because the program's decimal separator is the comma.
    const CasoTexto casos[] = {
        {"05/03/24", "Data"},  {"5/3/2024", "Data"},     {" 29/02/24 ", "Data"}, {"05/03", "Data"},
        {"31/02/24", "Texto"}, {"05-03-24", "Texto"},    {"123", "Inteiro"},     {"-8", "Inteiro"},
        {"12,5", "Duplo"},     {"3000000000", "Duplo"}, {"1E3", "Duplo"},       {"12.5", "Texto"},
        {"abc", "Texto"},      {"", "Texto"},
    };
    emCadaLocale([&] {
        for (const CasoTexto& c : casos)
            EXPECT_EQ(Bib::TipoValor(q(c.entrada)), q(c.esperado)) << c.entrada;
    });
}

TEST(BibDatas, TentaConverteDataReadsTheProgramsFormat)
{
    // A date without a year is expected in the current one, so "29/02" is valid only when the
    // tests run in a leap year; the expectation is worked out from this value instead of being
    // fixed.
    const int anoAtual = QDate::currentDate().year();
    const struct {
        const char* texto;
        QDate esperado;
    } casos[] = {
        {"05/03/24", QDate(2024, 3, 5)},
        {"5/3/2024", QDate(2024, 3, 5)},
        {"31/12/99", QDate(1999, 12, 31)},
        {"01/01/0024", QDate(24, 1, 1)},
        {"29/02", QDate::isLeapYear(anoAtual) ? QDate(anoAtual, 2, 29) : QDate()},
        {"31/04/24", QDate()},
        {"05/03/24/1", QDate()},
        {"05/3a/24", QDate()},
        {"24", QDate()},
    };
    // Two-digit years are expected in different centuries, "24" in 2024 and "99" in 1999, while
    // the four digits of "0024" are taken as they stand and mean the year 24.
    emCadaLocale([&] {
        for (const auto& c : casos) {
            QDate lida;
            // A null QDate in the table means the text must be refused. The date handed back is
            // compared only for accepted texts, so nothing is required of `lida` after a refusal.
            EXPECT_EQ(Bib::TentaConverteData(q(c.texto), &lida), c.esperado.isValid()) << c.texto;
            if (c.esperado.isValid()) {
                EXPECT_EQ(lida, c.esperado) << c.texto;
            }
        }
    });
}

// ------------------------------------------------------------------------ dates

TEST(BibDatas, MontaDataAndMesIngles)
{
    // A month above 12 carries into the next year and a day past the month's end is pulled back to
    // it: month 14 of 2023 is February 2024, and day 31 becomes 29. The carry reaches one year
    // only, as month 24 is accepted and 25 gives a null date, like a zero day or month.
    const struct {
        int dia, mes, ano;
        QDate esperado;
    } casos[] = {
        {31, 14, 2023, QDate(2024, 2, 29)}, {31, 2, 2023, QDate(2023, 2, 28)}, {31, 4, 2024, QDate(2024, 4, 30)},
        {15, 24, 2023, QDate(2024, 12, 15)}, {1, 13, 2023, QDate(2024, 1, 1)}, {5, 3, 2024, QDate(2024, 3, 5)},
        {1, 25, 2024, QDate()},             {1, 0, 2024, QDate()},             {0, 5, 2024, QDate()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Bib::MontaData(c.dia, c.mes, c.ano), c.esperado) << c.dia << "/" << c.mes << "/" << c.ano;

    // The names must be English under every locale tried, pt_BR and de_DE included, so they cannot
    // come from the machine's settings. A null date gives an empty text.
    emCadaLocale([] {
        EXPECT_EQ(Bib::MesIngles(QDate(2024, 1, 31)), QStringLiteral("January"));
        EXPECT_EQ(Bib::MesIngles(QDate(2024, 5, 1)), QStringLiteral("May"));
        EXPECT_EQ(Bib::MesIngles(QDate(2024, 9, 1)), QStringLiteral("September"));
        EXPECT_EQ(Bib::MesIngles(QDate(2024, 12, 1)), QStringLiteral("December"));
    });
    EXPECT_EQ(Bib::MesIngles(QDate()), QString());
}

// ---------------------------------------------------------------------- folders

TEST(BibPastas, CriaDiretorioMakesOneLevelOrSaysWhy)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    // Collects the messages that would be shown. The counts below add up over the whole test: none
    // after the two successes, one after the first refusal, two after the second.
    nt::ScopedUi ui;
    // A folder that already exists counts as success and shows nothing.
    EXPECT_TRUE(Bib::CriaDiretorio(raiz.path()));
    const QString nova = raiz.filePath(QStringLiteral("Schemas"));
    EXPECT_TRUE(Bib::CriaDiretorio(nova));
    EXPECT_TRUE(QDir(nova).exists());
    EXPECT_TRUE(ui.messages().empty());

    // "Boletos" does not exist, so this path needs two new levels. The refusal has to leave
    // nothing at that path and name the whole path in its message.
    const QString funda = raiz.filePath(QStringLiteral("Boletos/Report"));
    EXPECT_FALSE(Bib::CriaDiretorio(funda));
    EXPECT_FALSE(QDir(funda).exists());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não foi possível criar o diretório : ") + funda);

    // Opening for writing creates the file, which then occupies the name the next call asks for as
    // a folder.
    QFile arquivo(raiz.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_FALSE(Bib::CriaDiretorio(arquivo.fileName())); // a file is not a folder
    EXPECT_EQ(ui.messages().size(), 2u);
}

TEST(BibPastas, CopiaArquivosOverwritesFilesAndSkipsSubfolders)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QDir dir(raiz.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("origem/sub")) && dir.mkpath(QStringLiteral("destino")));
    // The ASSERT returns from the lambda, not from the test, so a file that cannot be written is
    // reported and the later comparisons still run.
    auto escreve = [&](const QString& nome, const QByteArray& conteudo) {
        QFile f(raiz.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    auto le = [&](const QString& nome) {
        QFile f(raiz.filePath(nome));
        // The marker text keeps a missing file apart from an empty one, which would otherwise both
        // read as an empty byte array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    escreve(QStringLiteral("origem/a.xsd"), "novo");
    // A name starting with a dot is hidden on Unix systems and left out of a directory listing
    // unless asked for; it must be copied all the same.
    escreve(QStringLiteral("origem/.marca"), "m");
    escreve(QStringLiteral("origem/sub/b.xsd"), "b");
    // Longer than the new content on purpose: a copy that wrote over the old bytes without cutting
    // the file would leave "novoo e mais comprido".
    escreve(QStringLiteral("destino/a.xsd"), "velho e mais comprido");
    escreve(QStringLiteral("destino/c.xsd"), "fica");

    Bib::CopiaArquivos(raiz.filePath(QStringLiteral("origem")), raiz.filePath(QStringLiteral("destino")));
    EXPECT_EQ(le(QStringLiteral("destino/a.xsd")), QByteArray("novo"));
    EXPECT_EQ(le(QStringLiteral("destino/.marca")), QByteArray("m"));
    // A file that exists only in the target stays: the copy adds and overwrites but does not
    // mirror the source.
    EXPECT_EQ(le(QStringLiteral("destino/c.xsd")), QByteArray("fica"));
    EXPECT_FALSE(QFileInfo::exists(raiz.filePath(QStringLiteral("destino/sub"))));

    // A missing source or target is no error.
    Bib::CopiaArquivos(raiz.filePath(QStringLiteral("nada")), raiz.filePath(QStringLiteral("destino")));
    // With the target missing the call must neither fail nor create the folder, which the next
    // line checks.
    Bib::CopiaArquivos(raiz.filePath(QStringLiteral("origem")), raiz.filePath(QStringLiteral("nada")));
    EXPECT_FALSE(QFileInfo::exists(raiz.filePath(QStringLiteral("nada"))));
}

// --------------------------------------------------------------- product texts

TEST(BibProdutos, SobrenomeAutor)
{
    // A comma, slash or semicolon separates names as a blank does. A word such as FILHO is not
    // enough alone and brings the word before it, giving "SILVA FILHO". Hyphens do not separate,
    // so the compound name stays in one piece and is cut to 20 characters: 10 letters, the hyphen
    // and 9 more.
    const CasoTexto casos[] = {
        {"JOSE DE ALENCAR", "ALENCAR"},
        {"SILVA FILHO, JOSE", "JOSE"},
        {"JOAO DA SILVA FILHO", "SILVA FILHO"},
        {"ASSIS", ""},
        {"  ASSIS  ", ""},
        {"MARIA LI", ""},                        // fewer than three characters after the blank
        {"ABC DEF", "DEF"},
        {"ASSIS/ALENCAR", "ALENCAR"},
        {"ROSA;GUIMARAES", "GUIMARAES"},
        {"MACHADO DE ASSIS E OUTROS", "ASSIS E OUTROS"},
        {"PEARSON EDUCATION", "EDUCATION"},      // nothing accepted: the last candidate stays
        {"ANA DE MONTENEGRO-ALBUQUERQUE-SOUZA", "MONTENEGRO-ALBUQUERQ"},
        {"ANA DE MONTENEGRO ALBUQUERQUE SOUZA", "SOUZA"},
    };
    for (const CasoTexto& c : casos)
        EXPECT_EQ(Bib::SobrenomeAutor(q(c.entrada)), q(c.esperado)) << c.entrada;
    // The second word has the 24 letters from C to Z and is cut to 20, ending in V.
    EXPECT_EQ(Bib::SobrenomeAutor(q("AB CDEFGHIJKLMNOPQRSTUVWXYZ")), q("CDEFGHIJKLMNOPQRSTUV"));

    // Two characters are enough and a single one is not, nor is one with a blank in front. "E
    // OUTROS" is refused but "ENEIDA" passes, so the beginning with E is not what decides;
    // likewise "SILVA JUNIOR" passes as a whole.
    const CasoBool validos[] = {
        {"SILVA", true},       {"AB", true},          {"A", false},       {" B", false},      {"ORG.", false},
        {"(ORG)", false},      {"E OUTROS", false},   {"ENEIDA", true},   {"DOSTOIEVSKI", false},
        {"COORD.", false},     {"LTDA", false},       {"-", false},       {"SILVA JUNIOR", true},
    };
    for (const CasoBool& c : validos)
        EXPECT_EQ(Bib::SobrenomeValido(q(c.entrada)), c.esperado) << c.entrada;
}

TEST(BibProdutos, OrigemCadastroAndNomeAcabamento)
{
    // The rows turn on the third character. A digit, a hyphen or no third character gives the
    // first answer; a letter of either case, or ":", which directly follows "9" in character
    // order, gives the second.
    const CasoTexto origens[] = {
        {"001234", "Norvane"}, {"AB1234", "Norvane"}, {"AB-123", "Norvane"}, {"AB", "Norvane"},
        {"", "Norvane"},       {"ABC123", "Livraria"}, {"AB:123", "Livraria"}, {"abc123", "Livraria"},
    };
    for (const CasoTexto& c : origens)
        EXPECT_EQ(Bib::OrigemCadastro(q(c.entrada)), q(c.esperado)) << c.entrada;

    // The code has to match as one exact capital letter: a small "p", a doubled "CC" and an
    // unknown "X" each give an empty name, as does an empty code.
    const CasoTexto acabamentos[] = {
        {"C", "Capa Dura"}, {"P", "Brochura"}, {"S", "Espiral"}, {"E", "E-BOOK"},
        {"p", ""},          {"", ""},          {"CC", ""},       {"X", ""},
    };
    for (const CasoTexto& c : acabamentos)
        EXPECT_EQ(Bib::NomeAcabamento(q(c.entrada)), q(c.esperado)) << c.entrada;
}

// ------------------------------------------------------------- database part

// A fresh database with the whole schema, the data module on it and one company row.
class BibDb : public nt::DbTest {
protected:
    const db::Schema* schema() override { return &nvx::testing::esquemaCompleto(); }
    void SetUp() override
    {
        // The order matters: the base SetUp comes first because the data module is built on
        // conn(), and core::DM is set before any test body runs, since the routines reach the
        // database through that global and take no connection. The company row is inserted before
        // Empr is opened, so the opened query finds it.
        DbTest::SetUp();
        dm = std::make_unique<core::TDM>(conn());
        core::DM = dm.get();
        exec("INSERT INTO EMPRESA (FILIAL, NOME, DESCRICAOPED, ORDEMPED) VALUES ('01', 'MATRIZ', 'A', 'E')");
        dm->Empr.open();
    }
    void TearDown() override
    {
        // Undone in reverse: the global is cleared before the object it points to is destroyed,
        // and the data module goes before the base class takes down the connection it was built
        // on.
        core::DM = nullptr;
        dm.reset();
        DbTest::TearDown();
    }
    void exec(const char* sql, const QVariantList& params = {}) { conn().exec(QString::fromUtf8(sql), params); }
    QVariant scalar(const char* sql, const QVariantList& params = {})
    {
        return conn().scalar(QString::fromUtf8(sql), params);
    }
    void empresa(const char* descricaoPed, const char* ordemPed)
    {
        // No WHERE clause is needed, as SetUp inserts a single company row. The routines read the
        // settings through the open Empr, so it is closed and opened again to take in the update.
        exec("UPDATE EMPRESA SET DESCRICAOPED=?, ORDEMPED=?", {q(descricaoPed), q(ordemPed)});
        dm->Empr.close();
        dm->Empr.open();
    }
    void feriado(const QDate& data, const char* nome = "FERIADO")
    {
        // Inserts behind the back of the shared query, so the tests call this first and
        // AbreTabelasAuxiliares() afterwards.
        exec("INSERT INTO FERIADOS (DTFERIADO, NOME) VALUES (?, ?)", {data, q(nome)});
    }

    // The fixture owns the data module; core::DM only borrows the pointer and must not outlive it.
    std::unique_ptr<core::TDM> dm;
};

TEST_P(BibDb, MontaDescricaoAndExpressaoFollowTheCompanySettings)
{
    // Only a capital "A" brings the author in, as the row with "a" shows by leaving it out. "T"
    // puts the title first, while "E" and an empty setting put the author first. A blank author or
    // edition goes together with its separator, so no stray " - " or "Ed" remains.
    const struct {
        const char* descricaoPed;
        const char* ordemPed;
        const char* autor;
        const char* edicao;
        const char* ano;
        const char* esperado;
    } casos[] = {
        {"A", "T", "ASSIS", "3", "2019", "DOM CASMURRO - ASSIS 3 Ed 2019"},
        {"A", "T", "  ", "3", "2019", "DOM CASMURRO 3 Ed 2019"},
        {"", "T", "ASSIS", "3", "2019", "DOM CASMURRO 3 Ed 2019"},
        {"A", "E", "ASSIS", "3", "2019", "ASSIS - DOM CASMURRO 3 Ed 2019"},
        {"A", "", "ASSIS", " ", "", "ASSIS - DOM CASMURRO"},
        {"a", "T", "ASSIS", "", "2019", "DOM CASMURRO 2019"},
    };
    for (const auto& c : casos) {
        empresa(c.descricaoPed, c.ordemPed);
        EXPECT_EQ(Bib::MontaDescricao(q(c.autor), QStringLiteral("DOM CASMURRO"), q(c.edicao), q(c.ano)), q(c.esperado))
            << c.descricaoPed << "/" << c.ordemPed << "/" << c.autor;
        // The statement's form of the rule gives the same text.
        const auto texto = [](const char* t) { return QStringLiteral("'%1'").arg(QString::fromUtf8(t)); };
        // DescricaoSql takes SQL expressions, so the sample texts are wrapped in quotes to stand
        // where column names would. That works because none of them contains an apostrophe; a new
        // row with one would break the statement.
        const QString sql = QStringLiteral("select ")
                            + Bib::DescricaoSql(texto(c.autor), texto("DOM CASMURRO"), texto(c.edicao), texto(c.ano));
        EXPECT_EQ(scalar(sql.toUtf8().constData()).toString(), q(c.esperado)) << sql.toStdString();
    }

    // This form differs from MontaDescricao on purpose of the table: two blanks and a capital "ED"
    // after the edition, and no year. `esperado` is the expression's own text and `valor` what it
    // yields for the three sample values.
    const struct {
        const char* descricaoPed;
        const char* ordemPed;
        const char* esperado;
        const char* valor; // for "MAPA", "COSTA", edition "2"
    } expressoes[] = {
        {"", "T", "Title+if(Edition<>'',' '+Edition+'  ED','')", "MAPA 2  ED"},
        {"A", "T", "Title+' - '+Author+if(Edition<>'',' '+Edition+'  ED','')", "MAPA - COSTA 2  ED"},
        {"A", "E", "Author+' - '+Title+if(Edition<>'',' '+Edition+'  ED','')", "COSTA - MAPA 2  ED"},
    };
    for (const auto& c : expressoes) {
        empresa(c.descricaoPed, c.ordemPed);
        EXPECT_EQ(Bib::ExpressaoDescricao(), q(c.esperado)) << c.descricaoPed << "/" << c.ordemPed;
        EXPECT_EQ(Bib::ValorExpressaoDescricao(q("MAPA"), q("COSTA"), q("2")), q(c.valor)) << c.descricaoPed;
    }
}

TEST_P(BibDb, ProximoDiaUtilSkipsWeekendsAndTheOpenHolidays)
{
    feriado(QDate(2024, 4, 1));   // Monday
    feriado(QDate(2024, 11, 15)); // Friday
    // Opened only after both holidays are inserted, so that the shared query contains them.
    dm->AbreTabelasAuxiliares();
    // Saturday 30 March 2024 skips Sunday 31 March and then the Monday holiday, landing on Tuesday
    // 2 April. Friday 15 November skips its own holiday and the weekend after it, landing on
    // Monday the 18th.
    const struct {
        QDate data;
        QDate esperado;
    } casos[] = {
        {QDate(2024, 3, 27), QDate(2024, 3, 27)}, // a working day stays
        {QDate(2024, 3, 30), QDate(2024, 4, 2)},  // Saturday before a Monday holiday
        {QDate(2024, 3, 31), QDate(2024, 4, 2)},
        {QDate(2024, 4, 1), QDate(2024, 4, 2)},
        {QDate(2024, 11, 15), QDate(2024, 11, 18)},
        {QDate(2024, 11, 14), QDate(2024, 11, 14)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Bib::ProximoDiaUtil(c.data), c.esperado) << c.data.toString(Qt::ISODate).toStdString();

    // A holiday posted through the shared query (the holiday screen) counts at once,
    // and the lookup leaves the screen's row where it is.
    db::Query& feriados = dm->Feriados;
    // With 2 April made a holiday as well, the same Saturday now moves to Wednesday 3 April. The
    // query is not reopened in between, so the posted row itself must be seen.
    feriados.append();
    feriados[QStringLiteral("DTFERIADO")] = QDate(2024, 4, 2);
    feriados[QStringLiteral("NOME")] = QStringLiteral("EMENDA");
    feriados.post();
    // Puts the shared query on a known row, 1 April; the last check finds it still there, which
    // would fail if the lookup moved the query and left it elsewhere.
    feriados.first();
    EXPECT_EQ(Bib::ProximoDiaUtil(QDate(2024, 3, 30)), QDate(2024, 4, 3));
    EXPECT_EQ(feriados[QStringLiteral("DTFERIADO")].asDate(), QDate(2024, 4, 1));
}

TEST_P(BibDb, CalculaVencimento)
{
    feriado(QDate(2024, 4, 1));
    dm->AbreTabelasAuxiliares();
    // M counts from the month's end: 10 February gives the 29th, plus 30 days is 30 March. Q
    // counts from the 15th or the month's end, S from the first Sunday on or after the base, here
    // the 11th, plus 7 the 18th. The three-character groups after the letter hold the days of each
    // instalment, so instalment 2 of "0M030060" takes 60 and falls on 29 April; groups may be
    // padded with blanks. Forms of payment other than "BR" then move to a working day.
    const struct {
        const char* codigo;
        const char* fpg;
        int parcela;
        QDate base;
        QDate esperado;
    } casos[] = {
        {"0M030", "BR", 1, QDate(2024, 2, 10), QDate(2024, 3, 30)}, // a boleto may fall on a Saturday
        {"0M030", "DN", 1, QDate(2024, 2, 10), QDate(2024, 4, 2)},  // past the weekend and Monday's holiday
        {"0Q000", "BR", 1, QDate(2024, 2, 16), QDate(2024, 2, 29)},
        {"0Q000", "BR", 1, QDate(2024, 2, 15), QDate(2024, 2, 15)},
        {"0Q010", "CH", 1, QDate(2024, 2, 1), QDate(2024, 2, 26)},  // 15th + 10 = Sunday 25th
        {"0S007", "BR", 1, QDate(2024, 2, 7), QDate(2024, 2, 18)},  // first Sunday on or after the base
        {"0S000", "BR", 1, QDate(2024, 2, 11), QDate(2024, 2, 11)},
        {"0S007", "CH", 1, QDate(2024, 2, 7), QDate(2024, 2, 19)},
        {"0D010", "CH", 1, QDate(2024, 2, 10), QDate(2024, 2, 20)}, // any other rule closes on the base
        {"0M030060", "BR", 2, QDate(2024, 2, 10), QDate(2024, 4, 29)},
        {"0M 30 60", "BR", 2, QDate(2024, 2, 10), QDate(2024, 4, 29)},
        {"0M030060", "BR", 1, QDate(2024, 1, 31), QDate(2024, 3, 1)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Bib::CalculaVencimento(q(c.codigo), q(c.fpg), c.parcela, c.base), c.esperado)
            << c.codigo << " " << c.fpg << " " << c.parcela;

    // A day group that is not an integer, or is missing, fails with the conversion error.
    for (const auto& [codigo, parcela] : {std::pair{"0MABC", 1}, std::pair{"0M030060", 3}, std::pair{"0M03X", 1}}) {
        // "0M030060" has two groups, so asking for instalment 3 reads past the last. A call that
        // returns normally is reported by ADD_FAILURE, and an exception of another type is not
        // caught here and fails the test by itself.
        try {
            Bib::CalculaVencimento(q(codigo), QStringLiteral("BR"), parcela, QDate(2024, 2, 10));
            ADD_FAILURE() << "no conversion error for " << codigo << " " << parcela;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("não é um número inteiro válido"), std::string::npos) << e.what();
        }
    }
}

TEST_P(BibDb, DadosLivroReadsThePublisherOfKindF)
{
    // Two parties share the code 000123 and differ in kind. A lookup by code alone would find
    // both, and could give the customer's name or two rows; the name and the recordCount() of 1
    // below rule that out.
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('000123', 'F', 'EDITORA GLOBO')");
    exec("INSERT INTO CLIFORN (CODIGO, TIPO, NOME) VALUES ('000123', 'C', 'CLIENTE COM O MESMO CÓDIGO')");
    exec("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, EDITION, PUBLISHER) VALUES ('A00001', 'DOM CASMURRO', 'ASSIS', '3',"
         " '000123')");

    // The starting text is a marker: form 1 must replace it, while form 2 must leave it alone and
    // deliver the book through `dados` instead.
    QString texto = QStringLiteral("antes");
    Bib::DadosLivro(QStringLiteral("A00001"), 1, texto);
    EXPECT_EQ(texto, q("DOM CASMURRO | ASSIS | EDITORA GLOBO | Edição: 3"));

    db::Query dados(&conn());
    texto = QStringLiteral("antes");
    Bib::DadosLivro(QStringLiteral("A00001"), 2, texto, dados);
    EXPECT_EQ(texto, QStringLiteral("antes"));
    EXPECT_EQ(dados.recordCount(), 1);
    EXPECT_EQ(dados[QStringLiteral("NOME")].asString(), QStringLiteral("EDITORA GLOBO"));

    // The quotes belong to the code and must be compared as plain characters. Pasted into the
    // statement's text they would close the literal and add a condition that is true for every
    // book, so an empty result shows that the code travels as a value.
    Bib::DadosLivro(QStringLiteral("A0' OR ''='"), 2, texto, dados);
    EXPECT_TRUE(dados.isEmpty());
}

TEST_P(BibDb, PesoLivroDefaultsTo500Grams)
{
    // Zero, a negative weight, NULL and an unknown book all fall back to 500. The 0.4 row shows
    // that any positive weight is kept, with no lower limit of a whole gram.
    exec("INSERT INTO LIVROS (NBOOK, PESO) VALUES ('P1', 350), ('P2', 0), ('P3', -5), ('P4', NULL), ('P5', 0.4)");
    const struct {
        const char* nbook;
        double peso;
    } casos[] = {{"P1", 350}, {"P2", 500}, {"P3", 500}, {"P4", 500}, {"P5", 0.4}, {"NADA", 500}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Bib::PesoLivro(q(c.nbook)), c.peso) << c.nbook;
}

TEST_P(BibDb, TextoStatusProdutoOfTheCurrentSearchRow)
{
    exec("INSERT INTO STATUS (CODIGO, NOME) VALUES ('X', 'ESGOTADO'), ('P', 'PROMOÇÃO')");
    exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('US', 'DÓLAR', 5)");
    // L2 is priced in reais and L3 in a currency worth 5, so its 10 and 8.5 are expected as 50,00
    // and 42,50. L4 carries a status code that has no row in STATUS.
    exec("INSERT INTO LIVROS (NBOOK, STATCD, STATDT, LIST, SELLPR, MOEDA) VALUES"
         " ('L1', 'X', '03/2024', 10, 10, 'R$'), ('L2', 'P', '', 1234.5, 99.9, 'R$'), ('L3', 'P', '', 10, 8.5, 'US'),"
         " ('L4', 'Z', '01/2020', 1, 1, 'R$')");
    dm->AbreTabelasAuxiliares();
    // Only the status code is passed as an argument; the date, the prices and the currency come
    // from the row LvEst stands on. The query is therefore reopened on the wanted book before each
    // call.
    auto linha = [&](const char* nbook) {
        dm->LvEst.close();
        dm->LvEst.setSql(QStringLiteral("select * from livros where nbook=:nbook"));
        dm->LvEst.setParam(QStringLiteral("nbook"), q(nbook));
        dm->LvEst.open();
        return Bib::TextoStatusProduto(dm->LvEst[QStringLiteral("STATCD")].asString());
    };
    // The grouping point and decimal comma of "1.234,50" must come out the same whatever locale
    // the process runs under.
    emCadaLocale([&] {
        EXPECT_EQ(linha("L1"), q("ESGOTADO 03/2024"));
        EXPECT_EQ(linha("L2"), q("PROMOÇÃO!  De: R$ 1.234,50 por R$ 99,90"));
        EXPECT_EQ(linha("L3"), q("PROMOÇÃO!  De: R$ 50,00 por R$ 42,50"));
        EXPECT_EQ(linha("L4"), q(" 01/2020")); // a code STATUS lacks has no name
    });
}

// Order 7: A goes up from 10.00 to 12.35 (10% discount kept), B's new price is just
// one cent more (29.91 - 29.90 is above 0.01 in floating point), C's is lower;
// order 8 is someone else's.
class ChecaPrecoListaDb : public BibDb {
protected:
    void SetUp() override
    {
        BibDb::SetUp();
        exec("INSERT INTO LIVROS (NBOOK, TITLE, SELLPR) VALUES ('A00001', 'DOM CASMURRO', 12.35),"
             " ('B00002', 'IRACEMA', 29.91), ('C00003', 'O CORTIÇO', 25)");
        // Item A is consistent before the change: list price 10 less 10% is 9, times 3 is 27.
        // Together with 29.9 for B and 54 for C, order 7 starts at 110.90.
        exec("INSERT INTO ORC (NPED, NBOOK, QTDE, PRLISTA, PRUNIT, DESCONTO, VLVENDA) VALUES"
             " (7, 'A00001', 3, 10, 9, 10, 27), (7, 'B00002', 1, 29.9, 29.9, 0, 29.9), (7, 'C00003', 2, 30, 27, 10, 54),"
             " (8, 'A00001', 1, 10, 10, 0, 10)");
    }
    QVariantList itemA()
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("SELECT PRLISTA, PRUNIT, VLVENDA, DESCONTO FROM ORC WHERE NPED=7 AND NBOOK='A00001'"));
        q.open();
        return {q.field(0).asFloat(), q.field(1).asFloat(), q.field(2).asFloat(), q.field(3).asFloat()};
    }
    // Exact comparison is right here, since these four numbers are stored without rounding and
    // nothing should have written to the row.
    void expectItemAUnchanged() { EXPECT_EQ(itemA(), (QVariantList{10.0, 9.0, 27.0, 10.0})); }
    void expectItemAUpdated()
    {
        // The new list price 12.35 less 10% is 11.115, times 3 is 33.345, which rounds to 33.35.
        // The discount gets a tolerance of its own, so a tiny deviation left by recomputing it
        // from the prices does not fail the test.
        const QVariantList a = itemA();
        EXPECT_DOUBLE_EQ(a[0].toDouble(), 12.35);
        EXPECT_DOUBLE_EQ(a[1].toDouble(), 11.115);
        EXPECT_DOUBLE_EQ(a[2].toDouble(), 33.35); // 33.345 + 0.0001, to cents
        EXPECT_NEAR(a[3].toDouble(), 10.0, 1e-9);
    }
    void expectOthersUnchanged()
    {
        // B rose by a cent and C fell, so neither may be touched. Comparing without tolerance also
        // reveals a list price that was written again with a slightly different value.
        EXPECT_EQ(scalar("SELECT PRLISTA FROM ORC WHERE NPED=7 AND NBOOK='B00002'").toDouble(), 29.9);
        EXPECT_EQ(scalar("SELECT PRLISTA FROM ORC WHERE NPED=7 AND NBOOK='C00003'").toDouble(), 30.0);
        EXPECT_EQ(scalar("SELECT PRLISTA FROM ORC WHERE NPED=8").toDouble(), 10.0);
    }
    // Part of the fixture, so each test of this class has its messages collected and can queue
    // answers before the call.
    nt::ScopedUi ui;
};

TEST_P(ChecaPrecoListaDb, AtualizarUpdatesWithoutAsking)
{
    // Only A enters the total with its new value; B and C count with the values they already had.
    // No question may appear in this mode.
    EXPECT_EQ(Bib::ChecaPrecoLista(7, QStringLiteral("Atualizar")), Currency::fromDouble(33.35 + 29.9 + 54));
    EXPECT_TRUE(ui.messages().empty());
    expectItemAUpdated();
    expectOthersUnchanged();
}

TEST_P(ChecaPrecoListaDb, AsksOnlyAboutRealIncreasesAndKeepsTheOldPriceOnYes)
{
    // One answer is queued and one message expected, which shows that A is the only item asked
    // about. Yes keeps the old price, so the total is still made of 27, 29.9 and 54.
    ui.answer(ui::Yes);
    EXPECT_EQ(Bib::ChecaPrecoLista(7, QStringLiteral("Checar")), Currency::fromDouble(27 + 29.9 + 54));
    ASSERT_EQ(ui.messages().size(), 1u);
    const auto& m = ui.messages().front();
    EXPECT_EQ(m.caption, QStringLiteral("Checagem de Preços de Lista"));
    EXPECT_EQ(m.text, q("A00001 - DOM CASMURRO\rO Preço de Lista atual: 12,35 é maior que o preço orçado: 10,00\r"
                        "Manter o preço antigo?"));
    EXPECT_EQ(m.icon, ui::Icon::Question);
    EXPECT_EQ(m.buttons, ui::Yes | ui::No);
    expectItemAUnchanged();
    expectOthersUnchanged();

    // Cleared so that the second count starts at zero. The first call left item A as it was, so
    // the same question comes up again, and No now leads to the same prices and total as the
    // updating mode.
    ui.clearMessages();
    ui.answer(ui::No);
    EXPECT_EQ(Bib::ChecaPrecoLista(7, QStringLiteral("Checar")), Currency::fromDouble(33.35 + 29.9 + 54));
    EXPECT_EQ(ui.messages().size(), 1u);
    expectItemAUpdated();
    expectOthersUnchanged();
}

// A reservation is re-priced in its own item table; a dollar price is compared and
// taken in reais (5 x 12 = 60 above 50).
TEST_P(ChecaPrecoListaDb, ReservationItemsAndForeignCurrencyPrices)
{
    exec("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('D', 'DOLAR', 5)");
    exec("INSERT INTO LIVROS (NBOOK, TITLE, SELLPR, MOEDA) VALUES ('D00004', 'IMPORTADO', 12, 'D')");
    exec("INSERT INTO RESERVA (NPED, NBOOK, QTDE, PRLISTA, PRUNIT, DESCONTO, VLVENDA) VALUES"
         " (9, 'D00004', 2, 50, 45, 10, 90), (9, 'A00001', 1, 10, 10, 0, 10)");
    // The currency was inserted after SetUp created the data module, so its Moedas query is
    // reopened to include the new rate before prices are converted.
    dm->Moedas.close();
    dm->Moedas.open();
    // The imported book is worth 60, less 10% is 54, times 2 is 108. The other item has no
    // discount and one copy, so it adds the plain 12.35.
    EXPECT_EQ(Bib::ChecaPrecoLista(9, QStringLiteral("Atualizar"), QStringLiteral("reserva")),
              Currency::fromDouble(108 + 12.35));
    EXPECT_DOUBLE_EQ(scalar("SELECT PRLISTA FROM RESERVA WHERE NPED=9 AND NBOOK='D00004'").toDouble(), 60);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRUNIT FROM RESERVA WHERE NPED=9 AND NBOOK='D00004'").toDouble(), 54);
    expectItemAUnchanged(); // the quote of the same product is another table
    // The table is named by the caller and a table name cannot be a parameter, so any text that is
    // not a fitting name must be refused with an exception and not run.
    EXPECT_THROW(Bib::ChecaPrecoLista(9, QStringLiteral("Atualizar"), QStringLiteral("orc; drop table orc")),
                 std::invalid_argument);
}

TEST_P(ChecaPrecoListaDb, AnOrderWithoutItemsTotalsZero)
{
    // No rows is a normal case: the answer is a zero amount, without an exception.
    EXPECT_EQ(Bib::ChecaPrecoLista(99, QStringLiteral("Atualizar")), Currency());
}

// Marketplaces ML and AMZ in branch 01, ML in branch 02; publisher ED1 sends its
// books to ML in both branches, not to AMZ.
class MarketplaceDb : public BibDb {
protected:
    void SetUp() override
    {
        BibDb::SetUp();
        // The columns carry the codes found in TAB_MP, one per marketplace, in both tables. The
        // schema does not bring them, so they are added here before any row uses them.
        for (const char* sql : {"ALTER TABLE EDIT_MP ADD COLUMN ML BOOLEAN", "ALTER TABLE EDIT_MP ADD COLUMN AMZ BOOLEAN",
                                "ALTER TABLE ST_MP ADD COLUMN ML INTEGER", "ALTER TABLE ST_MP ADD COLUMN AMZ INTEGER"})
            exec(sql);
        // The last two codes have no matching column: one is not even a valid column name. They
        // check that such codes are passed over and do not keep ML and AMZ from being updated.
        exec("INSERT INTO TAB_MP (COD_MP, FILIAL) VALUES ('ML', '01'), ('AMZ', '01'), ('ML', '02'),"
             " ('ML;DROP', '01'), ('SHOPEE', '01')");
        exec("INSERT INTO EDIT_MP (CODIGO, FILIAL, ML, AMZ) VALUES (?, ?, ?, ?)", {q("ED1"), q("01"), true, false});
        // AMZ is enabled for this publisher in branch 02, but TAB_MP lists only ML there, so the
        // AMZ status of B1 in that branch has to stay 3.
        exec("INSERT INTO EDIT_MP (CODIGO, FILIAL, ML, AMZ) VALUES (?, ?, ?, ?)", {q("ED1"), q("02"), true, true});
        exec("INSERT INTO EDIT_MP (CODIGO, FILIAL, ML, AMZ) VALUES (?, ?, ?, ?)", {q("ED2"), q("01"), false, true});
        // B1 in branch 02 has ML 0 and B3 has NULL: both stand for a product without a status
        // there, which the update must not give one.
        exec("INSERT INTO ST_MP (NBOOK, FILIAL, ML, AMZ) VALUES ('B1', '01', 3, 3), ('B1', '02', 0, 3),"
             " ('B2', '01', 3, 3), ('B3', '01', NULL, 3)");
    }
    QVariantList status(const char* nbook, const char* filial)
    {
        db::Query q(&conn());
        q.setSql(QStringLiteral("SELECT ML, AMZ FROM ST_MP WHERE NBOOK=:n AND FILIAL=:f"));
        q.setParam(QStringLiteral("n"), QString::fromLatin1(nbook));
        q.setParam(QStringLiteral("f"), QString::fromLatin1(filial));
        q.open();
        // NULL is returned as an empty QVariant, so that the comparisons can tell it from a stored
        // 0.
        auto v = [&](int i) { return q.field(i).isNull() ? QVariant() : QVariant(q.field(i).asInteger()); };
        return {v(0), v(1)};
    }
};

TEST_P(MarketplaceDb, AtualizaStatusMPSetsTheEnabledMarketplacesWithAStatus)
{
    nt::ScopedUi ui;
    Bib::AtualizaStatusMP(QStringLiteral("B1"), QStringLiteral("ED1"), QStringLiteral("7"));
    // In branch 01 only ML changes, from 3 to 7, because the publisher's AMZ flag is false there.
    // B2 keeps its values, as the update is limited to the product named.
    EXPECT_EQ(status("B1", "01"), (QVariantList{7, 3}));
    EXPECT_EQ(status("B1", "02"), (QVariantList{0, 3})); // no status there to change
    EXPECT_EQ(status("B2", "01"), (QVariantList{3, 3}));

    Bib::AtualizaStatusMP(QStringLiteral("B3"), QStringLiteral("ED1"), QStringLiteral("6"));
    EXPECT_EQ(status("B3", "01"), (QVariantList{QVariant(), 3}));
    // The opposite flags: this publisher has AMZ on and ML off, so only the second value becomes
    // 6. A publisher without a row in EDIT_MP, tried next, changes nothing.
    Bib::AtualizaStatusMP(QStringLiteral("B2"), QStringLiteral("ED2"), QStringLiteral("6"));
    EXPECT_EQ(status("B2", "01"), (QVariantList{3, 6}));
    Bib::AtualizaStatusMP(QStringLiteral("B2"), QStringLiteral("SEM"), QStringLiteral("6"));
    EXPECT_EQ(status("B2", "01"), (QVariantList{3, 6}));

    // Failures are swallowed: without the marketplace tables nothing happens and nothing shows.
    exec("DROP TABLE TAB_MP");
    Bib::AtualizaStatusMP(QStringLiteral("B1"), QStringLiteral("ED1"), QStringLiteral("5"));
    EXPECT_EQ(status("B1", "01"), (QVariantList{7, 3}));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(MarketplaceDb, AtualizaLvMP)
{
    exec("INSERT INTO LV_MP (NBOOK, ISBN, PUBLISHER) VALUES ('B1', '111', 'OLD'), ('B2', '222', 'OLD')");
    // The apostrophe in the publisher must arrive in the table unchanged, and B2 shows that only
    // the named product is written.
    Bib::AtualizaLvMP(QStringLiteral("B1"), QStringLiteral("9788535902778"), QStringLiteral("ED'1"));
    EXPECT_EQ(scalar("SELECT ISBN || '/' || PUBLISHER FROM LV_MP WHERE NBOOK='B1'").toString(),
              q("9788535902778/ED'1"));
    EXPECT_EQ(scalar("SELECT ISBN || '/' || PUBLISHER FROM LV_MP WHERE NBOOK='B2'").toString(), q("222/OLD"));

    exec("DROP TABLE LV_MP");
    // No expectation follows because none is needed: an exception caused by the missing table
    // would fail the test by itself.
    Bib::AtualizaLvMP(QStringLiteral("B1"), QStringLiteral("1"), QStringLiteral("2"));
}

// TEST_P bodies run only for a fixture that is instantiated, and this does not pass on to derived
// classes, so a new fixture based on BibDb needs a line of its own here.
NVX_INSTANTIATE_DB_TEST(BibDb);
NVX_INSTANTIATE_DB_TEST(ChecaPrecoListaDb);
NVX_INSTANTIATE_DB_TEST(MarketplaceDb);

} // namespace
