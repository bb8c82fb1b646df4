/*
 * Produces ESC/POS commands from the printer's configuration and font state, and serves as the
 * base that other dialects adjust. The constructor fills the fixed command table, while the
 * methods build commands that carry parameters. They return bytes and send nothing themselves;
 * TNvPosPrinter puts the results into the text being printed. Font changes need the whole current
 * font state, because one ESC/POS byte sets several attributes together.
 */
#include "fiscal/printing/posprinter/tnvescposepson.h"

#include "fiscal/printing/posprinter/eposprinterexception.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"

namespace nvx::posprinter {

TNvEscPosEpson::TNvEscPosEpson(TNvPosPrinter& posPrinter) : TNvPosPrinterClass(posPrinter)
{
    ModeloStr = QStringLiteral("EscPosEpson");
    RazaoColunaFonte = TNvPosRazaoColunaFonte();
    Cmd.Zera = "\x1b\x40";
    Cmd.EspacoEntreLinhas = "\x1b\x33";
    Cmd.EspacoEntreLinhasPadrao = "\x1b\x32";
    // Lengths are explicit throughout because many parameters are zero bytes, which would end a
    // plain C string early.
    Cmd.LigaNegrito = QByteArray("\x1b\x45\x01", 3);
    Cmd.DesligaNegrito = QByteArray("\x1b\x45\x00", 3);
    Cmd.LigaExpandido = QByteArray("\x1d\x21\x10", 3);
    Cmd.DesligaExpandido = QByteArray("\x1d\x21\x00", 3);
    Cmd.LigaAlturaDupla = QByteArray("\x1d\x21\x01", 3);
    Cmd.DesligaAlturaDupla = QByteArray("\x1d\x21\x00", 3);
    Cmd.LigaSublinhado = QByteArray("\x1b\x2d\x01", 3);
    Cmd.DesligaSublinhado = QByteArray("\x1b\x2d\x00", 3);
    Cmd.LigaCondensado = "\x0f";
    Cmd.DesligaCondensado = "\x12";
    Cmd.LigaInvertido = QByteArray("\x1d\x42\x01", 3);
    Cmd.DesligaInvertido = QByteArray("\x1d\x42\x00", 3);
    Cmd.FonteNormal = QByteArray("\x1b\x21\x00", 3);
    Cmd.FonteA = QByteArray("\x1b\x4d\x00", 3);
    Cmd.FonteB = QByteArray("\x1b\x4d\x01", 3);
    Cmd.AlinhadoEsquerda = QByteArray("\x1b\x61\x00", 3);
    Cmd.AlinhadoDireita = QByteArray("\x1b\x61\x02", 3);
    Cmd.AlinhadoCentro = QByteArray("\x1b\x61\x01", 3);
    Cmd.Beep = QByteArray("\x1b\x28\x41\x05\x00\x61\x64\x01\x32\x32", 10);
    Cmd.CorteTotal = QByteArray("\x1d\x56\x00", 3);
    Cmd.CorteParcial = QByteArray("\x1d\x56\x01", 3);
    Cmd.LigaModoPagina = "\x1b\x4c";
    Cmd.DesligaModoPagina = "\x1b\x53";
    Cmd.ImprimePagina = "\x1b\x0c";
    // Italic is listed because no italic command is set in this table; a derived dialect that sets
    // one has to replace the list.
    TagsNaoSuportadas = {QStringLiteral("<msi>"), QStringLiteral("<i>"), QStringLiteral("</i>")};
}

QByteArray TNvEscPosEpson::ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo)
{
    return CodBarrasFormatoEpson(tag, codigo, true);
}

// The order matters: model, module width and error level are set first, then the data is stored,
// and the last command prints what was stored.
QByteArray TNvEscPosEpson::ComandoQrCode(const QByteArray& codigo)
{
    const TNvConfigQRCode& qr = fpPosPrinter.ConfigQRCode;
    QByteArray out;
    out += QByteArray("\x1d\x28\x6b\x04\x00\x31\x41", 7) + char('0' + qr.Tipo()) + '\0';
    out += QByteArray("\x1d\x28\x6b\x03\x00\x31\x43", 7) + char(qr.LarguraModulo());
    out += QByteArray("\x1d\x28\x6b\x03\x00\x31\x45", 7) + char('0' + qr.ErrorLevel());
    // The length covers the three function bytes as well as the data, so 200 bytes are announced
    // as 203.
    out += QByteArray("\x1d\x28\x6b", 3) + le16(int(codigo.size()) + 3) + QByteArray("\x31\x50\x30") + codigo;
    out += QByteArray("\x1d\x28\x6b\x03\x00\x31\x51\x30", 8);
    return out;
}

QByteArray TNvEscPosEpson::ComandoPaginaCodigo(TNvPosPaginaCodigo pagina)
{
    char n;
    switch (pagina) {
    case pc437: n = 0x00; break;
    case pc850: n = 0x02; break;
    case pc852: n = 0x12; break;
    case pc860: n = 0x03; break;
    case pc1252: n = 0x10; break;
    // A page without a number here yields no command, which leaves the printer's current table
    // selected.
    default: return {};
    }
    return QByteArray("\x1b\x74") + n;
}

QByteArray TNvEscPosEpson::ComandoGaveta(int numGaveta)
{
    const TNvConfigGaveta& g = fpPosPrinter.ConfigGaveta;
    // Drawer numbers up to 1 select the first connector and larger ones the second: 0 and 1 send
    // 0, while 2 and 3 send 1.
    return QByteArray("\x1b\x70") + char(numGaveta > 1 ? 1 : 0) + char(g.TempoON) + char(g.TempoOFF);
}

