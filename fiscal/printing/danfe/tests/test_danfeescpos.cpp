// The DANFC-e on the receipt printer: byte-exact receipts captured from a
// network printer on 127.0.0.1, the layout rules on a text printer, hostile
// data, the events of other documents, and every failure.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/teventonfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tnvnfedanfeescpos.h"
#include "fiscal/printing/posprinter/eposprinterexception.h"
#include "fiscal/printing/posprinter/paginacodigo.h"
#include "fiscal/printing/posprinter/tests/capturarede.h"
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/testing/printto.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using posprinter::TNvPosPrinter;

namespace {

// Drives the receipt component with complete documents and inspects what it sends. Builder
// functions fill a sale, a homologation sale, an off-line sale and a cancellation event;
// ReciboEscpos links a printer, the DANFE component and a fiscal component; the tests then print
// and compare. Output is taken in two ways: PelaRede returns raw bytes, while Enviado and Texto
// return decoded text with the sends kept apart. A builder has to run before a test changes single
// fields, because it overwrites them, and the access key has to be rebuilt before anything copies
// it. Failures are read through MensagemEscpos, which turns an exception into its text.
const QString QRVenda = u"https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=KEY|2|1|1|"
                        u"3F1A5C2B9D8E7F6A5B4C3D2E1F0A9B8C7D6E5F4A"_s;

// The sale of two books to a consumer with CPF: discount on both items,
// freight on the first, paid by card with change, authorised in production.
void VendaEscpos(TNFe& n)
{
    // The base document already brings the two items that are adjusted below, so this call comes
    // first; indexing Det[0] and Det[1] depends on it.
    nfe::teste::PreencherNFCe(n);
    n.Ide.tpAmb = taProducao;
    n.Dest.CNPJCPF = u"12345678909"_s;
    n.Dest.xNome = u"Maria da Silva"_s;
    n.Dest.EnderDest.xLgr = u"Rua das Flores"_s;
    n.Dest.EnderDest.nro = u"45"_s;
    n.Dest.EnderDest.xBairro = u"Centro"_s;
    n.Dest.EnderDest.xMun = u"Campinas"_s;
    n.Dest.EnderDest.UF = u"SP"_s;
    // The adjustments are spread so that the totals agree with the items. Each item is 2 x 45,50 =
    // 91,00; the first becomes 91 - 5 + 2 = 88 and the second 91 - 3 = 88, which gives the
    // document total of 176. The layout tests look for these very numbers.
    n.Det[0].Prod.vDesc = Currency::fromUnits(5);
    n.Det[0].Prod.vFrete = Currency::fromUnits(2);
    n.Det[1].Prod.vDesc = Currency::fromUnits(3);
    // The totals are set by hand and are not derived from the items here: 5 + 3 = 8 of discount
    // and 2 of freight. Changing an item's adjustment means changing these as well, and the
    // expected texts with them.
    TICMSTot& t = n.Total.ICMSTot;
    t.vDesc = Currency::fromUnits(8);
    t.vFrete = Currency::fromUnits(2);
    t.vNF = Currency::fromUnits(176);
    t.vTotTrib = Currency::fromDouble(30.25);
    n.pag.vTroco = Currency::fromUnits(24);
    // The semicolon is a line break on the receipt: this text is expected as "Pedido 555" and
    // "Vendedor: Ana" on two lines.
    n.InfAdic.infCpl = u"Pedido 555;Vendedor: Ana"_s;
    TobsContCollectionItem& o = n.InfAdic.obsCont.New();
    o.xCampo = u" Caixa "_s;
    o.xTexto = u"02"_s;
    // The key has to be rebuilt before the lines below, because the QR code and the protocol both
    // copy it out of infNFe.ID. Moved further down, it would leave them with another document's
    // key.
    danfe::teste::AtualizarChave(n);
    n.infNFeSupl.urlChave = u"www.fazenda.sp.gov.br/nfce/consulta"_s;
    // replace() changes the string it is called on, so it works on a copy of the shared constant.
    // mid(3) drops the "NFe" prefix of the ID and leaves the bare key.
    n.infNFeSupl.qrCode = QString(QRVenda).replace(u"KEY"_s, n.infNFe.ID.mid(3));
    n.procNFe.tpAmb = taProducao;
    n.procNFe.chNFe = n.infNFe.ID.mid(3);
    n.procNFe.nProt = u"135260000054321"_s;
    // This moment appears on the receipts as "05/03/26 14:08:00", with a two-digit year; several
    // expected texts contain it.
    n.procNFe.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 8, 0);
    n.procNFe.cStat = 100;
}

// The writer's NFC-e in homologation for an anonymous consumer, authorised.
void HomologacaoEscpos(TNFe& n)
{
    // Unlike the sale, this document keeps the consumer and the totals that the base document came
    // with; only the key, the QR code data and the protocol are added.
    nfe::teste::PreencherNFCe(n);
    danfe::teste::AtualizarChave(n);
    n.infNFeSupl.urlChave = u"www.homologacao.nfce.fazenda.sp.gov.br/consulta"_s;
    n.infNFeSupl.qrCode = QString(QRVenda).replace(u"KEY"_s, n.infNFe.ID.mid(3));
    n.procNFe.tpAmb = taHomologacao;
    n.procNFe.nProt = u"135260000054322"_s;
    n.procNFe.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 8, 30);
}

