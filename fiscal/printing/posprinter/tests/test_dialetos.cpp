/*
 * Pins down the exact bytes each printer dialect produces for the same tags. Texts are decoded by
 * a test printer and compared as spaced hexadecimal, mostly without sending anything. Table cases
 * get a fresh printer each, while tests that hold on to a printer check what it remembers between
 * calls: fonts, barcode and QR settings, logo keys and page mode.
 */
#include "fiscal/printing/posprinter/tests/impressorateste.h"

#include <gtest/gtest.h>

using namespace nvx::posprinter;

namespace {

struct Caso {
    TNvPosPrinterModelo modelo;
    QByteArray texto;
    QByteArray hex; // expected bytes, or the start of them when `inicio`
    bool inicio = false;
};

// Builds a new printer for each case, so settings and fonts changed by one text cannot leak into
// the next. The model number and the text go into the failure message, since all cases share the
// same assertion line.
void confere(const QList<Caso>& casos)
{
    for (const Caso& c : casos) {
        ImpressoraTeste i(c.modelo);
        const QByteArray b = i.hex(c.texto);
        if (c.inicio)
            EXPECT_TRUE(b.startsWith(c.hex)) << int(c.modelo) << " " << c.texto.constData() << " -> " << b.constData();
        else
            EXPECT_EQ(b, c.hex) << int(c.modelo) << " " << c.texto.constData();
    }
}

} // namespace

// The attributes share one mode byte that is sent whole: bold is 08, adding expanded gives 28, and
// dropping bold leaves 20. Inversion has its own command, so it is sent again after the mode byte
// when underline is added (80 + 20 = a0).
TEST(Dialetos, FontsKeepTheirState)
{
    ImpressoraTeste e(ppEscPosEpson);
    EXPECT_EQ(e.hex("<n>"), "1b 21 08");
    EXPECT_EQ(e.hex("<e>"), "1b 21 28");
    EXPECT_EQ(e.hex("</n>"), "1b 21 20");
    EXPECT_EQ(e.hex("<in>"), "1d 42 01");
    EXPECT_EQ(e.hex("<s>"), "1b 21 a0 1d 42 01"); // inverted stays on
    EXPECT_EQ(e.hex("</fn>"), "1b 21 00");
    EXPECT_EQ(e.p.FonteStatus(), TNvPosFonte{ftNormal});

    // Other dialects may use one command per attribute, as Bematech does with 1b 45 for bold. The
    // plain text model drops every command and leaves only the x.
    confere({
        {ppEscBematech, "<n>", "1b 45"},
        {ppEscBematech, "<c>", "1b 0f"},
        {ppEscBematech, "</fn>", "1b 21 00 1b 48 1b 35"},
        {ppEscBematech, "</fb></fa>", "1b 0f 1b 48"},
        {ppEscDaruma, "<a></a><i>", "1b 77 01 1b 77 00 1b 34 01"},
        {ppEscDaruma, "</ce>", "1b 6a 01"},
        {ppEscDiebold, "<i></i>", "1b 34 1b 35"},
        {ppCustomPos, "<i>", "1b 21 40"},
        {ppCustomPos, "<c>", "1b 21 01"},
        {ppEscPosEpson, "<a>", "1b 21 10"},
        {ppTexto, "<n>x</n></corte_total>", "78"},
    });
}

// With nothing configured, width goes out as 2 and height as 50 (32 in hexadecimal). Epson Code
// 128 C packs digit pairs into bytes after the {C prefix: the odd 12345 gains a leading zero and
// becomes 01, 23, 45, sent as 01 17 2d. A text that already starts with {A is not prefixed twice,
// and Bematech and Diebold get the characters without a prefix.
TEST(Dialetos, Barcodes)
{
    confere({
        {ppEscPosEpson, "<ean13>123456789012</ean13>",
         "1d 77 02 1d 68 32 1d 48 00 1d 6b 43 0c 31 32 33 34 35 36 37 38 39 30 31 32"},
        {ppEscPosEpson, "<code128c>12345</code128c>", "1d 77 02 1d 68 32 1d 48 00 1d 6b 49 05 7b 43 01 17 2d"},
        {ppEscPosEpson, "<code128a>{AX</code128a>", "1d 77 02 1d 68 32 1d 48 00 1d 6b 49 03 7b 41 58"},
        {ppEscBematech, "<code128b>ABC</code128b>", "1d 77 02 1d 68 32 1d 48 00 1d 6b 49 03 41 42 43"},
        {ppEscDiebold, "<code128c>12</code128c>", "1d 77 02 1d 68 32 1d 48 00 1d 6b 49 02 31 32"},
        {ppEscDaruma, "<upce>123</upce>", "31 32 33"},
        {ppEscDaruma, "<ean8>1234567</ean8>", "1b 62 02 02 32 00 31 32 33 34 35 36 37 00"},
        {ppEscGPrinter, "<inter>12</inter>", "1d 77 02 1d 68 32 1d 48 00 1d 6b 46 02 31 32"},
    });
    ImpressoraTeste e(ppEscPosEpson);
    // Settings produce no barcode themselves but stay for the next one. Width 9 is limited to 4
    // and height 300 to 255 here, whereas Daruma below limits width 7 to 5 and keeps height 120
    // (78).
    e.decodifica("<barra_mostrar>True</barra_mostrar><barra_largura>9</barra_largura><barra_altura>300</barra_altura>");
    EXPECT_EQ(e.hex("<code39>A</code39>"), "1d 77 04 1d 68 ff 1d 48 02 1d 6b 45 01 41");
    ImpressoraTeste d(ppEscDaruma);
    d.decodifica("<barra_mostrar>1</barra_mostrar><barra_largura>7</barra_largura><barra_altura>120</barra_altura>");
    EXPECT_EQ(d.hex("<code93>A</code93>"), "1b 62 07 05 78 01 41 00");
}

