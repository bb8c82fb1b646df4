/*
 * Checks the picture conversions against small pictures built in memory, comparing the resulting
 * bytes as hex text. The helpers assemble a one-bit BMP field by field, run it through a read-only
 * buffer and capture the message of an ENvImage. The refusal cases start from a valid BMP and
 * spoil one header field, so each failure has a single cause.
 */
#include "fiscal/printing/imagem/nvimage.h"

#include "platform/testing/printto.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace nvx::imagem;

namespace {

// Writes the low n bytes of v, lowest first, over existing bytes; b must already reach offset + n.
void putLe(QByteArray& b, int offset, quint32 v, int n)
{
    for (int i = 0; i < n; ++i)
        b[offset + i] = char(v >> (8 * i) & 0xFF);
}

// A one-bit BMP with black as palette index 0; `linhas` are the stored rows
// (bottom row first), each padded to 32 bits.
QByteArray bmp1bit(int largura, int altura, const QList<QByteArray>& linhas, bool tamanhoPreenchido = true)
{
    QByteArray dados;
    // Row length in whole 32-bit words: width 10 gives 41 / 32 = 1 word, or 4 bytes.
    const int s = ((largura + 31) / 32) * 4;
    for (QByteArray l : linhas) {
        l.resize(s, '\0');
        dados += l;
    }
    // 62 bytes are the 14-byte file header, the 40-byte info header and two palette entries of 4
    // bytes; the pixel rows follow directly.
    QByteArray b(62, '\0');
    b[0] = 'B';
    b[1] = 'M';
    putLe(b, 2, 62 + dados.size(), 4);
    putLe(b, 10, 62, 4);
    putLe(b, 14, 40, 4);
    putLe(b, 18, quint32(largura), 4);
    putLe(b, 22, quint32(altura), 4);
    putLe(b, 26, 1, 2);
    putLe(b, 28, 1, 2);
    // A size of 0 lets a test exercise the branch that works the size out from the stream length.
    putLe(b, 34, tamanhoPreenchido ? dados.size() : 0, 4);
    putLe(b, 58, 0x00FFFFFF, 4); // index 1 white, index 0 black
    return b + dados;
}

// The array is taken by value because QBuffer needs a modifiable one that lives as long as the
// buffer.
Raster converte(QByteArray bmp, bool inverter)
{
    QBuffer buf(&bmp);
    buf.open(QIODevice::ReadOnly);
    return BMPMonocromaticoParaRaster(buf, inverter);
}

// Only ENvImage is caught. The fixed text for no error makes a missing exception show up as a
// mismatch in the comparison.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ENvImage& e) {
        return e.message();
    }
    return QStringLiteral("(nenhum erro)");
}

// Shared by several tests, which copy it before changing a field.
const QByteArray preto10x2 = bmp1bit(10, 2, {QByteArray(2, '\0'), QByteArray(2, '\0')});

} // namespace

TEST(NvImage, BmpOfTenByTwoBlackPixels)
{
    const Raster inv = converte(preto10x2, true);
    EXPECT_EQ(inv.largura, 16);
    EXPECT_EQ(inv.altura, 2);
    // Each row is 00 00; the six padding bits turn it into 00 3f, and the inversion gives ff c0.
    EXPECT_EQ(inv.dados.toHex(' '), "ff c0 ff c0");
    EXPECT_EQ(converte(preto10x2, false).dados.toHex(' '), "00 3f 00 3f");
    // A zero image-size field is read as the rest of the stream.
    const Raster semTamanho = converte(bmp1bit(10, 2, {QByteArray(2, '\0'), QByteArray(2, '\0')}, false), true);
    EXPECT_EQ(semTamanho.dados, inv.dados);
    EXPECT_EQ(semTamanho.altura, 2);
}

TEST(NvImage, BmpRowsComeTopFirst)
{
    // Bottom row all white, top row starts with one black pixel.
    const Raster r = converte(bmp1bit(8, 2, {QByteArray(1, '\xFF'), QByteArray(1, '\x7F')}), true);
    // The row stored last, 7f, comes out first as 80; the white row ff becomes 00.
    EXPECT_EQ(r.dados.toHex(' '), "80 00");
}

TEST(NvImage, BmpRefusals)
{
    QByteArray topDown = preto10x2;
    putLe(topDown, 22, quint32(-2), 4);
    EXPECT_EQ(mensagem([&] { converte(topDown, true); }), QString::fromUtf8("Altura do Bitmap [-2] inválida"));

    QByteArray cores = preto10x2;
    putLe(cores, 28, 24, 2);
    EXPECT_EQ(mensagem([&] { converte(cores, true); }), QString::fromUtf8("Imagem não é BMP Monocromática"));
    EXPECT_EQ(mensagem([&] { converte("GIF89a", true); }), QString::fromUtf8("Imagem não é BMP Monocromática"));
}

