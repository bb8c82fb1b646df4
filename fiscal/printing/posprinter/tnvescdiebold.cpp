/*
 * Adapts the Epson dialect by letting its constructor fill the whole command table and then
 * replacing the entries that differ. Barcodes still go through the shared Epson formatter, while
 * QR codes and the logo are assembled here from the printer's current configuration and alignment.
 */
#include "fiscal/printing/posprinter/tnvescdiebold.h"

#include "fiscal/printing/posprinter/tnvposprinter.h"

namespace nvx::posprinter {

TNvEscDiebold::TNvEscDiebold(TNvPosPrinter& posPrinter) : TNvEscPosEpson(posPrinter)
{
    ModeloStr = QStringLiteral("EscDiebold");
    Cmd.DesligaExpandido = QByteArray("\x1b\x21\x00", 3);
    Cmd.LigaItalico = "\x1b\x34";
    Cmd.DesligaItalico = "\x1b\x35";
    // This replaces the Epson list instead of adding to it; the italic tags drop out because
    // italic commands are set above.
    TagsNaoSuportadas = {QStringLiteral("<msi>"), QStringLiteral("<code128c>")};
}

QByteArray TNvEscDiebold::ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo)
{
    // The a, b and c variants are reduced to plain code128 before formatting.
    return CodBarrasFormatoEpson(tag.startsWith("<code128") ? QByteArray("<code128>") : tag, codigo, false);
}

QByteArray TNvEscDiebold::ComandoQrCode(const QByteArray& codigo)
{
    const TNvConfigQRCode& qr = fpPosPrinter.ConfigQRCode;
    QByteArray out;
    // Centre and right alignment both send '1'. The alignment is the one last recorded by the
    // printer's alignment tags.
    out += QByteArray("\x1b\x28\x6b\x03\x00\x31\x42", 7) + (fpPosPrinter.Alinhamento() != alEsquerda ? '1' : '0');
    out += QByteArray("\x1b\x28\x6b\x03\x00\x31\x43", 7) + char(qr.LarguraModulo());
    out += QByteArray("\x1b\x28\x6b\x03\x00\x31\x45", 7) + char('0' + qr.ErrorLevel());
    // The length includes the three fixed bytes before the data, so 200 bytes are announced as
    // 203.
    out += QByteArray("\x1b\x28\x6b", 3) + le16(int(codigo.size()) + 3) + QByteArray("\x31\x50\x30") + codigo;
    out += QByteArray("\x1b\x28\x6b\x03\x00\x31\x51\x30", 8);
    return out;
}

QByteArray TNvEscDiebold::ComandoLogo()
{
    // Numbers above 9 are capped, so 12 selects 9.
    return QByteArray("\x1d\x30\x39") + char(std::min(NumeroKeyCodes(0), 9));
}

} // namespace nvx::posprinter