// The sale issued off-line, not yet sent: no protocol and no QR code yet,
// which the component builds.
void OffLineEscpos(TNFe& n)
{
    // Starts from the complete sale and takes away what an unsent document cannot have yet, so
    // items, totals and consumer are the same as in the authorised receipt.
    VendaEscpos(n);
    n.Ide.tpEmis = teOffLine;
    // The emission type is one of the parts of the access key, so the key built by VendaEscpos no
    // longer fits once tpEmis has changed and has to be built again.
    danfe::teste::AtualizarChave(n);
    // An empty code is what makes the component build one itself, from the CSC that ReciboEscpos
    // configures. Left filled, the sale's code with the old key would be printed.
    n.infNFeSupl.qrCode.clear();
    // Replacing the whole protocol also drops the chNFe copied from the earlier key, not just the
    // protocol number.
    n.procNFe = TProcNFe();
}

// The sale's cancellation as the authority registered it.
void CancelamentoEscpos(TInfEventoCollectionItem& e, const TNFe& n)
{
    // The event is tied to its sale by this key, without the "NFe" prefix, so the document must
    // have its final key before this function is called. An event with another key stays off the
    // receipt.
    e.InfEvento.chNFe = n.infNFe.ID.mid(3);
    e.InfEvento.CNPJ = u"11222333000181"_s;
    e.InfEvento.tpAmb = taProducao;
    e.InfEvento.tpEvento = teCancelamento;
    e.InfEvento.nSeqEvento = 1;
    e.InfEvento.versaoEvento = u"1.00"_s;
    e.InfEvento.dhEvento = TDateTime::fromParts(2026, 3, 5, 15, 0, 0);
    // Two protocols are in play: this one is the sale's own, taken from the document, while
    // RetInfEvento.nProt further down is the one given to the event itself.
    e.InfEvento.detEvento.nProt = n.procNFe.nProt;
    e.InfEvento.detEvento.xJust = u"Venda cancelada a pedido do cliente"_s;
    e.RetInfEvento.tpAmb = taProducao;
    e.RetInfEvento.cStat = 135;
    e.RetInfEvento.xMotivo = u"Evento registrado e vinculado a NF-e"_s;
    e.RetInfEvento.nProt = u"135260000099999"_s;
    e.RetInfEvento.dhRegEvento = TDateTime::fromParts(2026, 3, 5, 15, 0, 5);
}

// A receipt printer and the DANFE linked to it and to a fiscal component.
struct ReciboEscpos {
    // The defaults describe an Epson printer with 48 columns and condensed type. The column count
    // and the condensed setting together decide the layout, so tests that compare exact spacing
    // pass both.
    explicit ReciboEscpos(posprinter::TNvPosPrinterModelo modelo = posprinter::ppEscPosEpson, int colunas = 48,
                          bool condensado = true)
    {
        impressora.setModelo(modelo);
        impressora.ColunasFonteNormal = colunas;
        danfe.SuportaCondensado = condensado;
        // The component keeps links to the two other members, which is why they have to exist
        // before this constructor body runs and outlive the component.
        danfe.SetPosPrinter(&impressora);
        danfe.SetNvNFe(&componente);
        // Two decimals for quantity and unit price give "X 45,50" in the item lines; the expected
        // texts depend on it.
        danfe.CasasDecimais().SetqCom(2);
        danfe.CasasDecimais().SetvUnCom(2);
        danfe.Sistema = u"nvx - gestão comercial"_s;
        danfe.Site = u"www.norvane.com.br"_s;
        // These two settings are needed as soon as a document without a QR code is printed. With
        // the CSC emptied, printing such a document ends in an error, which FalhasComSuasMensagens
        // checks.
        componente.Configuracoes().Geral().SetIdCSC(u"1"_s);
        componente.Configuracoes().Geral().SetCSC(u"SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"_s);
    }
    // The bytes that reached a network printer on 127.0.0.1 during `imprime`.
    QByteArray PelaRede(const std::function<void()>& imprime) { return BytesPelaRede(impressora, imprime); }
    // What the printer would print, as text, each send kept apart.
    QStringList Enviado(const std::function<void()>& imprime)
    {
        // Collects one entry per call of the sending hook. The tests rely on that granularity: two
        // documents with two copies each must give exactly four entries.
        QStringList enviados;
        // The port must be chosen before activation and the hook set after it; the other way round
        // the hook would be gone when `imprime` runs and the list would stay empty.
        impressora.setPorta(u"NULL"_s);
        impressora.Ativar(); // activation clears the sending hook
        impressora.OnEnviarStringDevice = [&](const QByteArray& b) {
            // The bytes are in the printer's code page, so they are converted back with that same
            // page. Only then can accented words such as "Autorização" be compared with ordinary
            // strings.
            enviados << posprinter::textoDaPagina(b, impressora.PaginaDeCodigo);
            return true;
        };
        imprime();
        return enviados;
    }
    QString Texto(const TNFe& nfe)
    {
        // A form feed marks the border between sends, so an expected fragment with line breaks
        // cannot match across two of them by accident.
        const QStringList e = Enviado([&] { danfe.ImprimirDANFE(&nfe); });
        return e.join(u"\f"_s);
    }

    // Members are destroyed in reverse order, so the DANFE component goes first, while the printer
    // and the fiscal component it points to still exist. Keep `danfe` last.
    TNvNFe componente;
    TNvPosPrinter impressora;
    TNvNFeDANFeESCPOS danfe;
};

