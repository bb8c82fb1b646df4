/*
 * Builds the command bytes of this dialect and fits the shared column settings to the printer
 * found at activation. Configurar queries the device, stores the column count in TNvPosPrinter,
 * picks the condensed ratio and sends the mode that goes with it. Until that dialogue has
 * finished, ComandoInicializa puts a default mode in front of the usual start-up bytes. Barcode
 * and QR commands read the printer's configuration at each call, and a long QR code also writes to
 * it.
 */
#include "fiscal/printing/posprinter/tnvescdaruma.h"

#include "fiscal/printing/posprinter/tnvposprinter.h"

namespace nvx::posprinter {

using nvx::device::TNvDeviceType;

TNvEscDaruma::TNvEscDaruma(TNvPosPrinter& posPrinter) : TNvPosPrinterClass(posPrinter)
{
    ModeloStr = QStringLiteral("EscDaruma");
    // This ratio belongs to mode '1', which ComandoInicializa sends by default: 48 columns /
    // 0.8421 gives 57 condensed columns.
    RazaoColunaFonte.Condensada = 0.8421;
    RazaoColunaFonte.Expandida = 2.0;
    Cmd.Zera = "\x1b\x40";
    Cmd.EspacoEntreLinhas = "\x1b\x33";
    Cmd.EspacoEntreLinhasPadrao = "\x1b\x32";
    Cmd.LigaNegrito = "\x1b\x45";
    Cmd.DesligaNegrito = "\x1b\x46";
    Cmd.LigaExpandido = "\x1b\x57\x01";
    // The length is passed because the literal ends in a zero byte; the plain constructor would
    // stop there and drop the parameter.
    Cmd.DesligaExpandido = QByteArray("\x1b\x57\x00", 3);
    Cmd.LigaAlturaDupla = "\x1b\x77\x01";
    Cmd.DesligaAlturaDupla = QByteArray("\x1b\x77\x00", 3);
    Cmd.LigaSublinhado = "\x1b\x2d\x01";
    Cmd.DesligaSublinhado = QByteArray("\x1b\x2d\x00", 3);
    Cmd.LigaItalico = "\x1b\x34\x01";
    Cmd.DesligaItalico = QByteArray("\x1b\x34\x00", 3);
    Cmd.LigaCondensado = "\x1b\x0f";
    Cmd.DesligaCondensado = "\x12";
    Cmd.FonteNormal = QByteArray("\x1b\x21\x00\x12", 4);
    Cmd.FonteA = "\x14";
    Cmd.FonteB = "\x1b\x0f";
    Cmd.AlinhadoEsquerda = QByteArray("\x1b\x6a\x00", 3);
    Cmd.AlinhadoDireita = "\x1b\x6a\x02";
    Cmd.AlinhadoCentro = "\x1b\x6a\x01";
    Cmd.Beep = "\x07";
    // Both cuts hold the same bytes, so a partial cut does what a full one does.
    Cmd.CorteTotal = "\x1b\x6d";
    Cmd.CorteParcial = "\x1b\x6d";
    TagsNaoSuportadas = {QStringLiteral("<code128c>"), QStringLiteral("<mp>")};
}

QByteArray TNvEscDaruma::ComandoCodBarras(const QByteArray& tag, const QByteArray& codigo)
{
    static const QList<std::pair<QByteArray, char>> tipos{
        {"<ean13>", 1},     {"<ean8>", 2},       {"<std>", 3},        {"<inter>", 4},      {"<code128>", 5},
        {"<code128a>", 5},  {"<code128b>", 5},   {"<code128c>", 5},   {"<code39>", 6},     {"<code93>", 7},
        {"<upca>", 8},      {"<codabar>", 9},    {"<msi>", 10},       {"<code11>", 11}};
    char tipo = 0;
    for (const auto& [nome, t] : tipos)
        if (nome == tag)
            tipo = t;
    // A tag outside the table, such as upce, gives back the bare code, which then goes out as
    // ordinary text.
    if (!tipo)
        return codigo;
    const TNvECFConfigBarras& cfg = fpPosPrinter.ConfigBarras;
    // Widths 3 and 4 are kept, larger ones become 5 and the rest 2, while heights are held between
    // 50 and 200. A width and height of 0 therefore give 2 and 50.
    const int w = cfg.LarguraLinha == 3 || cfg.LarguraLinha == 4 ? cfg.LarguraLinha : cfg.LarguraLinha > 4 ? 5 : 2;
    const int h = cfg.Altura >= 200 ? 200 : cfg.Altura >= 51 ? cfg.Altura : 50;
    return QByteArray("\x1b\x62") + tipo + char(w) + char(quint8(h)) + char(cfg.MostrarCodigo ? 1 : 0) + codigo
           + '\0';
}

QByteArray TNvEscDaruma::ComandoQrCode(const QByteArray& codigo)
{
    TNvConfigQRCode& qr = fpPosPrinter.ConfigQRCode;
    // Zero means not configured and gives 5; other widths are pulled into 3 to 7.
    const int largura = qr.LarguraModulo() == 0 ? 5 : qBound(3, qr.LarguraModulo(), 7);
    char nivel = 0;
    switch (qr.ErrorLevel()) {
    case 1: nivel = 'M'; break;
    case 2: nivel = 'Q'; break;
    case 3: nivel = 'H'; break;
    default: break;
    }
    // A long code with no error level set is raised to 'M' at once. The width sent now was
    // computed above, so raising it in the shared configuration leaves this code as it is.
    if (codigo.size() > 256) {
        if (nivel == 0)
            nivel = 'M';
        if (qr.LarguraModulo() < 4)
            qr.setLarguraModulo(4); // for the codes that follow
    }
    // The length also counts the width and level bytes: 100 bytes of data are announced as 102.
    return QByteArray("\x1b\x81") + le16(int(codigo.size()) + 2) + char(largura) + nivel + codigo;
}

QByteArray TNvEscDaruma::ComandoGaveta(int)
{
    return "\x1b\x70";
}

QByteArray TNvEscDaruma::comandoConfiguracao(char modo)
{
    // The mode must stay the 31st of exactly 40 characters, so both runs of 'X' keep their
    // lengths.
    return "\x1b\xc6" + QByteArray(30, 'X') + modo + QByteArray(9, 'X');
}

QByteArray TNvEscDaruma::ComandoInicializa()
{
    QByteArray out = TNvPosPrinterClass::ComandoInicializa();
    // Once Configurar has sent the mode chosen for the real model, this default must not overwrite
    // it.
    if (!configurada_)
        out.prepend(comandoConfiguracao('1'));
    return out;
}

QByteArray TNvEscDaruma::ComandoLogo()
{
    return "\x16\x08\x16\x09";
}

QByteArray TNvEscDaruma::consulta(const QByteArray& comando)
{
    nvx::device::TNvDevice& d = fpPosPrinter.Device();
    // Bytes left from an earlier exchange would otherwise be read as the answer to this query.
    d.limpaBuffer();
    d.enviaString(comando);
    return d.leAte('\r', 500);
}

TNvEscDaruma::Info TNvEscDaruma::LerInfo()
{
    Info i;
    i.firmware = consulta("\x1b\xc7").mid(1);
    i.modelo = consulta("\x1b\xc3").mid(1);
    // The first byte is kept here, unlike in the two answers above, and the index used in
    // Configurar counts it.
    i.configuracao = consulta("\x1b\xe5");
    return i;
}

void TNvEscDaruma::Configurar()
{
    TNvPosPrinterClass::Configurar();
    const TNvDeviceType tipo = fpPosPrinter.Device().tipo();
    if (tipo != TNvDeviceType::dtSerial && tipo != TNvDeviceType::dtTCP && tipo != TNvDeviceType::dtHook)
        return;
    const Info info = LerInfo();
    const QByteArray& cfg = info.configuracao;
    // A missing or short answer falls through to the default of 48 columns.
    const char colunas = cfg.size() >= 12 ? cfg[11] : ' ';
    fpPosPrinter.ColunasFonteNormal = colunas == '1' ? 52 : colunas == '2' ? 34 : 48;
    bool ok = false;
    const int modelo = info.modelo.trimmed().toInt(&ok);
    char modo;
    // A model that is not a number counts as 0 and takes the first branch. Ratio and mode must
    // change together, since the ratio tells the printer class how many columns fit: 48 / 0.75
    // gives 64.
    if ((ok ? modelo : 0) < 20001) {
        RazaoColunaFonte.Condensada = 0.8421;
        modo = '1';
    } else {
        RazaoColunaFonte.Condensada = 0.75;
        modo = '0';
    }
    fpPosPrinter.Device().enviaString(comandoConfiguracao(modo));
    configurada_ = true;
}

} // namespace nvx::posprinter
