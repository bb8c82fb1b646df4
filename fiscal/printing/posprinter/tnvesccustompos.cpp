/*
 * Derives the Custom dialect from the Epson one by emptying or replacing what differs. Italic,
 * condensed and the other styles are switched through the print mode, page mode is switched off,
 * and images go out in columns.
 */
#include "fiscal/printing/posprinter/tnvesccustompos.h"

#include "fiscal/printing/posprinter/eposprinterexception.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"

namespace nvx::posprinter {

TNvEscCustomPos::TNvEscCustomPos(TNvPosPrinter& posPrinter) : TNvEscPosEpson(posPrinter)
{
    ModeloStr = QStringLiteral("EscCustomPos");
    Cmd.CorteTotal = "\x1b\x69";
    Cmd.CorteParcial = "\x1b\x6d";
    // The Epson constructor has already filled Cmd, so each sequence this dialect must not send
    // has to be emptied here.
    Cmd.Beep.clear();
    Cmd.LigaModoPagina.clear();
    Cmd.DesligaModoPagina.clear();
    Cmd.ImprimePagina.clear();
    Cmd.LigaItalico.clear();
    Cmd.DesligaItalico.clear();
    Cmd.LigaCondensado.clear();
    Cmd.DesligaCondensado.clear();
    TagsNaoSuportadas = {QStringLiteral("<msi>"),         QStringLiteral("</beep>"),       QStringLiteral("<mp>"),
                         QStringLiteral("</mp>"),         QStringLiteral("</mp_imprimir>"), QStringLiteral("<mp_direcao>"),
                         QStringLiteral("<mp_esquerda>"), QStringLiteral("<mp_topo>"),     QStringLiteral("<mp_largura>"),
                         QStringLiteral("<mp_altura>"),   QStringLiteral("<mp_espaco>"),   QStringLiteral("</mp_configurar>")};
}

QByteArray TNvEscCustomPos::ComandoQrCode(const QByteArray& codigo)
{
    const TNvConfigQRCode& qr = fpPosPrinter.ConfigQRCode;
    QByteArray out;
    // The five commands set the type, module size and error level, then store the content and
    // print it. Printing comes last because it uses what was stored.
    out += QByteArray("\x1d\x28\x6b\x03\x00\x31\x41", 7) + char(qr.Tipo() == 2 ? 0 : 1);
    // A module width of 0 or 1 is raised to 2.
    out += QByteArray("\x1d\x28\x6b\x03\x00\x31\x42", 7) + char(std::max(2, qr.LarguraModulo()));
    out += QByteArray("\x1d\x28\x6b\x03\x00\x31\x45", 7) + char(qr.ErrorLevel());
    // The length also counts the three bytes 31 50 31, so 10 characters give 13, sent as 0d 00.
    out += QByteArray("\x1d\x28\x6b", 3) + le16(int(codigo.size()) + 3) + QByteArray("\x31\x50\x31") + codigo;
    out += QByteArray("\x1d\x28\x6b\x03\x00\x31\x51\x31", 8);
    return out;
}

QByteArray TNvEscCustomPos::ComandoFonte(TNvPosTipoFonte tipo, bool ligar)
{
    switch (tipo) {
    case ftCondensado:
    case ftExpandido:
    case ftNegrito:
    case ftSublinhado:
    case ftItalico:
    case ftAlturaDupla:
        return FonteModoImpressao(tipo, ligar, 0x40);
    default:
        // Names the common base on purpose, which bypasses the Epson version of this method.
        return TNvPosPrinterClass::ComandoFonte(tipo, ligar);
    }
}

QByteArray TNvEscCustomPos::ComandoConfiguraModoPagina()
{
    return {};
}

QByteArray TNvEscCustomPos::ComandoImprimirImagemRasterStr(const QByteArray& raster, int largura, int altura)
{
    return ImagemModoColunas(raster, largura, altura);
}

void TNvEscCustomPos::ValidarCodigosLogo()
{
    const TNvConfigLogo& l = fpPosPrinter.ConfigLogo;
    // Only the pair 1 and 0 is accepted; anything else throws.
    if (l.KeyCode1 != 1 || l.KeyCode2 != 0)
        throw EPosPrinterException(QStringLiteral("Custom apenas aceitas KeyCode1=1, KeyCode2=0"));
}

} // namespace nvx::posprinter