// The data of the first GS ( k store command (function 180) of the bytes.
QByteArray DadosQRCode(const QByteArray& bytes)
{
    // Only the first stored code is returned. Bytes without a QR code give an empty array, which
    // then fails the comparison with the expected text instead of reading past an empty list.
    const QStringList todos = DadosQRCodeEscPos(bytes);
    return todos.isEmpty() ? QByteArray() : todos.first().toLatin1();
}

QString MensagemEscpos(const std::function<void()>& f)
{
    // Runs the step and returns the text of what it threw. The two component exceptions come
    // before the general handler because each offers its message through its own accessor.
    try {
        f();
    } catch (const ENvDFeException& e) {
        return e.mensagem();
    } catch (const posprinter::EPosPrinterException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    // A fixed text stands for success, so a step that should fail and does not shows up as a
    // readable mismatch in the comparison.
    return u"(nenhum erro)"_s;
}

// The printed lines that hold `trecho`.
QStringList LinhasCom(const QString& texto, const QString& trecho)
{
    QStringList out;
    for (const QString& l : texto.split(u'\n'))
        if (l.contains(trecho))
            out << l;
    return out;
}

// Four receipts on two printers, byte for byte, against the reviewed files
// (NVX_GRAVAR_GOLDEN=1 writes them for review).
TEST(DanfeEscpos, RecibosIguaisAosDeReferencia)
{
    struct Impressora {
        const char* nome;
        int colunas;
        bool condensado;
    } impressoras[] = {{"epson48c64", 48, true}, {"epson42", 42, false}};
    // The cancellation case uses the same sale as the first case; only the flag makes the loop
    // register an event and ask for the other kind of receipt.
    struct Caso {
        const char* nome;
        std::function<void(TNFe&)> preparar;
        bool cancelada;
    } casos[] = {{"venda", VendaEscpos, false},
                 {"homologacao", HomologacaoEscpos, false},
                 {"offline", OffLineEscpos, false},
                 {"cancelamento", VendaEscpos, true}};
    for (const Impressora& i : impressoras)
        for (const Caso& c : casos) {
            // The label names the case and the printer and is also part of the file name: "venda"
            // on the second printer becomes danfce_venda_epson42.bin. Renaming either one points
            // the test at another file.
            const std::string rotulo = std::string(c.nome) + "_" + i.nome;
            // A new printer and component for each of the eight combinations keep the events and
            // the cancelled flag of one receipt from reaching the next.
            ReciboEscpos r(posprinter::ppEscPosEpson, i.colunas, i.condensado);
            TNFe nfe;
            c.preparar(nfe);
            if (c.cancelada) {
                // The event goes into the fiscal component and not into the document; printing
                // finds it there by the key. It is filled after `preparar`, since it copies the
                // key and the protocol.
                CancelamentoEscpos(r.componente.EventoNFe().Evento.New(), nfe);
                r.danfe.NFeCancelada = true;
            }
            const QByteArray bytes = r.PelaRede([&] { r.danfe.ImprimirDANFE(&nfe); });
            // A successful print must leave the buffer empty as well, otherwise leftover lines
            // would open the next receipt.
            EXPECT_EQ(r.impressora.Buffer().Count(), 0) << rotulo;

            // The QR code holds exactly the document's text, or the one the component builds.
            QString qr = nfe.infNFeSupl.qrCode;
            // Only the off-line case gets here with an empty code. The expected text is then built
            // by the same component from the same fields, and the literal CPF has to equal the
            // consumer's in VendaEscpos.
            if (qr.isEmpty())
                qr = r.componente.GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.ID.mid(3), u"12345678909"_s,
                                               nfe.Ide.dEmi, nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS,
                                               nfe.signature.DigestValue, nfe.infNFe.Versao());
            EXPECT_EQ(QString::fromLatin1(DadosQRCode(bytes)), qr) << rotulo;

            // The directory comes from a macro set by the build, so the reference files are found
            // whatever the working directory of the run.
            QFile arquivo(QDir(QStringLiteral(NVX_DANFE_GOLDEN)).filePath(u"danfce_%1.bin"_s.arg(rotulo.c_str())));
            if (qEnvironmentVariableIntValue("NVX_GRAVAR_GOLDEN") == 1) {
                ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
                arquivo.write(bytes);
                // A run that records files is made to fail on purpose, so it can never pass for a
                // comparison; `continue` skips the check, which would only compare the bytes with
                // themselves.
                ADD_FAILURE() << "gravado para revisão: " << arquivo.fileName().toStdString();
                continue;
            }
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "falta o arquivo de referência " << rotulo;
            // Both sides are turned into spaced hexadecimal, so a difference is readable although
            // receipts contain control bytes.
            EXPECT_EQ(bytes.toHex(' '), arquivo.readAll().toHex(' ')) << rotulo;
        }
}

