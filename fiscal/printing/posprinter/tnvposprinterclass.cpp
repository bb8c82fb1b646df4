/*
 * Builds command bytes from the dialect's command table and the printer's current configuration,
 * and returns them without sending anything. What the table can express, such as fonts and line
 * spacing, is assembled here, while drawer, page mode, raster image and logo commands stay empty
 * unless a dialect overrides them. The Epson barcode and column-image builders are protected
 * helpers for derived dialects. Settings are read through fpPosPrinter at call time, so that
 * printer must outlive this object.
 */
#include "fiscal/printing/posprinter/tnvposprinterclass.h"

#include "fiscal/printing/imagem/nvimage.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"

namespace nvx::posprinter {

TNvPosPrinterClass::TNvPosPrinterClass(TNvPosPrinter& posPrinter) : fpPosPrinter(posPrinter)
{
    // Replaces the struct defaults of 0.75 and 2.0: without font commands every character takes
    // one normal column.
    RazaoColunaFonte.Condensada = 1.0;
    RazaoColunaFonte.Expandida = 1.0;
}

QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    // The shift binds before the mask, so 300 gives the bytes 0x2C 0x01; bits above the sixteenth
    // are dropped.
    b[1] = char(v >> 8 & 0xFF);
    return b;
}

QByteArray le32(qint64 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i) & 0xFF);
    return b;
}

QByteArray TNvPosPrinterClass::ComandoCodBarras(const QByteArray&, const QByteArray& codigo)
{
    // Without a barcode command the code itself is returned, so it still prints as readable text.
    return codigo;
}

QByteArray TNvPosPrinterClass::ComandoQrCode(const QByteArray& codigo)
{
    return codigo;
}

QByteArray TNvPosPrinterClass::ComandoEspacoEntreLinhas(int espaco)
{
    if (espaco == 0)
        return Cmd.EspacoEntreLinhasPadrao;
    // With no spacing command in the table nothing may be sent, or the lone spacing byte would
    // reach the paper as data.
    if (Cmd.EspacoEntreLinhas.isEmpty())
        return {};
    return Cmd.EspacoEntreLinhas + char(quint8(espaco));
}

QByteArray TNvPosPrinterClass::ComandoPaginaCodigo(TNvPosPaginaCodigo)
{
    return {};
}

QByteArray TNvPosPrinterClass::ComandoGaveta(int)
{
    return {};
}

QByteArray TNvPosPrinterClass::ComandoInicializa()
{
    // Both calls are virtual, so a dialect that overrides just the code page command still gets it
    // sent at initialization.
    return ComandoEspacoEntreLinhas(fpPosPrinter.EspacoEntreLinhas) + ComandoPaginaCodigo(fpPosPrinter.PaginaDeCodigo);
}

QByteArray TNvPosPrinterClass::ComandoPuloLinhas(int linhas)
{
    QByteArray out;
    // Each skipped line carries a space before its line feed; a count of zero or less yields no
    // bytes.
    for (int i = 0; i < linhas; ++i)
        out += ' ' + Cmd.PuloDeLinha;
    return out;
}

QByteArray TNvPosPrinterClass::ComandoFonte(TNvPosTipoFonte tipo, bool ligar)
{
    switch (tipo) {
    case ftCondensado: return ligar ? Cmd.LigaCondensado : Cmd.DesligaCondensado;
    case ftExpandido: return ligar ? Cmd.LigaExpandido : Cmd.DesligaExpandido;
    case ftNegrito: return ligar ? Cmd.LigaNegrito : Cmd.DesligaNegrito;
    case ftSublinhado: return ligar ? Cmd.LigaSublinhado : Cmd.DesligaSublinhado;
    case ftInvertido: return ligar ? Cmd.LigaInvertido : Cmd.DesligaInvertido;
    case ftItalico: return ligar ? Cmd.LigaItalico : Cmd.DesligaItalico;
    // Font B has no off command of its own: switching it off selects font A.
    case ftFonteB: return ligar ? Cmd.FonteB : Cmd.FonteA;
    case ftAlturaDupla: return ligar ? Cmd.LigaAlturaDupla : Cmd.DesligaAlturaDupla;
    case ftNormal: break;
    }
    return {};
}

QByteArray TNvPosPrinterClass::ComandoConfiguraModoPagina()
{
    return {};
}

QByteArray TNvPosPrinterClass::ComandoPosicionaModoPagina(int, int)
{
    return {};
}

void TNvPosPrinterClass::Configurar()
{
    // Drops any send callback set earlier, so one that must survive has to be assigned after this
    // call.
    fpPosPrinter.OnEnviarStringDevice = nullptr;
}

QByteArray TNvPosPrinterClass::ComandoImprimirImagemRasterStr(const QByteArray&, int, int)
{
    return {};
}