TEST(Dialetos, QrCodes)
{
    ImpressoraTeste e(ppEscPosEpson);
    const QByteArray qr = e.decodifica("<qrcode>0123456789</qrcode>");
    EXPECT_TRUE(qr.toHex(' ').startsWith("1d 28 6b 04 00 31 41 32 00 1d 28 6b 03 00 31 43 04 1d 28 6b 03 00 31 45 30"));
    // The stored length counts three command bytes besides the data: 10 digits + 3 = 13, or 0d 00.
    EXPECT_TRUE(qr.contains(QByteArray(QByteArray::fromHex("1d286b0d00315030") + "0123456789")));
    EXPECT_TRUE(qr.endsWith(QByteArray::fromHex("1d286b0300315130")));

    ImpressoraTeste d(ppEscDaruma);
    d.p.ConfigQRCode.setLarguraModulo(1);
    const QByteArray grande(300, 'A');
    const QByteArray b = d.decodifica("<qrcode>" + grande + "</qrcode>");
    // Daruma's length covers the width and error bytes too: 300 + 2 = 302, sent low byte first as
    // 2e 01. The width of 1 goes out as 3, yet the setting reads 4 afterwards, and that is what
    // the next code carries.
    EXPECT_EQ(b.left(6).toHex(' '), "1b 81 2e 01 03 4d");
    EXPECT_EQ(b.mid(6), grande);
    EXPECT_EQ(d.p.ConfigQRCode.LarguraModulo(), 4);
    EXPECT_EQ(d.hex("<qrcode_error>3</qrcode_error><qrcode>A</qrcode>"), "1b 81 03 00 04 48 41");

    // Bematech puts the data length just before the data (02 00 for AB). Custom and Diebold share
    // the length rule of the stored block, 1 + 3 = 4, but Diebold's commands start with 1b instead
    // of 1d.
    confere({
        {ppEscBematech, "<qrcode>AB</qrcode>", "1d 6b 51 00 08 00 01 02 00 41 42"},
        {ppCustomPos, "<qrcode>A</qrcode>",
         "1d 28 6b 03 00 31 41 00 1d 28 6b 03 00 31 42 04 1d 28 6b 03 00 31 45 00 1d 28 6b 04 00 31 50 31 41 1d 28 6b 03 00 31 51 31"},
        {ppEscDiebold, "</ce><qrcode>A</qrcode>",
         "1b 61 01 1b 28 6b 03 00 31 42 31 1b 28 6b 03 00 31 43 04 1b 28 6b 03 00 31 45 30 1b 28 6b 04 00 31 50 30 41 1b 28 6b 03 00 31 51 30"},
    });
}

