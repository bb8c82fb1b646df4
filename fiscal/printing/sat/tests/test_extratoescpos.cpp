// The SAT receipt on the receipt printer: byte-exact receipts captured from a
// network printer on 127.0.0.1, the layout rules on a text printer, hostile
// data and the failures.
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/printing/posprinter/paginacodigo.h"
#include "fiscal/printing/posprinter/tests/capturarede.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "fiscal/printing/sat/formatossat.h"
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"
#include "fiscal/printing/sat/tests/cupomsat.h"
#include "fiscal/printing/sat/sequenciassat.h"
#include "fiscal/printing/sat/tnvsat.h"
#include "fiscal/printing/sat/tnvsatextratoescpos.h"
#include "fiscal/printing/sat/tnvsatextratofortes.h"
#include "platform/base/installsettings.h"
#include "platform/testing/printto.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace nvx;
using namespace nvx::sat;
using posprinter::TNvPosPrinter;

namespace {

// A receipt printer and the receipt linked to it.
struct ReciboSAT {
    // The cancellation is built from the sale, so the sale comes first. Both are always filled; a
    // case that wants the cancellation receipt only sets the flag. The default 48 columns are
    // those of the normal font.
    explicit ReciboSAT(posprinter::TNvPosPrinterModelo modelo = posprinter::ppEscPosEpson, int colunas = 48)
    {
        impressora.setModelo(modelo);
        impressora.ColunasFonteNormal = colunas;
        extrato.SetPosPrinter(&impressora);
        extrato.Sistema = u"nvx - gestão comercial"_s;
        teste::VendaSAT(cfe);
        teste::CancelamentoSAT(cfe, canc);
    }
    // The flag is looked at when printing, so a preparation may set it at any moment after
    // construction. The cancellation receipt needs both documents, as it shows data of the sale
    // too.
    void Imprime()
    {
        if (cancelamento)
            extrato.ImprimirExtratoCancelamento(&cfe, &canc);
        else
            extrato.ImprimirExtrato(&cfe);
    }
    // The bytes that reached a network printer on 127.0.0.1.
    QByteArray PelaRede() { return BytesPelaRede(impressora, [this] { Imprime(); }); }
    // What the printer prints, as text (tags turned into their bytes).
    QString Texto()
    {
        // Every block sent to the device is decoded with the printer's code page and kept. The
        // blocks are joined by a form feed, so text split between two of them does not match as if
        // it were continuous.
        QStringList enviados;
        impressora.setPorta(u"NULL"_s);
        impressora.Ativar();
        impressora.OnEnviarStringDevice = [&](const QByteArray& b) {
            enviados << posprinter::textoDaPagina(b, impressora.PaginaDeCodigo);
            return true;
        };
        Imprime();
        return enviados.join(u"\f"_s);
    }

    // Members are destroyed in reverse order, so the receipt goes before the printer it is linked
    // to. Keep the printer declared first.
    TNvPosPrinter impressora;
    TNvSATExtratoESCPOS extrato;
    cfe::TCFe cfe;
    cfecanc::TCFeCanc canc;
    bool cancelamento = false;
};

// Runs a step and answers the message of its exception. The project's own exception is caught
// first because its text comes from mensagem(); other standard exceptions give what(), read as
// UTF-8. With no exception it answers a fixed text, so an error that fails to appear shows up as a
// plain difference between strings.
QString Mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const nfe::ENvDFeException& e) {
        return e.mensagem();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return u"(nenhum erro)"_s;
}

} // namespace