QByteArray TNvPosPrinterClass::ComandoLogo()
{
    return {};
}

QByteArray TNvPosPrinterClass::CodBarrasFormatoEpson(const QByteArray& tag, const QByteArray& codigo,
                                                     bool comSubconjunto)
{
    static const QList<std::pair<QByteArray, char>> tipos{
        {"<upca>", 0x41},    {"<upce>", 0x42},      {"<ean13>", 0x43},     {"<ean8>", 0x44},
        {"<code39>", 0x45},  {"<inter>", 0x46},     {"<codabar>", 0x47},   {"<code93>", 0x48},
        {"<code128>", 0x49}, {"<code128a>", 0x49},  {"<code128b>", 0x49},  {"<code128c>", 0x49},
        {"<msi>", 0x52}};
    char tipo = 0;
    for (const auto& [nome, t] : tipos)
        if (nome == tag)
            tipo = t;
    // A tag outside the table yields the bare code, which then prints as text.
    if (!tipo)
        return codigo;

    QByteArray dados = codigo;
    if (comSubconjunto && tag.startsWith("<code128")) {
        QByteArray prefixo = "{B";
        if (tag == "<code128a>")
            prefixo = "{A";
        else if (tag == "<code128c>") {
            prefixo = "{C";
            QByteArray digitos = codigo;
            // Code 128C packs two digits per byte, so an odd count gets a leading zero: 12345
            // becomes 012345 and then the bytes 1, 23, 45.
            if (digitos.size() % 2)
                digitos.prepend('0');
            dados.clear();
            for (qsizetype i = 0; i + 1 < digitos.size(); i += 2)
                dados += char((digitos[i] - '0') * 10 + (digitos[i + 1] - '0'));
        }
        if (!codigo.startsWith('{'))
            dados.prepend(prefixo);
    }
    const TNvECFConfigBarras& cfg = fpPosPrinter.ConfigBarras;
    // Zero means the default, width 2 and height 50; other values are clamped, so width 7 becomes
    // 4 and height 300 becomes 255.
    const int w = cfg.LarguraLinha == 0 ? 2 : qBound(1, cfg.LarguraLinha, 4);
    const int h = cfg.Altura == 0 ? 50 : qBound(1, cfg.Altura, 255);
    QByteArray out;
    out += QByteArray("\x1d\x77") + char(w);
    out += QByteArray("\x1d\x68") + char(quint8(h));
    out += QByteArray("\x1d\x48") + char(cfg.MostrarCodigo ? 2 : 0);
    // The length is taken after packing and prefixing: the 12345 example counts 5, two subset
    // bytes plus three data bytes.
    out += QByteArray("\x1d\x6b") + tipo + char(quint8(dados.size()));
    return out + dados;
}

QByteArray TNvPosPrinterClass::ImagemModoColunas(const QByteArray& raster, int largura, int altura)
{
    const int bytesLinha = (largura + 7) / 8;
    if (bytesLinha <= 0 || altura <= 0)
        return {};
    // Fewer than 24 rows: blank rows complete the band, so each column carries the
    // three bytes the band command announces.
    QByteArray dados = raster;
    if (altura < 24)
        dados.append(QByteArray(bytesLinha * (24 - altura), '\0'));
    // Rows are whole bytes, so the width rounds up to a multiple of 8: 100 dots take 13 bytes and
    // announce 104 columns.
    const int colunas = bytesLinha * 8;
    QByteArray out = ComandoEspacoEntreLinhas(16);
    for (const QByteArray& banda : nvx::imagem::RasterParaColunas(dados, largura, 3))
        out += QByteArray("\x1b\x2a\x21") + le16(colunas) + banda + '\x0a';
    // Puts the configured spacing back, or the text after the picture would keep the spacing used
    // between bands.
    return out + ComandoEspacoEntreLinhas(fpPosPrinter.EspacoEntreLinhas);
}

int TNvPosPrinterClass::NumeroKeyCodes(int padrao) const
{
    // Starts from a QByteArray because adding two chars directly would sum their codes. Key codes
    // '1' and '2' read as 12, and text that is not a number gives the default.
    const QByteArray texto = QByteArray(1, char(fpPosPrinter.ConfigLogo.KeyCode1))
                             + char(fpPosPrinter.ConfigLogo.KeyCode2);
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : padrao;
}

quint8 TNvPosPrinterClass::KeyCodeDigito(quint8 kc)
{
    // The character '5' (code 53) becomes 5, while 5 itself and non-digit codes such as 65 pass
    // unchanged.
    return kc >= '0' && kc <= '9' ? quint8(kc - '0') : kc;
}

} // namespace nvx::posprinter
