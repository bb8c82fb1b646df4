/*
 * Turns label texts and barcode data into bytes fit for a printer command stream. Texts are
 * repaired, each unsuitable byte becoming a blank, while barcode data is refused with an
 * exception, since a changed character would give a different code. Quoting and line-break
 * conversion are separate steps that the caller applies where the printer language needs them. The
 * functions share no state, and empty input passes through all of them.
 */
#include "shipping/labels/textoetiqueta.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "shipping/labels/envetq.h"

namespace nvx::labels {

namespace {

char semAcento(unsigned char b)
{
    if (b >= 192 && b <= 198) return 'A';
    if (b == 199) return 'C';
    if (b >= 200 && b <= 203) return 'E';
    if (b >= 204 && b <= 207) return 'I';
    if (b == 208) return 'D';
    if (b == 209) return 'N';
    if (b >= 210 && b <= 214) return 'O';
    if (b == 215) return 'x';
    if (b == 216) return '0';
    if (b >= 217 && b <= 220) return 'U';
    if (b == 221) return 'Y';
    if (b == 222) return 'b';
    if (b == 223) return 'B';
    if (b >= 224 && b <= 230) return 'a';
    if (b == 231) return 'c';
    if (b >= 232 && b <= 235) return 'e';
    if (b >= 236 && b <= 239) return 'i';
    if (b == 240 || (b >= 242 && b <= 246)) return 'o';
    if (b == 241) return 'n';
    if (b == 247) return '/';
    if (b == 248) return '0';
    if (b >= 249 && b <= 252) return 'u';
    if (b == 253 || b == 255) return 'y';
    if (b == 254) return 'b';
    // Bytes below 192 are returned as they are; the caller decides whether they can be printed.
    return char(b);
}

bool imprimivel(unsigned char b)
{
    return b >= 32 && b <= 126;
}

} // namespace

QByteArray TextoParaEtiqueta(const QString& texto)
{
    QByteArray s = toWindows1252(texto);
    for (char& c : s) {
        // Transliteration has to come before the range test: É is byte 201 and becomes E, but
        // tested first it would become a blank.
        c = semAcento(static_cast<unsigned char>(c));
        if (!imprimivel(static_cast<unsigned char>(c)))
            c = ' ';
    }
    return s;
}

QByteArray TextoAnsiSemControles(const QString& texto)
{
    QByteArray s = toWindows1252(texto);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = ' ';
    return s;
}

QByteArray DadosCodBarras(const QString& dados)
{
    for (QChar c : dados)
        if (c.unicode() < 32 || c.unicode() > 126)
            throw ENvETQ(u8("O código de barras contém caracteres que a impressora de etiquetas não aceita. "
                            "Use apenas letras sem acento, números e sinais comuns."));
    // After the check each character is one ASCII byte, so this conversion loses nothing.
    return dados.toLatin1();
}

QByteArray AspasEpl2(const QByteArray& dados)
{
    QByteArray s = "\"";
    for (char c : dados) {
        // The text 5"A becomes "5\"A", so a quote in the data cannot end the field early.
        if (c == '\\' || c == '"')
            s += '\\';
        s += c;
    }
    return s + '"';
}

QByteArray NormalizaQuebras(const QByteArray& texto, char quebra)
{
    QByteArray s;
    s.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r') {
            s += quebra;
            // Skips the LF of a CR LF pair so that it counts as one break: CR LF LF gives two
            // breaks, not three.
            if (i + 1 < texto.size() && texto[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            s += quebra;
        } else {
            s += c;
        }
    }
    return s;
}

} // namespace nvx::labels