TEST(Dialetos, DrawerLogoAndInitialisation)
{
    // A drawer value that is no number falls back to the first drawer, and drawer 2 is sent as 01.
    // The logo key codes choose the command: on Epson a second key of 0 switches to the 1c 70
    // form, where 49, the digit 1, becomes logo 1. Bematech reads 49 and 50 as the digits of logo
    // 12. In that form a doubled width gives mode 1 and a doubled height mode 2.
    confere({
        {ppEscBematech, "<abre_gaveta>2</abre_gaveta>", "1b 80 c8"},
        {ppEscBematech, "</abre_gaveta>", "1b 76 c8"},
        {ppEscPosEpson, "</abre_gaveta><abre_gaveta>x</abre_gaveta><abre_gaveta>2</abre_gaveta>",
         "1b 70 00 32 c8 1b 70 00 32 c8 1b 70 01 32 c8"},
        {ppEscDaruma, "</abre_gaveta>", "1b 70"},
        {ppEscPosEpson, "</logo>", "1d 28 4c 06 00 30 45 20 20 01 01"},
        {ppEscBematech, "</logo>", "1c 70 01 00"},
        {ppEscDiebold, "</logo>", "1d 30 39 00"},
        {ppEscDaruma, "</logo>", "16 08 16 09"},
        {ppEscPosEpson, "<logo_kc2>0</logo_kc2><logo_kc1>49</logo_kc1><logo_fatorx>2</logo_fatorx></logo>", "1c 70 01 01"},
        {ppEscBematech, "<logo_kc1>49</logo_kc1><logo_kc2>50</logo_kc2><logo_fatory>2</logo_fatory></logo>", "1c 70 0c 02"},
        {ppEscPosEpson, "<logo_imprimir>0</logo_imprimir></logo>", ""},
        {ppEscGPrinter, "</beep>", "1b 42 01 03"},
        {ppCustomPos, "</corte></beep>", "1b 69"},
        {ppEscDaruma, "</corte_parcial>", "1b 6d"},
    });
    ImpressoraTeste e(ppEscPosEpson);
    e.p.ConfigLogo.KeyCode1 = 10;
    EXPECT_EQ(mensagemDe([&] { e.decodifica("</logo>"); }), "KeyCode1 deve estar entre 32 a 126");
    // The first key must be valid again, or its error would hide the one for the second key.
    e.p.ConfigLogo.KeyCode1 = 32;
    e.p.ConfigLogo.KeyCode2 = 127;
    EXPECT_EQ(mensagemDe([&] { e.decodifica("</logo>"); }), "KeyCode2 deve estar entre 32 a 126");
    // The default keys of 32 are printable, but this dialect accepts only the pair 1 and 0.
    ImpressoraTeste c(ppCustomPos);
    EXPECT_EQ(mensagemDe([&] { c.decodifica("</logo>"); }), "Custom apenas aceitas KeyCode1=1, KeyCode2=0");

    ImpressoraTeste b(ppEscBematech);
    EXPECT_EQ(b.p.PosPrinter().ComandoInicializa().toHex(' '), "1d f9 20 00 1b 32 1b 74 02");
    ImpressoraTeste g(ppEscGPrinter);
    g.p.EspacoEntreLinhas = 30;
    g.p.PaginaDeCodigo = pc1252;
    // A spacing of 30 replaces the default command 1b 32 with 1b 33 1e.
    EXPECT_EQ(g.p.PosPrinter().ComandoInicializa().toHex(' '), "1b 33 1e 1b 74 10");
    struct Pagina {
        TNvPosPaginaCodigo pc;
        const char* epson;
        const char* bematech;
    } paginas[] = {{pcNone, "", ""},          {pc437, "1b 74 00", "1b 74 03"}, {pc852, "1b 74 12", ""},
                   {pc860, "1b 74 03", "1b 74 04"}, {pcUTF8, "", "1b 74 08"}};
    // The same page has a different number in each dialect, and an empty result means that no
    // selection command is sent for it.
    for (const Pagina& pg : paginas) {
        EXPECT_EQ(e.p.PosPrinter().ComandoPaginaCodigo(pg.pc).toHex(' '), pg.epson) << pg.pc;
        EXPECT_EQ(b.p.PosPrinter().ComandoPaginaCodigo(pg.pc).toHex(' '), pg.bematech) << pg.pc;
    }
}

// Each skipped line is a space and a line feed. </corte_total> has a fixed cut type, while
// </corte> follows TipoCorte. With cutting off, the feed remains: two lines for the cut, two for
// the skip and one for </lf> make five pairs before the 0d.
TEST(Dialetos, LineSkipsAndCuts)
{
    ImpressoraTeste e(ppEscPosEpson);
    e.p.LinhasEntreCupons = 2;
    EXPECT_EQ(e.hex("</corte_total>"), "20 0a 20 0a 1d 56 00");
    EXPECT_EQ(e.hex("</corte>"), "20 0a 20 0a 1d 56 00");
    e.p.TipoCorte = ctParcial;
    EXPECT_EQ(e.hex("</corte>"), "20 0a 20 0a 1d 56 01");
    e.p.CortaPapel = false;
    EXPECT_EQ(e.hex("</corte_parcial></pular_linhas></lf></cr>"), "20 0a 20 0a 20 0a 20 0a 20 0a 0d");
}