TEST(ExtratoSAT, MascarasEDataSemLocalidade)
{
    // In a mask the comma marks thousands and the point marks decimals, while the result uses them
    // the Brazilian way round: 1234.5 with ",0.00" gives 1.234,50. A leading sign in the mask is
    // printed as it stands, so "-,0.00" turns a positive 1234.5 into -1.234,50. Zeros in the mask
    // pad the number: 4019 gives 000.004.019.
    struct {
        double valor;
        const char* mascara;
        const char* esperado;
    } casos[] = {{1234.5, ",0.00", "1.234,50"},     {1234.5, "-,0.00", "-1.234,50"}, {0.5, "+,0.00", "+0,50"},
                 {900000102, "000,000,000", "900.000.102"}, {4019, "000,000,000", "000.004.019"},
                 {-3.25, ",0.00", "-3,25"},         {1.5, ",0.000", "1,500"},        {0, ",0.00", "0,00"}};
    for (const auto& c : casos)
        EXPECT_EQ(FormatarMascaraSAT(c.valor, QString::fromLatin1(c.mascara)), QString::fromUtf8(c.esperado))
            << c.mascara << " " << c.valor;
    EXPECT_EQ(DataHoraSAT(nfe::TDateTime::fromParts(2026, 3, 5, 14, 7, 9)), u"05/03/2026 - 14:07:09"_s);
    // The content is five fields joined by bars: key, moment as 14 digits, total with a point and
    // two decimals, consumer's number and signature. The spaces around the consumer's number have
    // to disappear.
    EXPECT_EQ(TNvSATExtratoClass::CalcularConteudoQRCode(u"3526"_s, nfe::TDateTime::fromParts(2026, 3, 5, 14, 7, 9),
                                                         1234.5, u" 12345678909 "_s, u"SIG"_s),
              u"3526|20260305140709|1234.50|12345678909|SIG"_s);
}

TEST(ExtratoSAT, OpcoesPadrao)
{
    TNvSATExtratoESCPOS e;
    EXPECT_TRUE(e.ImprimeQRCode && e.ImprimeMsgOlhoNoImposto && e.ImprimeCPFNaoInformado && e.ImprimeQRCodeLateral &&
                e.ImprimeLogoLateral && e.ImprimeDescAcrescItem && e.ImprimeEmUmaLinha);
    EXPECT_FALSE(e.ImprimeCodigoEan);
    EXPECT_EQ(e.Filtro, fiNenhum);
    EXPECT_EQ(e.ImprimeChaveEmUmaLinha, rAuto);
    // The two spaces before the quotation mark belong to the expected text.
    EXPECT_EQ(e.MsgAppQRCode, u"Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore "
                              u"(Apple) e PlayStore (Android)"_s);
    EXPECT_EQ(e.Sistema, danfe::TNvDFeReport::SistemaPadrao());

    // The credit line is the installation's; the PDF folder gets its "SAT"
    // sub-folder only when the separate folders are asked for.
    installSettings().set(u"NFe/TextoSistema"_s, u"Livraria Norvane - www.norvane.com.br"_s);
    // The credit line is taken when the receipt is constructed. The setting is therefore put back
    // right afterwards, before the check, so later tests find the default while f still holds the
    // custom line.
    TNvSATExtratoFortes f;
    installSettings().set(u"NFe/TextoSistema"_s, danfe::TNvDFeReport::SistemaPadrao());
    EXPECT_EQ(f.Sistema, u"Livraria Norvane - www.norvane.com.br"_s);
    f.SetPathPDF(u"/tmp/cupons/"_s);
    EXPECT_EQ(f.PathPDF(), u"/tmp/cupons/"_s);
    // The flag is turned on after the path was set, which shows that the sub-folder is added when
    // the path is read and not when it is stored.
    f.UsaSeparadorPathPDF = true;
    EXPECT_EQ(f.PathPDF(), u"/tmp/cupons/SAT/"_s);
}

TEST(ExtratoSAT, Erros)
{
    ReciboSAT r;
    TNvSATExtratoESCPOS semImpressora;
    EXPECT_EQ(Mensagem([&] { semImpressora.ImprimirExtrato(&r.cfe); }), u"Componente PosPrinter não associado"_s);
    // With a printer linked, the only thing left to miss is the SAT component that would supply
    // the document. The empty buffer checked below shows that a refused print leaves no lines
    // behind for the next one.
    r.impressora.setPorta(u"NULL"_s);
    EXPECT_EQ(Mensagem([&] { r.extrato.ImprimirExtrato(); }), u"Componente NvSAT não atribuído"_s);
    EXPECT_EQ(Mensagem([&] { r.extrato.ImprimirExtratoCancelamento(&r.cfe); }), u"Componente NvSAT não atribuído"_s);
    EXPECT_EQ(r.impressora.Buffer().Count(), 0);
    // A printer that goes away leaves the receipt without one.
    {
        // The inner scope destroys this printer while it is still linked. The receipt must then
        // have none at all; it does not return to r.impressora, which was linked before.
        TNvPosPrinter passageira;
        r.extrato.SetPosPrinter(&passageira);
    }
    EXPECT_EQ(r.extrato.PosPrinter(), nullptr);
    EXPECT_EQ(Mensagem([&] { r.extrato.ImprimirExtrato(&r.cfe); }), u"Componente PosPrinter não associado"_s);
}

