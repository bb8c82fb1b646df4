// The print engine: the fields of both layouts, PDF files read back with poppler
// and zbar, the file and logo naming, and the preview and printer paths.
#include "boleto/component/tests/boletoteste.h"

#include "boleto/component/tnvcedente.h"
#include "boleto/print/tnvboletofcfortes.h"
#include "boleto/print/tnvboletofcfortesfr.h"
#include "core/forms/tfrmpreview.h"
#include "platform/base/utf8.h"
#include "platform/report/reportsink.h"
#include "platform/testing/printto.h"
#include "platform/testing/saidaprograma.h"
#include "platform/testing/scriptedui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <zint.h>

#include <memory>

using namespace nvx::boleto;
using boletoteste::CodigoValido;
using boletoteste::Mensagem;
using nvx::testing::saidaPrograma;
using nvx::u8;

namespace {

// Runs pdfinfo and reads the number after "Pages:"; mid(6) skips those six characters. Output
// without such a line gives -1, which can't be mistaken for an expected page count.
int paginas(const QString& pdf)
{
    const QString info = saidaPrograma(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& l : info.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

// "-layout" keeps words that sit side by side on the page on one text line, so a long digit line
// can be searched for as a whole. The last "-" sends the text to standard output instead of a
// file.
QString textoPdf(const QString& pdf)
{
    return saidaPrograma(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The barcodes zbar reads on the first page rendered at 300 dpi.
QString barrasLidas(const QString& pdf, const QString& pasta)
{
    const QString prefixo = pasta + QStringLiteral("/pagina");
    // "-singlefile" makes pdftoppm write exactly pagina.png; without it a page number would be
    // added to the name and the zbarimg call below would not find the image.
    saidaPrograma(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   pdf, prefixo});
    // "--raw" leaves out the symbology prefix, so the result compares directly with the 44 digits.
    // Several codes on the page come back one per line.
    return saidaPrograma(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), prefixo + ".png"})
        .trimmed();
}

// One batch of titles of a bank, linked to the engine, due a month apart.
struct Lote {
    // Declared before `fc`, which is linked to it: members are destroyed in reverse order, so the
    // engine goes first and its link never outlives the component.
    TNvBoleto boleto;
    TNvBoletoFCFortes fc;

    Lote(TNvTipoCobranca banco, int titulos, TNvBolLayOut layout = TNvBolLayOut::lPadrao, int parcelas = 0)
    {
        fc.setNvBoleto(&boleto);
        fc.LayOut = layout;
        fc.MostrarProgresso = false;
        boletoteste::PreparaBoleto(boleto, banco);
        TNvCedente& c = boleto.Cedente();
        c.Convenio = QStringLiteral("1234");
        c.CodigoCedente = QStringLiteral("123456");
        if (banco == TNvTipoCobranca::cobSantander)
            c.Modalidade = QStringLiteral("101");
        c.Logradouro = QStringLiteral("Rua das Letras");
        c.NumeroRes = QStringLiteral("100");
        c.Cidade = u8("São Paulo");
        c.UF = QStringLiteral("SP");
        for (int i = 0; i < titulos; ++i) {
            TNvTitulo& t = boleto.CriarTituloNaLista();
            // The carteira depends on the bank: "RG" for Caixa, "1" for Bancoob, and "18" for the
            // others, which is the value the carnê test reads back.
            t.setCarteira(banco == TNvTipoCobranca::cobCaixaEconomica ? QStringLiteral("RG")
                          : banco == TNvTipoCobranca::cobBancoob        ? QStringLiteral("1")
                                                                        : QStringLiteral("18"));
            t.setNossoNumero(QString::number(i + 1));
            t.NumeroDocumento = QStringLiteral("DOC%1").arg(i + 1);
            t.DataDocumento = QDate(2026, 5, 20);
            // Counted from the fixed first date rather than from the previous title, so a short
            // month doesn't shift the later ones: 30/06, 30/07, 30/08.
            t.setVencimento(QDate(2026, 6, 30).addMonths(i));
            // Raw amounts carry four decimals: 12345600 is 1.234,56, and the step of 10000 adds
            // 1,00, so the second title is worth 1.235,56.
            t.setValorDocumento(nvx::Currency::fromRaw(12345600 + i * 10000));
            t.setTotalParcelas(parcelas);
            // Titles beyond `parcelas` get instalment 0. With 4 titles and 3 instalments the
            // numbers are 1, 2, 3, 0, and the last slip prints "ÚNICA"; with the default of 0
            // every title is such a single one.
            t.setParcela(i < parcelas ? i + 1 : 0);
            t.Sacado.NomeSacado = QStringLiteral("Cliente %1").arg(i + 1);
            t.Sacado.CNPJCPF = QStringLiteral("123.456.789-09");
            t.Mensagem << u8("Não receber após o vencimento");
        }
    }
    TNvTitulo& titulo(int i) { return boleto.ListadeBoletos()[i]; }
};

// The texts of every printed band, element by element.
class Captura : public nvx::report::ReportSink {
public:
    // One entry per printed band, in printing order, keyed by element name. The tests index it by
    // position, so a change in the order of bands moves their expectations.
    std::vector<QHash<QString, QString>> bandas;
    // Holds the number of the last page begun, which the tests take as the page count.
    int paginas = 0;
    void beginPage(int p) override { paginas = p; }
    void band(const nvx::report::ReportBand& b, qreal, const nvx::report::ReportContext& ctx) override
    {
        QHash<QString, QString> h;
        // Invisible elements are left out, so contains() on the result tells whether an element
        // was shown. A barcode is stored by its value, the digits to encode, and the other kinds
        // by their formatted text.
        for (const auto& e : b.elements())
            if (e->visible)
                h.insert(e->name(), e->kind() == nvx::report::ReportElement::Kind::Barcode
                                        ? e->value(ctx).toString()
                                        : e->text(ctx));
        bandas.push_back(h);
    }
};

// Prepares the layouts and runs the one that Imprimir would pick for the same LayOut, but into a
// Captura instead of a PDF or printer. The captured strings are copies, so they stay valid after
// `fr` is gone.
Captura capturar(Lote& lote)
{
    TNvBoletoFCFortesFr fr(lote.fc);
    fr.Preparar();
    Captura c;
    (lote.fc.LayOut == TNvBolLayOut::lCarne ? fr.BoletoCarne : fr.LayoutBoleto).run(c);
    return c;
}

// Each title yields two bands, receipt then form, so bandas[2] is the receipt of the second title.
// That title has no value and a protest date, to show both special cases beside an ordinary first
// title.
TEST(BoletoLayout, PaginaPadraoPreencheReciboEFicha)
{
    Lote lote(TNvTipoCobranca::cobBancoDoBrasil, 2);
    lote.fc.SoftwareHouse = QStringLiteral("www.exemplo.com.br");
    lote.titulo(1).setValorDocumento(nvx::Currency());
    lote.titulo(1).setTipoDiasProtesto(TNvTipoDiasIntrucao::diUteis);
    // The second title falls due on Thursday 30/07/2026. Friday is the first business day after it
    // and Monday 03/08 the second, hence the "2º dia útil" expected below; counting calendar days
    // would give 4.
    lote.titulo(1).setDataProtesto(QDate(2026, 8, 3));
    const Captura c = capturar(lote);
    ASSERT_EQ(c.bandas.size(), 4u);   // receipt and compensation form of each title
    EXPECT_EQ(c.paginas, 2);
    const auto& recibo = c.bandas[0];
    const auto& ficha = c.bandas[1];
    EXPECT_EQ(recibo.value("txtNumeroBanco2"), QStringLiteral("001-9"));
    EXPECT_EQ(recibo.value("txtSoftwareHouse"), QStringLiteral("www.exemplo.com.br"));
    EXPECT_EQ(recibo.value("txtDataVencimento2"), QStringLiteral("30/06/2026"));
    EXPECT_EQ(recibo.value("txtValorDocumento2"), QStringLiteral("1.234,56"));
    EXPECT_EQ(recibo.value("txtNomeCedente2"), u8("Livraria Exemplo Ltda - CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(recibo.value("txtEndCedente"), u8("Rua das Letras 100   São Paulo SP "));
    EXPECT_EQ(recibo.value("txtCodigoCedente2"), QStringLiteral("1234-5/12345-6"));
    // The convênio 1234, the title number 1 padded to seven digits, and the check digit 1.
    EXPECT_EQ(recibo.value("txtNossoNumero2"), QStringLiteral("12340000001-1"));
    EXPECT_EQ(recibo.value("txtAceite2"), QStringLiteral("N"));
    EXPECT_EQ(recibo.value("txtEspecie2"), QStringLiteral("R$"));
    EXPECT_EQ(recibo.value("txtDataDocumento2"), QStringLiteral("20/05/2026"));
    EXPECT_EQ(recibo.value("txtInstrucoes2"), u8("Não receber após o vencimento"));
    // Lote gives the payer no address, so only the separators of the address format remain.
    EXPECT_EQ(recibo.value("txtEndPagador2"), QStringLiteral("   - ,  /  - "));
    EXPECT_FALSE(recibo.contains("rlBarraOrientbanco"));
    // The form's fields bear the receipt's names without the final "2", so each pair is compared
    // by adding it: txtNossoNumero against txtNossoNumero2.
    for (const char* n : {"txtNumeroBanco", "txtNossoNumero", "txtValorDocumento", "txtInstrucoes", "txtEndPagador"})
        EXPECT_EQ(ficha.value(n), recibo.value(QString::fromLatin1(n) + "2")) << n;
    EXPECT_EQ(ficha.value("txtLocalPagamento"), QStringLiteral("Pagar preferencialmente nas agencias do Banco do Brasil"));
    EXPECT_EQ(ficha.value("txtEndCedenteFicha"), recibo.value("txtEndCedente"));
    EXPECT_TRUE(CodigoValido(ficha.value("imgCodigoBarra"), ficha.value("txtLinhaDigitavel")));

    // 0,00 leaves the value blank on the standard page; the protest line follows the messages.
    EXPECT_EQ(c.bandas[2].value("txtValorDocumento2"), QString());
    EXPECT_EQ(c.bandas[2].value("txtInstrucoes2"),
              u8("Não receber após o vencimento\nProtestar no 2º dia útil após o vencimento"));
}

// The bank's service text belongs to Caixa alone among the banks tried here: a bar on the standard
// receipt, a text element on the carnê. The Banco do Brasil slip must not show it.
TEST(BoletoLayout, CaixaMostraOrientacoesNoReciboEOTextoNoCarne)
{
    Lote padrao(TNvTipoCobranca::cobCaixaEconomica, 1);
    const Captura p = capturar(padrao);
    EXPECT_TRUE(p.bandas[0].contains("rlBarraOrientbanco"));
    EXPECT_TRUE(p.bandas[0].value("txtOrientacoesBanco").startsWith(u8("SAC CAIXA: 0800 726 0101 (informações")));

    Lote carne(TNvTipoCobranca::cobCaixaEconomica, 1, TNvBolLayOut::lCarne);
    const Captura c = capturar(carne);
    EXPECT_EQ(c.bandas[0].value("TxtCEF").split('\n').size(), 4);
    EXPECT_TRUE(c.bandas[0].value("TxtCEF").endsWith(QStringLiteral("Ouvidoria: 0800 725 7474  www.caixa.gov.br")));
    Lote outro(TNvTipoCobranca::cobBancoDoBrasil, 1, TNvBolLayOut::lCarne);
    EXPECT_FALSE(capturar(outro).bandas[0].contains("TxtCEF"));
}

// The carnê prints one band per title, so four titles give four bands, here over two pages. The
// first three are instalments of 3 and the fourth a single payment with no value.
TEST(BoletoLayout, CarneParcelasEValores)
{
    Lote lote(TNvTipoCobranca::cobBancoDoBrasil, 4, TNvBolLayOut::lCarne, 3);
    lote.titulo(3).setValorDocumento(nvx::Currency());
    const Captura c = capturar(lote);
    ASSERT_EQ(c.bandas.size(), 4u);
    EXPECT_EQ(c.paginas, 2);
    const auto& b = c.bandas[0];
    EXPECT_EQ(b.value("txtParcela"), QStringLiteral("01 /03"));
    EXPECT_EQ(c.bandas[3].value("txtParcela"), u8("ÚNICA"));
    // Unlike the standard page, which leaves a zero value blank, the carnê prints it as 0,00.
    EXPECT_EQ(c.bandas[3].value("txtValorCarne"), QStringLiteral("0,00"));
    EXPECT_EQ(b.value("txtValorCar"), QStringLiteral("1.234,56"));
    EXPECT_EQ(b.value("txtNumeroBanco"), QStringLiteral("001-9"));
    EXPECT_EQ(b.value("txtVencCanhoto"), b.value("txtVencCarne2"));
    EXPECT_EQ(b.value("txtNossoNumCan"), QStringLiteral("12340000001-1"));
    EXPECT_EQ(b.value("txtNomeSacadoCarne"), u8("Sacado: Cliente 1\nCPF/CNPJ: 123.456.789-09"));
    EXPECT_EQ(b.value("TxtCedenteCarne"), u8("Beneficiário: Livraria Exemplo Ltda - CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(b.value("txtDataProces"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(b.value("txtCarteira"), QStringLiteral("18"));
    EXPECT_TRUE(CodigoValido(b.value("imgBarrasCarne"), b.value("txtLinhaDigitavelCarne")));
}

TEST(BoletoLayout, BarrasIntercalado2de5SemDigitoDeControle)
{
    Lote lote(TNvTipoCobranca::cobBancoDoBrasil, 1);
    TNvBoletoFCFortesFr fr(lote.fc);
    const auto* a4 = fr.LayoutBoleto.findBand(nvx::report::BandKind::Detail)->find(QStringLiteral("imgCodigoBarra"));
    const auto* carne = fr.BoletoCarne.findBand(nvx::report::BandKind::Detail)->find(QStringLiteral("imgBarrasCarne"));
    ASSERT_TRUE(a4 && carne);
    EXPECT_EQ(a4->symbology, BARCODE_C25INTER);
    // Element sizes are in units of 1/96 inch, so multiplying by 25.4 / 96 gives millimetres. The
    // bars must measure 103 by 13 mm, the size set for boletos, which is about 389.3 by 49.1
    // units.
    EXPECT_NEAR(a4->rect.width() * 25.4 / 96, 103, 0.01);
    EXPECT_NEAR(a4->rect.height() * 25.4 / 96, 13, 0.01);
    EXPECT_EQ(carne->rect.size(), QSizeF(465, 66));
    // 44 digits: start, 22 pairs of 18 modules and stop, wide bars three narrow.
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_C25INTER;
    // Any digit would do: in this symbology each has two wide and three narrow bars, 2 × 3 + 3 = 9
    // modules, so the width depends only on how many digits there are.
    const QByteArray digitos(44, '7');
    // Zint's results below 5 are warnings or success; errors start at 5.
    ASSERT_LT(ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(digitos.constData()), 44), 5);
    // 4 modules of start, 22 × 18 = 396 of digit pairs and 5 of stop make 405. An added check
    // digit would have to be padded to another whole pair and widen the symbol by 18.
    EXPECT_EQ(s->width, 405);
    ZBarcode_Delete(s);
}

// PDF files in a folder of their own, with the program folder there too.
class BoletoPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(pasta.isValid());
        qputenv("NVX_HOME", pasta.path().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("NVX_HOME");
        // After a failure the folder is kept, so the PDF and the rendered page can be looked at.
        // The environment variable is removed in either case, so that it doesn't reach the next
        // test.
        if (HasFailure())
            pasta.setAutoRemove(false);
    }
    QString caminho(const QString& nome) const { return pasta.path() + QLatin1Char('/') + nome; }

    QTemporaryDir pasta;
    nvx::testing::ScopedUi ui;
};

TEST_F(BoletoPdf, PaginaPadraoLidaDeVolta)
{
    Lote lote(TNvTipoCobranca::cobBancoDoBrasil, 2);
    lote.fc.setNomeArquivo(caminho(QStringLiteral("BOLETOS.PDF")));
    // These settings differ from what GerarPDF sets while it runs (no preview, no printer name),
    // so the checks after the call show that they were put back.
    lote.fc.MostrarPreview = true;
    lote.fc.PrinterName = QStringLiteral("Balcao");
    lote.boleto.GerarPDF();
    const QString pdf = caminho(QStringLiteral("BOLETOS.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    // The extension is replaced, not doubled, and the new name stays in the engine: it is not
    // among the settings restored.
    EXPECT_EQ(lote.fc.NomeArquivo(), pdf);
    EXPECT_TRUE(lote.fc.MostrarPreview);
    EXPECT_TRUE(lote.fc.MostrarSetup);
    EXPECT_EQ(lote.fc.PrinterName, QStringLiteral("Balcao"));
    EXPECT_EQ(lote.fc.Filtro, TNvBoletoFCFiltro::fiNenhum);
    EXPECT_EQ(paginas(pdf), 2);
    EXPECT_NE(saidaPrograma(QStringLiteral("pdfinfo"), {pdf})
                  .indexOf(QStringLiteral("Boleto - Banco do Brasil Ag:1234-5 Conta:000000012345-6")),
              -1);
    const QString texto = textoPdf(pdf);
    EXPECT_NE(texto.indexOf(QStringLiteral("001-9")), -1);
    EXPECT_NE(texto.indexOf(u8("Recibo do Pagador")), -1);
    EXPECT_NE(texto.indexOf(lote.fc.SoftwareHouse), -1);   // the turned margin text
    for (int i = 0; i < 2; ++i) {
        TNvTitulo& t = lote.titulo(i);
        // The expected digits are worked out again from the bank and the title, then looked for in
        // the finished file, which covers the whole way from title to page.
        const QString barras = lote.boleto.Banco().MontarCodigoBarras(t);
        EXPECT_NE(texto.indexOf(lote.boleto.Banco().MontarLinhaDigitavel(barras, t)), -1) << i;
        // barrasLidas renders page 1 only, so only the first title's bars can be compared.
        if (i == 0) {
            EXPECT_EQ(barrasLidas(pdf, pasta.path()), barras);
        }
    }
    // The temporary file's name starts with a dot, so it is listed only with QDir::Hidden.
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral(".boleto-*")}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(BoletoPdf, CarneLidoDeVolta)
{
    Lote lote(TNvTipoCobranca::cobCaixaEconomica, 4, TNvBolLayOut::lCarne);
    lote.fc.setNomeArquivo(caminho(QStringLiteral("CARNE.PDF")));
    lote.boleto.GerarPDF();
    const QString pdf = caminho(QStringLiteral("CARNE.pdf"));
    EXPECT_EQ(paginas(pdf), 2);
    const QString texto = textoPdf(pdf);
    EXPECT_NE(texto.indexOf(u8("ÚNICA")), -1);
    EXPECT_NE(texto.indexOf(QStringLiteral("104-0")), -1);
    EXPECT_NE(texto.indexOf(QStringLiteral("SAC CAIXA")), -1);
    TNvTitulo& t = lote.titulo(0);
    const QString barras = lote.boleto.Banco().MontarCodigoBarras(t);
    EXPECT_NE(texto.indexOf(lote.boleto.Banco().MontarLinhaDigitavel(barras, t)), -1);
    // The page carries several slips, so zbar returns several lines; splitting them makes indexOf
    // look for one whole line equal to the expected digits.
    EXPECT_NE(barrasLidas(pdf, pasta.path()).split(QLatin1Char('\n')).indexOf(barras), -1);
}

TEST_F(BoletoPdf, NomePadraoNaPastaDoPrograma)
{
    Lote lote(TNvTipoCobranca::cobBradesco, 1);
    // With no name set, the program folder and "boleto" are used, and GerarPDF adds ".pdf".
    lote.fc.GerarPDF();
    EXPECT_TRUE(QFile::exists(caminho(QStringLiteral("boleto.pdf"))));
    // The setter adds no extension: a bare name is only trimmed and placed in the program folder.
    lote.fc.setNomeArquivo(QStringLiteral("  sem-extensao "));
    EXPECT_EQ(lote.fc.NomeArquivo(), caminho(QStringLiteral("sem-extensao")));
    // A name ending in a backslash is a folder alone, so the default file name "boleto" is added
    // to it.
    lote.fc.setNomeArquivo(pasta.path() + QStringLiteral("\\sub\\"));
    EXPECT_EQ(lote.fc.NomeArquivo(), caminho(QStringLiteral("sub/boleto")));
}

TEST_F(BoletoPdf, FalhaNaoDeixaArquivoPelaMetade)
{
    const QString pdf = caminho(QStringLiteral("boleto.pdf"));
    {
        // An earlier PDF of the same name, whose content must survive the failed run.
        QFile antigo(pdf);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("anterior");
    }
    Lote lote(TNvTipoCobranca::cobBradesco, 2);
    lote.fc.setNomeArquivo(pdf);
    lote.boleto.Cedente().setConta(QStringLiteral("12A45"));   // a letter in the free field
    lote.fc.MostrarPreview = true;
    EXPECT_EQ(Mensagem([&] { lote.boleto.GerarPDF(); }),
              u8("O boleto do documento DOC1 tem código de barras ou linha digitável incompletos e não foi impresso"));
    // The exception left GerarPDF halfway, yet the settings are back: they are restored as the
    // stack unwinds.
    EXPECT_TRUE(lote.fc.MostrarPreview);
    EXPECT_EQ(lote.fc.Filtro, TNvBoletoFCFiltro::fiNenhum);
    QFile antigo(pdf);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("anterior"));
    // Hidden files count too, so a total of 1 proves that only the old PDF is there and no
    // temporary file was left.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    Lote oito(TNvTipoCobranca::cobBancoDoBrasil, 1);
    // Eight digits, one more than the limit of 7 named in the message.
    oito.boleto.Cedente().Convenio = QStringLiteral("12345678");
    EXPECT_EQ(Mensagem([&] { oito.boleto.GerarPDF(); }),
              u8("Banco do Brasil: convênio com mais de 7 dígitos não suportado"));
}

TEST_F(BoletoPdf, RecusasAntesDeImprimir)
{
    TNvBoletoFCFortes solto;
    EXPECT_EQ(Mensagem([&] { solto.GerarPDF(); }), u8("Componente não está associado a NvBoleto"));
    EXPECT_EQ(Mensagem([&] { solto.Imprimir(); }), u8("Componente não está associado a NvBoleto"));
    Lote vazio(TNvTipoCobranca::cobItau, 0);
    // GerarPDF turns this off before it finds the list empty, so the check after the call covers
    // the restoring on that early way out.
    vazio.fc.MostrarSetup = true;
    EXPECT_EQ(Mensagem([&] { vazio.boleto.GerarPDF(); }), u8("Lista de Boletos está vazia"));
    EXPECT_TRUE(vazio.fc.MostrarSetup);
    EXPECT_EQ(Mensagem([&] { vazio.boleto.Imprimir(); }), u8("Lista de Boletos está vazia"));
}

TEST_F(BoletoPdf, LogoDoBancoNaPastaDeLogos)
{
    Lote lote(TNvTipoCobranca::cobSantander, 1);
    // Blanks and mixed separators around the path, all of which setDirLogo must remove.
    lote.fc.setDirLogo(QStringLiteral(" ") + pasta.path() + QStringLiteral("/\\ "));
    EXPECT_EQ(lote.fc.DirLogo(), pasta.path());
    EXPECT_EQ(lote.fc.ArquivoLogo(), caminho(QStringLiteral("033.bmp")));
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    lote.fc.CarregaLogo(imagem, 33);   // no file yet: unchanged
    EXPECT_EQ(imagem.pixelColor(0, 0), QColor(Qt::red));
    // Its size and colour differ from the 4 × 4 red image, so the 10 × 6 size seen afterwards can
    // only come from the file.
    QImage logo(10, 6, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(caminho(QStringLiteral("033.bmp")), "BMP"));
    lote.fc.CarregaLogo(imagem, 33);
    EXPECT_EQ(imagem.size(), QSize(10, 6));
    TNvBoletoFCFortesFr fr(lote.fc);
    fr.Preparar();
    // Preparar also brings the logo into the carnê's detail band.
    EXPECT_EQ(fr.BoletoCarne.findBand(nvx::report::BandKind::Detail)->find(QStringLiteral("ImgLoja"))->image.size(),
              QSize(10, 6));
}

TEST_F(BoletoPdf, PreviewEEscolhaDaImpressora)
{
    Lote lote(TNvTipoCobranca::cobBancoob, 2);
    int paginasVistas = 0;
    ui.onModal([&](QDialog& d) {
        auto* preview = dynamic_cast<nvx::core::TFrmPreview*>(&d);
        // Stays 0 if no dialog opens and becomes -1 if another kind does, so neither passes for
        // the two pages expected.
        paginasVistas = preview ? preview->pageCount() : -1;
        return 0;
    });
    lote.boleto.Imprimir();
    EXPECT_EQ(paginasVistas, 2);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Boleto - SICOOB Ag:1234-5 Conta:000000012345-6"));

    // The preview has to be off for the printer choice to be reached, since Imprimir returns right
    // after showing it.
    lote.fc.MostrarPreview = false;
    lote.fc.MostrarSetup = true;
    lote.fc.PrinterName = QStringLiteral("Boletos");
    ui.answerPrinter(QString());   // the person cancels: nothing printed, no error
    lote.boleto.Imprimir();
    EXPECT_EQ(ui.messages().back().kind, QStringLiteral("printer"));
    // The configured printer is what the dialog proposes.
    EXPECT_EQ(ui.messages().back().detail, QStringLiteral("Boletos"));

    // Without the dialog the configured name is used unasked, so an unknown printer ends in an
    // error that names it.
    lote.fc.MostrarSetup = false;
    lote.fc.PrinterName = QStringLiteral("Impressora que nao existe");
    EXPECT_EQ(Mensagem([&] { lote.boleto.Imprimir(); }),
              u8("Não foi possível imprimir os boletos na impressora \"Impressora que nao existe\""));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is created, which picks the platform plugin then; "offscreen"
    // lets the dialogs run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