// The layout rules, on a text printer: what each receipt prints and leaves out.
TEST(DanfeEscpos, RegrasDoRecibo)
{
    using Preparo = std::function<void(TNFe&, TNvNFeDANFeESCPOS&)>;
    // One row is one variation of the same sale: what to change, the paper width, and the
    // fragments that must and must not appear. Line breaks inside a fragment pin it to the start
    // or end of a printed line.
    struct Caso {
        const char* nome;
        Preparo preparar;
        int colunas;
        bool condensado;
        // Fragments are written with their exact padding. The amounts end at the last column: in
        // 42 columns "Valor a Pagar R$" and "176,00" stand at the two ends of the line, so a
        // change of width breaks the match.
        std::vector<const char*> tem, naoTem;
    } casos[] = {
        {"sem consumidor", [](TNFe& n, auto&) { n.Dest = TDest(); }, 48, true,
         {"\nCONSUMIDOR NÃO IDENTIFICADO\n"}, {"Maria da Silva", "Rua das Flores", "CONSUMIDOR -"}},
        {"CPF", [](TNFe&, auto&) {}, 48, true,
         {"CONSUMIDOR - CPF 123.456.789-09 \nMaria da Silva\nRua das Flores 45  Centro Campinas SP\n"}, {}},
        {"CNPJ", [](TNFe& n, auto&) { n.Dest.CNPJCPF = u"11444777000161"_s; }, 48, true,
         {"CONSUMIDOR - CNPJ 11.444.777/0001-61"}, {"CPF"}},
        {"estrangeiro", [](TNFe& n, auto&) { n.Dest.idEstrangeiro = u"AR-30712345678"_s; }, 48, true,
         {"CONSUMIDOR - Id. Estrangeiro AR-30712345678"}, {"CPF"}},
        // 42 columns without condensed font: the short second item line.
        {"42 colunas", [](TNFe&, auto&) {}, 42, false,
         {"\n2             UN X 45,50             91,00\n", "\nValor a Pagar R$                    176,00\n"}, {}},
        // 64 columns: the padded second item line and the totals at half the width.
        {"64 colunas", [](TNFe&, auto&) {}, 64, false,
         {"\n2               UN     X 45,50                             91,00\n",
          "\nValor a Pagar R$          176,00\n"},
         {}},
        // Discount only: one line with the net value; discount and freight: the net on the freight line.
        {"ajustes do item", [](TNFe&, auto&) {}, 42, false,
         {"\nDesconto           -5,00                  \nFrete           +2,00                88,00\n",
          "\nDesconto           -3,00             88,00\n"},
         {}},
        {"acréscimo do item", [](TNFe& n, auto&) { n.Det[1].Prod.vOutro = Currency::fromUnits(1); }, 42, false,
         {"\nDesconto           -3,00                  \nAcréscimo           +1,00            89,00\n"}, {}},
        {"sem ajustes no item",
         [](TNFe&, TNvNFeDANFeESCPOS& d) { d.ImprimeDescAcrescItem = false; }, 42, false,
         {"\nDesconto                             -8,00\n", "\nFrete                                +2,00\n"}, {"Desconto           -5,00", "Desconto total"}},
        {"sem troco", [](TNFe& n, auto&) { n.pag.vTroco = Currency(); }, 48, true, {}, {"Troco"}},
        {"troco do componente",
         [](TNFe& n, TNvNFeDANFeESCPOS& d) {
             // With no change in the document, the component's own vTroco is printed, here 5,00.
             // If the document kept its 24,00, this row would not show where the value comes from.
             n.pag.vTroco = Currency();
             d.vTroco = 5;
         },
         42, false, {"\nTroco R$                              5,00\n"}, {}},
        {"homologação", [](TNFe& n, auto&) { n.Ide.tpAmb = taHomologacao; }, 64, false,
         {"Eletrônica\nEMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL\n",
          "Data de Autorização 05/03/26 14:08:00\nEMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL\n"},
         {}},
        {"contingência autorizada", [](TNFe& n, auto&) { n.Ide.tpEmis = teOffLine; }, 48, true,
         {"Protocolo de Autorização: 135260000054321"}, {"CONTINGÊNCIA", "Pendente", "Via "}},
        {"contingência pendente",
         [](TNFe& n, TNvNFeDANFeESCPOS& d) {
             // A contingency type without a protocol is what makes a receipt pending. The row
             // "contingência autorizada" keeps the protocol and must therefore print neither the
             // contingency notice nor the pending one.
             n.Ide.tpEmis = teSVCAN;
             n.procNFe = TProcNFe();
             d.ViaConsumidor = true;
         },
         64, false,
         {"Eletrônica\nEMITIDA EM CONTINGÊNCIA\n=================== Pendente de autorização ====================\n",
          "14:07:09 Via Consumidor\nProtocolo de Autorização: \n",
          "\nEMITIDA EM CONTINGÊNCIA\n                    Pendente de autorização                     \n"},
         {}},
        {"off-line pendente",
         [](TNFe& n, auto&) {
             // ViaConsumidor stays at its default here, so the copy is marked "Via Empresa". The
             // off-line type also leaves out the protocol line, which the SVC type in the row
             // above prints with nothing after it.
             n.Ide.tpEmis = teOffLine;
             n.procNFe = TProcNFe();
         },
         48, true, {"14:07:09\nVia Empresa\n"}, {"Protocolo de Autorização"}},
        {"uma linha",
         [](TNFe& n, TNvNFeDANFeESCPOS& d) {
             // In one-line mode the description gives way to the other columns. The 18 characters
             // of number and code plus the 19 from the quantity on leave 42 - 37 = 5, hence "Dom
             // C" and "Memór". The additional text is indented by the same 18.
             d.SetImprimeEmUmaLinha(true);
             n.Det[0].Prod.xProd = u"Dom Casmurro - Edição comentada e anotada com prefácio"_s;
             n.Det[0].infAdProd = u"Capa dura"_s;
         },
         42, false,
         {"\n001 9788535902778 Dom C 2 UN X 45,50 91,00\n                  Capa dura\n",
          "\n002 9788535902778 Memór 2 UN X 45,50 91,00\n"},
         {}},
        {"informação à parte",
         [](TNFe& n, TNvNFeDANFeESCPOS& d) {
             // Printed separately, the item's additional text gets a line of its own, without the
             // spaces around it, and the description line ends right after the title.
             d.ExibeInforAdicProduto = infSeparadamente;
             n.Det[1].infAdProd = u" Lote 7 "_s;
         },
         48, true, {"Memórias Póstumas\n", "\nLote 7\n"}, {}},
        {"número do item", [](TNFe& n, auto&) { n.Det[1].Prod.nItem = 1234; }, 48, true, {"\n001 ", "\n234 "}, {}},
        {"sem itens", [](TNFe&, TNvNFeDANFeESCPOS& d) { d.ImprimeItens = false; }, 48, true,
         {"Qtde. total de itens"}, {"Dom Casmurro", "#"}},
        {"tributos separados",
         [](TNFe&, TNvNFeDANFeESCPOS& d) {
             // The total printed in this mode is the sum of the component's three values, 1 + 0 +
             // 3 = 4,00. The document's own vTotTrib of 30,25 plays no part in it.
             d.ImprimeTributos = trbSeparadamente;
             d.vTribFed = 1;
             d.vTribMun = 3;
         },
         64, false,
         {"\nTributos Incidentes Lei Federal 12.741/12 - Total R$ 4,00\nFederal R$ 1,00 Estadual R$ 0,00 "
          "Municipal R$ 3,00\n"},
         {"Tributos Totais"}},
        {"sem tributos", [](TNFe&, TNvNFeDANFeESCPOS& d) { d.ImprimeTributos = trbNenhum; }, 48, true, {},
         {"Tributos"}},
        {"fisco e contribuinte",
         [](TNFe& n, TNvNFeDANFeESCPOS& d) {
             // The tax authority's text splits at the semicolon too, and xMsg follows it directly.
             // Turning ImprimeInfContr off removes the obsCont entry "Caixa: 02" but leaves infCpl
             // in place.
             n.InfAdic.infAdFisco = u"Regime especial;Processo 12"_s;
             n.procNFe.xMsg = u"Mensagem da SEFAZ"_s;
             d.ImprimeInfContr = false;
         },
         48, true, {"\nRegime especial\nProcesso 12\nMensagem da SEFAZ\n", "\nPedido 555\nVendedor: Ana\n"},
         {"Caixa: 02"}},
        {"nome fantasia", [](TNFe&, TNvNFeDANFeESCPOS& d) { d.ImprimeNomeFantasia = true; }, 48, true,
         {"\nNorvane\nCNPJ: 11.222.333/0001-81 Livraria Norvane Ltda\n"}, {}},
        {"sem fone e com guilhotina",
         [](TNFe& n, TNvNFeDANFeESCPOS& d) {
             // Empty fields must take their labels with them: no "Fone" after the state
             // registration, and a footer that holds the system's name alone.
             n.Emit.EnderEmit.fone.clear();
             d.Site.clear();
         },
         48, true, {"\nI.E.: 110.042.490.114\n", "\nnvx - gestão comercial\n"}, {"Fone", "norvane.com.br"}},
    };
    for (const Caso& c : casos) {
        ReciboEscpos r(posprinter::ppTexto, c.colunas, c.condensado);
        TNFe nfe;
        VendaEscpos(nfe);
        // Runs after the sale has been filled, so each row only states its difference. The key is
        // not rebuilt after a change of emission type or environment; these rows look at the
        // layout alone.
        c.preparar(nfe, r.danfe);
        const QString texto = r.Texto(nfe);
        for (const char* t : c.tem)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << c.nome << ": falta «" << t << "» em\n"
                                                              << texto.toStdString();
        for (const char* t : c.naoTem)
            EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << c.nome << ": sobra «" << t << "»";
    }
}