// The coupon variations of the reference receipts.
void Teste(ReciboSAT& r)
{
    // The homologation environment makes the receipt print the number as 000000 and add the test
    // banner.
    r.cfe.ide.tpAmb = nfe::taHomologacao;
}
// The sums stay consistent: 130.90 - 5.00 (discount on the first item) + 1.00 (surcharge on the
// second) + 1.00 (surcharge on the subtotal) = 127.90. The subtotal's surcharge is also shared
// between the items as 0.50 each in vRatAcr.
void Descontos(ReciboSAT& r)
{
    cfe::TProd& a = r.cfe.Det[0].Prod;
    a.vDesc = Currency::fromUnits(5);
    a.vRatAcr = Currency::fromDouble(0.5);
    cfe::TProd& b = r.cfe.Det[1].Prod;
    b.vOutro = Currency::fromUnits(1);
    b.vRatAcr = Currency::fromDouble(0.5);
    r.cfe.Total.ICMSTot.vDesc = Currency::fromUnits(5);
    r.cfe.Total.ICMSTot.vOutro = Currency::fromUnits(1);
    r.cfe.Total.DescAcrEntr.vAcresSubtot = Currency::fromUnits(1);
    r.cfe.Total.vCFe = Currency::fromDouble(127.9);
}
// 8.675 x 4.599 = 39.896325, which rounds to 39.90, so the item's amount and the coupon's total
// stay as they were. The ISSQN base follows from the deduction: 39.90 - 2.00 = 37.90.
void Combustivel(ReciboSAT& r)
{
    cfe::TProd& p = r.cfe.Det[1].Prod;
    p.xProd = u"Gasolina comum"_s;
    p.uCom = u"L"_s;
    p.qCom = Currency::fromDouble(8.675);
    p.vUnCom = 4.599;
    p.vProd = Currency::fromDouble(39.9);
    // Set by hand because no file is read here; the file reader derives it from the item's
    // truncation rule.
    p.EhCombustivel = true;
    r.cfe.Det[1].Imposto.ISSQN.vDeducISSQN = Currency::fromUnits(2);
    r.cfe.Det[1].Imposto.ISSQN.vBC = Currency::fromDouble(37.9);
}
void Simples(ReciboSAT& r)
{
    r.cfe.Emit.cRegTrib = nfe::RTSimplesNacional;
}
// From version 0.08 on the notes belong to the document's own list, so they are added to
// cfe.obsFisco, where the file reader would put them, and not to InfAdic.
void ObsFisco08(ReciboSAT& r)
{
    r.cfe.infCFe.versao = Currency::fromDouble(0.08);
    cfe::TobsFiscoCollectionItem& o = r.cfe.obsFisco.New();
    o.xCampo = u"xCampo1"_s;
    o.xTexto = u"Lei Estadual 12.345 - Programa de incentivo"_s;
    cfe::TobsFiscoCollectionItem& o2 = r.cfe.obsFisco.New();
    o2.xCampo = u"Procon"_s;
    o2.xTexto = u"0800 000 0000"_s;
}
// Fills only the delivery address. The printed line is longer than 48 condensed columns, so the
// case also covers how the address wraps.
void Entrega(ReciboSAT& r)
{
    cfe::TEntrega& e = r.cfe.Entrega;
    e.xLgr = u"Avenida Paulista"_s;
    e.nro = u"1000"_s;
    e.xCpl = u"Conjunto 51"_s;
    e.xBairro = u"Bela Vista"_s;
    e.xMun = u"São Paulo"_s;
    e.UF = u"SP"_s;
}
// Changes an option of the receipt, not the coupon, so it can be combined with the other
// variations.
void SemLateral(ReciboSAT& r)
{
    r.extrato.ImprimeQRCodeLateral = false;
}
void Cancelamento(ReciboSAT& r)
{
    r.cancelamento = true;
}

