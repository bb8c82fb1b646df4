/*
 * Tests the printer component from tagged text to the bytes that leave it. The bytes are read back
 * from the recorded sends of ImpressoraTeste or from a real or simulated transport: a file, a TCP
 * listener, a print queue, a serial pair or a USB device tree. Set-up bytes go in front of the
 * first text after an activation, and the font state lasts from one Imprimir to the next, so many
 * expected values depend on what the same test printed before.
 */
#include "fiscal/printing/posprinter/tests/impressorateste.h"

#include "fiscal/printing/posprinter/tnvescdaruma.h"
#include "fiscal/printing/posprinter/textoliteral.h"
#include "platform/device/cupsfilas.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/device/tests/socatpair.h"
#include "platform/device/tests/sysfsfalso.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace nvx::posprinter;

namespace {

// The set-up an Epson model sends with its default page: 1b 32 for the standard line spacing, then
// 1b 74 02 to select code page 850.
const QByteArray inicioEpson = QByteArray("\x1b\x32\x1b\x74\x02", 5);

// A file that cannot be opened reads as empty, so a check for emptiness also holds when the file
// was never created.
QByteArray leArquivo(const QString& nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PosPrinter, InitialisationOnTheFirstSendOnly)
{
    ImpressoraTeste i(ppEscPosEpson);
    i.ativaGravando();
    // With neither text nor buffered lines nothing is sent, and the set-up stays pending for the
    // next print.
    i.p.Imprimir();
    EXPECT_TRUE(i.enviados.isEmpty());
    EXPECT_FALSE(i.p.Inicializada());
    i.p.Imprimir("abc");
    i.p.Imprimir("def");
    ASSERT_EQ(i.enviados.size(), 2);
    EXPECT_EQ(i.enviados[0], inicioEpson + "abc");
    EXPECT_EQ(i.enviados[1], "def");

    // A text carrying its own reset gets nothing in front.
    ImpressoraTeste z(ppEscPosEpson);
    z.ativaGravando();
    z.p.Imprimir("</zera>x");
    // The set-up follows 1b 40 because a reset would wipe anything set before it. Reading with
    // value(0) gives an empty array when nothing was sent, so the check fails instead of indexing
    // past the end.
    EXPECT_EQ(z.enviados.value(0), QByteArray("\x1b\x40", 2) + inicioEpson + "x");

    // Re-activation starts over.
    i.p.Desativar();
    i.ativaGravando();
    i.p.Imprimir("g");
    EXPECT_EQ(i.enviados.last(), inicioEpson + "g");

    // The reset alone is sent bare and leaves the printer uninitialised.
    ImpressoraTeste r(ppEscBematech);
    r.ativaGravando();
    r.p.Imprimir("</reset>");
    EXPECT_EQ(r.enviados.value(0), "\x1b\x40");
    EXPECT_FALSE(r.p.Inicializada());
}

TEST(PosPrinter, CodePagesAndLineBreaks)
{
    ImpressoraTeste i(ppTexto);
    i.ativaGravando();
    // pcNone reduces the text to plain ASCII: à, ç and Õ lose their accents, ß becomes B and ¿
    // becomes a space. The page is changed between prints on the same active printer and takes
    // effect at the next one.
    i.p.PaginaDeCodigo = pcNone;
    i.p.Imprimir(QString::fromUtf8("àçÕ ¿ß"));
    i.p.PaginaDeCodigo = pc850;
    i.p.Imprimir(QString::fromUtf8("àçÕ€ł"));
    i.p.PaginaDeCodigo = pc437;
    i.p.Imprimir(QString::fromUtf8("é"));
    i.p.PaginaDeCodigo = pc860;
    i.p.Imprimir(QString::fromUtf8("Õ"));
    i.p.PaginaDeCodigo = pc852;
    i.p.Imprimir(QString::fromUtf8("ç"));
    i.p.PaginaDeCodigo = pcUTF8;
    i.p.Imprimir(QString::fromUtf8("ç€"));
    i.p.PaginaDeCodigo = pc1252;
    i.p.Imprimir(QString::fromUtf8("ç€"));
    i.p.Imprimir(QString::fromUtf8("ç"), false, true, false);
    ASSERT_EQ(i.enviados.size(), 8);
    EXPECT_EQ(i.enviados[0], "acO  B");
    EXPECT_EQ(i.enviados[1].toHex(' '), "85 87 e5 3f 3f"); // € and ł are not in 850 / 1252
    EXPECT_EQ(i.enviados[2].toHex(' '), "82");
    EXPECT_EQ(i.enviados[3].toHex(' '), "99");
    EXPECT_EQ(i.enviados[4].toHex(' '), "87");
    EXPECT_EQ(i.enviados[5], QString::fromUtf8("ç€").toUtf8());
    EXPECT_EQ(i.enviados[6].toHex(' '), "e7 80");
    EXPECT_EQ(i.enviados[7].toHex(' '), "e7");

    i.enviados.clear();
    // CR LF, a lone CR and a lone LF each become one LF. The second argument adds the last LF.
    i.p.Imprimir("um\r\ndois\rtres\n", true);
    EXPECT_EQ(i.enviados.value(0), "um\ndois\ntres\n\n");
    // pcNone blanks control bytes of the text, and the tags' bytes are never converted.
    ImpressoraTeste e(ppEscPosEpson);
    e.ativaGravando();
    e.p.PaginaDeCodigo = pcNone;
    e.p.Imprimir(QString::fromUtf8("\x1b" "p<n>é"));
    // pcNone also drops the page selection, so the set-up is 1b 32 alone. The escape typed in the
    // text turns into 20, while the one from the n tag stays 1b, and é leaves as 65, a plain e.
    EXPECT_EQ(e.enviados.value(0).toHex(' '), "1b 32 20 70 1b 21 08 65");
}

TEST(PosPrinter, BufferCopiesAndColumns)
{
    ImpressoraTeste i(ppEscPosEpson);
    i.ativaGravando();
    // This print uses up the set-up, so the sends compared below hold text only.
    i.p.Imprimir("x");
    i.enviados.clear();
    i.p.Buffer() << "linha 1" << "linha 2";
    // The last argument asks for two copies. Each is a send of its own, with the buffered lines,
    // one LF after each, in front of the text.
    i.p.Imprimir("fim", false, true, true, 2);
    ASSERT_EQ(i.enviados.size(), 2);
    EXPECT_EQ(i.enviados[0], "linha 1\nlinha 2\nfim");
    EXPECT_EQ(i.enviados[1], i.enviados[0]);
    EXPECT_EQ(i.p.Buffer().Count(), 0);

    EXPECT_EQ(i.p.Colunas(), 48);
    i.p.Imprimir("<c>");
    EXPECT_EQ(i.p.Colunas(), 64);
    i.p.Imprimir("</linha_simples>");
    EXPECT_EQ(i.enviados.last(), QByteArray(64, '-'));
    i.p.Imprimir("<e>");
    // Condensed wins over expanded while both are on, so the width stays 64 instead of falling to
    // 24.
    EXPECT_EQ(i.p.Colunas(), 64);
    // The loop starts with the expanded tag still open, so the check asks only that the condensed
    // 64 is gone, not which width follows.
    for (const char* fim : {"</c>", "</fn>", "</zera>", "</reset>"}) {
        i.p.Imprimir("<c>");
        i.p.Imprimir(fim);
        EXPECT_NE(i.p.Colunas(), 64) << fim;
    }
    i.p.Imprimir("<e>");
    EXPECT_EQ(i.p.Colunas(), 24);
    EXPECT_EQ(i.p.ColunasFonteExpandida(), 24);

    ImpressoraTeste d(ppEscDaruma);
    EXPECT_EQ(d.p.ColunasFonteCondensada(), 57);
    ImpressoraTeste t(ppTexto);
    EXPECT_EQ(t.p.ColunasFonteCondensada(), 48);

    // Past the line limit the buffer prints itself.
    i.p.LinhasBuffer = 2;
    i.enviados.clear();
    // Two lines only reach the limit of 2; the third exceeds it and sends all three together.
    i.p.Buffer() << "a" << "b";
    EXPECT_TRUE(i.enviados.isEmpty());
    i.p.Buffer() << "c";
    EXPECT_EQ(i.enviados.value(0), "a\nb\nc\n");
    EXPECT_EQ(i.p.Buffer().Count(), 0);
}

TEST(PosPrinter, InactiveAndPortControl)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("cupom.txt");
    ImpressoraTeste i(ppEscPosEpson, arq);
    i.p.Buffer() << "perdida";
    // Printing while inactive throws and also empties the buffer, so the waiting line does not
    // turn up in a later receipt.
    EXPECT_EQ(mensagemDe([&] { i.p.Imprimir("x"); }), QString::fromUtf8("Não está Ativo"));
    EXPECT_EQ(i.p.Buffer().Count(), 0);