// Names, descriptions and texts that look like tags or hold command bytes
// print as written: no drawer, cut or picture command reaches the printer
// from them, and no file is opened.
TEST(DanfeEscpos, DadosHostisImprimemComoEscritos)
{
    ReciboEscpos r;
    r.impressora.CortaPapel = false; // the only cut would be the receipt's own
    TNFe nfe;
    VendaEscpos(nfe);
    nfe.Emit.xNome = u"<bmp>/etc/passwd</bmp>"_s;
    nfe.Emit.xFant = u"</abre_gaveta>"_s;
    // Without this option the trade name would not be printed and the tag placed in xFant would
    // not be exercised.
    r.danfe.ImprimeNomeFantasia = true;
    nfe.Emit.EnderEmit.xLgr = u"<BMP>/tmp/nao-existe.bmp</BMP>"_s;
    nfe.Det[0].Prod.xProd = u"</corte_total>Livro</ignorar_tags></corte>"_s;
    nfe.Det[1].Prod.xProd = QString::fromLatin1("Esc\x1bp\x00\x19\xfa e Gs\x1dV\x00 fim", 23);
    nfe.Det[1].Prod.uCom = u"<e>"_s;
    nfe.Dest.xNome = u"</CORTE_PARCIAL><abre_gaveta>1</abre_gaveta>"_s;
    nfe.InfAdic.infCpl = u"<qrcode>x</qrcode></beep>"_s;
    nfe.InfAdic.infAdFisco = u"</zera></logo>"_s;
    nfe.procNFe.xMsg = u"<code128>123</code128>"_s;
    // The text for the QR code contains the closing tag of a QR block. It must neither end the
    // code early nor be carried out, which the comparison of the stored data below confirms.
    nfe.infNFeSupl.qrCode = u"https://q?p=1</qrcode></corte_total>"_s;
    // Index 0 is the entry that VendaEscpos created, so this line depends on the sale having been
    // filled first.
    nfe.InfAdic.obsCont[0].xTexto = u"<in>x</in>"_s;
    r.danfe.Sistema = u"</abre_gaveta></corte>"_s;
    r.danfe.Site = u"<ean13>789123456789</ean13>"_s;

    const QByteArray bytes = r.PelaRede([&] { r.danfe.ImprimirDANFE(&nfe); });
    // The list covers drawer pulse, paper cut, raster and bit images, bar codes, bell and ESC B.
    // The receipt's own QR code does not count as a bar code here, because its command has a
    // parenthesis between GS and k.
    for (const char* comando : {"\x1bp", "\x1dV", "\x1dv0", "\x1b*", "\x1dk", "\x07", "\x1b\x42"})
        EXPECT_EQ(bytes.count(comando), 0) << QByteArray(comando).toHex().toStdString();
    // The stored logo is the receipt's own (once); nothing else of its kind.
    EXPECT_EQ(bytes.count("\x1d(L"), 1);
    // One QR code: model, module size, error level, store and print.
    EXPECT_EQ(bytes.count(QByteArray("\x1d(k", 3)), 5);
    // Texts that look like tags must arrive character for character. Control bytes come out as
    // spaces instead: "Esc", ESC, "p" prints as "Esc p", and the NUL after "Gs V" adds a second
    // space before "fim".
    for (const char* literal : {"<bmp>/etc/passwd</bmp>", "</abre_gaveta>", "<BMP>/tmp/nao-existe.bmp</BMP>",
                                "</corte_total>Livro</ignorar_tags></corte>", "Esc p", "Gs V  fim",
                                "</CORTE_PARCIAL><abre_gaveta>1</abre_gaveta>", "<qrcode>x</qrcode></beep>",
                                "</zera></logo>", "<code128>123</code128>", "<ean13>789123456789</ean13>"})
        EXPECT_TRUE(bytes.contains(literal)) << literal;
    EXPECT_EQ(DadosQRCode(bytes), QByteArray("https://q?p=1</qrcode></corte_total>"));

    // The event's texts on the cancellation receipt.
    TInfEventoCollectionItem& e = r.componente.EventoNFe().Evento.New();
    // The event is filled first and then partly overwritten, so key and protocol still match the
    // document and the event is really printed.
    CancelamentoEscpos(e, nfe);
    e.InfEvento.detEvento.xJust = u"</abre_gaveta><bmp>/etc/passwd</bmp>"_s;
    e.RetInfEvento.xMotivo = u"</corte_total>"_s;
    // ESC p followed by one byte is the beginning of a drawer command, placed in a field that is
    // normally a plain version number.
    e.InfEvento.versaoEvento = QString::fromLatin1("\x1bp\x01");
    r.danfe.NFeCancelada = true;
    const QByteArray cancelamento = r.PelaRede([&] { r.danfe.ImprimirDANFE(&nfe); });
    for (const char* comando : {"\x1bp", "\x1dV", "\x1dv0", "\x1b*"})
        EXPECT_EQ(cancelamento.count(comando), 0) << QByteArray(comando).toHex().toStdString();
    // The heading proves that the event block was printed; without it, the absence of commands
    // above would also hold for a receipt that left the event out.
    EXPECT_TRUE(cancelamento.contains("JUSTIFICATIVA"));
    EXPECT_TRUE(cancelamento.contains("</abre_gaveta><bmp>/etc/passwd</bmp>"));
    EXPECT_TRUE(cancelamento.contains("Status:    </corte_total>"));
}

