/*
 * Tests the tag engine without a real port: the registry of tags, the decoding of text into bytes,
 * the cleaning of barcode content and the switches. Most cases go through decodifica on an Epson
 * model, whose 48 columns set the width of the alignment blocks. The last test drives a bare
 * TNvTagProcessor with its own tags and callbacks.
 */
#include "fiscal/printing/posprinter/tests/impressorateste.h"

#include <gtest/gtest.h>

using namespace nvx::posprinter;

TEST(TagProcessor, RegistryHoldsEveryTagInOrder)
{
    TNvPosPrinter p;
    const TNvTags& tags = p.TagProcessor().Tags();
    // Adding or removing a tag changes this count. Sequencia starts at 1 while the index starts at
    // 0.
    ASSERT_EQ(tags.Count(), 77);
    EXPECT_EQ(tags[0].Nome(), "<e>");
    EXPECT_EQ(tags[0].Sequencia, 1);
    EXPECT_EQ(tags[tags.Count() - 1].Nome(), "<ignorar_tags>");
    EXPECT_TRUE(tags.AcharTag("<QRCODE>")->EhBloco);
    EXPECT_FALSE(tags.AcharTag("</mp_configurar>")->EhBloco);
    EXPECT_FALSE(tags.AcharTag("<mp>")->EhBloco);
    EXPECT_EQ(tags.AcharTag("<nada>"), nullptr);
    for (int i = 0; i < tags.Count(); ++i)
        EXPECT_FALSE(tags[i].Ajuda.isEmpty()) << tags[i].Nome().constData();

    TNvTag t;
    // setNome trims, lower-cases and adds the angle brackets when they are absent.
    t.setNome(" N ");
    EXPECT_EQ(t.Nome(), "<n>");
    t.setNome("</CE>");
    EXPECT_EQ(t.Nome(), "</ce>");
}

TEST(TagProcessor, DecodingRules)
{
    ImpressoraTeste i(ppEscPosEpson);
    // A block tag that is never closed vanishes and its text prints as it is. Centring ABC leaves
    // 48 - 3 = 45 spaces, of which 22 go to the left and the odd one to the right. Unknown tags
    // stay in the text but come out in lower case.
    struct Caso {
        QByteArray texto;
        QByteArray esperado;
    } casos[] = {
        {"<N>x", QByteArray("\x1b\x21\x08x")},
        {"sem tags", "sem tags"},
        {"a < b e c", "a < b e c"},
        {"<y> e <ABC>", "<y> e <abc>"},
        {"1 < 2 <n>", QByteArray("1 < 2 \x1b\x21\x08")}, // the stray "<" is skipped
        {"<ce>Titulo", "Titulo"},
        {"</ce>Titulo", QByteArray("\x1b\x61\x01Titulo")},
        {"<ce>ABC</ce>", QByteArray(22, ' ') + "ABC" + QByteArray(23, ' ')},
        {"<CE>ab</Ce>", QByteArray(23, ' ') + "ab" + QByteArray(23, ' ')},
        {"<ae>ABC</ae>|", "ABC" + QByteArray(45, ' ') + "|"},
        {"<ad>ABC</ad>", QByteArray(45, ' ') + "ABC"},
        {QByteArray("<ad>" + QByteArray(50, 'x') + "</ad>"), QByteArray(48, 'x')},
        {"<ignorar_tags><n>x</n></ignorar_tags>", "<n>x</n>"},
        {"<qrcode_largura>99</qrcode_largura>", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(i.decodifica(c.texto), c.esperado) << c.texto.constData();
    // Left behind by the last case: the tag prints nothing but changes the setting, with 99
    // limited to 16.
    EXPECT_EQ(i.p.ConfigQRCode.LarguraModulo(), 16);
    // Tags inside an alignment block count as characters of its width.
    EXPECT_EQ(i.decodifica("<ae><n>A</ae>").size(), 48);
}

TEST(TagProcessor, BarcodeContentIsNormalised)
{
    ImpressoraTeste i(ppEscPosEpson);
    // Returns what follows 1d 6b, the type byte and the length byte, or the whole output when
    // there is no barcode. The length is a single byte, which is why 300 digits are cut to 255.
    auto dados = [&](const QByteArray& texto) {
        const QByteArray b = i.decodifica(texto);
        const qsizetype k = b.indexOf("\x1d\x6b");
        return k < 0 ? b : b.mid(k + 4);
    };
    // EAN-13 keeps digits only, pads with zeros on the left to 12 and cuts longer input to its
    // first 12.
    EXPECT_EQ(dados("<ean13>78-91-23</ean13>"), "000000789123");
    EXPECT_EQ(dados("<ean13>78912345678901234</ean13>"), "789123456789");
    EXPECT_EQ(dados("<ean8>12a3</ean8>"), "0000123");
    EXPECT_EQ(dados("<upca>1</upca>"), "00000000001");
    EXPECT_EQ(dados("<inter>12345</inter>"), "012345");
    EXPECT_EQ(dados("<code39>ab-C 1*#</code39>"), "-C 1*");
    EXPECT_EQ(dados("<codabar>a1:Z$</codabar>"), "a1:$");
    EXPECT_EQ(dados("<code128>ab c</code128>"), "{Bab c");
    EXPECT_EQ(dados(QByteArray("<code93>" + QByteArray(300, '1') + "</code93>")).size(), 255);
    // Barcodes the Epson form does not know print as their text.
    EXPECT_EQ(i.decodifica("<std>12x</std>"), "12");
}

TEST(TagProcessor, SwitchesAndOuterPiecesOnly)
{
    ImpressoraTeste i(ppEscPosEpson);
    i.p.setIgnorarTags(true);
    // Outside blocks the tags are removed, but the content of the centred block is not searched,
    // so its c tag prints as text.
    EXPECT_EQ(i.decodifica("<n>x</n><ce><c>y</ce>"), "x<c>y");
    i.p.setIgnorarTags(false);
    i.p.setTraduzirTags(false);
    EXPECT_EQ(i.decodifica("<n>x"), "<n>x");

    TNvTagProcessor proc;
    proc.AddTags(QList<QByteArray>{QByteArray("<b>")}, QStringList(), true);
    proc.AddTags(QList<QByteArray>{QByteArray("</x>")}, QStringList(), false);
    proc.OnTraduzirTag = [](const QByteArray&) { return QByteArray("X"); };
    proc.OnTraduzirTagBloco = [](const QByteArray&, const QByteArray& c) -> QByteArray { return "[" + c + "]"; };
    QList<QByteArray> partes;
    proc.OnAdicionarBlocoResposta = [&](const QByteArray& p) { partes << p; };
    // The inner tag is translated before the block callback receives the content. Only outer
    // pieces are reported, so X appears inside its block and not as a part of its own.
    EXPECT_EQ(proc.DecodificarTagsFormatacao("a<b>c</x>d</b>e"), "a[cXd]e");
    EXPECT_EQ(partes, QList<QByteArray>({"a", "[cXd]", "e"}));
}
