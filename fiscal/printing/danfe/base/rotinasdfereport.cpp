/*
 * Draws QR codes with libqrencode and marks passages of text with tags for the printed documents.
 */
#include "fiscal/printing/danfe/base/rotinasdfereport.h"

#include "platform/base/windows1252.h"

#include <QImage>

#include <qrencode.h>

namespace nvx::danfe {

bool DesenharQRCodeEmBitmap(const QString& texto, QImage& imagem, TCodificacaoQRCode codificacao)
{
    QByteArray dados;
    switch (codificacao) {
    case TCodificacaoQRCode::UTF8ComBOM:
        dados = QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
        break;
    case TCodificacaoQRCode::Ansi:
        dados = toWindows1252(texto);
        break;
    case TCodificacaoQRCode::UTF8SemBOM:
        dados = texto.toUtf8();
        break;
    }
    imagem = QImage();
    // Version 0 lets the library choose the smallest symbol that holds the data. The length is
    // passed explicitly because the bytes are binary and not a terminated string.
    QRcode* qr = QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char*>(dados.constData()), 0,
                                   QR_ECLEVEL_L);
    if (!qr)
        return false;
    const int modulos = qr->width;
    imagem = QImage(modulos + 2, modulos + 2, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    for (int y = 0; y < modulos; ++y)
        for (int x = 0; x < modulos; ++x)
            if (qr->data[y * modulos + x] & 1)
                imagem.setPixel(x + 1, y + 1, qRgb(0, 0, 0));
    // The symbol belongs to the caller and is freed once its modules are copied.
    QRcode_free(qr);
    return true;
}

QString DestacarTrechoComTag(const QString& texto, const QString& trecho, const QString& tag)
{
    // An empty passage would match at every position of the text.
    if (trecho.isEmpty())
        return texto;
    QString fecha = tag;
    fecha.replace(QLatin1Char('<'), QStringLiteral("</"));
    QString resultado = texto;
    resultado.replace(trecho, tag + trecho + fecha);
    return resultado;
}

} // namespace nvx::danfe
