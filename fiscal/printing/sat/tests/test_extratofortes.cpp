// The banded SAT receipt written as PDF and read back: the roll's width, the
// texts of each layout, the two Code 128 C halves of the key and the QR code
// as zbarimg reads them, the fonts embedded.
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"
#include "fiscal/printing/sat/tests/cupomsat.h"
#include "fiscal/printing/sat/tnvsatextratofortes.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace nvx;
using namespace nvx::sat;
using nvx::testing::saidaPrograma;

// GoogleTest builds a new fixture for each test, so options, coupons and folder start over. SetUp
// touches only the preview, the filter and the system name, which lets OpcoesPadrao read the
// remaining options as the class itself sets them.
class ExtratoSATFortes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nvx::testing::ensureApplication(); }
    void SetUp() override
    {
        // The cancellation is filled from the sale, so the sale has to be ready first.
        teste::VendaSAT(cfe);
        teste::CancelamentoSAT(cfe, canc);
        extrato.MostraPreview = false;
        extrato.Filtro = fiPDF;
        extrato.Sistema = u"nvx - gestão comercial"_s;
    }
    // The PDF of the sale (or of the cancellation), its name in the folder.
    QString Pdf(bool cancelamento = false)
    {
        // A sale and a cancellation get separate names, but a second print of the same kind reuses
        // its path, so read one PDF before asking for the next.
        extrato.SetPathPDF(dir.path() + (cancelamento ? u"/ADC.pdf"_s : u"/AD.pdf"_s));
        if (cancelamento)
            extrato.ImprimirExtratoCancelamento(&cfe, &canc);
        else
            extrato.ImprimirExtrato(&cfe);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns a QString.
        EXPECT_TRUE(QFile::exists(extrato.ArquivoPDF())) << extrato.ArquivoPDF().toStdString();
        return extrato.ArquivoPDF();
    }
    // The text as pdftotext reads it, runs of blanks folded into one.
    static QString Texto(const QString& pdf)
    {
        // The layout option keeps a label and its amount on one line, and "-" sends the text to
        // standard output. Line breaks are folded too, so an expected text may run over two
        // printed lines.
        return saidaPrograma(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s})
            .replace(QRegularExpression(u"\\s+"_s), u" "_s);
    }
    // The codes zbarimg reads on the page, one a line.
    QStringList Codigos(const QString& pdf)
    {
        // The name has no extension because pdftoppm adds ".png" itself; with -singlefile it adds
        // no page number either.
        const QString png = dir.path() + u"/pagina"_s;
        saidaPrograma(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
        // Trimming drops the last line end, which would otherwise give an empty entry. Each entry
        // has the form "type:content", as the tests expect it.
        return saidaPrograma(u"zbarimg"_s, {u"-q"_s, png + u".png"_s}).trimmed().split(u'\n');
    }

    QTemporaryDir dir;
    cfe::TCFe cfe;
    cfecanc::TCFeCanc canc;
    TNvSATExtratoFortes extrato;
};

TEST_F(ExtratoSATFortes, OpcoesPadrao)
{
    // Pixels at 96 to the inch: 302 * 25.4 / 96 is 79.9 mm, the 80 mm roll that the sale's test
    // measures within 0.2 mm.
    EXPECT_EQ(extrato.LarguraBobina, 302);
    EXPECT_EQ(extrato.EspacoFinal, 0);
    EXPECT_EQ(extrato.LogoWidth, 77);
    EXPECT_EQ(extrato.LogoHeigth, 50);
    EXPECT_TRUE(extrato.LogoAutoSize && extrato.LogoCenter && extrato.LogoVisible);
    EXPECT_FALSE(extrato.LogoStreatch);
    EXPECT_EQ(extrato.MargemInferior(), 4);
    EXPECT_EQ(extrato.MargemSuperior(), 2);
    EXPECT_EQ(extrato.MargemEsquerda(), 2);
    EXPECT_EQ(extrato.MargemDireita(), 2);
}