// A printer model with its width in normal-font columns. On the Epson cases the condensed font
// fits a third more: 48 x 4 / 3 = 64 and 36 x 4 / 3 = 48.
struct ImpressoraCaso {
    posprinter::TNvPosPrinterModelo modelo;
    int colunas;
};
const ImpressoraCaso Epson64{posprinter::ppEscPosEpson, 48};   // 64 condensed columns
const ImpressoraCaso Epson48{posprinter::ppEscPosEpson, 36};   // 48 condensed columns
const ImpressoraCaso Bematech{posprinter::ppEscBematech, 48}; // no page mode, no Code 128 C
const ImpressoraCaso Diebold{posprinter::ppEscDiebold, 48};   // page mode, no Code 128 C

// Receipts on four printers, byte for byte, against the reviewed files
// (NVX_GRAVAR_GOLDEN=1 writes them for review).
TEST(ExtratoSAT, RecibosIguaisAosDeReferencia)
{
    // The name also forms the reference file's name: venda_epson64 is compared with
    // extrato_venda_epson64.bin. The preparations run in the order listed, and an empty list
    // prints the coupon as built.
    struct Caso {
        const char* nome;
        ImpressoraCaso impressora;
        std::vector<std::function<void(ReciboSAT&)>> preparar;
    } casos[] = {
        {"venda_epson64", Epson64, {}},
        {"venda_epson64_semlateral", Epson64, {SemLateral}},
        {"venda_epson48", Epson48, {}},
        {"venda_bematech", Bematech, {}},
        {"venda_diebold", Diebold, {}},
        {"teste_epson64", Epson64, {Teste}},
        {"descontos_epson64", Epson64, {Descontos, SemLateral}},
        {"combustivel_epson48", Epson48, {Combustivel}},
        {"simples_epson64", Epson64, {Simples}},
        {"obsfisco08_epson64", Epson64, {ObsFisco08}},
        {"entrega_epson48", Epson48, {Entrega}},
        {"cancelamento_epson64", Epson64, {Cancelamento}},
        {"cancelamento_epson64_semlateral", Epson64, {Cancelamento, SemLateral}},
        {"cancelamento_bematech", Bematech, {Cancelamento}},
    };
    for (const Caso& c : casos) {
        // A new printer and new coupons for each case, so one case's changes do not reach the
        // next.
        ReciboSAT r(c.impressora.modelo, c.impressora.colunas);
        for (const auto& p : c.preparar)
            p(r);
        const QByteArray bytes = r.PelaRede();
        EXPECT_EQ(r.impressora.Buffer().Count(), 0) << c.nome;

        // The QR codes hold exactly their content, the sale's then the
        // cancellation's (the GS ( k store command of the Epson dialect).
        QStringList qr{TNvSATExtratoClass::ConteudoQRCode(r.cfe)};
        if (r.cancelamento)
            qr << TNvSATExtratoClass::ConteudoQRCode(r.canc);
        // The Epson codes are extracted and compared as a whole list, which also catches a
        // missing, extra or misplaced code. On the other models the test only looks for the
        // content somewhere in the bytes.
        if (c.impressora.modelo == posprinter::ppEscPosEpson)
            EXPECT_EQ(DadosQRCodeEscPos(bytes), qr) << c.nome;
        else
            for (const QString& q : qr)
                EXPECT_TRUE(bytes.contains(q.toLatin1())) << c.nome;

        QFile arquivo(QDir(QStringLiteral(NVX_SAT_GOLDEN)).filePath(u"extrato_%1.bin"_s.arg(QLatin1String(c.nome))));
        // A run that writes the reference files still counts as failed, through ADD_FAILURE, so it
        // cannot be mistaken for a passing comparison. The remaining cases are still written.
        if (qEnvironmentVariableIntValue("NVX_GRAVAR_GOLDEN") == 1) {
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(bytes);
            ADD_FAILURE() << "gravado para revisão: " << arquivo.fileName().toStdString();
            continue;
        }
        // ASSERT leaves the whole test, so one missing reference file also stops the cases after
        // it.
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "falta o arquivo de referência " << c.nome;
        // Compared as spaced hexadecimal, so a difference can be read in the failure message
        // although the receipt is full of control bytes.
        EXPECT_EQ(bytes.toHex(' '), arquivo.readAll().toHex(' ')) << c.nome;
    }
}

