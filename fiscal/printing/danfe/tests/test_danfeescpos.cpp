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
#include "fiscal/printing/posprinter/tnvposprinter.h"
#include "platform/device/tests/ouvinte.h"
#include "platform/testing/printto.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace nvx;
using namespace nvx::danfe;
using namespace nvx::nfe;
using posprinter::TNvPosPrinter;

namespace {

const QString QRVenda = u"https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=KEY|2|1|1|"
                        u"3F1A5C2B9D8E7F6A5B4C3D2E1F0A9B8C7D6E5F4A"_s;

// The sale of two books to a consumer with CPF: discount on both items,
// freight on the first, paid by card with change, authorised in production.
void VendaEscpos(TNFe& n)
{
    nfe::teste::PreencherNFCe(n);
    n.Ide.tpAmb = taProducao;
    n.Dest.CNPJCPF = u"12345678909"_s;
    n.Dest.xNome = u"Maria da Silva"_s;
    n.Dest.EnderDest.xLgr = u"Rua das Flores"_s;
    n.Dest.EnderDest.nro = u"45"_s;
    n.Dest.EnderDest.xBairro = u"Centro"_s;
    n.Dest.EnderDest.xMun = u"Campinas"_s;
    n.Dest.EnderDest.UF = u"SP"_s;
    n.Det[0].Prod.vDesc = Currency::fromUnits(5);
    n.Det[0].Prod.vFrete = Currency::fromUnits(2);
    n.Det[1].Prod.vDesc = Currency::fromUnits(3);
    TICMSTot& t = n.Total.ICMSTot;
    t.vDesc = Currency::fromUnits(8);
    t.vFrete = Currency::fromUnits(2);
    t.vNF = Currency::fromUnits(176);
    t.vTotTrib = Currency::fromDouble(30.25);
    n.pag.vTroco = Currency::fromUnits(24);
    n.InfAdic.infCpl = u"Pedido 555;Vendedor: Ana"_s;
    TobsContCollectionItem& o = n.InfAdic.obsCont.New();
    o.xCampo = u" Caixa "_s;
    o.xTexto = u"02"_s;
    danfe::teste::AtualizarChave(n);
    n.infNFeSupl.urlChave = u"www.fazenda.sp.gov.br/nfce/consulta"_s;
    n.infNFeSupl.qrCode = QString(QRVenda).replace(u"KEY"_s, n.infNFe.ID.mid(3));
    n.procNFe.tpAmb = taProducao;
    n.procNFe.chNFe = n.infNFe.ID.mid(3);
    n.procNFe.nProt = u"135260000054321"_s;
    n.procNFe.dhRecbto = TDateTime::fromParts(2026, 3, 5, 14, 8, 0);
    n.procNFe.cStat = 100;
}

// The writer's NFC-e in homologation for an anonymous consumer, authorised.
void HomologacaoEscpos(TNFe& n)
{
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
    VendaEscpos(n);
    n.Ide.tpEmis = teOffLine;
    danfe::teste::AtualizarChave(n);
    n.infNFeSupl.qrCode.clear();
    n.procNFe = TProcNFe();
}

// The sale's cancellation as the authority registered it.
void CancelamentoEscpos(TInfEventoCollectionItem& e, const TNFe& n)
{
    e.InfEvento.chNFe = n.infNFe.ID.mid(3);
    e.InfEvento.CNPJ = u"11222333000181"_s;
    e.InfEvento.tpAmb = taProducao;
    e.InfEvento.tpEvento = teCancelamento;
    e.InfEvento.nSeqEvento = 1;
    e.InfEvento.versaoEvento = u"1.00"_s;
    e.InfEvento.dhEvento = TDateTime::fromParts(2026, 3, 5, 15, 0, 0);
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
    explicit ReciboEscpos(posprinter::TNvPosPrinterModelo modelo = posprinter::ppEscPosEpson, int colunas = 48,
                          bool condensado = true)
    {
        impressora.setModelo(modelo);
        impressora.ColunasFonteNormal = colunas;
        danfe.SuportaCondensado = condensado;
        danfe.SetPosPrinter(&impressora);
        danfe.SetNvNFe(&componente);
        danfe.CasasDecimais().SetqCom(2);
        danfe.CasasDecimais().SetvUnCom(2);
        danfe.Sistema = u"nvx - gestão comercial"_s;
        danfe.Site = u"www.norvane.com.br"_s;
        componente.Configuracoes().Geral().SetIdCSC(u"1"_s);
        componente.Configuracoes().Geral().SetCSC(u"SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES"_s);
    }
    // The bytes that reached a network printer on 127.0.0.1 during `imprime`.
    QByteArray PelaRede(const std::function<void()>& imprime)
    {
        Ouvinte ouvinte;
        impressora.setPorta(u"TCP:127.0.0.1:%1"_s.arg(ouvinte.porta()));
        try {
            imprime();
        } catch (...) {
            impressora.Desativar();
            ouvinte.recebido();
            throw;
        }
        impressora.Desativar();
        return ouvinte.recebido();
    }
    // What the printer would print, as text, each send kept apart.
    QStringList Enviado(const std::function<void()>& imprime)
    {
        QStringList enviados;
        impressora.setPorta(u"NULL"_s);
        impressora.OnEnviarStringDevice = [&](const QByteArray& b) {
            enviados << posprinter::textoDaPagina(b, impressora.PaginaDeCodigo);
            return true;
        };
        imprime();
        return enviados;
    }
    QString Texto(const TNFe& nfe)
    {
        const QStringList e = Enviado([&] { danfe.ImprimirDANFE(&nfe); });
        return e.join(u"\f"_s);
    }

    TNvNFe componente;
    TNvPosPrinter impressora;
    TNvNFeDANFeESCPOS danfe;
};

// The data of the first GS ( k store command (function 180) of the bytes.
QByteArray DadosQRCode(const QByteArray& bytes)
{
    const QByteArray inicio("\x1d\x28\x6b", 3);
    for (qsizetype p = bytes.indexOf(inicio); p >= 0; p = bytes.indexOf(inicio, p + 1)) {
        const int tamanho = quint8(bytes[p + 3]) + 256 * quint8(bytes[p + 4]);
        if (bytes.mid(p + 5, 3) == QByteArray("\x31\x50\x30"))
            return bytes.mid(p + 8, tamanho - 3);
    }
    return {};
}

QString MensagemEscpos(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ENvDFeException& e) {
        return e.mensagem();
    } catch (const posprinter::EPosPrinterException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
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
            const std::string rotulo = std::string(c.nome) + "_" + i.nome;
            ReciboEscpos r(posprinter::ppEscPosEpson, i.colunas, i.condensado);
            TNFe nfe;
            c.preparar(nfe);
            if (c.cancelada) {
                CancelamentoEscpos(r.componente.EventoNFe().Evento.New(), nfe);
                r.danfe.NFeCancelada = true;
            }
            const QByteArray bytes = r.PelaRede([&] { r.danfe.ImprimirDANFE(&nfe); });
            EXPECT_EQ(r.impressora.Buffer().Count(), 0) << rotulo;

            // The QR code holds exactly the document's text, or the one the component builds.
            QString qr = nfe.infNFeSupl.qrCode;
            if (qr.isEmpty())
                qr = r.componente.GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.ID.mid(3), u"12345678909"_s,
                                               nfe.Ide.dEmi, nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS,
                                               nfe.signature.DigestValue, nfe.infNFe.Versao());
            EXPECT_EQ(QString::fromLatin1(DadosQRCode(bytes)), qr) << rotulo;

            QFile arquivo(QDir(QStringLiteral(NVX_DANFE_GOLDEN)).filePath(u"danfce_%1.bin"_s.arg(rotulo.c_str())));
            if (qEnvironmentVariableIntValue("NVX_GRAVAR_GOLDEN") == 1) {
                ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
                arquivo.write(bytes);
                ADD_FAILURE() << "gravado para revisão: " << arquivo.fileName().toStdString();
                continue;
            }
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "falta o arquivo de referência " << rotulo;
            EXPECT_EQ(bytes.toHex(' '), arquivo.readAll().toHex(' ')) << rotulo;
        }
}

} // namespace
