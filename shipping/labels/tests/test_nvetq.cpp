// The label engine and its PPLA and EPL2 writers, against the records the printers expect.
#include "platform/base/utf8.h"
#include "platform/testing/printto.h"
#include "shipping/labels/envetq.h"
#include "shipping/labels/tests/fakedevice.h"
#include "shipping/labels/tnvetq.h"
#include "shipping/labels/tnvetqepl2.h"
#include "shipping/labels/tnvetqppla.h"
#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <functional>

using namespace nvx::labels;
using nvx::u8;
using nvx::labels::testing::FakeDevice;
using nvx::labels::testing::Gravacao;

namespace {

// Kept apart from the literals because a hexadecimal escape takes in every hexadecimal digit after
// it: "\x02f820" would be read as one number.
const QByteArray STX(1, '\x02');

// The message of the ENvETQ that `f` raises; empty when it raises none.
QString erro(const std::function<void()>& f)
{
    // Another type of exception passes through and fails the test. An ENvETQ with an empty message
    // would look like no error.
    try {
        f();
    } catch (const ENvETQ& e) {
        return e.message();
    }
    return {};
}

// A one-bit BMP (palette black, white) of `altura` stored rows of `linha` bytes each
// (already padded to 4), given bottom row first.
QByteArray bmp(int largura, int altura, const QByteArray& linhas, quint16 bits = 1)
{
    // 62 bytes come before the pixels: a file header of 14, an information header of 40 and a
    // palette of two 4-byte colours.
    QByteArray h(62, '\0');
    h[0] = 'B';
    h[1] = 'M';
    // BMP numbers are little-endian, whatever the machine running the test.
    const auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    const auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, h.data() + at); };
    put32(2, quint32(62 + linhas.size()));
    put32(10, 62);
    put32(14, 40);
    put32(18, quint32(largura));
    put32(22, quint32(altura));
    put16(26, 1);
    put16(28, bits);
    put32(34, quint32(linhas.size()));
    // The first colour, at 54, stays zero and is black; these three bytes make the second one
    // white. A 0 bit is therefore a black pixel.
    h[58] = h[59] = h[60] = char(0xFF);
    return h + linhas;
}

// `etq` owns a FakeDevice that refers to `g`, so `g` is declared first and destroyed last. No
// model is chosen yet: until setModelo the engine has its base writer.
class Engine : public ::testing::Test {
protected:
    Gravacao g;
    TNvETQ etq{std::make_unique<FakeDevice>(g)};

    void ppla()
    {
        etq.setModelo(etqPpla);
        etq.Porta = QStringLiteral("RAW:Argox");
    }
};

} // namespace

TEST_F(Engine, ConvertsTenthsOfMillimetreToDotsWithHalvesToEven)
{
    // Dots are tenths / 254 x DPI. 475 gives 379.6, so 380, and 650 gives 519.5 less a little, so
    // 519. The exact halves show the rounding: 127 is half an inch, 101.5 dots, and goes up to
    // 102, while 381 is 304.5 and goes down to 304.
    struct Caso {
        TNvETQDPI dpi;
        int decimos;
        int pontos;
    } casos[] = {{dpi203, 30, 24},   {dpi203, 475, 380}, {dpi203, 650, 519}, {dpi203, 127, 102},
                 {dpi203, 381, 304}, {dpi203, 0, 0},     {dpi300, 254, 300}, {dpi600, 10, 24}};
    for (const Caso& c : casos) {
        etq.ETQ().DPI = c.dpi;
        EXPECT_EQ(etq.ETQ().ConverterMedida(etqDots, c.decimos), c.pontos) << c.decimos;
    }
    EXPECT_EQ(etq.ETQ().ConverterMedida(etqDecimoDeMilimetros, 475), 475);
    // 47.5 millimetres, another half: 48 is the even neighbour.
    EXPECT_EQ(etq.ETQ().ConverterMedida(etqMilimetros, 475), 48);
}

TEST_F(Engine, BarWidthsGivenAsText)
{
    // A number stands for itself. The other results fit the upper-case code of the first character
    // less 55: B is 66 and gives 11, and the 3 of "3x" is 51 and gives -4. Empty text gives the
    // same 10 as A.
    const std::pair<const char*, int> casos[] = {{"2", 2}, {"12", 12}, {"", 10}, {"a", 10}, {"B", 11}, {"3x", -4}};
    for (const auto& [texto, largura] : casos)
        EXPECT_EQ(TNvETQ::LarguraBarra(QString::fromLatin1(texto)), largura) << texto;
}