// The layout rules, on the printed text: what each receipt prints and leaves out.
TEST(ExtratoSAT, RegrasDoRecibo)
{
    using Preparo = std::function<void(ReciboSAT&)>;
    // One full line of the 48-column normal font; the test banner is expected to be followed by
    // two of them.
    const QString maiores(48, u'>');
    // Each text in tem must occur in the print and each in naoTem must not. The texts include line
    // breaks and some printer control bytes, so they also pin down where a line ends and where the
    // font changes.
    struct Caso {
        const char* nome;
        ImpressoraCaso impressora;
        Preparo preparar;
        QStringList tem, naoTem;
    } casos[] = {
        {"teste", Epson64, Teste, {u")000000"_s, u" = T E S T E =\n \n"_s + maiores + u'\n' + maiores}, {u")000123"_s}},
        {"produção", Epson64, {}, {u")000123"_s}, {u"T E S T E"_s}},
        {"anônimo sem página", Bematech, [](ReciboSAT& r) { r.cfe.Dest = cfe::TDest(); },
         {u"----\nCPF/CNPJ do Consumidor: CONSUMIDOR NÃO IDENTIFICADO\n----"_s}, {u"Razão Social"_s}},
        {"anônimo ao lado do QR", Epson64, [](ReciboSAT& r) { r.cfe.Dest = cfe::TDest(); },
         {u"Consumidor:\x1b!\x01 NÃO IDENTIFICADO"_s}, {u"CPF/CNPJ do Consumidor"_s, u"Razão Social"_s}},
        {"sem CPF não informado", Bematech,
         [](ReciboSAT& r) {
             // An empty consumer alone prints the "not identified" line; turning the option off as
             // well has to remove it.
             r.cfe.Dest = cfe::TDest();
             r.extrato.ImprimeCPFNaoInformado = false;
         },
         {}, {u"CONSUMIDOR NÃO IDENTIFICADO"_s}},
        {"CNPJ do consumidor", Bematech, [](ReciboSAT& r) { r.cfe.Dest.CNPJCPF = u"11444777000161"_s; },
         {u"CPF/CNPJ do Consumidor: 11.444.777/0001-61\nRazão Social/Nome: Maria da Silva\n"_s}, {}},
        {"quantidade fracionária", Epson64, [](ReciboSAT& r) { r.cfe.Det[0].Prod.qCom = Currency::fromDouble(1.5); },
         {u" 1,50 UN X 45,50 "_s}, {}},
        {"duas linhas em 64", Epson64, [](ReciboSAT& r) { r.extrato.ImprimeEmUmaLinha = false; },
         {u"001 9788535914849 Dom Casmurro\n"_s,
          u"2               UN     X 45,50                     (12,34) 91,00\n"_s}, {}},
        {"duas linhas em 48", Epson48, [](ReciboSAT& r) { r.extrato.ImprimeEmUmaLinha = false; },
         {u"2"_s + QString(11, u' ') + u"UN X 45,50"_s + QString(13, u' ') + u"(12,34) 91,00\n"_s}, {}},
        {"código EAN", Epson64,
         [](ReciboSAT& r) {
             // The second item gets an EAN here because the coupon is built without one for it.
             // The first item would prove nothing, as its code and its EAN are the same. Once the
             // EAN is printed, L-0042 must be gone.
             r.extrato.ImprimeCodigoEan = true;
             r.cfe.Det[1].Prod.cEAN = u"7891234567895"_s;
         },
         {u"002 7891234567895 "_s}, {u"L-0042"_s}},
        {"sem ajustes", Epson64, {}, {}, {u"Total Bruto"_s, u"desconto sobre item"_s}},
        {"ajustes sem linhas do item", Epson64,
         [](ReciboSAT& r) {
             // The amounts change as in the discount case, but only the lines under each item are
             // switched off; the gross total must still appear among the totals.
             Descontos(r);
             r.extrato.ImprimeDescAcrescItem = false;
         },
         {u"Total Bruto de Itens"_s}, {u"desconto sobre item"_s}},
        {"regime normal sem notas", Epson64, {}, {}, {u"LC 123/2006"_s}},
        {"simples", Epson64, Simples, {u" \nICMS a ser recolhido conforme LC 123/2006 - Simples Nacional\n"_s}, {}},
        {"sem pagamentos e total zero", Epson64,
         [](ReciboSAT& r) {
             // With no payments and no change, neither line may print, while the total is printed
             // even at 0,00.
             r.cfe.Pagto.Clear();
             r.cfe.Pagto.vTroco = Currency();
             r.cfe.Total.vCFe = Currency();
         },
         {u"TOTAL R$            0,00"_s}, {u"Troco"_s, u"Dinheiro"_s}},
        {"quebras nas observações", Epson64, [](ReciboSAT& r) { r.cfe.InfAdic.infCpl = u"Caixa 2;Ana\r\nObrigado"_s; },
         {u"Caixa 2\nAna\nObrigado\n"_s}, {}},
        {"sem observações nem tributos", Epson64,
         [](ReciboSAT& r) {
             // Both the taxpayer's text and the tax total are emptied, and then the heading of the
             // notes must not appear either.
             r.cfe.InfAdic.infCpl.clear();
             r.cfe.Total.vCFeLei12741 = Currency();
         },
         {}, {u"OBSERVAÇÕES DO CONTRIBUINTE"_s}},
        {"tributos em 48 colunas", Epson48, {},
         {u"Valor aproximado dos tributos deste cupom R$\n\x1b!\x09"_s + QString(43, u' ') + u"12,34"_s}, {}},
        {"entrega", Epson64, Entrega,
         {u"ENDEREÇO DE ENTREGA:\x1b!\x01 Avenida Paulista , 1000 Conjunto 51 Bela\nVista São Paulo-SP\n"_s}, {}},
        {"sem QR", Epson64, [](ReciboSAT& r) { r.extrato.ImprimeQRCode = false; }, {},
         {u"De olho na nota"_s, u"No.Série"_s}},
        {"sem sistema nem site", Epson64, [](ReciboSAT& r) { r.extrato.Sistema.clear(); }, {},
         {u"gestão comercial"_s}},
        {"cancelamento", Bematech, Cancelamento,
         {u"CANCELAMENTO"_s, u"000124"_s, u"TOTAL R$\x1b\x46 130,90"_s,
          u"DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"_s, u"05/03/2026 - 14:30:00"_s},
         {u")000123"_s, u"*Valor aproximado"_s}},
    };
    for (const Caso& c : casos) {
        ReciboSAT r(c.impressora.modelo, c.impressora.colunas);
        // An empty std::function throws when called, and the cases that print the coupon unchanged
        // carry one.
        if (c.preparar)
            c.preparar(r);
        const QString texto = r.Texto();
        // A missing text reports the whole receipt with it, so the failure can be understood
        // without printing again.
        for (const QString& t : c.tem)
            EXPECT_TRUE(texto.contains(t)) << c.nome << ": falta " << t.toStdString() << "\n" << texto.toStdString();
        for (const QString& t : c.naoTem)
            EXPECT_FALSE(texto.contains(t)) << c.nome << ": sobra " << t.toStdString();
    }
}