TEST_F(ExtratoSATFortes, VendaComQRCodeAoLado)
{
    // An empty consumer makes the receipt print "CONSUMIDOR NÃO IDENTIFICADO".
    cfe.Dest = cfe::TDest();
    const QString pdf = Pdf();
    const QString info = saidaPrograma(u"pdfinfo"_s, {pdf});
    const auto m = QRegularExpression(u"Page size:\\s+([\\d.]+) x"_s).match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // pdfinfo gives the width in points, 72 to the inch of 25.4 mm.
    EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72, 80, 0.2);
    const QString texto = Texto(pdf);
    for (const QString& t : {u"Livraria Norvane"_s, u"CNPJ:11222333000181 IE:111111111111 IM:123123"_s,
                             u"EXTRATO N° 000123 do CUPOM FISCAL ELETRÔNICO - SAT"_s, u"CONSUMIDOR NÃO IDENTIFICADO"_s,
                             u"TOTAL R$ 130,90"_s, u"Dinheiro 100,00"_s, u"Troco R$ 19,10"_s,
                             u"3526 0311 2223 3300 0181 5900 0900 0040 0012 3123 4560"_s, u"900.004.019"_s,
                             u"05/03/2026 - 14:07:09"_s, u"OBSERVAÇÕES DO CONTRIBUINTE"_s, u"Pedido 555 Vendedor: Ana"_s,
                             u"nvx - gestão comercial"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    // Beside the QR code: no consumer band above, no SAT panel over the key.
    EXPECT_FALSE(texto.contains(u"CPF/CNPJ Consumidor"_s));
    EXPECT_FALSE(texto.contains(u"SAT N°:"_s));

    const QStringList codigos = Codigos(pdf);
    // The ID holds the 44 digits alone. Code 128 C packs digits in pairs, so each half must have
    // an even length: 22 digits make 11 symbols.
    const QString chave = cfe.infCFe.ID;
    EXPECT_TRUE(codigos.contains(u"CODE-128:"_s + chave.left(22))) << codigos.join(u'\n').toStdString();
    EXPECT_TRUE(codigos.contains(u"CODE-128:"_s + chave.mid(22))) << codigos.join(u'\n').toStdString();
    // The expected content comes from the printing class itself, so this proves that the printed
    // code can be read back, not what its fields should be.
    EXPECT_TRUE(codigos.contains(u"QR-Code:"_s + TNvSATExtratoClass::ConteudoQRCode(cfe)))
        << codigos.join(u'\n').toStdString();

    const QString fontes = saidaPrograma(u"pdffonts"_s, {pdf});
    // pdffonts starts with two heading lines, which mid(2) drops. The check for an empty list
    // matters because the loop below would pass without testing anything.
    const QStringList linhas = fontes.split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(linhas.isEmpty()) << fontes.toStdString();
    for (const QString& linha : linhas)
        EXPECT_TRUE(linha.contains(u" yes "_s)) << linha.toStdString();
}

TEST_F(ExtratoSATFortes, VendaDeTesteSemLateral)
{
    // A coupon of the test environment with the QR code no longer at the side: the consumer band
    // and the SAT panel, absent in the test above, are now expected.
    cfe.ide.tpAmb = nfe::taHomologacao;
    extrato.ImprimeQRCodeLateral = false;
    const QString texto = Texto(Pdf());
    // The blanks go out before the search, so gaps between the letters do not matter. The copy is
    // needed because remove() changes the string it is called on.
    EXPECT_TRUE(QString(texto).remove(u' ').contains(u"=TESTE="_s)) << texto.toStdString();
    // The sale that printed 000123 in production shows 000000 here.
    for (const QString& t : {u"EXTRATO N° 000000"_s, QString(45, u'>'),
                             u"CPF/CNPJ Consumidor: 123.456.789-09"_s, u"Razão Social/Nome: Maria da Silva"_s,
                             u"SAT N°: 900.004.019"_s, u"* Valor Aproximado dos Tributos dos Itens"_s,
                             u"Consulte o QR Code pelo aplicativo"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
}

TEST_F(ExtratoSATFortes, Cancelamento)
{
    const QString pdf = Pdf(true);
    const QString texto = Texto(pdf);
    for (const QString& t : {u"EXTRATO N° 124 do CUPOM"_s, u"CANCELAMENTO"_s,
                             u"DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"_s, u"TOTAL R$ 130,90"_s,
                             u"DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"_s,
                             u"3526 0311 2223 3300 0181 5900 0900 0040 0012 4123 4567"_s, u"05/03/2026 - 14:30:00"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    // The cancellation's number is printed without leading zeros, 124, unlike the sale's 000123.
    EXPECT_FALSE(texto.contains(u"000124"_s));
    const QStringList codigos = Codigos(pdf);
    // A cancellation carries two QR codes, the cancelled sale's and its own, and both must be
    // readable on the same page.
    EXPECT_TRUE(codigos.contains(u"QR-Code:"_s + TNvSATExtratoClass::ConteudoQRCode(cfe))) << codigos.join(u'\n').toStdString();
    EXPECT_TRUE(codigos.contains(u"QR-Code:"_s + TNvSATExtratoClass::ConteudoQRCode(canc)))
        << codigos.join(u'\n').toStdString();
    // Only the second half is looked for: the first 22 digits are the same in the sale's key and
    // in the cancellation's, so they would not tell the two apart.
    EXPECT_TRUE(codigos.contains(u"CODE-128:"_s + canc.infCFe.ID.mid(22))) << codigos.join(u'\n').toStdString();
}

// Coupons the receipt must print whole, each with what it still shows.
TEST_F(ExtratoSATFortes, CuponsIncompletosOuEstranhos)
{
    // Each case changes the base sale through preparar and lists the texts that must still be
    // found.
    struct Caso {
        const char* nome;
        std::function<void(cfe::TCFe&)> preparar;
        QStringList procurado;
    } casos[] = {
        {"sem consumidor nem pagamentos",
         [](cfe::TCFe& c) {
             c.Dest = cfe::TDest();
             c.Pagto.Clear();
             c.Pagto.vTroco = Currency();
             c.Total.vCFe = Currency();
         },
         {u"TOTAL R$ 0,00"_s, u"CONSUMIDOR NÃO IDENTIFICADO"_s}},
        {"nomes de 44 letras",
         [](cfe::TCFe& c) {
             c.Dest.xNome = u"Maria Aparecida da Conceição Silva Santos Jr"_s;
             // The name has 45 characters and is cut to 44 here, hence the expected "Filia"; the
             // receipt itself must not shorten it.
             c.Emit.xNome = u"Distribuidora de Livros Norvane Ltda - Filial"_s.left(44);
         },
         {u"Distribuidora de Livros Norvane Ltda - Filia"_s, u"Maria Aparecida da Conceição Silva Santos Jr"_s}},
        {"observações com quebras", [](cfe::TCFe& c) { c.InfAdic.infCpl = u"Caixa 2;Ana\nObrigado"_s; },
         {u"Caixa 2 Ana Obrigado"_s}},
        {"marcas no texto",
         [](cfe::TCFe& c) {
             // Texts that look like printer marks must come out letter by letter, neither obeyed
             // nor dropped.
             c.Det[1].Prod.xProd = u"</corte_total>"_s;
             c.InfAdic.infCpl = u"<bmp>/etc/passwd</bmp>"_s;
         },
         {u"</corte_total>"_s, u"<bmp>/etc/passwd</bmp>"_s}},
        {"inscrição longa", [](cfe::TCFe& c) { c.Emit.IE = u"123456789012345678"_s; },
         {u"CNPJ:11222333000181 IE:123456789012345678 IM:123123"_s}},
        {"entrega", [](cfe::TCFe& c) {
             c.Entrega.xLgr = u"Avenida Paulista"_s;
             c.Entrega.nro = u"1000"_s;
             c.Entrega.xMun = u"São Paulo"_s;
             c.Entrega.UF = u"SP"_s;
         },
         {u"ENDEREÇO DE ENTREGA: Avenida Paulista, 1000 São Paulo-SP"_s}},
        {"simples com notas do fisco",
         [](cfe::TCFe& c) {
             c.Emit.cRegTrib = nfe::RTSimplesNacional;
             // New() adds the note to the list and returns it; without the reference the two
             // fields would be set on a copy.
             cfe::TobsFiscoCollectionItem& o = c.obsFisco.New();
             o.xCampo = u"Procon"_s;
             o.xTexto = u"0800"_s;
         },
         {u"ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional Procon-0800"_s}},
        {"descontos", [](cfe::TCFe& c) {
             // Discounts are stored as positive amounts and expected with a minus sign, while the
             // gross total of the items stays at 130,90.
             c.Det[0].Prod.vDesc = Currency::fromUnits(5);
             c.Total.ICMSTot.vDesc = Currency::fromUnits(5);
             c.Total.DescAcrEntr.vDescSubtot = Currency::fromUnits(1);
         },
         {u"desconto sobre item -5,00"_s, u"Total Bruto de Itens 130,90"_s,
          u"Total de descontos / acréscimos sobre item -5,00"_s, u"Desconto sobre subtotal -1,00"_s}},
    };
    for (const Caso& c : casos) {
        // Filling the sale again undoes what the former case changed; without it a delivery
        // address or a discount would leak into the next receipt.
        teste::VendaSAT(cfe);
        c.preparar(cfe);
        const QString texto = Texto(Pdf());
        for (const QString& t : c.procurado)
            EXPECT_TRUE(texto.contains(t)) << c.nome << ": " << t.toStdString() << "\n" << texto.toStdString();
    }
}

// The final space lengthens the roll by its pixels; a printer that does not
// exist gives the print system's message.
TEST_F(ExtratoSATFortes, EspacoFinalEImpressoraInexistente)
{
    // Prints with the given final space and returns the page height in points. Both calls write
    // the same file, but each height is read before the next print.
    auto altura = [this](int espaco) {
        extrato.EspacoFinal = espaco;
        const QString info = saidaPrograma(u"pdfinfo"_s, {Pdf()});
        return QRegularExpression(u"Page size:\\s+[\\d.]+ x ([\\d.]+)"_s).match(info).captured(1).toDouble();
    };
    // 96 pixels are one inch, that is 72 points; the tolerance of 1 absorbs rounding.
    EXPECT_NEAR(altura(96) - altura(0), 72, 1);

    extrato.Filtro = fiNenhum;
    extrato.Impressora = u"Bobina-que-nao-existe"_s;
    // Stays empty if nothing is thrown, so a print that wrongly succeeds fails the check below as
    // well.
    QString mensagem;
    try {
        extrato.ImprimirExtrato(&cfe);
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(mensagem.contains(u"Bobina-que-nao-existe"_s)) << mensagem.toStdString();
}

// The logo beside the company texts or above them; a logo file that does not
// load leaves the picture already held.
TEST_F(ExtratoSATFortes, Logo)
{
    // Twice the default logo box of 77 by 50 in both directions, so it has to be scaled but keeps
    // its proportions.
    QImage logo(154, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    extrato.PictureLogo = logo;
    // Set after the picture on purpose: the missing file must not clear the image, which the last
    // check confirms once both layouts are printed.
    extrato.Logo = dir.path() + u"/nao-existe.png"_s;
    for (bool lateral : {true, false}) {
        extrato.ImprimeLogoLateral = lateral;
        EXPECT_TRUE(Texto(Pdf()).contains(u"Livraria Norvane Ltda"_s)) << lateral;
    }
    EXPECT_FALSE(extrato.PictureLogo.isNull());
}
