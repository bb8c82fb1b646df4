/*
 * Supplies the command bytes of the Bematech dialect. The constructor fills the fixed sequences in
 * Cmd, and the overrides build those that depend on settings, which they read from the printer at
 * each call, so a change applies to the next command.
 */
#include "fiscal/printing/posprinter/tnvescbematech.h"

#include "fiscal/printing/posprinter/tnvposprinter.h"

namespace nvx::posprinter {

TNvEscBematech::TNvEscBematech(TNvPosPrinter& posPrinter) : TNvPosPrinterClass(posPrinter)
{
    ModeloStr = QStringLiteral("EscBematech");
    RazaoColunaFonte = TNvPosRazaoColunaFonte();
    Cmd.Zera = "\x1b\x40";
    Cmd.EspacoEntreLinhas = "\x1b\x33";
    Cmd.EspacoEntreLinhasPadrao = "\x1b\x32";
    Cmd.LigaNegrito = "\x1b\x45";
    Cmd.DesligaNegrito = "\x1b\x46";
    Cmd.LigaExpandido = "\x1b\x57\x01";
    // The size is given wherever a sequence contains a zero byte, since the conversion from a
    // plain literal stops at the first zero.
    Cmd.DesligaExpandido = QByteArray("\x1b\x57\x00", 3);
    Cmd.LigaAlturaDupla = "\x1b\x64\x01";
    Cmd.DesligaAlturaDupla = QByteArray("\x1b\x64\x00", 3);
    Cmd.LigaSublinhado = "\x1b\x2d\x01";
    Cmd.DesligaSublinhado = QByteArray("\x1b\x2d\x00", 3);
    Cmd.LigaItalico = "\x1b\x34";
    Cmd.DesligaItalico = "\x1b\x35";
    Cmd.LigaCondensado = "\x1b\x0f";
    Cmd.DesligaCondensado = "\x1b\x48";
    Cmd.FonteNormal = QByteArray("\x1b\x21\x00\x1b\x48\x1b\x35", 7);
    Cmd.FonteA = "\x1b\x48";
    Cmd.FonteB = "\x1b\x0f";
    Cmd.AlinhadoEsquerda = QByteArray("\x1b\x61\x00", 3);
    Cmd.AlinhadoDireita = "\x1b\x61\x02";
    Cmd.AlinhadoCentro = "\x1b\x61\x01";
    Cmd.Beep = QByteArray("\x1b\x28\x41\x04\x00\x01\x02\x01\x00", 9);
    Cmd.CorteTotal = "\x1b\x77";
    Cmd.CorteParcial = "\x1b\x6d";
    TagsNaoSuportadas = {QStringLiteral("<msi>"), QStringLiteral("<code128c>"), QStringLiteral("<mp>")};
}

QByteArray TNvEscBematech::ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo)
{
    // Every variant of code128 is sent as plain code128.
    return CodBarrasFormatoEpson(tag.startsWith("<code128") ? QByteArray("<code128>") : tag, codigo, false);
}

QByteArray TNvEscBematech::ComandoQrCode(const QByteArray& codigo)
{
    const TNvConfigQRCode& qr = fpPosPrinter.ConfigQRCode;
    // The module width goes out doubled, so 4 is sent as 8. The content length follows as two
    // bytes, low byte first: 300 gives 2c 01.
    return QByteArray("\x1d\x6b\x51") + char(qr.ErrorLevel()) + char(qr.LarguraModulo() * 2) + '\0' + '\x01'
           + le16(int(codigo.size())) + codigo;
}

QByteArray TNvEscBematech::ComandoPaginaCodigo(TNvPosPaginaCodigo pagina)
{
    char n;
    switch (pagina) {
    case pc437: n = 0x03; break;
    case pc850: n = 0x02; break;
    case pc860: n = 0x04; break;
    case pcUTF8: n = 0x08; break;
    // Pages without a number here, such as pc852 and pc1252, yield no command, so the printer
    // keeps its current page.
    default: return {};
    }
    return QByteArray("\x1b\x74") + n;
}

QByteArray TNvEscBematech::ComandoGaveta(int numGaveta)
{
    const TNvConfigGaveta& g = fpPosPrinter.ConfigGaveta;
    // The command has room for one time only, so the longer of the two is used: 50 and 200 give
    // 200.
    const char t = char(std::max(g.TempoON, g.TempoOFF));
    return QByteArray(numGaveta > 1 ? "\x1b\x80" : "\x1b\x76") + t;
}

QByteArray TNvEscBematech::ComandoInicializa()
{
    // The explicit 4 keeps the closing zero byte. This prefix must come before the common set-up.
    return QByteArray("\x1d\xf9\x20\x00", 4) + TNvPosPrinterClass::ComandoInicializa();
}

QByteArray TNvEscBematech::ComandoImprimirImagemRasterStr(const QByteArray& raster, int largura, int altura)
{
    return ImagemModoColunas(raster, largura, altura);
}

QByteArray TNvEscBematech::ComandoLogo()
{
    const TNvConfigLogo& l = fpPosPrinter.ConfigLogo;
    const int k = l.KeyCode2 != 0 ? NumeroKeyCodes(1) : KeyCodeDigito(l.KeyCode1);
    // One bit per axis: X alone gives 1, Y alone 2, both 3. A factor above 2 still counts as
    // double.
    const int f = (l.FatorY > 1 ? 2 : 0) + (l.FatorX > 1 ? 1 : 0);
    return QByteArray("\x1c\x70") + char(quint8(k)) + char(f);
}

} // namespace nvx::posprinter