// The one-line item is exactly as wide as the condensed font, even when the
// code and the numbers leave no room for the description.
TEST(ExtratoSAT, ItemEmUmaLinhaComALarguraDaImpressora)
{
    // The 70-digit code is wider than both printers' condensed lines, 64 and 48 columns, so it
    // forces the case with no room left for the description.
    for (const ImpressoraCaso& i : {Epson64, Epson48})
        for (const QString& codigo : {u"L-1"_s, QString(70, u'9')}) {
            ReciboSAT r(i.modelo, i.colunas);
            r.cfe.Det[0].Prod.cProd = codigo;
            r.cfe.Det[0].Prod.xProd = u"Dom Casmurro - Edição comentada e anotada com prefácio e notas"_s;
            const QString texto = r.Texto();
            const qsizetype inicio = texto.indexOf(u"001 "_s);
            // Without the item, indexOf answers -1 and the slice below would cover the wrong text,
            // so the test stops here.
            ASSERT_GE(inicio, 0);
            const QString linha = texto.mid(inicio, texto.indexOf(u'\n', inicio) - inicio);
            // The size counts every character of the line, so besides the exact width this also
            // requires that no control byte falls inside the item.
            EXPECT_EQ(linha.size(), r.impressora.ColunasFonteCondensada()) << linha.toStdString();
        }
}