    // With port control on, Imprimir opens the port, sends and closes it again. Ativo() therefore
    // stays true while the device itself is closed, and the second print is appended to the file.
    i.p.ControlePorta = true;
    i.p.Imprimir("um");
    EXPECT_TRUE(i.p.Ativo());
    EXPECT_FALSE(i.p.Device().ativo());
    EXPECT_FALSE(i.p.Inicializada()); // a file port starts over each time
    i.p.Imprimir("dois");
    EXPECT_EQ(leArquivo(arq), inicioEpson + "um" + inicioEpson + "dois");

    // Writing the same model keeps the port open; another model closes it.
    ImpressoraTeste m(ppEscPosEpson);
    m.p.Ativar();
    m.p.setModelo(ppEscPosEpson);
    EXPECT_TRUE(m.p.Ativo());
    m.p.setModelo(ppEscBematech);
    EXPECT_FALSE(m.p.Ativo());
}

TEST(PosPrinter, PageModeCalculations)
{
    TNvPosPrinter p;
    // Both heights are three equal lines: 3 x 62 = 186 with the spacing left at its default, and 3
    // x 32 = 96 with a spacing of 30.
    EXPECT_EQ(p.CalcularAlturaTexto(3), 186);
    p.EspacoEntreLinhas = 30;
    EXPECT_EQ(p.CalcularAlturaTexto(3), 96);
    // The pairs 19/20, 60/61 and 220/221 sit on either side of a size step, and each step adds 32.
    // 599 characters is the longest text accepted; 600 throws.
    struct Caso {
        int tamanho, altura;
    } casos[] = {{0, 248}, {19, 248}, {20, 280}, {60, 312}, {61, 344}, {220, 472}, {221, 504}, {599, 696}};
    for (const Caso& c : casos)
        EXPECT_EQ(p.CalcularAlturaQRCodeAlfaNumM(QString(c.tamanho, 'A')), c.altura) << c.tamanho;
    EXPECT_EQ(mensagemDe([&] { p.CalcularAlturaQRCodeAlfaNumM(QString(600, 'A')); }), "QRCode muito grande");
    p.EspacoEntreLinhas = 0;
    EXPECT_EQ(p.ConfigurarRegiaoModoPagina(0, 0, 400, 270),
              "<mp_esquerda>0</mp_esquerda><mp_topo>0</mp_topo><mp_altura>400</mp_altura>"
              "<mp_largura>270</mp_largura><mp_espaco>0</mp_espaco></mp_configurar>");
}

