#pragma once
// Turns pictures into the bit rows that receipt and label printers print (raster
// rows, 24-dot column bands) and back into character pictures.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QIODevice;
class QImage;

namespace nvx::imagem {

// A picture that cannot be converted; the message is Portuguese.
class ENvImage : public std::runtime_error {
public:
    explicit ENvImage(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// A raster picture: rows top first, ceil(largura / 8) bytes a row, leftmost pixel
// in the high bit, 1 a printed dot.
struct Raster {
    int largura = 0;
    int altura = 0;
    QByteArray dados;
};

// The header of a one-plane, one-bit PCX picture (with `verificarProfundidade`,
// planes and depth are checked too). The stream position is kept.
bool ImagemEhMonocromaticaRaw(QIODevice& stream, bool verificarProfundidade);
// The header of a BMP file (with `verificarProfundidade`, one plane of one bit).
// The stream position is kept.
bool ImagemEhBMPMonocromatico(QIODevice& stream, bool verificarProfundidade);

// A one-bit BMP read from the stream; the width is rounded up to whole bytes and
// the padding pixels read as background. `inverter` turns the usual palette
// (bit 0 black) into dots for black pixels. Raises ENvImage.
Raster BMPMonocromaticoParaRaster(QIODevice& stream, bool inverter);

// One line of "0"/"1" per pixel row, the width rounded up to whole bytes; the bytes
// of an incomplete last row are dropped.
QStringList RasterStrToAscII(const QByteArray& raster, int largura, bool inverter);

// A character picture ("1" a dot) packed into raster rows.
Raster CaracteresParaRaster(const QStringList& linhas);

// The raster cut into bands of `bytesPorColuna` x 8 rows; each band holds, column
// after column, the column's bytes top row first. 0, or more bytes than the
// picture has rows, gives a single band.
QList<QByteArray> RasterParaColunas(const QByteArray& raster, int largura, int bytesPorColuna);

// Any picture: one-bit pictures go through the BMP conversion, others are
// thresholded on their luminance (with `inverter`, dark pixels print).
Raster ImagemParaRaster(const QImage& imagem, bool inverter, int limiar);

} // namespace nvx::imagem