// ESC ! overwrites all its attributes at once, so the byte is built from the full state and not
// just from the one that changed. The change is applied to a local copy; traduzirTag records it in
// the printer afterwards. With bold already on, turning on expanded gives 0x08 | 0x20 = 0x28, and
// turning bold off later gives 0x20.
QByteArray TNvEscPosEpson::FonteModoImpressao(TNvPosTipoFonte tipo, bool ligar, int bitItalico)
{
    TNvPosFonte f = fpPosPrinter.FonteStatus();
    f.define(tipo, ligar);
    int n = 0;
    if (f.contem(ftCondensado))
        n |= 0x01;
    if (f.contem(ftNegrito))
        n |= 0x08;
    if (f.contem(ftAlturaDupla))
        n |= 0x10;
    if (f.contem(ftExpandido))
        n |= 0x20;
    if (f.contem(ftSublinhado))
        n |= 0x80;
    if (bitItalico && f.contem(ftItalico))
        n |= bitItalico;
    QByteArray out = QByteArray("\x1b\x21") + char(n);
    // Inverted print has no bit in the mode byte, so its own command is repeated after it.
    if (f.contem(ftInvertido))
        out += Cmd.LigaInvertido;
    if (!bitItalico && f.contem(ftItalico))
        out += Cmd.LigaItalico;
    return out;
}

QByteArray TNvEscPosEpson::ComandoFonte(TNvPosTipoFonte tipo, bool ligar)
{
    // These five have a bit in the mode byte; the others use their separate on and off commands
    // through the base class.
    switch (tipo) {
    case ftCondensado:
    case ftExpandido:
    case ftNegrito:
    case ftSublinhado:
    case ftAlturaDupla:
        return FonteModoImpressao(tipo, ligar, 0);
    default:
        return TNvPosPrinterClass::ComandoFonte(tipo, ligar);
    }
}

QByteArray TNvEscPosEpson::ComandoConfiguraModoPagina()
{
    const TNvConfigModoPagina& mp = fpPosPrinter.ConfigModoPagina;
    char d = 0;
    // The printer numbers directions counterclockwise from left to right, so the enumerators are
    // mapped by name and not by value.
    switch (mp.Direcao) {
    case dirEsquerdaParaDireita: d = 0; break;
    case dirTopoParaBaixo: d = 3; break;
    case dirDireitaParaEsquerda: d = 2; break;
    case dirBaixoParaTopo: d = 1; break;
    }
    // ESC W takes the origin first and then the size, each as a two-byte value.
    return QByteArray("\x1b\x54") + d + ComandoEspacoEntreLinhas(mp.EspacoEntreLinhas) + QByteArray("\x1b\x57")
           + le16(mp.Esquerda) + le16(mp.Topo) + le16(mp.Largura) + le16(mp.Altura);
}

QByteArray TNvEscPosEpson::ComandoPosicionaModoPagina(int x, int y)
{
    // ESC $ sets the horizontal position and GS $ the vertical one, so both are needed to place a
    // point on the page.
    return QByteArray("\x1b\x24") + le16(x) + QByteArray("\x1d\x24") + le16(y);
}

QByteArray TNvEscPosEpson::ComandoImprimirImagemRasterStr(const QByteArray& raster, int largura, int altura)
{
    // A zero second key code selects the older column-mode image here, just as it selects the
    // older logo command in ComandoLogo.
    if (fpPosPrinter.ConfigLogo.KeyCode2 == 0)
        return ImagemModoColunas(raster, largura, altura);
    const QByteArray corpo = QByteArray("\x30\x70\x30\x01\x01\x31") + le16(largura) + le16(altura) + raster;
    QByteArray out;
    // The short form has a two-byte length. The body is ten bytes plus the raster, so 65525 raster
    // bytes still fit and one more needs the four-byte form.
    if (corpo.size() <= 65535)
        out = QByteArray("\x1d\x28\x4c") + le16(int(corpo.size())) + corpo;
    else
        out = QByteArray("\x1d\x38\x4c") + le32(corpo.size()) + corpo;
    // The command above only stores the image in the printer; this one prints it.
    return out + QByteArray("\x1d\x28\x4c\x02\x00\x30\x32", 7);
}

void TNvEscPosEpson::ValidarCodigosLogo()
{
    const TNvConfigLogo& l = fpPosPrinter.ConfigLogo;
    // Key codes are sent as single printable ASCII characters, so zero and values above 126 are
    // refused before any command is built.
    if (l.KeyCode1 < 32 || l.KeyCode1 > 126)
        throw EPosPrinterException(QStringLiteral("KeyCode1 deve estar entre 32 a 126"));
    if (l.KeyCode2 < 32 || l.KeyCode2 > 126)
        throw EPosPrinterException(QStringLiteral("KeyCode2 deve estar entre 32 a 126"));
}

QByteArray TNvEscPosEpson::ComandoLogo()
{
    const TNvConfigLogo& l = fpPosPrinter.ConfigLogo;
    if (l.KeyCode2 != 0) {
        ValidarCodigosLogo();
        return QByteArray("\x1d\x28\x4c\x06\x00\x30\x45", 7) + char(l.KeyCode1) + char(l.KeyCode2) + char(l.FatorX)
               + char(l.FatorY);
    }
    // Scaling is reduced to two bits, width in bit 0 and height in bit 1: factors X 2 and Y 1 give
    // 1, and both above 1 give 3.
    const int f = (l.FatorY > 1 ? 2 : 0) + (l.FatorX > 1 ? 1 : 0);
    return QByteArray("\x1c\x70") + char(KeyCodeDigito(l.KeyCode1)) + char(f);
}

} // namespace nvx::posprinter