TEST(NvImage, FormatTestsKeepThePosition)
{
    QByteArray bmp = preto10x2;
    QBuffer buf(&bmp);
    buf.open(QIODevice::ReadOnly);
    // Starting away from 0 makes a check that fails to restore the position visible below.
    buf.seek(5);
    EXPECT_TRUE(ImagemEhBMPMonocromatico(buf, true));
    EXPECT_FALSE(ImagemEhMonocromaticaRaw(buf, false));
    EXPECT_EQ(buf.pos(), 5);

    QByteArray pcx(128, '\0');
    pcx[0] = 0x0A;
    pcx[3] = 1;
    pcx[65] = 1;
    QBuffer p(&pcx);
    p.open(QIODevice::ReadOnly);
    EXPECT_TRUE(ImagemEhMonocromaticaRaw(p, true));
    // The buffer works directly on pcx, so this change is seen without reopening it. The full
    // check now fails on byte 65, while the short one looks only at the first byte.
    pcx[65] = 3;
    EXPECT_FALSE(ImagemEhMonocromaticaRaw(p, true));
    EXPECT_TRUE(ImagemEhMonocromaticaRaw(p, false));
}

TEST(NvImage, CharacterPictures)
{
    const Raster r = CaracteresParaRaster({"101", "011"});
    EXPECT_EQ(r.largura, 3);
    EXPECT_EQ(r.altura, 2);
    // "101" packs to 1010 0000 and "011" to 0110 0000.
    EXPECT_EQ(r.dados.toHex(' '), "a0 60");
    EXPECT_EQ(RasterStrToAscII(r.dados, 3, false), QStringList({"10100000", "01100000"}));
    EXPECT_EQ(RasterStrToAscII(r.dados, 3, true), QStringList({"01011111", "10011111"}));
    // A shorter line is padded with blanks to the first line's bytes.
    EXPECT_EQ(CaracteresParaRaster({"1111111111", "1"}).dados.toHex(' '), "ff c0 80 00");
    EXPECT_TRUE(CaracteresParaRaster({}).dados.isEmpty());
    // Bytes of an incomplete last row are dropped.
    EXPECT_EQ(RasterStrToAscII(QByteArray("\xFF\xFF\xFF", 3), 16, false).size(), 1);
    EXPECT_EQ(mensagem([] { RasterStrToAscII("x", 0, false); }),
              QString::fromUtf8("RasterStrToAscII: AWidth é obrigatório"));
}

TEST(NvImage, ColumnBands)
{
    // 24 rows of 8 pixels, only the first and last rows black.
    QByteArray r24(24, '\0');
    r24[0] = char(0xFF);
    r24[23] = char(0x80);
    const auto uma = RasterParaColunas(r24, 8, 3);
    ASSERT_EQ(uma.size(), 1);
    ASSERT_EQ(uma[0].size(), 24); // 8 columns x 3 bytes
    // Column 0 is black in row 0, the high bit of the first byte, and in row 23, the low bit of
    // the third.
    EXPECT_EQ(uma[0].left(3).toHex(' '), "80 00 01");
    EXPECT_EQ(uma[0].mid(3, 3).toHex(' '), "80 00 00");

    QByteArray r25 = r24 + QByteArray(1, '\x01');
    const auto duas = RasterParaColunas(r25, 8, 3);
    ASSERT_EQ(duas.size(), 2);
    EXPECT_EQ(duas[1].size(), 24);
    // The added row 01 has only its rightmost pixel set, so the dot lands in column 7, whose bytes
    // start at 7 * 3 = 21.
    EXPECT_EQ(duas[1].mid(21, 3).toHex(' '), "80 00 00"); // last column, the one real row
    EXPECT_EQ(duas[1].left(3).toHex(' '), "00 00 00");

    // More bytes than rows: one band of ceil(rows / 8) bytes.
    EXPECT_EQ(RasterParaColunas(QByteArray(2, '\xFF'), 8, 3).first().size(), 8);
}

TEST(NvImage, AnyPictureByLuminance)
{
    QImage img(10, 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(9, 0, qRgb(100, 100, 100));
    Raster r = ImagemParaRaster(img, true, 127);
    EXPECT_EQ(r.largura, 10);
    // The grey pixel at x = 9 is below 127 and prints as the second bit of the second byte, 40.
    EXPECT_EQ(r.dados.toHex(' '), "80 40");
    EXPECT_EQ(ImagemParaRaster(img, false, 127).dados.toHex(' '), "7f 80");

    QImage mono(10, 2, QImage::Format_MonoLSB);
    // Black sits at index 1 here, the reverse of the order the BMP conversion expects, so the test
    // shows that colours decide and not the stored bits.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // black second
    mono.fill(1);
    r = ImagemParaRaster(mono, true, 127);
    EXPECT_EQ(r.largura, 16);
    EXPECT_EQ(r.dados.toHex(' '), "ff c0 ff c0");
}