// Data of the coupon file never commands the printer: tags in names, product
// texts and notes print as their letters.
TEST(ExtratoSAT, DadosHostisImpressosLiteralmente)
{
    // Tags are placed in texts of the issuer, the items, the consumer and the notes, as each takes
    // its own way to the printer. Some close a tag that was never opened, and one tries to end the
    // mode in which tags are ignored.
    ReciboSAT r;
    r.extrato.ImprimeQRCodeLateral = false;
    r.cfe.Det[0].Prod.xProd = u"</corte_total><gaveta></gaveta>"_s;
    r.cfe.Det[0].infAdProd = u"<bmp>/etc/passwd</bmp>"_s;
    r.cfe.Emit.xFant = u"</n><bmp>/etc/passwd</bmp>"_s;
    r.cfe.Emit.xNome = u"</ignorar_tags></corte>"_s;
    r.cfe.Dest.xNome = u"<qrcode>falso</qrcode>"_s;
    r.cfe.InfAdic.infCpl = u"<e>grande</e>;</corte_total>"_s;
    r.cfe.obsFisco.New().xTexto = u"<code128>123</code128>"_s;
    // ESC p is the ESC/POS command that opens the cash drawer. Here it is given as a raw byte and
    // not as a tag, so escaping tags alone would not stop it.
    r.cfe.Det[0].Prod.uCom = u"<c>\x1bp"_s;
    const QByteArray bytes = r.PelaRede();
    // GS V is the cut command. The receipt's own cut at the end is the single one allowed,
    // although two of the texts ask for another.
    EXPECT_EQ(bytes.count(QByteArray("\x1dV")), 1) << "só o corte final";
    EXPECT_FALSE(bytes.contains(QByteArray("\x1bp"))) << "gaveta";
    // The one code is the sale's own; the qrcode tag in the consumer's name must not make a
    // second.
    EXPECT_EQ(DadosQRCodeEscPos(bytes).size(), 1);
    const QString texto = posprinter::textoDaPagina(bytes, r.impressora.PaginaDeCodigo);
    // The product text is looked for by its beginning only, because the one-line item may shorten
    // the description to fit the width.
    for (const QString& t : {u"</corte_total><g"_s, u"</n><bmp>/etc/passwd</bmp>"_s, u"</ignorar_tags></corte>"_s,
                             u"<qrcode>falso</qrcode>"_s, u"<e>grande</e>"_s, u"<code128>123</code128>"_s})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
}

// A printer that cannot be reached: its message reaches the caller and the
// buffer is left empty for the next print.
TEST(ExtratoSAT, ImpressoraInacessivel)
{
    ReciboSAT r;
    int porta = 0;
    // Listening for a moment obtains a port number, and closing the socket at once leaves nobody
    // there, so the connection is refused without depending on a fixed port.
    const int fd = Ouvinte::escuta(1, porta);
    ::close(fd);
    r.impressora.setPorta(u"TCP:127.0.0.1:%1"_s.arg(porta));
    // Only the presence of an error is checked, not its wording.
    EXPECT_NE(Mensagem([&] { r.Imprime(); }), u"(nenhum erro)"_s);
    EXPECT_EQ(r.impressora.Buffer().Count(), 0);
}

// The receipt and the SAT component linked both ways, whichever side links,
// unlinks or goes away first; a print without a document takes the
// component's.
TEST(ExtratoSAT, LigacaoComOComponenteSAT)
{
    // Held by pointers so the test can choose which side is destroyed first. Each new link, made
    // from either side, must undo the previous one at both ends, so that neither object keeps a
    // pointer to a partner that has moved on or been destroyed.
    auto sat = std::make_unique<TNvSAT>();
    auto primeiro = std::make_unique<TNvSATExtratoESCPOS>();
    TNvSATExtratoFortes segundo;
    primeiro->SetNvSAT(sat.get());
    EXPECT_EQ(sat->Extrato(), primeiro.get());
    sat->SetExtrato(&segundo);
    EXPECT_EQ(primeiro->NvSAT(), nullptr);
    EXPECT_EQ(segundo.NvSAT(), sat.get());
    primeiro->SetNvSAT(sat.get());
    EXPECT_EQ(segundo.NvSAT(), nullptr);
    // The receipt goes away first here, and a few lines below the component does; in both cases
    // the survivor must be left with a null link.
    primeiro.reset();
    EXPECT_EQ(sat->Extrato(), nullptr);
    segundo.SetNvSAT(sat.get());
    sat.reset();
    EXPECT_EQ(segundo.NvSAT(), nullptr);
    EXPECT_EQ(Mensagem([&] { segundo.ImprimirExtrato(); }), u"Componente NvSAT não atribuído"_s);

    // Through the component: its sale, then its sale and cancellation.
    ReciboSAT r;
    // Declared after r, so it is destroyed before the receipt it is linked to.
    TNvSAT componente;
    r.extrato.SetNvSAT(&componente);
    teste::VendaSAT(componente.CFe());
    teste::CancelamentoSAT(componente.CFe(), componente.CFeCanc());
    const QByteArray venda = BytesPelaRede(r.impressora, [&] { componente.ImprimirExtrato(); });
    // The receipt points at the component's own coupon, not at a copy, so the addresses must be
    // equal.
    EXPECT_EQ(r.extrato.CFe, &componente.CFe());
    EXPECT_EQ(DadosQRCodeEscPos(venda), QStringList{TNvSATExtratoClass::ConteudoQRCode(componente.CFe())});
    const QByteArray canc = BytesPelaRede(r.impressora, [&] { componente.ImprimirExtratoCancelamento(); });
    EXPECT_EQ(r.extrato.LayOut, lCancelamento);
    // The cancellation's code comes second, after the sale's. value(1) answers an empty string
    // when there are fewer codes, so a missing one fails the comparison instead of reading past
    // the list.
    EXPECT_EQ(DadosQRCodeEscPos(canc).value(1), TNvSATExtratoClass::ConteudoQRCode(componente.CFeCanc()));
}