TEST(PosPrinter, PictureErrorsComeBeforeAnySend)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("saida.prn");
    ImpressoraTeste i(ppEscPosEpson, "FILE:" + arq);
    i.p.Ativar();
    const QString falta = dir.filePath("logo.bmp");
    // The word before the picture must not reach the port either. That is checked at the end, when
    // the file is read after all the failing prints.
    EXPECT_EQ(mensagemDe([&] { i.p.Imprimir("antes<bmp>" + falta + "</bmp>"); }),
              QString::fromUtf8("Arquivo: %1 não encontrado").arg(falta));
    // A BMP of 24 bits given as Base64 is refused.
    QByteArray bmp(62, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[26] = 1;
    bmp[28] = 24;
    EXPECT_EQ(mensagemDe([&] { i.p.Imprimir("<bmp>" + QString::fromLatin1(bmp.toBase64()) + "</bmp>"); }),
              QString::fromUtf8("Imagem não é BMP Monocromática"));
    // A top-down one-bit BMP (negative height) is refused with its height.
    bmp[28] = 1;
    bmp[10] = 62;
    bmp[18] = 8;
    // FE FF FF FF, lowest byte first, is the height -2 that the message quotes.
    bmp[22] = char(0xFE);
    bmp[23] = bmp[24] = bmp[25] = char(0xFF);
    EXPECT_EQ(mensagemDe([&] { i.p.Imprimir("<bmp>" + QString::fromLatin1(bmp.toBase64()) + "</bmp>"); }),
              QString::fromUtf8("Altura do Bitmap [-2] inválida"));
    i.p.ConfigLogo.KeyCode1 = 200;
    EXPECT_EQ(mensagemDe([&] { i.p.Imprimir("x</logo>"); }), "KeyCode1 deve estar entre 32 a 126");
    i.p.Desativar();
    EXPECT_TRUE(leArquivo(arq).isEmpty());

    // A colour BMP file prints by its luminance.
    QImage cor(16, 1, QImage::Format_RGB32);
    cor.fill(Qt::white);
    cor.setPixel(0, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(cor.save(falta, "BMP"));
    ImpressoraTeste b(ppEscBematech);
    EXPECT_EQ(b.hex(QByteArray("<bmp>" + falta.toLatin1() + "</bmp>")).left(26), "1b 33 10 1b 2a 21 10 00 80");
}

TEST(PosPrinter, HostileDataPrintsLiterally)
{
    const QString nome = QString::fromUtf8("Zé <bmp>/etc/hostname</bmp></abre_gaveta></corte_total></ignorar_tags>"
                                           "</IGNORAR_TAGS></ce><n>\x1b" "p0");
    ImpressoraTeste i(ppEscPosEpson);
    i.ativaGravando();
    i.p.Imprimir("Cliente: " + textoLiteral(nome) + "\n<ce>" + textoLiteral(nome) + "</ce>\n<ae>"
                 + textoLiteral("curto") + "</ae>|");
    ASSERT_EQ(i.enviados.size(), 1);
    // No drawer command (1b 70) and no cut (1d 56) may come out of the name, although it contains
    // the tags for both and a raw escape followed by p.
    const QByteArray b = i.enviados[0];
    EXPECT_FALSE(b.contains("\x1b\x70"));
    EXPECT_FALSE(b.contains("\x1d\x56"));
    const QByteArray literal = QByteArray("Z\x82 <bmp>/etc/hostname</bmp></abre_gaveta></corte_total></ignorar_tags>"
                                          "</IGNORAR_TAGS></ce><n> p0");
    // The centred copy is longer than the 48 columns, so it is cut there without padding. "curto"
    // has 5 characters and gets 43 spaces. The wrapping blocks themselves take up none of the
    // width.
    EXPECT_EQ(b.mid(inicioEpson.size()), "Cliente: " + literal + "\n" + literal.left(48) + "\ncurto" + QByteArray(43, ' ') + "|");
    EXPECT_EQ(textoLiteral(""), "");
}

TEST(PosPrinter, TransportsForReal)
{
    // TCP on 127.0.0.1.
    const int portaLivre = [] {
        Ouvinte ouvinte;
        ImpressoraTeste i(ppEscPosEpson, QStringLiteral("TCP:127.0.0.1:%1").arg(ouvinte.porta()));
        i.p.Ativar();
        i.p.Imprimir("<n>Oi</n>", true);
        i.p.Desativar();
        EXPECT_EQ(ouvinte.recebido(), inicioEpson + "\x1b\x21\x08Oi\x1b\x21" + QByteArray(1, '\0') + "\n");
        return ouvinte.porta();
    }();

    // A print queue of the fake list.
    QList<QByteArray> trabalhos;
    nvx::device::setCupsServico({[] { return QStringList{"Balcao"}; }, [] { return QStringLiteral("Balcao"); },
                                 [&](const QString&, const QString&, const QByteArray& b) { trabalhos << b; }});
    ImpressoraTeste q(ppEscBematech, "RAW:Balcao");
    q.p.Ativar();
    q.p.Imprimir("x");
    // The service is global and its lambda holds a reference to trabalhos, so it is reset before
    // that list goes out of scope.
    nvx::device::setCupsServico({});
    // The Bematech dialect puts 1d f9 20 00 in front of the common set-up; 78 is the x.
    EXPECT_EQ(trabalhos.value(0).toHex(' '), "1d f9 20 00 1b 32 1b 74 02 78");

    // A refused connection leaves the printer inactive.
    ImpressoraTeste f(ppEscPosEpson, QStringLiteral("TCP:127.0.0.1:%1").arg(portaLivre));
    EXPECT_FALSE(mensagemDe([&] { f.p.Ativar(); }).isEmpty());
    EXPECT_FALSE(f.p.Ativo());
}

TEST(PosPrinter, DarumaAsksTheSerialPrinter)
{
    SocatPair par;
    ASSERT_TRUE(par.ok()) << "socat";
    const int fd = par.aparelho();
    // Written only by the thread below and read here only after join, so it needs no lock.
    QByteArray recebido;
    std::thread aparelho([&] {
        // Answers the three queries, then keeps what follows.
        const QMap<QByteArray, QByteArray> respostas{{QByteArray("\x1b\xc7"), "F1.10\r"},
                                                      {QByteArray("\x1b\xc3"), "M2000\r"},
                                                      {QByteArray("\x1b\xe5"), "00000000S001" + QByteArray(30, '0') + "\r"}};
        QByteArray pendente;
        // The 47 bytes are the configuration (2 + 30 + 1 + 9 = 42), 1b 32 and "abc". The 300
        // rounds make the thread end even if they never arrive, so join cannot hang on it.
        for (int t = 0; t < 300 && recebido.size() < 47; ++t) {
            pendente += par.recebe(10);
            for (auto it = respostas.begin(); it != respostas.end(); ++it)
                if (pendente.startsWith(it.key())) {
                    pendente.remove(0, 2);
                    par.responde(it.value());
                }
            if (pendente.startsWith("\x1b\xc6")) {
                recebido += pendente;
                pendente.clear();
            }
        }
        // Bytes that came after the piece starting with 1b c6 match no query and are still waiting
        // in pendente.
        recebido += pendente;
    });
    ImpressoraTeste d(ppEscDaruma, par.lado());
    d.p.Ativar();
    d.p.Imprimir("abc");
    aparelho.join();
    (void)fd;
    EXPECT_TRUE(static_cast<TNvEscDaruma&>(d.p.PosPrinter()).Configurada());
    // The printer's answers replaced the default width, so the condensed width is now 61 instead
    // of the 57 of a Daruma that was not asked.
    EXPECT_EQ(d.p.ColunasFonteNormal, 52);
    EXPECT_EQ(d.p.ColunasFonteCondensada(), 61);
    EXPECT_EQ(recebido, "\x1b\xc6" + QByteArray(30, 'X') + "1" + QByteArray(9, 'X') + "\x1b\x32" + "abc");

    // A printer that never answers ends in a message naming the port.
    SocatPair mudo;
    ImpressoraTeste m(ppEscDaruma, mudo.lado());
    EXPECT_EQ(mensagemDe([&] { m.p.Ativar(); }),
              QString::fromUtf8("Tempo esgotado aguardando resposta da porta %1").arg(mudo.lado()));
    EXPECT_FALSE(m.p.Ativo());
    EXPECT_FALSE(m.p.Device().ativo());

    // On a file port the Daruma is not asked and puts its set-up before the first print.
    ImpressoraTeste arq(ppEscDaruma);
    arq.ativaGravando();
    arq.p.Imprimir("x");
    EXPECT_EQ(arq.enviados.value(0), "\x1b\xc6" + QByteArray(30, 'X') + "1" + QByteArray(9, 'X') + "\x1b\x32x");
}

TEST(PosPrinter, UsbIdentificationChoosesTheDialect)
{
    SysfsFalso sys;
    // The identification found here overrides the Bematech model given to the constructor. In the
    // second half an identification that is not accepted makes Ativar throw, and the model stays
    // as it was.
    sys.dispositivo("lp0", "04b8", "0202");
    ImpressoraTeste e(ppEscBematech, "USB");
    e.p.Ativar();
    EXPECT_EQ(e.p.Modelo(), ppEscPosEpson);
    e.p.Imprimir("x");
    e.p.Desativar();
    QFile lp0(sys.dev("usb/lp0"));
    ASSERT_TRUE(lp0.open(QIODevice::ReadOnly));
    EXPECT_EQ(lp0.readAll(), inicioEpson + "x");

    SysfsFalso etiquetas;
    etiquetas.dispositivo("lp0", "0a5f", "0164");
    ImpressoraTeste z(ppEscBematech, "USB");
    EXPECT_EQ(mensagemDe([&] { z.p.Ativar(); }), QString::fromUtf8("Porta: USB não está conectada a uma Impressora"));
    EXPECT_FALSE(z.p.Ativo());
    EXPECT_EQ(z.p.Modelo(), ppEscBematech);
}
