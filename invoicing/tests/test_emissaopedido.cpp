// An order invoiced from end to end: its buffers built into the document by the
// service, the document signed, checked and sent to the authority stand-in, the
// file left in its month folder and the answer kept on the invoice row as the
// order screen keeps it.
#include "conferenciaxml.h"
#include "emissaotest.h"
#include "pedidoteste.h"

#include "core/principal/contextooperacao.h"
#include "core/sistema/tdm.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/printto.h"
#include "sales/pedido/notafiscal.h"

#include <QFileInfo>

using namespace nvx;
using namespace nvx::invoicing::teste;
using nvx::invoicing::ArgumentosNFe;
using nvx::testing::Campo;
using nvx::testing::Ler;

namespace {

class EmissaoPedidoTest : public nvx::testing::EmissaoTest, protected PedidoTeste {
protected:
    // The order's company row, with every column the document needs.
    void CadastraEmpresa() override { PreparaPedido(*dm_); }

    // A sale of two books, one taxed: an NF-e in three bank-slip instalments, an
    // NFC-e paid in cash to a consumer named by CPF. The invoice row of the order
    // waits at 9, as the order screen leaves it before issuing.
    ArgumentosNFe Venda(const QString& tpnf, int nf, int nped)
    {
        semPagamentos();
        dm_->AuxPed.emptyDataSet();
        item({});
        item({.nbook = QStringLiteral("000102"), .isbn = QStringLiteral("9788535914849"),
              .titulo = QStringLiteral("MEMORIAS POSTUMAS"), .qtde = 2, .prlista = 40, .prunit = 40, .valor = 80,
              .cst = QStringLiteral("00"), .baseicms = 80, .aliqicms = 18, .vicms = 14.40});
        totalNF(130);
        ArgumentosNFe a = venda();
        a.TPNF = tpnf;
        a.NF = nf;
        a.Nped = nped;
        if (tpnf == QLatin1String("NC")) {
            core::contexto().CPFCupom = QStringLiteral("123.456.789-09");
            pagamento(QStringLiteral("R$"), 130, QDate::currentDate());
        } else {
            for (int p = 1; p <= 3; ++p)
                pagamento(QStringLiteral("BR"), p < 3 ? 43.33 : 43.34, QDate::currentDate().addDays(30 * p));
            a.FPG = QStringLiteral("BR");
            a.FPGRed = QStringLiteral("30/60/90");
        }
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, statusnf, filial) values (?, ?, '1', ?, 9, '001')"),
             {nped, nf, tpnf});
        return a;
    }

    // The issuing service's outcome kept on the invoice row, as the order screen does.
    void Guarda(int nped, const QString& arquivo)
    {
        sales::GravaRetornoNFe(QString::number(nped), arquivo, form_->MsgRetorno, form_->MsgMotivo);
    }

    QString Mes() const { return Notas() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMM")); }
};

TEST_P(EmissaoPedidoTest, NFeENFCeDoPedidoAutorizadasComProtocoloNoArquivoAssinado)
{
    const struct {
        const char* tpnf;
        int nf, nped;
        const char* sincrono;   // indSinc of the batch
        int recibos;            // result queries so far
    } casos[] = {
        {"NE", 1234, 5678, "<indSinc>0</indSinc>", 1},
        {"NC", 1235, 5679, "<indSinc>1</indSinc>", 1},
    };
    for (const auto& c : casos) {
        const QString tpnf = QString::fromLatin1(c.tpnf);
        const ArgumentosNFe a = Venda(tpnf, c.nf, c.nped);
        const int pedidos = Pedidos();
        const QString xml = form_->CriarXML(a);
        ASSERT_FALSE(xml.startsWith(QLatin1String("Erro"))) << c.tpnf << ": " << xml.toStdString();
        EXPECT_EQ(QFileInfo(xml).absolutePath(), Mes()) << c.tpnf;

        ASSERT_TRUE(form_->EmitirNFe(tpnf, xml, a.Op))
            << c.tpnf << ": " << form_->MsgMotivo.toStdString() << " / " << form_->MsgRetorno.toStdString();
        EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Autorizada")) << c.tpnf;
        const QByteArray arquivo = Ler(xml);
        EXPECT_TRUE(arquivo.contains("<nfeProc")) << c.tpnf;
        EXPECT_EQ(Campo(arquivo, "cStat"), QStringLiteral("100")) << c.tpnf;
        EXPECT_FALSE(form_->MsgRetorno.isEmpty()) << c.tpnf;
        EXPECT_EQ(form_->MsgRetorno, Campo(arquivo, "nProt")) << c.tpnf;
        EXPECT_EQ(XmllintSchema(xml, QStringLiteral("procNFe_v4.00.xsd")), QString()) << c.tpnf;
        EXPECT_EQ(certs->xmlsec1Verificar(arquivo), QString()) << c.tpnf;
        EXPECT_EQ(Pedidos("consReciNFe"), c.recibos) << c.tpnf;
        EXPECT_TRUE(Pedido(pedidos + 1).contains(c.sincrono)) << c.tpnf;
        EXPECT_EQ(arquivo.contains("<qrCode>"), tpnf == QLatin1String("NC")) << c.tpnf;

        Guarda(c.nped, xml);
        EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {c.nped}), 0) << c.tpnf;
        EXPECT_EQ(scalar("select retorno_sefaz from nfiscal where nped=?", {c.nped}).toString(), form_->MsgRetorno);
        // The row names the file inside its month folder, where the resend finds it.
        EXPECT_EQ(Mes() + QLatin1Char('/') + scalar("select xml from nfiscal where nped=?", {c.nped}).toString(), xml);
    }
}

TEST_P(EmissaoPedidoTest, PedidoRecusadoNaoFicaComoAutorizado)
{
    Regra(1236, QStringLiteral("539"));
    const ArgumentosNFe a = Venda(QStringLiteral("NE"), 1236, 5680);
    const QString xml = form_->CriarXML(a);
    ASSERT_FALSE(xml.startsWith(QLatin1String("Erro"))) << xml.toStdString();
    EXPECT_FALSE(form_->EmitirNFe(QStringLiteral("NE"), xml, a.Op));
    EXPECT_EQ(form_->MsgMotivo, QStringLiteral("Status: 539"));
    EXPECT_TRUE(form_->MsgRetorno.startsWith(QLatin1String("Rejeicao: Duplicidade de NF-e com diferenca")))
        << form_->MsgRetorno.toStdString();
    // The signed document stays for a later consult, without any protocol.
    const QByteArray arquivo = Ler(xml);
    EXPECT_EQ(certs->xmlsec1Verificar(arquivo), QString());
    EXPECT_FALSE(arquivo.contains("<protNFe"));
    EXPECT_EQ(XmllintSchema(xml), QString());

    Guarda(5680, xml);
    EXPECT_EQ(conta("select statusnf from nfiscal where nped=5680"), 9);
    EXPECT_TRUE(scalar("select retorno_sefaz from nfiscal where nped=5680").toString().startsWith(
        QStringLiteral("Status: 539\n\nRejeicao: Duplicidade")));
    EXPECT_EQ(conta("select count(*) from nfiscal where statusnf<>9"), 0);
}

NVX_INSTANTIATE_DB_TEST(EmissaoPedidoTest);

} // namespace