// From the coupon file to the printer: the sale and its cancellation as the
// issuing service prints them.
TEST(ExtratoSAT, DoArquivoDoCupomAImpressora)
{
    ReciboSAT r;
    TNvSAT sat;
    const QString pasta = QStringLiteral(NVX_SAT_DADOS);
    const QByteArray venda = BytesPelaRede(r.impressora, [&] {
        ImprimirExtratoVendaSAT(sat, r.extrato, u"/opt/nvx/"_s, pasta + u"/venda008.xml"_s);
    });
    // The check comes before the search below because an empty key would be found in any bytes,
    // and that search would then pass without proving anything. The part looked for is the first
    // 22 of the key's 44 digits.
    ASSERT_FALSE(sat.CFe().infCFe.ID.isEmpty());
    EXPECT_TRUE(venda.contains(sat.CFe().infCFe.ID.left(22).toLatin1()));
    EXPECT_EQ(DadosQRCodeEscPos(venda), QStringList{TNvSATExtratoClass::ConteudoQRCode(sat.CFe())});
    const QByteArray canc = BytesPelaRede(r.impressora, [&] {
        // The cancellation receipt needs the sale's file as well as its own, and the two codes
        // expected below are one from each document.
        ImprimirExtratoCancelamentoSAT(sat, r.extrato, u"/opt/nvx/"_s, pasta + u"/venda008.xml"_s,
                                       pasta + u"/cancelamento008.xml"_s);
    });
    EXPECT_EQ(DadosQRCodeEscPos(canc).size(), 2);
}

// The summary receipt: no items and no item tax note, the rest as the sale's.
TEST(ExtratoSAT, ResumoSemItens)
{
    ReciboSAT r;
    r.impressora.setPorta(u"NULL"_s);
    r.impressora.Ativar();
    QString texto;
    // The capture is set up here because Texto prints through Imprime, which has no way to ask for
    // the summary.
    r.impressora.OnEnviarStringDevice = [&](const QByteArray& b) {
        texto += posprinter::textoDaPagina(b, r.impressora.PaginaDeCodigo);
        return true;
    };
    r.extrato.ImprimeQRCodeLateral = false;
    r.extrato.ImprimirExtratoResumido(&r.cfe);
    // LayOut tells which kind of receipt was printed last. The checks after it look for the item,
    // the column heading and the item's tax note, which must be gone, and for the total and the
    // notes, which must remain.
    EXPECT_EQ(r.extrato.LayOut, lResumido);
    EXPECT_FALSE(texto.contains(u"Dom Casmurro"_s));
    EXPECT_FALSE(texto.contains(u"#   COD"_s));
    EXPECT_FALSE(texto.contains(u"*Valor aproximado dos tributos do item"_s));
    EXPECT_TRUE(texto.contains(u"TOTAL R$"_s));
    EXPECT_TRUE(texto.contains(u"OBSERVAÇÕES DO CONTRIBUINTE"_s));
}