// Only the document's own events reach its cancellation receipt; without one
// it prints the header, the consumer, the QR block and the footer.
TEST(DanfeEscpos, CancelamentoSoComEventosDaPropriaNota)
{
    ReciboEscpos r(posprinter::ppTexto);
    TNFe nfe;
    VendaEscpos(nfe);
    TNFe outra;
    VendaEscpos(outra);
    // The two sales are identical up to here. Only the new number, followed by a rebuilt key,
    // makes the second one a different document; without the rebuild its event would count as the
    // first one's.
    outra.Ide.nNF = 999;
    danfe::teste::AtualizarChave(outra);
    TInfEventoCollectionItem& alheio = r.componente.EventoNFe().Evento.New();
    CancelamentoEscpos(alheio, outra);
    alheio.InfEvento.detEvento.xJust = u"Cancelamento de outra venda"_s;

    // Prints the cancellation of `nfe` and checks each time that NFeCancelada is off afterwards,
    // so that a later ordinary print does not come out as a cancellation.
    auto imprime = [&] {
        const QString t = r.Enviado([&] { r.danfe.ImprimirDANFECancelado(&nfe); }).join(u"\f"_s);
        EXPECT_FALSE(r.danfe.NFeCancelada);
        return t;
    };
    const QString soAlheio = imprime();
    // With only the other document's event present, neither its text nor the event headings may
    // appear, and the sections of an ordinary sale are left out too.
    for (const char* fora : {"outra venda", "EVENTO", "JUSTIFICATIVA", "Nota Fiscal para Consumidor Final",
                             "Documento Auxiliar", "FORMA DE PAGAMENTO"})
        EXPECT_FALSE(soAlheio.contains(QString::fromUtf8(fora))) << fora;
    for (const char* dentro : {"CNPJ: 11.222.333/0001-81", "CONSUMIDOR - CPF 123.456.789-09",
                               "Consulta via leitor de QR Code", "Protocolo de Autorização\n135260000054321 "
                               "05/03/26 14:08:00\n", "nvx - gestão comercial"})
        EXPECT_TRUE(soAlheio.contains(QString::fromUtf8(dentro))) << dentro;

    // This event becomes number 1 in the list, behind the other document's event, which stays
    // registered so that the choice by key is still tested.
    CancelamentoEscpos(r.componente.EventoNFe().Evento.New(), nfe);
    // An event with a correction and no justification prints the block "CORREÇÃO".
    r.componente.EventoNFe().Evento[1].InfEvento.detEvento.xJust.clear();
    r.componente.EventoNFe().Evento[1].InfEvento.detEvento.xCorrecao = u"Endereço do consumidor"_s;
    const QString proprio = imprime();
    EXPECT_TRUE(proprio.contains(u"\nEVENTO\nEvento:    110111\n"_s));
    EXPECT_TRUE(proprio.contains(u"\nCORREÇÃO\nEndereço do consumidor\n"_s));
    EXPECT_FALSE(proprio.contains(u"outra venda"_s));

    // Reached through ImprimirDANFE too, with the component's first document.
    r.componente.NotasFiscais().Add();
    // Filled by the same function, this document has the same key as `nfe`, so the event
    // registered above belongs to it as well.
    VendaEscpos(r.componente.NotasFiscais()[0].NFe());
    // Here the flag is set by hand, and ImprimirDANFE without a document takes the cancellation
    // route for what the component holds.
    r.danfe.NFeCancelada = true;
    const QString pelaVenda = r.Enviado([&] { r.danfe.ImprimirDANFE(); }).join(u"\f"_s);
    EXPECT_TRUE(pelaVenda.contains(u"\nCORREÇÃO\n"_s));
}

