/*
 * Converts pictures to and from packed one-bit rows, with Raster as the common form. BMP data,
 * character pictures and QImage objects each have a conversion into it. A one-bit QImage is first
 * saved as a BMP in memory and goes through the BMP reader, while deeper images are thresholded
 * pixel by pixel. RasterParaColunas goes the other way: it expands the rows to text with
 * RasterStrToAscII and repacks them by columns. The format checks read through peek, so they leave
 * the stream position alone.
 */
#include "fiscal/printing/imagem/nvimage.h"

#include "platform/base/utf8.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>

namespace nvx::imagem {

ENvImage::ENvImage(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

namespace {

// Reads `n` bytes at `offset` and puts the stream back where it was.
QByteArray peek(QIODevice& stream, qint64 offset, int n)
{
    const qint64 pos = stream.pos();
    QByteArray out;
    if (stream.seek(offset))
        out = stream.read(n);
    stream.seek(pos);
    return out;
}

// A field that runs past the end reads as 0 instead of touching memory outside the array. A
// truncated BMP header thus fails the checks for one plane and one bit.
quint32 le32(const QByteArray& b, int offset)
{
    if (offset + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, int offset)
{
    if (offset + 2 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + offset;
    return quint16(p[0] | p[1] << 8);
}

// Rounds up to whole bytes: 10 pixels need (10 + 7) / 8 = 2 bytes, and 16 pixels need 2 as well.
int bytesPorLinha(int largura)
{
    return (largura + 7) / 8;
}

} // namespace

bool ImagemEhMonocromaticaRaw(QIODevice& stream, bool verificarProfundidade)
{
    // 66 bytes are read because the last one checked is at offset 65.
    const QByteArray h = peek(stream, 0, 66);
    if (h.isEmpty() || uchar(h[0]) != 0x0A)
        return false;
    if (!verificarProfundidade)
        return true;
    return h.size() >= 66 && h[3] == 1 && h[65] == 1;
}

bool ImagemEhBMPMonocromatico(QIODevice& stream, bool verificarProfundidade)
{
    const QByteArray h = peek(stream, 0, 30);
    if (!h.startsWith("BM"))
        return false;
    if (!verificarProfundidade)
        return true;
    return le16(h, 26) == 1 && le16(h, 28) == 1;
}

Raster BMPMonocromaticoParaRaster(QIODevice& stream, bool inverter)
{
    if (!ImagemEhBMPMonocromatico(stream, true))
        throw ENvImage(u8("Imagem não é BMP Monocromática"));
    // The position is saved because the whole stream is read from its start, and the caller gets
    // it back where it was.
    const qint64 pos = stream.pos();
    stream.seek(0);
    const QByteArray bmp = stream.readAll();
    stream.seek(pos);

    const qint64 offset = le32(bmp, 10);
    qint64 tamanho = le32(bmp, 34);
    const int largura = int(le32(bmp, 18));
    // The height is signed in a BMP, and a negative one means rows stored top first. The loop
    // below expects bottom-up rows, so such files are refused.
    const int altura = int(le32(bmp, 22));
    if (altura <= 0)
        throw ENvImage(u8("Altura do Bitmap [%1] inválida").arg(altura));

    Raster r;
    // A width of 10 gives b = 2, so the raster reports 16 pixels.
    const int b = bytesPorLinha(largura);
    r.largura = b * 8;
    r.altura = altura;
    if (b <= 0)
        return r;
    // The padding pixels of the last byte read as background (bit 1 in the BMP).
    const uchar mascara = largura % 8 ? uchar((1u << (b * 8 - largura)) - 1) : 0;

    if (tamanho == 0)
        tamanho = bmp.size() - offset;
    // Stored rows are padded to 32 bits; their length is taken from the data size.
    const qint64 bitsPorLinha = tamanho * 8 / altura;
    // For a 10 x 2 picture with 8 data bytes, 8 * 8 / 2 = 32 bits gives s = 4: each stored row
    // takes 4 bytes, of which only b = 2 are copied.
    const qint64 s = (bitsPorLinha + 7) / 8;
    if (s <= 0)
        return r;
    tamanho = s * altura;

    // Rows are stored bottom-up: walk from the last stored row back to the first.
    qint64 inicio = std::min<qint64>(offset + tamanho - s, bmp.size() - s);
    r.dados.reserve(b * altura);
    int linhas = 0;
    // Both limits matter: p must not fall into the header, and no more than altura rows are taken.
    for (qint64 p = inicio; p >= offset && linhas < altura; p -= s, ++linhas) {
        QByteArray linha = bmp.mid(p, b);
        linha.resize(b, '\0');
        // The mask goes on before the inversion, so padding ends up 1 without inverter and 0 with
        // it. At width 10 the mask is 0x3F: a black row 00 00 becomes 00 3F, and inverted FF C0.
        linha[b - 1] = char(uchar(linha[b - 1]) | mascara);
        if (inverter)
            for (char& c : linha)
                c = char(~uchar(c));
        r.dados += linha;
    }
    // The height becomes the number of rows copied, which is lower than the header's when the data
    // is too short.
    r.altura = linhas;
    return r;
}

QStringList RasterStrToAscII(const QByteArray& raster, int largura, bool inverter)
{
    if (largura < 1)
        throw ENvImage(u8("RasterStrToAscII: AWidth é obrigatório"));
    const int b = bytesPorLinha(largura);
    QStringList linhas;
    QString linha;
    int n = 0;
    for (char c : raster) {
        uchar v = uchar(c);
        if (inverter)
            v = uchar(~v);
        for (int bit = 7; bit >= 0; --bit)
            linha += (v >> bit & 1) ? QLatin1Char('1') : QLatin1Char('0');
        // A row is added only once its b bytes are in, so leftover bytes stay in linha and are
        // discarded.
        if (++n == b) {
            linhas << linha;
            linha.clear();
            n = 0;
        }
    }
    return linhas;
}

Raster CaracteresParaRaster(const QStringList& linhas)
{
    Raster r;
    if (linhas.isEmpty())
        return r;
    r.altura = int(linhas.size());
    // The width stays the first line's character count, 3 for "101", unlike the BMP conversion,
    // which rounds it to whole bytes.
    r.largura = int(linhas.first().size());
    // Every line is padded with blanks (or cut) to the first line's width in whole
    // bytes, so each row holds the same number of bytes.
    const int b = bytesPorLinha(r.largura);
    r.dados.reserve(b * r.altura);
    for (const QString& linha : linhas) {
        for (int i = 0; i < b; ++i) {
            uchar v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = i * 8 + bit;
                // Any character other than "1" counts as blank. "101" sets 0x80 and 0x20, giving
                // the byte A0.
                if (x < linha.size() && linha[x] == QLatin1Char('1'))
                    v |= uchar(0x80 >> bit);
            }
            r.dados += char(v);
        }
    }
    return r;
}

QList<QByteArray> RasterParaColunas(const QByteArray& raster, int largura, int bytesPorColuna)
{
    const QStringList figura = RasterStrToAscII(raster, largura, false);
    const int linhas = int(figura.size());
    QList<QByteArray> bandas;
    if (linhas == 0)
        return bandas;
    int n = bytesPorColuna;
    // The request is compared with the number of rows, not with the bytes they need: 2 rows with 3
    // bytes asked fall back to 1 byte, while 10 rows keep 3.
    if (n <= 0 || n > linhas)
        n = (linhas + 7) / 8;
    const int porBanda = n * 8;
    const int colunas = (int(figura.first().size()) + 7) / 8 * 8;
    // 25 rows at 24 per band give (25 + 23) / 24 = 2 bands; the second has one real row and is
    // filled up with blanks.
    const int nBandas = (linhas + porBanda - 1) / porBanda;
    for (int banda = 0; banda < nBandas; ++banda) {
        QByteArray bytes;
        bytes.reserve(colunas * n);
        for (int col = 0; col < colunas; ++col) {
            for (int k = 0; k < n; ++k) {
                uchar v = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int y = banda * porBanda + k * 8 + bit;
                    if (y < linhas && col < figura[y].size() && figura[y][col] == QLatin1Char('1'))
                        v |= uchar(0x80 >> bit);
                }
                bytes += char(v);
            }
        }
        bandas << bytes;
    }
    return bandas;
}

Raster ImagemParaRaster(const QImage& imagem, bool inverter, int limiar)
{
    if (imagem.depth() == 1) {
        // Written as a BMP whose palette has black first, as the BMP conversion
        // expects of one-bit pictures.
        QImage mono(imagem.size(), QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                mono.setPixel(x, y, qGray(imagem.pixel(x, y)) > 127 ? 1 : 0);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        mono.save(&buffer, "BMP");
        buffer.seek(0);
        // This path ignores limiar, and its width comes back rounded up to whole bytes: 16 for a
        // 10-pixel image, where the path below keeps 10.
        return BMPMonocromaticoParaRaster(buffer, inverter);
    }
    Raster r;
    r.largura = imagem.width();
    r.altura = imagem.height();
    const int b = bytesPorLinha(r.largura);
    r.dados.reserve(b * r.altura);
    for (int y = 0; y < r.altura; ++y) {
        for (int i = 0; i < b; ++i) {
            uchar v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = i * 8 + bit;
                // Stopping at the edge leaves the padding bits 0 whether or not inverter is set.
                if (x >= r.largura)
                    break;
                const QRgb p = imagem.pixel(x, y);
                const int lum = int(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p));
                // The two modes are exact complements, so a pixel equal to limiar prints only with
                // inverter. Pure red has luminance 76 and prints at 127 when inverted.
                const bool ponto = inverter ? lum <= limiar : lum > limiar;
                if (ponto)
                    v |= uchar(0x80 >> bit);
            }
            r.dados += char(v);
        }
    }
    return r;
}

} // namespace nvx::imagem
