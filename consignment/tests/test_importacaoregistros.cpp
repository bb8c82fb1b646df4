// The coupon registers taken in: every line checked first, the file written in one
// transaction, a second run rewriting the same rows. Both engines.
#include "consignment/events/importacaoregistros.h"
#include "consignment/tests/escritorvd.h"
#include "core/sistema/principal.h"
#include "core/testing/gemeoanotado.h"
#include "core/testing/sistematest.h"
#include "platform/base/windows1252.h"
#include "platform/testing/printto.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::consignment;
using nvx::consignment::teste::LinhaFixa;

namespace {

// Exactly 20 characters, so it fills positions 9 to 28 without padding and can be compared with
// the stored column as it stands.
const char* const kSerie = "BE091010100011234567";

// Positions 4 to 51 of every register.
LinhaFixa registro(const char* tipo, int tamanho, const char* filial = "001")
{
    // The line is built at its full length first, and t and n then place text and numbers by first
    // and last position, counted from 1 and both inclusive. A new field therefore needs its
    // positions and cannot shift its neighbours.
    LinhaFixa l(tamanho);
    l.t(1, 3, tipo).t(4, 6, filial).t(7, 8, "01").t(9, 28, kSerie).t(29, 29, " ").t(30, 49, "MP-4200 TH FI").t(50, 51, "01");
    return l;
}

// `valor` is in cents: 12345 goes to positions 72 to 85 and is read back from vlped as 123.45. The
// two numbers differ on purpose, 11 at 52 to 57 and 222 at 58 to 63, so the test on nf can tell
// which of them was taken. The spaces around MARIA exercise the trimming.
QString r04(int nped, qint64 valor, const char* filial = "001")
{
    return registro("R04", 173, filial).n(52, 57, 11).n(58, 63, 222).t(64, 71, "20240315").n(72, 85, valor)
        .n(86, 98, 0).t(99, 99, "N").t(100, 139, "  MARIA  ").t(140, 153, "52998224725").t(154, 161, "15/03/24")
        .t(162, 166, "10:30").n(167, 173, nped);
}

// The amount comes as text, not as a number, so that a test can put something there that is not a
// number. It must be exactly 8 characters long, or the fields after it move and the line no longer
// has its 187 characters.
QString r05(int nped, int item, const QString& valor)
{
    QString l = registro("R05", 187).n(52, 57, 222).n(58, 63, 11).t(64, 77, " 9788535902778").t(78, 127, "DOM CASMURRO")
                    .n(128, 134, 2).t(135, 137, "UN").n(138, 145, 2500).n(146, 153, 0).n(154, 161, 5000)
                    .t(162, 168, "T1800").t(169, 169, "N").t(170, 177, "15/03/24").n(178, 184, nped).n(185, 187, item);
    // Index 153 counts from 0, so this overwrites positions 154 to 161, where the chain above had
    // put 5000.
    return l.replace(153, 8, valor);
}

class ImportacaoRegistrosTest : public nvx::testing::SistemaTest {
protected:
    // The import receives both the path and the lines, so the file is written and closed before
    // the call. The folder belongs to the test's database, and a second call in the same test
    // overwrites the same file.
    RetornoRegistros importa(const QStringList& linhas)
    {
        const QString caminho = tempDb().folder() + QStringLiteral("vcx150324.txt");
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(toWindows1252(linhas.join(QStringLiteral("\r\n"))));
        f.close();
        return ImpArqVCX(conn(), QStringLiteral("001"), caminho, linhas);
    }
    // Gives an empty text when there is no message file. The name is that of the day file in
    // capitals behind MSG_, although the day file itself is written in small letters.
    QString mensagens()
    {
        QFile f(tempDb().folder() + QStringLiteral("MSG_VCX150324.TXT"));
        return f.open(QIODevice::ReadOnly) ? fromWindows1252(f.readAll()) : QString();
    }
};

TEST_P(ImportacaoRegistrosTest, TwiceGivesOneRowPerKeyAndOtherLinesAreIgnored)
{
    // Of the six lines three are registers: one R04 and two R05, which differ by item number. The
    // heading, the XYZ line and FIM must neither count nor raise an error.
    const QStringList linhas{QStringLiteral("VCX150324"), r04(7, 12345), r05(7, 1, QStringLiteral("00005000")),
                             r05(7, 2, QStringLiteral("00001990")), QStringLiteral("XYZ qualquer coisa"),
                             QStringLiteral("FIM")};
    for (int vez = 0; vez < 2; ++vez) {
        const RetornoRegistros r = importa(linhas);
        EXPECT_FALSE(r.erros) << mensagens().toStdString();
        // The second pass reports 3 as well, since a rewritten row counts as recorded. The row
        // counts after the loop show that it was not added again.
        EXPECT_EQ(r.gravadas, 3);
    }
    EXPECT_EQ(conta("select count(*) from r04"), 1);
    EXPECT_EQ(conta("select count(*) from r05"), 2);
    EXPECT_DOUBLE_EQ(scalar("select vlped from r04").toDouble(), 123.45);
    EXPECT_EQ(scalar("select nomecli from r04").toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(scalar("select numerodefabricacao from r04").toString(), QString::fromLatin1(kSerie));
    EXPECT_EQ(conta("select nf from r04"), 222);
    EXPECT_EQ(scalar("select dtped from r04").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(scalar("select codigo from r05 where nitem = 1").toString(), QStringLiteral("9788535902778"));
    // Cents again: 00001990 becomes 19.90.
    EXPECT_DOUBLE_EQ(scalar("select vlvenda from r05 where nitem = 2").toDouble(), 19.90);
    EXPECT_EQ(conta("select count(*) from r05 where stsinc = 0"), 2);

    // A second run rewrites the row and changes nothing else.
    exec("update r04 set stsinc = 1");
    QStringList outra = linhas;
    // Index 1 is the R04 line. It keeps order number 7 and changes only its amount, 99900 cents,
    // so the existing row must be found and updated to 999.00.
    outra[1] = r04(7, 99900);
    importa(outra);
    EXPECT_DOUBLE_EQ(scalar("select vlped from r04").toDouble(), 999.0);
    // The update above had set stsinc to 1. Rewriting the row puts it back to 0.
    EXPECT_EQ(conta("select stsinc from r04"), 0);
    EXPECT_EQ(conta("select count(*) from r05"), 2);
}

// A bad amount or another branch's line refuses the whole file.
TEST_P(ImportacaoRegistrosTest, ABadLineRefusesTheWholeFile)
{
    struct Caso {
        QString linha;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{r05(7, 2, QStringLiteral("12,50   ")), "Linha: 3 não foi importada - posições 154-161"},
                          Caso{r04(8, 100, "002"), "Linha: 3 não foi importada - filial 002"}}) {
        SCOPED_TRACE(c.mensagem);
        const RetornoRegistros r = importa({QStringLiteral("VCX150324"), r04(7, 100), c.linha});
        EXPECT_TRUE(r.erros);
        EXPECT_EQ(r.arquivoMensagens, QStringLiteral("MSG_VCX150324.TXT"));
        const QString msg = mensagens();
        EXPECT_TRUE(msg.startsWith(QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO NVCASH vcx150324.txt")));
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.mensagem))) << msg.toStdString();
        EXPECT_EQ(conta("select count(*) from r04"), 0);
        EXPECT_EQ(conta("select count(*) from r05"), 0);
    }
}

// The golden file is its twin's fields at their positions, and every field lands in
// the column the twin names, converted as the layout says.
TEST_P(ImportacaoRegistrosTest, TheGoldenFileFillsEveryColumnFromItsPositions)
{
    QStringList linhas;
    std::map<int, nvx::testing::LinhaAnotada> gemeo;
    // An empty answer means that the golden file and its twin agree; otherwise the text returned
    // appears as the failure. The call also fills `linhas` for the import and `gemeo` for the loop
    // below.
    ASSERT_EQ(nvx::testing::ConfereGemeo(QStringLiteral(NVX_DADOS_EVENTOS "/VCX150324"), linhas, gemeo), QString());

    const RetornoRegistros r = importa(linhas);
    EXPECT_FALSE(r.erros) << mensagens().toStdString();
    EXPECT_EQ(r.gravadas, 7);
    int campos = 0;
    for (const auto& [n, l] : gemeo) {
        for (const nvx::testing::CampoAnotado& c : l.campos) {
            // Fields for which the twin names no column are not compared.
            if (c.destino.isEmpty())
                continue;
            // A destination reads table.column, a space and the conversion. With "r04.vlped
            // centavos", tc holds r04 and vlped, and the conversion is the second word.
            const QStringList d = c.destino.split(QLatin1Char(' '));
            const QStringList tc = d[0].split(QLatin1Char('.'));
            SCOPED_TRACE(QString(QStringLiteral("linha %1, %2-%3 ").arg(n).arg(c.de).arg(c.ate) + c.destino).toStdString());
            // The select below has no where clause, so it points to a definite row only while the
            // table has exactly one.
            EXPECT_EQ(conta(QStringLiteral("select count(*) from %1").arg(tc[0])), 1);
            const QVariant v = scalar(QStringLiteral("select %1 from %2").arg(tc[1], tc[0]));
            // value(1) gives an empty text when the conversion is left out. That matches no branch
            // and ends in the failure below, so an incomplete twin entry is noticed.
            const QString conv = d.value(1);
            if (conv == QLatin1String("limpo"))
                EXPECT_EQ(v.toString(), c.valor.trimmed());
            else if (conv == QLatin1String("texto"))
                EXPECT_EQ(v.toString(), c.valor);
            else if (conv == QLatin1String("numero"))
                EXPECT_EQ(v.toLongLong(), c.valor.trimmed().toLongLong());
            else if (conv == QLatin1String("centavos"))
                EXPECT_DOUBLE_EQ(v.toDouble(), c.valor.toLongLong() / 100.0);
            else if (conv == QLatin1String("data"))
                EXPECT_EQ(v.toDate(), Bib::DataCampo(c.valor));
            else
                ADD_FAILURE() << "conversão desconhecida";
            ++campos;
        }
    }
    // Without this, a twin that names no destination at all would pass with nothing compared.
    EXPECT_GT(campos, 0);
    EXPECT_EQ(conta("select count(*) from r05 where stsinc = 0"), 1);
}

NVX_INSTANTIATE_DB_TEST(ImportacaoRegistrosTest);

} // namespace