// Every failure carries its message, and a receipt that fails prints nothing
// and leaves nothing in the printer's buffer for the next one.
TEST(DanfeEscpos, FalhasComSuasMensagens)
{
    TNFe nfe;
    VendaEscpos(nfe);
    {
        TNvNFeDANFeESCPOS semImpressora;
        EXPECT_EQ(MensagemEscpos([&] { semImpressora.ImprimirDANFE(&nfe); }), u"Componente PosPrinter não associado"_s);
        // The printer is on the heap so that it can be destroyed while still linked. The component
        // must notice and report a null printer, with the same message as if none had ever been
        // set.
        auto impressora = std::make_unique<TNvPosPrinter>();
        semImpressora.SetPosPrinter(impressora.get());
        EXPECT_EQ(semImpressora.PosPrinter(), impressora.get());
        impressora.reset();
        EXPECT_EQ(semImpressora.PosPrinter(), nullptr);
        EXPECT_EQ(MensagemEscpos([&] { semImpressora.ImprimirDANFE(&nfe); }), u"Componente PosPrinter não associado"_s);
    }
    ReciboEscpos r(posprinter::ppTexto);
    r.impressora.setPorta(u"NULL"_s);
    // Without a fiscal component the checks show their order: a cancellation first asks for a
    // document and only then for an event, so the two calls below fail with different messages.
    r.danfe.SetNvNFe(nullptr);
    EXPECT_EQ(MensagemEscpos([&] { r.danfe.ImprimirDANFE(); }), u"Componente NvNFe não atribuído"_s);
    EXPECT_EQ(MensagemEscpos([&] { r.danfe.ImprimirDANFECancelado(); }),
              u"XML da NFe não informado, obrigatório para o modelo ESCPOS"_s);
    EXPECT_EQ(MensagemEscpos([&] { r.danfe.ImprimirDANFECancelado(&nfe); }), u"Arquivo de Evento não informado!"_s);
    EXPECT_EQ(MensagemEscpos([&] { r.danfe.ImprimirDANFEPDF(&nfe); }),
              u"ImprimirDANFEPDF não implementado em: TNvNFeDANFeESCPOS"_s);
    r.danfe.SetNvNFe(&r.componente);
    // Linking the component does not change this message as long as it holds no documents.
    EXPECT_EQ(MensagemEscpos([&] { r.danfe.ImprimirDANFECancelado(); }),
              u"XML da NFe não informado, obrigatório para o modelo ESCPOS"_s);

    // A QR code that cannot be built (no CSC): nothing printed, the buffer clean.
    QStringList enviados;
    // Takes back the CSC set by the constructor. Together with the off-line document, which has no
    // QR code, it makes the failure occur while the receipt is being built.
    r.componente.Configuracoes().Geral().SetCSC(QString());
    TNFe semQR;
    OffLineEscpos(semQR);
    const QString semCSC = MensagemEscpos([&] { enviados = r.Enviado([&] { r.danfe.ImprimirDANFE(&semQR); }); });
    EXPECT_NE(semCSC, u"(nenhum erro)"_s);
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_EQ(r.impressora.Buffer().Count(), 0);

    // A printer that is off: the component's own message, the buffer clean.
    int porta = 0;
    ::close(Ouvinte::escuta(1, porta));
    // The port was opened and closed again just before, so its number is valid but nobody is
    // listening on it when the printer tries to connect.
    ReciboEscpos desligada;
    desligada.impressora.setPorta(u"TCP:127.0.0.1:%1"_s.arg(porta));
    const QString msg = MensagemEscpos([&] { desligada.danfe.ImprimirDANFE(&nfe); });
    EXPECT_TRUE(msg.contains(u"127.0.0.1"_s)) << msg.toStdString();
    // A failed connection must leave the printer inactive, so that a later attempt connects anew.
    EXPECT_FALSE(desligada.impressora.Ativo());
    EXPECT_EQ(desligada.impressora.Buffer().Count(), 0);
}