TEST_F(Engine, WritersBelongToTheEngineAndTheBaseImplementsNoField)
{
    // A writer needs the engine that owns it; built with none, it refuses.
    EXPECT_EQ(erro([] { TNvETQPpla w(nullptr); }), u8("Essa Classe deve ser instanciada por TNvETQ"));
    // Before a model is chosen the base writer answers, and the name that ends its message is "Não
    // Definida".
    EXPECT_EQ(erro([&] { etq.ImprimirTexto(orNormal, 2, 1, 1, 10, 10, QStringLiteral("X")); }),
              u8("Metodo: ComandoImprimirTexto não implementada em: Não Definida"));
    EXPECT_EQ(erro([&] { etq.ImprimirBarras(orNormal, QStringLiteral("E"), 2, 2, 10, 10, QStringLiteral("1"), 90); }),
              u8("Metodo: ComandoImprimirBarras não implementada em: Não Definida"));
    etq.setModelo(etqEpl2);
    // The EPL2 writer has texts and barcodes but leaves images to the base, whose message then
    // carries the name EPL2.
    EXPECT_EQ(erro([&] { etq.ImprimirImagem(1, 10, 10, QStringLiteral("logo")); }),
              u8("Metodo: ComandoImprimirImagem não implementada em: EPL2"));
}

TEST_F(Engine, ModelChangeCarriesSixSettingsOnlyWhileInactive)
{
    // Each setting gets a value that differs from the one expected by default, so a setting that
    // is lost in the change can be told from one that is carried.
    etq.setModelo(etqPpla);
    etq.ETQ().Origem = ogTop;
    etq.ETQ().Temperatura = 12;
    etq.ETQ().Velocidade = 3;
    etq.ETQ().Avanco = 5;
    etq.ETQ().LimparMemoria = false;
    etq.ETQ().DPI = dpi300;
    etq.ETQ().BackFeed = bfOn;
    etq.setModelo(etqPpla);
    EXPECT_EQ(etq.ETQ().Origem, ogTop) << "the same model keeps its writer";

    // etqPplb is served by the EPL2 writer, as the model name shows. Origem and BackFeed go back
    // to none; the other settings checked below come across.
    etq.setModelo(etqPplb);
    EXPECT_EQ(etq.ETQ().ModeloStr, QStringLiteral("EPL2"));
    EXPECT_EQ(etq.ETQ().Origem, ogNone);
    EXPECT_EQ(etq.ETQ().BackFeed, bfNone);
    EXPECT_EQ(etq.ETQ().Temperatura, 12);
    EXPECT_EQ(etq.ETQ().Velocidade, 3);
    EXPECT_EQ(etq.ETQ().Avanco, 5);
    EXPECT_FALSE(etq.ETQ().LimparMemoria);
    EXPECT_EQ(etq.ETQ().DPI, dpi300);
    EXPECT_EQ(etq.ETQ().Unidade, etqDecimoDeMilimetros) << "the engine's unit, not the writer's own";

    // No port is set, yet the engine counts as active, and that is enough to lock the model.
    etq.Ativar();
    EXPECT_EQ(erro([&] { etq.setModelo(etqPpla); }), u8("Não é possível mudar o Modelo com NvETQ Ativo"));
    EXPECT_EQ(etq.Modelo(), etqPplb);
}

