#pragma once
#include <QString>

class QImage;

namespace nvx::danfe {

// The character encodings a QR code text may be written in.
enum class TCodificacaoQRCode { UTF8SemBOM, UTF8ComBOM, Ansi };

// The text as a QR code of error-correction level L in the image: one pixel a
// module, dark modules black and light ones white, with a quiet zone of one
// module on each side (so the image is modules + 2 pixels square). A text
// the encoder refuses leaves an empty image and answers false.
bool DesenharQRCodeEmBitmap(const QString& texto, QImage& imagem,
                            TCodificacaoQRCode codificacao = TCodificacaoQRCode::UTF8SemBOM);

// Every occurrence of the passage wrapped in the tag and its closing tag
// ("<n>" + passage + "</n>").
QString DestacarTrechoComTag(const QString& texto, const QString& trecho, const QString& tag);

} // namespace nvx::danfe