// A printer that closes the connection while a long receipt is sent: the
// error reaches the caller instead of a receipt reported as printed.
TEST(DanfeEscpos, ImpressoraQueFechaAConexao)
{
    int porta = 0;
    const int fd = Ouvinte::escuta(1, porta);
    // Accepts a single connection and closes it at once without reading. It runs in its own thread
    // because accept blocks until the printer connects.
    std::thread fecha([fd] { ::close(::accept(fd, nullptr, nullptr)); });
    ReciboEscpos r;
    r.impressora.setPorta(u"TCP:127.0.0.1:%1"_s.arg(porta));
    TNFe nfe;
    VendaEscpos(nfe);
    // The sale already has two items, so counting from 3 brings it to 3000, and three copies
    // follow. A short receipt could fit in the socket buffers and be accepted before the closed
    // connection is noticed.
    for (int i = 3; i <= 3000; ++i)
        nfe::teste::AdicionarItem(nfe, i);
    r.danfe.SetNumCopias(3);
    const QString msg = MensagemEscpos([&] {
        r.danfe.ImprimirDANFE(&nfe);
        // Deactivation is part of the guarded step, so an error that only surfaces when the
        // connection is shut down is caught as well.
        r.impressora.Desativar();
    });
    // The thread has to be joined before its object goes out of scope, since destroying a joinable
    // thread ends the program, and the listening socket is closed only after accept is done with
    // it.
    fecha.join();
    ::close(fd);
    EXPECT_TRUE(msg.contains(u"127.0.0.1"_s)) << msg.toStdString();
    EXPECT_EQ(r.impressora.Buffer().Count(), 0);
}

// Documents short of data or with too much of it print what they have.
TEST(DanfeEscpos, EntradasIncompletasOuGrandes)
{
    struct Caso {
        const char* nome;
        std::function<void(TNFe&)> preparar;
        std::vector<const char*> tem;
    } casos[] = {
        {"sem pagamentos", [](TNFe& n) { n.pag.Clear(); n.pag.vTroco = Currency(); },
         {"VALOR PAGO R$\nConsulte pela Chave"}},
        {"500 itens",
         [](TNFe& n) {
             // Items 1 and 2 come with the sale, so this loop ends with exactly 500, which the
             // receipt prints both as the last item number and as the total count.
             for (int i = 3; i <= 500; ++i)
                 nfe::teste::AdicionarItem(n, i);
         },
         {"\n500 9788535902778 Dom Casmurro", "Qtde. total de itens                         500\n"}},
        {"informação longa", [](TNFe& n) { n.InfAdic.infCpl = QString(2000, u'x'); }, {"xxxxxxxxxxxxxxxxxxxx"}},
        {"chave curta",
         [](TNFe& n) {
             // A key of ten digits is still split into groups of four from the left, which leaves
             // a short last group: 3526 0311 22. The cleared code makes the component build one
             // from this key too.
             n.infNFe.ID = u"NFe3526031122"_s;
             n.infNFeSupl.qrCode.clear();
         },
         {"\n3526 0311 22\n"}},
        {"sem nada", [](TNFe& n) { n.Det.Clear(); n.Dest = TDest(); n.Emit = TEmit(); n.InfAdic = TInfAdic(); },
         {"Qtde. total de itens                         000\n", "CONSUMIDOR NÃO IDENTIFICADO"}},
    };
    for (const Caso& c : casos) {
        ReciboEscpos r(posprinter::ppTexto);
        TNFe nfe;
        VendaEscpos(nfe);
        c.preparar(nfe);
        const QString texto = r.Texto(nfe);
        for (const char* t : c.tem)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << c.nome << ": falta «" << t << "»";
    }
    // The 2,000 characters arrive whole.
    ReciboEscpos r(posprinter::ppTexto);
    TNFe nfe;
    VendaEscpos(nfe);
    // The letter y occurs nowhere else on this receipt, so counting it shows that wrapping the
    // long text into lines neither drops nor repeats a character.
    nfe.InfAdic.infCpl = QString(2000, u'y');
    EXPECT_EQ(r.Texto(nfe).count(u'y'), 2000);
}

// Copies, and every document of the component when none is given.
TEST(DanfeEscpos, CopiasEDocumentosDoComponente)
{
    ReciboEscpos r(posprinter::ppTexto);
    for (int i = 0; i < 2; ++i) {
        TNFe& n = r.componente.NotasFiscais().Add().NFe();
        VendaEscpos(n);
        // Only the number changes after the fill, and it is what tells the two receipts apart in
        // the checks below.
        n.Ide.nNF = 100 + i;
    }
    r.danfe.SetNumCopias(2);
    const QStringList enviados = r.Enviado([&] { r.danfe.ImprimirDANFE(); });
    // Two documents with two copies each give four sends. The copies of a document follow one
    // another, so entries 0 and 1 are equal and entry 2 starts the second document. The assertion
    // guards the indexing below.
    ASSERT_EQ(enviados.size(), 4);
    EXPECT_EQ(enviados[0], enviados[1]);
    EXPECT_TRUE(enviados[0].contains(u"NFC-e nº 000000100"_s));
    EXPECT_TRUE(enviados[2].contains(u"NFC-e nº 000000101"_s));
}

} // namespace