TEST(Dialetos, PageMode)
{
    ImpressoraTeste e(ppEscPosEpson);
    EXPECT_EQ(e.hex("<mp>"), "1b 4c");
    EXPECT_TRUE(e.p.ModoPagina());
    // The helper's third argument, 400, comes out last as 90 01, after 270 as 0e 01. The direction
    // tag behind it changes only the stored setting, so these bytes still say 00.
    EXPECT_EQ(e.hex(QByteArray(e.p.ConfigurarRegiaoModoPagina(0, 0, 400, 270).toLatin1()
                               + "<mp_direcao>1</mp_direcao>")),
              "1b 54 00 1b 32 1b 57 00 00 00 00 0e 01 90 01");
    // Directions 1 and 3 swap on the wire because the printer numbers its rotations the other way
    // round: top to bottom is sent as 3, and bottom to top below as 1.
    EXPECT_EQ(e.hex("</mp_configurar>"), "1b 54 03 1b 32 1b 57 00 00 00 00 0e 01 90 01");
    e.p.ConfigModoPagina.EspacoEntreLinhas = 20;
    e.p.ConfigModoPagina.Direcao = dirBaixoParaTopo;
    EXPECT_EQ(e.hex("</mp_configurar>"), "1b 54 01 1b 33 14 1b 57 00 00 00 00 0e 01 90 01");
    // Positions are two bytes, low first, so 300 becomes 2c 01; text without numbers gives
    // position 0,0.
    EXPECT_EQ(e.hex("<mp_pos>10,300</mp_pos><mp_pos>x</mp_pos>"), "1b 24 0a 00 1d 24 2c 01 1b 24 00 00 1d 24 00 00");
    EXPECT_EQ(e.hex("</mp_imprimir></mp>"), "1b 0c 1b 0c 1b 53");
    EXPECT_FALSE(e.p.ModoPagina());

    ImpressoraTeste c(ppCustomPos);
    // Custom reports <mp> as unsupported and sends nothing for it, yet still honours the position;
    // Bematech ignores all three tags.
    EXPECT_EQ(c.hex("<mp></mp_configurar><mp_pos>1,2</mp_pos>"), "1b 24 01 00 1d 24 02 00");
    EXPECT_TRUE(c.p.TagsNaoSuportadas().contains("<mp>"));
    ImpressoraTeste b(ppEscBematech);
    EXPECT_EQ(b.hex("<mp></mp_configurar><mp_pos>1,2</mp_pos>"), "");
}

TEST(Dialetos, Pictures)
{
    // Column mode: a 10-pixel-wide, 2-row picture announces 16 columns and carries
    // three bytes each (the band padded to 24 rows).
    const QByteArray figura = "<bmp>1010000000\n0110000000</bmp>";
    // Each column is read downwards with the top row in the highest bit: the first three columns
    // are 10, 01 and 11, hence 80, 40 and c0. The 13 columns left of the 16 are blank, 3 bytes
    // each, which makes 39.
    const QByteArray colunas = QByteArray("1b 33 10 1b 2a 21 10 00 80 00 00 40 00 00 c0 00 00" + QByteArray(" 00").repeated(39)
                                          + " 0a 1b 32");
    confere({
        {ppEscBematech, figura, colunas},
        {ppCustomPos, figura, colunas},
        // Raster mode while KeyCode2 is not 0 (the default 32).
        {ppEscPosEpson, figura, "1d 28 4c 0e 00 30 70 30 01 01 31 0a 00 02 00 a0 00 60 00 1d 28 4c 02 00 30 32"},
        {ppEscDaruma, figura, ""},
        {ppEscPosEpson, "<bmp>  </bmp>", ""},
    });
    ImpressoraTeste e(ppEscPosEpson);
    e.p.ConfigLogo.KeyCode2 = 0;
    EXPECT_EQ(e.hex(figura), colunas);

    // 25 rows make two bands.
    QByteArray alto = "<bmp>";
    // A band holds 24 rows, so the last row needs a band of its own.
    for (int r = 0; r < 25; ++r)
        alto += "1000000000\n";
    const QByteArray b = e.decodifica(QByteArray(alto + "</bmp>"));
    EXPECT_EQ(b.count(QByteArray("\x1b\x2a\x21\x10\x00", 5)), 2);

    // A large raster picture goes out with the four-byte length.
    ImpressoraTeste g(ppEscGPrinter);
    // The length counts 10 parameter bytes: 70000 + 10 = 70010, or 7a 11 01 00. That exceeds the
    // 65535 of a two-byte length, so the command changes from 1d 28 4c to 1d 38 4c.
    const QByteArray grande = g.p.PosPrinter().ComandoImprimirImagemRasterStr(QByteArray(70000, '\xff'), 800, 700);
    EXPECT_EQ(grande.left(7).toHex(' '), "1d 38 4c 7a 11 01 00");
}