TEST_F(Engine, AnEmptyLabelStillSendsItsBlocksAndEachLabelIsItsOwnJob)
{
    ppla();
    // Nothing was queued, so this job is just the opening and closing blocks.
    etq.Imprimir(1, 600);
    etq.ImprimirTexto(orNormal, 2, 1, 1, 100, 30, QStringLiteral("A"));
    etq.Imprimir(1, 600);
    ASSERT_EQ(g.jobs.size(), 2);
    // The opening block with the default temperature, 10, as H10.
    const QByteArray inicio = STX + "L\r" + STX + "m\r" + STX + "Q\rH10\rD11\r";
    // The feed is sent as 600 + 220 = 820.
    const QByteArray fim = "Q0001\rE\r" + STX + "f820\r" + STX + "Q\r";
    EXPECT_EQ(g.jobs[0], inicio + fim);
    // Orientation 1, font 2, both multipliers 1, subfont 000, vertical 0100, horizontal 0030, then
    // the text.
    EXPECT_EQ(g.jobs[1], inicio + "121100001000030A\r" + fim);
    EXPECT_EQ(g.portas, QStringList{QStringLiteral("RAW:Argox")}) << "activated once, by the first label";
    // Printing empties the queue, or the first label's records would be repeated in the second.
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

TEST_F(Engine, ControlBytesInATextNeverStartACommand)
{
    ppla();
    etq.ImprimirTexto(orNormal, 2, 1, 1, 420, 30, QStringLiteral("ANA\r\nP9999"));
    etq.ImprimirTexto(orNormal, 2, 1, 1, 380, 30, u8("JOSÉ ã ç º\t\x08"));
    ASSERT_EQ(etq.ListaCmd().Count(), 2);
    // Two blanks for CR and LF: the bytes are replaced one for one, not removed.
    EXPECT_EQ(etq.ListaCmd()[0], QByteArray("121100004200030ANA  P9999"));
    // Accented letters lose their accent. The ordinal sign, the tab and the backspace have no such
    // letter and become blanks, which with the space before them makes the four at the end.
    EXPECT_EQ(etq.ListaCmd()[1], QByteArray("121100003800030JOSE a c    "));
}

TEST_F(Engine, TheLeftMarginMovesEveryField)
{
    ppla();
    // Ten tenths of a millimetre, added to the horizontal position only: 30 becomes 40, 100
    // becomes 110 and 50 becomes 60, while the verticals stay as given.
    etq.MargemEsquerda = 10;
    etq.ImprimirTexto(orNormal, QStringLiteral("2"), 1, 1, 100, 30, QStringLiteral("A"));
    etq.ImprimirBarras(orNormal, QStringLiteral("E"), 2, 2, 50, 100, QStringLiteral("1"), 90, becSIM);
    etq.ImprimirImagem(1, 550, 50, QStringLiteral("logo"));
    EXPECT_EQ(etq.ListaCmd()[0], QByteArray("121100001000040A"));
    // The literal is split to set the one-digit data apart from the position before it.
    EXPECT_EQ(etq.ListaCmd()[1], QByteArray("1E2209000500110" "1"));
    EXPECT_EQ(etq.ListaCmd()[2], QByteArray("1Y0100005500060LOGO"));
}

TEST_F(Engine, BarcodeDataOutsidePrintableAsciiIsRefusedAndTheLabelDropped)
{
    ppla();
    etq.ImprimirTexto(orNormal, 2, 1, 1, 420, 30, QStringLiteral("ANA"));
    // A line break, an accented letter and DEL, the code just after the last printable one.
    // Accents are not stripped here as they are in texts.
    for (const QString& dados : {QStringLiteral("123\r\n456"), u8("12É4"), QStringLiteral("1\x7f")}) {
        EXPECT_FALSE(erro([&] { etq.ImprimirBarras(orNormal, QStringLiteral("E"), QStringLiteral("2"),
                                                    QStringLiteral("2"), 50, 100, dados, 90, becSIM); })
                         .isEmpty());
        // The refusal also drops the text queued before the loop, so a label without its barcode
        // cannot be printed by the next Imprimir.
        EXPECT_EQ(etq.ListaCmd().Count(), 0);
    }
    // Letters and a hyphen are printable ASCII, so the engine lets them through; it does not ask
    // for digits alone.
    etq.ImprimirBarras(orNormal, QStringLiteral("E"), QStringLiteral("2"), QStringLiteral("2"), 50, 100,
                       QStringLiteral("12A-4"), 90, becSIM);
    EXPECT_EQ(etq.ListaCmd()[0], QByteArray("1E220900050010012A-4"));
    EXPECT_TRUE(g.jobs.isEmpty());
}

TEST_F(Engine, AnErrorWhileFinishingSendsNothingAndEmptiesTheList)
{
    ppla();
    etq.ImprimirTexto(orNormal, 2, 1, 1, 100, 30, QStringLiteral("A"));
    // Fails while the closing block is built, before anything is sent, and takes the queued text
    // with it.
    EXPECT_EQ(erro([&] { etq.Imprimir(10000, 0); }), u8("NumCopias deve ser de 1 a 9999"));
    // The list is already empty here: this checks the feed limit on a label of its own.
    EXPECT_EQ(erro([&] { etq.Imprimir(1, 780); }), u8("Avanço de Etiquetas deve ser de 0 a 779"));
    EXPECT_TRUE(g.jobs.isEmpty());
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
    // The engine remains usable after an error, and this label starts from an empty list.
    etq.Imprimir(2, 0);
    ASSERT_EQ(g.jobs.size(), 1);
    EXPECT_FALSE(g.jobs[0].contains("121100001000030A")) << "the refused label never reaches the next one";
}

TEST_F(Engine, APrinterThatIsNotFoundLeavesTheEngineInactive)
{
    ppla();
    g.recusa = u8("Impressora não encontrada [Argox]");
    EXPECT_EQ(erro([&] { etq.Ativar(); }), g.recusa);
    // A failed activation must not leave the engine marked active, or the next label would skip
    // opening the port.
    EXPECT_FALSE(etq.Ativo());
    g.recusa.clear();
    // The property setter opens and closes the device just as Ativar and its counterpart do.
    etq.setAtivo(true);
    etq.setAtivo(false);
    EXPECT_EQ(g.desativacoes, 1);
    etq.Porta.clear();
    etq.Ativar();
    EXPECT_TRUE(etq.Ativo());
    // The one entry is from the activation before the port was cleared.
    EXPECT_EQ(g.portas.size(), 1) << "no port, no device";
}

// PPLA writer.

namespace {

class Ppla : public Engine {
protected:
    void SetUp() override { ppla(); }
    // The cast is valid because SetUp chose the PPLA model. The writer is fetched at each call, so
    // a change of model leaves no old reference behind.
    TNvETQPpla& w() { return static_cast<TNvETQPpla&>(etq.ETQ()); }
};

} // namespace

TEST_F(Ppla, LabelLevelCommands)
{
    w().Temperatura = 0;
    // Zero is within the range but gives no command at all.
    EXPECT_EQ(w().ComandoTemperatura(), QByteArray());
    w().Temperatura = 20;
    EXPECT_EQ(w().ComandoTemperatura(), QByteArray("H20"));
    w().Temperatura = 21;
    EXPECT_EQ(erro([&] { w().ComandoTemperatura(); }), u8("Temperatura deve ser de 0 a 20"));

    // Velocidade has not been set yet, and its default sends nothing either.
    EXPECT_EQ(w().ComandoVelocidade(), QByteArray());
    w().Velocidade = 2;
    // The speed is sent as a letter, 2 being B.
    EXPECT_EQ(w().ComandoVelocidade(), QByteArray("PB"));
    w().Velocidade = 5;
    EXPECT_EQ(erro([&] { w().ComandoVelocidade(); }), u8("Velocidade deve ser de 1 a 4 "));

    EXPECT_EQ(w().ComandoSistemaMedida(), STX + "m");
    w().Unidade = etqPolegadas;
    EXPECT_EQ(w().ComandoSistemaMedida(), STX + "n");

    EXPECT_EQ(w().ComandosFinalizarEtiqueta(1, 600), "Q0001\r\nE\r\n" + STX + "f820");
    // 220 is added to the feed and the sum has three digits, so 779, which gives 999, is the
    // largest accepted.
    EXPECT_EQ(w().ComandosFinalizarEtiqueta(1, 779), "Q0001\r\nE\r\n" + STX + "f999");
    // Zero copies is taken as one when a label is finished, although ComandoCopias refuses it when
    // called directly.
    EXPECT_EQ(w().ComandosFinalizarEtiqueta(0, 0), "Q0001\r\nE\r\n" + STX + "f220");
    EXPECT_EQ(w().ComandoCopias(9999), QByteArray("Q9999"));
    EXPECT_EQ(erro([&] { w().ComandoCopias(0); }), u8("NumCopias deve ser de 1 a 9999"));
    EXPECT_EQ(erro([&] { w().ComandosFinalizarEtiqueta(1, -1); }), u8("Avanço de Etiquetas deve ser de 0 a 779"));
    // CR LF, a lone CR and a lone LF each end up as one CR. That is how the CR LF pairs of the
    // closing block turn into the single CRs seen in the jobs.
    EXPECT_EQ(w().TratarComandoAntesDeEnviar("a\r\nb\rc\nd"), QByteArray("a\rb\rc\rd"));
}

TEST_F(Ppla, WorkedRecordsOfTheShippingLabel)
{
    // The multipliers 2 and 1 follow the font, then come subfont 000, vertical 0475 and horizontal
    // 0030.
    EXPECT_EQ(w().ComandoImprimirTexto(orNormal, QStringLiteral("2"), 2, 1, 475, 30, "DESTINATARIO:", 0, false),
              QByteArray("122100004750030DESTINATARIO:"));
    // Type E, wide and narrow bars of 2, height 090, vertical 0050, horizontal 0100, then the
    // data.
    EXPECT_EQ(w().ComandoImprimirBarras(orNormal, QStringLiteral("E"), 2, 2, 50, 100, "12345678", 90, becSIM),
              QByteArray("1E220900050010012345678"));
    EXPECT_EQ(w().ComandoImprimirImagem(1, 550, 50, QStringLiteral("logo")), QByteArray("1Y0100005500050LOGO"));
}

TEST_F(Ppla, FieldEncodingsAndLimits)
{
    // Fixes the orientation and the reverse flag, so each case below shows just the values it
    // tries.
    const auto texto = [&](int mh, int mv, int v, int h, const QByteArray& t, const QString& fonte = QStringLiteral("2"),
                           int sub = 0) {
        return w().ComandoImprimirTexto(orNormal, fonte, mh, mv, v, h, t, sub, false);
    };
    // A multiplier has one character: 0 to 9 as digits, then letters from A for 10 up to O for 24.
    EXPECT_EQ(texto(24, 10, 0, 9999, "X"), QByteArray("12OA00000009999X"));
    EXPECT_EQ(erro([&] { texto(25, 1, 0, 0, "X"); }), u8("Informe um valor entre 0 e 24"));
    EXPECT_EQ(erro([&] { texto(1, -1, 0, 0, "X"); }), u8("Informe um valor entre 0 e 24"));
    EXPECT_EQ(erro([&] { texto(1, 1, 10000, 0, "X"); }), u8("Vertical deve ser de 0 a 9999"));
    EXPECT_EQ(erro([&] { texto(1, 1, 0, -1, "X"); }), u8("Horizontal deve ser de 0 a 9999"));
    // The fixed part of a record has 15 characters, and up to 255 of text may follow.
    EXPECT_EQ(texto(1, 1, 1, 2, QByteArray(255, 'x')).size(), 15 + 255);
    EXPECT_EQ(erro([&] { texto(1, 1, 1, 2, QByteArray(256, 'x')); }), u8("Tamanho máximo para o texto 255 caracteres"));
    EXPECT_EQ(erro([&] { texto(1, 1, 1, 2, "X", QStringLiteral("A")); }), u8("Fonte deve ser de 0 a 9"));
    // A null font is taken as font 0.
    EXPECT_EQ(texto(1, 1, 1, 2, "X", QString()), QByteArray("101100000010002X"));
    EXPECT_EQ(texto(1, 1, 1, 2, "X", QStringLiteral("9"), 7), QByteArray("191100700010002X"));
    EXPECT_EQ(erro([&] { texto(1, 1, 1, 2, "X", QStringLiteral("9"), 1000); }), u8("Subfonte deve ser de 0 a 999"));
    // The orientation digit is not the order of the enumeration: or90 is 4, and or180, in the
    // barcodes below, is 3.
    EXPECT_EQ(w().ComandoImprimirTexto(or90, QStringLiteral("2"), 1, 1, 0, 0, "X", 0, false).left(1), "4");

    w().Unidade = etqMilimetros;
    // Positions go out in tenths whatever the unit: 47 millimetres become 0470 and 3 become 0030.
    EXPECT_EQ(texto(1, 1, 47, 3, "X"), QByteArray("121100004700030X"));

    const auto barras = [&](const QString& tipo, int altura, TNvETQBarraExibeCodigo exibe, const QByteArray& d = "1") {
        return w().ComandoImprimirBarras(or180, tipo, 3, 1, 0, 0, d, altura, exibe);
    };
    // Back to tenths, as the engine uses, for the cases that follow.
    w().Unidade = etqDecimoDeMilimetros;
    // The case of the type letter tells whether the readable digits are printed: the default gives
    // upper case even for "e", and becNAO gives lower case even for "F".
    EXPECT_EQ(barras(QStringLiteral("e"), 999, becPadrao), QByteArray("3E3199900000000" "1"));
    EXPECT_EQ(barras(QStringLiteral("F"), 0, becNAO), QByteArray("3f3100000000000" "1"));
    // An empty type is taken as A, here in lower case because of becNAO.
    EXPECT_EQ(barras(QString(), 1, becNAO).mid(1, 1), QByteArray("a"));
    EXPECT_EQ(erro([&] { barras(QStringLiteral("U"), 1, becSIM); }), u8("Tipo Cod.Barras deve ser de \"A\" a \"T\""));
    EXPECT_EQ(erro([&] { barras(QStringLiteral("E"), 1000, becSIM); }), u8("Altura Barras deve ser de 0 a 999"));
    // Barcode data over 255 characters is cut, where a text that long is refused.
    EXPECT_EQ(barras(QStringLiteral("E"), 1, becSIM, QByteArray(300, '7')).size(), 15 + 255);

    // Only ASCII letters and digits stay in an image name, in upper case and at most 16 of them:
    // LOGOETIQ, the O after the dropped letters, BMP and 1234. The multiplier 0 is sent as 01.
    EXPECT_EQ(w().ComandoImprimirImagem(0, 0, 0, u8("logo_etiq-ção.bmp 123456789")), QByteArray("1Y0100000000000LOGOETIQOBMP1234"));
    EXPECT_EQ(w().ComandoImprimirImagem(99, 0, 0, QStringLiteral("a")).mid(2, 2), QByteArray("99"));
    EXPECT_EQ(erro([&] { w().ComandoImprimirImagem(100, 0, 0, QStringLiteral("a")); }),
              u8("Multiplicador Imagem deve ser de 0 a 99"));
}

TEST_F(Ppla, ReversePrintIsSentOnlyWhenItChanges)
{
    etq.ImprimirTexto(orNormal, 2, 1, 1, 10, 10, QStringLiteral("A"), 0, true);
    etq.ImprimirTexto(orNormal, 2, 1, 1, 10, 10, QStringLiteral("B"), 0, true);
    etq.ImprimirTexto(orNormal, 2, 1, 1, 10, 10, QStringLiteral("C"), 0, false);
    etq.Imprimir(1, 0);
    const QByteArray job = g.jobs.value(0);
    // A5 turns reverse print on before A, B needs no command because nothing changed, and A1 turns
    // it off before C.
    EXPECT_TRUE(job.contains("\rA5\r121100000100010A\r121100000100010B\rA1\r121100000100010C\r")) << job.toStdString();
    // The state moves before the rest of the record is checked.
    EXPECT_FALSE(erro([&] { w().ComandoImprimirTexto(orNormal, QStringLiteral("2"), 99, 1, 0, 0, "D", 0, true); }).isEmpty());
    // The last accepted record was a normal one, so only the refused call can have turned this on.
    EXPECT_TRUE(w().ImprimirReverso);
}

// EPL2 writer.

namespace {

// Runs the engine with the EPL2 writer; the checks use the base type, so its commands are reached
// through virtual calls or shared fields.
class Epl2 : public Engine {
protected:
    void SetUp() override
    {
        etq.setModelo(etqEpl2);
        etq.Porta = QStringLiteral("RAW:Zebra");
    }
    TNvETQClass& w() { return etq.ETQ(); }
    // The fixed position and height convert at 203 dots per inch: horizontal 100 is 80 dots,
    // vertical 50 is 40 and height 90 is 72. These open the "B80,40" records and recur as 72 in
    // them.
    QByteArray barras(const QString& tipo, int larga, int fina)
    {
        return w().ComandoImprimirBarras(orNormal, tipo, larga, fina, 50, 100, "12345678", 90, becSIM);
    }
};

} // namespace

TEST_F(Epl2, LabelLevelCommandsAndTheWholeStream)
{
    w().Temperatura = 15;
    EXPECT_EQ(w().ComandoTemperatura(), QByteArray("D15"));
    // One more than this printer language takes; PPLA goes up to 20.
    w().Temperatura = 16;
    EXPECT_EQ(erro([&] { w().ComandoTemperatura(); }), u8("Temperatura deve ser de 0 a 15"));
    // Back to 10 because the complete stream at the end of the test expects D10. The other
    // settings are put back for the same reason.
    w().Temperatura = 10;
    w().Origem = ogTop;
    EXPECT_EQ(w().ComandoOrigemCoordenadas(), QByteArray("ZT"));
    w().Origem = ogBottom;
    EXPECT_EQ(w().ComandoOrigemCoordenadas(), QByteArray("ZB"));
    // With no origin chosen the stream below still carries ZB.
    w().Origem = ogNone;
    w().Velocidade = 6;
    EXPECT_EQ(w().ComandoVelocidade(), QByteArray("S6"));
    w().Velocidade = 7;
    EXPECT_EQ(erro([&] { w().ComandoVelocidade(); }), u8("Velocidade deve ser de 0 a 6"));
    // At -1 no speed command appears in the stream.
    w().Velocidade = -1;
    w().BackFeed = bfOff;
    EXPECT_EQ(w().ComandoBackFeed(), QByteArray("JB"));
    w().BackFeed = bfNone;
    EXPECT_EQ(w().ComandoCopias(65535), QByteArray("P65535"));
    EXPECT_EQ(erro([&] { w().ComandoCopias(65536); }), u8("NumCopias deve ser de 1 a 65535"));

    etq.ImprimirTexto(orNormal, 2, 2, 1, 475, 30, QStringLiteral("DESTINATARIO:"));
    etq.ImprimirBarras(orNormal, QStringLiteral("E"), QStringLiteral("2"), QStringLiteral("2"), 50, 100,
                       QStringLiteral("12345678"), 90, becSIM);
    etq.Imprimir(1, 600);
    // Horizontal comes first in EPL2: 30 and 475 tenths become A24,380. Lines end in LF, and the
    // feed of 600 leaves no trace, only P1 for the one copy.
    EXPECT_EQ(g.jobs.value(0), QByteArray("R0,0\nN\nD10\nZB\n"
                                          "A24,380,0,2,2,1,N,\"DESTINATARIO:\"\n"
                                          "B80,40,0,E,2,2,72,B,\"12345678\"\n"
                                          "P1\nN\n"));
}

TEST_F(Epl2, TextRecordsAlwaysQuoteTheirData)
{
    const auto texto = [&](const QString& fonte, const QByteArray& t, int mh = 1, bool reverso = false) {
        return w().ComandoImprimirTexto(or270, fonte, mh, 1, 0, 0, t, 0, reverso);
    };
    // A quote or a backslash in the data gets a backslash before it, so only the unescaped quote
    // at the end closes the field.
    EXPECT_EQ(texto(QStringLiteral("2"), "A\"B"), QByteArray("A0,0,3,2,1,1,N,\"A\\\"B\""));
    EXPECT_EQ(texto(QStringLiteral("2"), "C:\\X"), QByteArray("A0,0,3,2,1,1,N,\"C:\\\\X\""));
    EXPECT_EQ(texto(QStringLiteral("2"), "\"ANA\",P9"), QByteArray("A0,0,3,2,1,1,N,\"\\\"ANA\\\",P9\""));
    // Font 0 is sent as 3, and so is an empty font.
    EXPECT_EQ(texto(QStringLiteral("0"), "x"), QByteArray("A0,0,3,3,1,1,N,\"x\""));
    EXPECT_EQ(texto(QString(), "x"), QByteArray("A0,0,3,3,1,1,N,\"x\""));
    // Font 5 has its text put in upper case; R in place of N is reverse print.
    EXPECT_EQ(texto(QStringLiteral("5"), "abc", 24, true), QByteArray("A0,0,3,5,24,1,R,\"ABC\""));
    EXPECT_EQ(erro([&] { texto(QStringLiteral("6"), "x"); }), u8("Fonte deve ser de \"0\" a \"5\""));
    EXPECT_EQ(erro([&] { texto(QStringLiteral("2"), "x", 0); }), u8("Multiplicador deve ser de 1 a 24"));
    EXPECT_EQ(erro([&] { texto(QStringLiteral("2"), "x", 25); }), u8("Multiplicador deve ser de 1 a 24"));

    // Through the engine a name opening with a double quote stays one field.
    etq.ImprimirTexto(orNormal, 2, 1, 1, 425, 30, QStringLiteral("\"ANA\r\nP9999"));
    // Both protections apply: the line break becomes two blanks and the opening quote is escaped.
    EXPECT_EQ(etq.ListaCmd()[0], QByteArray("A24,340,0,2,1,1,N,\"\\\"ANA  P9999\""));
}

TEST_F(Epl2, BarcodeChecksMatchTheTypeAgainstWholeEntries)
{
    EXPECT_EQ(barras(QStringLiteral("E"), 2, 2), QByteArray("B80,40,0,E,2,2,72,B,\"12345678\""));
    // The narrow bar is written before the wide one: 1,2 for wide 2 and narrow 1.
    EXPECT_EQ(barras(QStringLiteral("3"), 2, 1), QByteArray("B80,40,0,3,1,2,72,B,\"12345678\""));
    // The narrow bar's range depends on the type: 2 to 4 for E30 and E, 3 to 4 for 2G, 1 to 10 for
    // type 1. E3 is only the beginning of E30 and must not take its range, so a narrow bar of 1
    // passes. For E30 with 2 and 3 the range is met, but the narrow bar is wider than the wide
    // one. A null message means that no error is expected.
    struct Caso {
        const char* tipo;
        int larga;
        int fina;
        const char* mensagem;
    } casos[] = {
        {"E30", 2, 1, "Barra Fina para o Cod.Barras E30 deve ser de 2 a 4"},
        {"E", 5, 5, "Barra Fina para o Cod.Barras E deve ser de 2 a 4"},
        {"2G", 2, 2, "Barra Fina para o Cod.Barras 2G deve ser de 3 a 4"},
        {"1", 11, 11, "Barra Fina para o Cod.Barras 1 deve ser de 1 a 10"},
        {"1", 31, 3, "Barra Larga deve ser de 2 a 30"},
        {"1", 1, 1, "Barra Larga deve ser de 2 a 30"},
        {"E30", 2, 3, "Barra Fina deve ser inferior ou Igual a Barra Larga"},
        {"2G", 4, 4, nullptr},
        {"E3", 2, 1, nullptr},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(erro([&] { barras(QString::fromLatin1(c.tipo), c.larga, c.fina); }),
                  c.mensagem ? u8(c.mensagem) : QString())
            << c.tipo;
    // Barcode data is escaped like text; height 0 is accepted and N leaves out the readable
    // digits.
    EXPECT_EQ(w().ComandoImprimirBarras(or90, QStringLiteral("1"), 2, 2, 0, 0, "1\"2", 0, becNAO),
              QByteArray("B0,0,1,1,2,2,0,N,\"1\\\"2\""));
}

TEST_F(Ppla, ImageLoadOfATenByTwoBmp)
{
    // Stored bottom row 00 00 (all black), top row 81 40; the six bits beyond the width read as 1.
    QBuffer b;
    // Ten pixels need two bytes, padded to four in the file: 00 00 for the bottom row, then 81 40
    // for the top.
    b.setData(bmp(10, 2, QByteArray::fromHex("0000000081400000")));
    b.open(QIODevice::ReadOnly);
    // Left in the middle of the header, so the load works only if it goes back to the start
    // itself.
    b.seek(20);
    // Not flipped: the bits are inverted, so black pixels print.
    EXPECT_EQ(w().ComandoCarregarImagem(b, QStringLiteral("logo"), false, QStringLiteral(".bmp")),
              STX + "IAFLOGO\r8002FFC0\r80027E80\rFFFF\r");
    // Here the bits are kept: 00 00 with its six spare bits set is 003F, and 81 40 is 817F.
    // Inverted, as above, the same rows are FFC0 and 7E80, with the spare bits 0 and so no ink
    // beyond the width.
    EXPECT_EQ(TNvETQPpla::BMP2HEX(b, true), QByteArray("8002003F\r8002817F\rFFFF\r"));
    EXPECT_EQ(w().ComandoCarregarImagem(b, QStringLiteral("x"), true, QString()).left(5), STX + "IAFX");

    // The extension alone causes the refusal, since the buffer still holds the valid bitmap.
    EXPECT_EQ(erro([&] { w().ComandoCarregarImagem(b, QStringLiteral("x"), true, QStringLiteral(".pcx")); }),
              u8("Imagem não é BMP Monocromática"));
    QBuffer cor;
    // A bitmap by its extension and header, but with 24 bits to a pixel instead of one.
    cor.setData(bmp(1, 1, QByteArray(4, 'x'), 24));
    cor.open(QIODevice::ReadOnly);
    EXPECT_EQ(erro([&] { w().ComandoCarregarImagem(cor, QStringLiteral("x"), true, QStringLiteral(".bmp")); }),
              u8("Imagem não é BMP Monocromática"));
    QBuffer alta;
    // The header is otherwise valid, so the height of 0 is what gets refused, and the message
    // shows it.
    alta.setData(bmp(8, 0, QByteArray(4, '\0')));
    alta.open(QIODevice::ReadOnly);
    EXPECT_EQ(erro([&] { w().ComandoCarregarImagem(alta, QStringLiteral("x"), true, QStringLiteral(".bmp")); }),
              u8("Altura do Bitmap [0] inválida"));
}

TEST_F(Ppla, AnImageLoadIsItsOwnJobAndLeavesTheQueuedLabelAlone)
{
    etq.ImprimirTexto(orNormal, 2, 1, 1, 10, 10, QStringLiteral("A"));
    QBuffer b;
    // Eight pixels in one row: 0F inverted is F0, and the three bytes of padding are not sent.
    b.setData(bmp(8, 1, QByteArray::fromHex("0F000000")));
    b.open(QIODevice::ReadOnly);
    etq.CarregarImagem(b, QStringLiteral("logo"), false, QStringLiteral(".bmp"));
    ASSERT_EQ(g.jobs.size(), 1);
    // The load is sent at once, without the blocks that open and close a label.
    EXPECT_EQ(g.jobs[0], STX + "IAFLOGO\r8001F0\rFFFF\r");
    // Loading activates the engine when it is not yet active.
    EXPECT_TRUE(etq.Ativo());
    // The text queued before the load is still waiting for its Imprimir.
    EXPECT_EQ(etq.ListaCmd().Count(), 1);
}
