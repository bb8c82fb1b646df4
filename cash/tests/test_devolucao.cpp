#include "autoridadeteste.h"
#include "cash/devolucaovenda.h"
#include "certificadosdeteste.h"
#include "cash/registrocaixa.h"
#include "cash/tfrmittroca.h"
#include "cash/tfrmtroca.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/telas.h"
#include "platform/testing/scriptedui.h"
#include "core/principal/contextooperacao.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tfrmnfe.h"
#include "sales/pedido/tests/lancamentotest.h"
#include "sales/tests/telapedidotest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using nvx::testing::ScopedUi;
using namespace nvx::cash;
namespace ui = nvx::ui;

// A consumer sale of the counter (order 100, coupon 55 of series "1", one row of 10
// units with ST and IPI) and an older sale of the same book to a registered customer
// (order 90, no document); the return screen opened on them.
class DevolucaoTest : public LancamentoTest {
protected:
    void SetUp() override
    {
        LancamentoTest::SetUp();
        exec(QStringLiteral("update empresa set estado='SP'"));
        dm_->Empr.close();
        dm_->Empr.open();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj, cgc) values"
                            " ('000001', 'C', 'CONSUMIDOR', 'SP', 'F', ''),"
                            " ('C00001', 'C', 'MARIA SILVA', 'SP', 'F', '12345678909'),"
                            " ('C00002', 'C', 'JOSE SEM CPF', 'SP', 'F', '')"));
        exec(QStringLiteral("insert into vendedor (codigo, comissao, tpcomissao) values ('V1', 4, 0)"));
        produto("000001");
        estoque("000001", 5);
        exec(QStringLiteral("insert into tipo_produto (codigo, nome, cstnac, classfisc, cstipie) values"
                            " ('L', 'LIVRO', '10', '49019900', '99')"));
        dm_->Tipo_Produto.close();
        venda(90, "C00001", {}, "", 3, 0);
        venda(100, "000001", 55, "CF", 10, 0, 5.0, 2.0);
        exec(QStringLiteral("insert into caixa (nped, cliforn, dc, fpg, valor, filial) values"
                            " (100, '000001', 'D', 'R$', 87, '001')"));
        exec(QStringLiteral("insert into movfin (nped, cliforn, dc, fpg, vlpgto, filial) values"
                            " (100, '000001', 'C', 'R$', 87, '001')"));
        exec(QStringLiteral("insert into nfiscal (nped, nf, cliforn) values (100, 55, '000001')"));
    }
    void TearDown() override
    {
        tela_.reset();
        LancamentoTest::TearDown();
    }
    // A sale header and its one row of `nbook` 000001 at 8,00 (list 10,00).
    qint64 venda(int nped, const char* cliforn, const QVariant& nf, const char* tpnf, int qtde, int qtbaixa,
                 double vst = 0, double vipi = 0)
    {
        exec(QStringLiteral("insert into ctr (nped, op, cliforn, nf, serie, tpnf, filial, vendedor, vlped, dtped)"
                            " values (?, '2', ?, ?, '1', ?, '001', 'V1', 87, ?)"),
             {nped, QString::fromLatin1(cliforn), nf, QString::fromLatin1(tpnf), QDate(2026, 12, 1)});
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, tpprod, di,"
                            " vst, vipi, baseicmsst, aliqipi, baseipi, filial) values"
                            " (?, '000001', ?, ?, 10, 8, 20, 'L', 'N', ?, ?, ?, 10, ?, '001')"),
             {nped, qtde, qtbaixa, vst, vipi, vst * 4, vipi * 10});
        return ultimoNreg("movcli");
    }
    TFrmTroca& tela()
    {
        if (!tela_)
            tela_ = std::make_unique<TFrmTroca>();
        return *tela_;
    }
    void busca(const char* pedido, const char* nf = "", int tipo = 0)
    {
        tela().EdtPedido->setText(QString::fromLatin1(pedido));
        tela().EdtNF->setText(QString::fromLatin1(nf));
        tela().Tipo->setCurrentIndex(tipo);
        tela().PesqPedido(tela().BtnPesqPed);
    }
    void cliente(const char* codigo)
    {
        Bib::AchaCliente(QStringLiteral("C"), QString::fromLatin1(codigo));
        tela().MostraCliente();
    }
    // "&Incluir" with `qtde` units of the code typed in the item dialog.
    void inclui(int qtde, const char* codigo = "000001")
    {
        ui_.onModal([=](QDialog& d) {
            auto& it = static_cast<TFrmItTroca&>(d);
            it.NLIVRO->setText(QString::fromLatin1(codigo));
            if (!it.NLIVROExit())
                return int(ui::mrCancel);
            it.DBQtde->setText(QString::number(qtde));
            it.BtnOK->click();
            return -1;
        });
        tela().BtnIncluirClick();
    }
    double totalNF(const char* coluna = "TOTALNF") { return dm_->AuxCtr[QString::fromLatin1(coluna)].asFloat(); }
    // "&Pedido", answering the credit document's prompt with "Só Gravar".
    void gravaPedido()
    {
        ui_.onModal([](QDialog&) { return int(ui::No); });
        tela().BtnOK->click();
    }
    double sql(const QString& s, const QVariantList& p = {}) { return scalar(s, p).toDouble(); }

    ScopedUi ui_;
    std::unique_ptr<TFrmTroca> tela_;
};

TEST_P(DevolucaoTest, TheSaleIsFoundByOrderOrByDocumentOfTheMatchingType)
{
    // By document: the type must match ("NF" is not the coupon).
    busca("", "55", 1);
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Não existe venda em aberto com estes critérios\nSe tiver sido feita com"
                                             " Nota Fiscal Eletrônica\nutilize a rotina Devolução de Venda."));
    busca("", "55", 0);
    EXPECT_EQ(tela().EdtPedido->text(), QStringLiteral("100"));
    EXPECT_EQ(tela().vObsFisco, QStringLiteral("Devolução de venda ref Cupom 55"));
    EXPECT_TRUE(tela().VendaConsumidor);
    // By order: the type follows the sale's document.
    busca("90", "", 3);
    EXPECT_EQ(tela().Tipo->currentIndex(), -1);
    EXPECT_EQ(tela().LblCliente->text(), QStringLiteral("MARIA SILVA"));
    EXPECT_EQ(tela().vCFOP, QStringLiteral("1202"));
    EXPECT_TRUE(tela().BtnNF->isEnabled());
    // The consumer's sale needs a registered customer before any item.
    busca("100");
    ui_.clearMessages();
    tela().BtnIncluirClick();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Cadastre/Selecione o cliente para continuar"));
    EXPECT_EQ(dm_->AuxPed.recordCount(), 0);
}

// 1 of 10 units with ST and IPI counts a tenth of each; the same row again grows the
// row and its taxes; deleting it takes back out exactly what it put in.
TEST_P(DevolucaoTest, TheReturnedPartCarriesItsShareOfTheTaxesAndDeletingTakesThemBack)
{
    busca("100");
    cliente("C00001");
    inclui(1);
    ASSERT_EQ(dm_->AuxPed.recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("VST")].asFloat(), 0.5);
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("VIPI")].asFloat(), 0.2);
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("BASEICMSST")].asFloat(), 2.0);
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("ALIQIPI")].asFloat(), 10.0);
    EXPECT_EQ(dm_->AuxPed[QStringLiteral("CST")].asString(), QStringLiteral("60"));
    EXPECT_EQ(tela().Saldo->text(), QStringLiteral("8,70"));
    inclui(9);
    ASSERT_EQ(dm_->AuxPed.recordCount(), 1);
    EXPECT_EQ(dm_->AuxPed[QStringLiteral("QTDE")].asInteger(), 10);
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("VST")].asFloat(), 5.0);
    EXPECT_DOUBLE_EQ(dm_->AuxPed[QStringLiteral("VIPI")].asFloat(), 2.0);
    EXPECT_EQ(tela().Saldo->text(), QStringLiteral("87,00"));
    EXPECT_NEAR(totalNF(), 87.0, 1e-9);
    // The whole row is listed: the next open sale row of the product is the order's only one.
    ui_.clearMessages();
    inclui(1);
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Item já incluido!"));
    ui_.answer(ui::Yes);
    tela().BtnExcluirClick();
    EXPECT_EQ(tela().Saldo->text(), QStringLiteral("0,00"));
    for (const char* c : {"TOTALNF", "VLIPI", "VLICMSST", "BASEICMSST"})
        EXPECT_NEAR(totalNF(c), 0.0, 1e-9) << c;
    // Nothing listed posts nothing.
    const int antes = conta("select count(*) from ctr");
    tela().BtnOK->click();
    EXPECT_EQ(conta("select count(*) from ctr"), antes);
}

// Posting by "&Pedido": the return, its credit equal to the balance and numbered as the
// document, the sale row written off, and the consumer's sale passed to the customer
// with its invoice row kept as issued.
TEST_P(DevolucaoTest, APostedReturnCreditsTheBalanceAndMovesTheConsumerSale)
{
    busca("", "55", 0);
    cliente("C00001");
    inclui(2);
    tela().EdtPedido->setText(QStringLiteral("90")); // edited after the search: not what moves
    gravaPedido();
    const int nped = nvx::core::contexto().vNPED;
    ASSERT_GT(nped, 0) << ui_.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and op='4' and cliforn='C00001' and obs1='55' and obs2='1'",
                    {nped}),
              1);
    EXPECT_NEAR(sql(QStringLiteral("select credito from credcl where nped=? and cliforn='C00001'"), {nped}), 17.4, 1e-9);
    EXPECT_EQ(conta("select qtbaixa from movcli where nped=100"), 2);
    for (const char* t : {"ctr", "caixa", "movfin"})
        EXPECT_EQ(scalar(QStringLiteral("select cliforn from %1 where nped=100").arg(QLatin1String(t))).toString(),
                  QStringLiteral("C00001"))
            << t;
    EXPECT_EQ(scalar(QStringLiteral("select cliforn from nfiscal where nped=100")).toString(), QStringLiteral("000001"));
    EXPECT_EQ(scalar(QStringLiteral("select cliforn from ctr where nped=90")).toString(), QStringLiteral("C00001"));
}

// A sale without document counts VALOR only; a registered customer with no order
// typed finds the product among all of their open sales.
TEST_P(DevolucaoTest, ASaleWithoutDocumentCountsTheValueOnly)
{
    cliente("C00001");
    inclui(3);
    EXPECT_EQ(tela().Saldo->text(), QStringLiteral("24,00"));
    EXPECT_TRUE(dm_->AuxPed[QStringLiteral("NF_ANT")].isNull());
    EXPECT_EQ(dm_->AuxPed[QStringLiteral("TITULO")].asString(), QStringLiteral("TITULO Ped 90"));
    // "&NFiscal" is refused for a row without document before anything is written.
    ui_.clearMessages();
    tela().BtnNF->setEnabled(true);
    tela().BtnNF->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Um dos produtos devolvidos não tem Nota Fiscal.\n Utilize o botão Pedido"));
    EXPECT_EQ(conta("select count(*) from ctr where op='4'"), 0);
}

// A customer without CPF/CNPJ has no "&NFiscal"; a paper-note sale is refused there.
TEST_P(DevolucaoTest, TheInvoicePathNeedsADocumentedCustomerAndNoPaperNote)
{
    cliente("C00002");
    EXPECT_FALSE(tela().BtnNF->isEnabled());
    exec(QStringLiteral("update ctr set tpnf='NF' where nped=100"));
    busca("100");
    cliente("C00001");
    inclui(1);
    ui_.clearMessages();
    tela().BtnNF->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("A partir da versão 3.10 da NF-e, não é mais possível fazer devolução de "
                                             "nota D1. Utilize o botão Pedido para fazer a operação!"));
    EXPECT_EQ(conta("select count(*) from ctr where op='4'"), 0);
}

// A failure at the write-off, at the credit or at the move of the consumer sale
// keeps nothing of the return: no header, no credit, the sale as it was.
TEST_P(DevolucaoTest, AFailureAnywhereInThePostingKeepsNothing)
{
    for (const char* tabela : {"credcl", "movfin"}) {
        SCOPED_TRACE(tabela);
        tela_.reset();
        busca("100");
        cliente("C00001");
        inclui(1);
        const int ctrs = conta("select count(*) from ctr");
        exec(QStringLiteral("alter table %1 rename to %1_x").arg(QLatin1String(tabela)));
        ui_.clearMessages();
        tela().BtnOK->click();
        exec(QStringLiteral("alter table %1_x rename to %1").arg(QLatin1String(tabela)));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Pedido não foi gravado, verifique."));
        EXPECT_EQ(conta("select count(*) from ctr"), ctrs);
        EXPECT_EQ(conta("select count(*) from credcl"), 0);
        EXPECT_EQ(conta("select qtbaixa from movcli where nped=100"), 0);
        EXPECT_EQ(scalar(QStringLiteral("select cliforn from ctr where nped=100")).toString(), QStringLiteral("000001"));
    }
    // The sale row returned elsewhere meanwhile: the write-off refuses the quantity.
    tela_.reset();
    busca("100");
    cliente("C00001");
    inclui(2);
    exec(QStringLiteral("update movcli set qtbaixa=9 where nped=100"));
    ui_.clearMessages();
    tela().BtnOK->click();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Pedido não foi gravado, verifique."));
    EXPECT_EQ(conta("select count(*) from ctr where op='4'"), 0);
    EXPECT_EQ(conta("select qtbaixa from movcli where nped=100"), 9);
}

// "&NFiscal" with the issuing service (simulated documents), for a coupon sale and an
// NFC-e sale: the return posted with its invoice row and number, its NF-e at the
// return's CFOP referring to the sale (the coupon, or the NFC-e's key) and naming it
// (for the tax authority, or in the complementary information), the credit written
// and the credit document offered after it. The two returns are of one consumer sale: the
// first moves the sale to the customer, and the second still finds the sale's document, which
// keeps naming the consumer.
TEST_P(DevolucaoTest, TheInvoicePathIssuesTheReturnNFe)
{
    const QString chave = QStringLiteral("35261211222333000181650010000000551000000555");
    struct Caso {
        const char* tpnf;
        const char* referencia;
        const char* fisco;
        const char* complementar;
    };
    const Caso casos[] = {
        {"CF", "<refECF><mod>2D</mod><nECF>001</nECF><nCOO>000055</nCOO></refECF>", "Devolucao de venda ref Cupom 55", ""},
        {"NC", "<refNFe>35261211222333000181650010000000551000000555</refNFe>", "",
         "Devolucao de venda ref Pedido 100 NF 55"},
    };
    exec(QStringLiteral("update empresa set nfe=?, razsocial='LIVRARIA', endereco='RUA A', num='1', bairro='CENTRO',"
                        " cep='01000000', codmun=3550308, cgc='11222333000181', inscr='123'"),
         {true});
    exec(QStringLiteral("insert into tabicms (codigo, nome, aliq, aliqint) values ('SP', 'SAO PAULO', 7, 18)"));
    exec(QStringLiteral("update cliforn set cgc='52998224725', inscr='123456', razsocial='MARIA SILVA', cep='01001000',"
                        " endereco='RUA B', num='2', bairro='SE', cidade='SAO PAULO', codmun=3550308 where codigo='C00001'"));
    exec(QStringLiteral("update ctr set es='S' where nped=100"));
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tpnf);
        // The sale's document as issued, for the return's reference.
        exec(QStringLiteral("update ctr set tpnf=? where nped=100"), {QString::fromLatin1(c.tpnf)});
        exec(QStringLiteral("update nfiscal set serie='1', es='S', tpnf=?, filial='001', dtemissao=?, xml=? where nped=100"),
             {QString::fromLatin1(c.tpnf), QDate(2026, 12, 1), chave});
        nvx::sales::teste::EmissaoSimulada emissao(numero);
        tela_.reset();
        busca("100");
        cliente("C00001");
        inclui(1);
        ui_.clearMessages();
        ui_.onModal([](QDialog& d) {
            EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("LblProcesso"))->text().startsWith(QStringLiteral("Documento Crédito ")));
            return int(ui::No);
        });
        tela().BtnNF->click();
        ++numero;
        const int nped = nvx::core::contexto().vNPED;
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and op='4' and tpnf='NE' and nf=?", {nped, numero}), 1)
            << ui_.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(conta("select numero from ctrdfe where tpnf='NE'"), numero);
        EXPECT_NEAR(sql(QStringLiteral("select credito from credcl where nped=?"), {nped}), 8.7, 1e-9);
        EXPECT_EQ(conta("select qtbaixa from movcli where nped=100"), numero - 100);
        QFile arquivo(tela().XML);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << tela().XML.toStdString();
        const QString xml = QString::fromUtf8(arquivo.readAll());
        const auto parte = [&xml](const char* marca) {
            const QString m = QString::fromLatin1(marca);
            return xml.section(u'<' + m + u'>', 1).section(QStringLiteral("</") + m + u'>', 0, 0);
        };
        EXPECT_TRUE(xml.contains(QStringLiteral("<CFOP>1202</CFOP>")));
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.referencia))) << parte("ide").toStdString();
        EXPECT_EQ(parte("infAdFisco"), QString::fromLatin1(c.fisco));
        EXPECT_TRUE(parte("infCpl").contains(QString::fromLatin1(c.complementar))) << parte("infCpl").toStdString();
        exec(QStringLiteral("delete from ctrdfe"));
    }
    EXPECT_EQ(scalar(QStringLiteral("select cliforn from ctr where nped=100")).toString(), QStringLiteral("C00001"));
    EXPECT_EQ(scalar(QStringLiteral("select cliforn from nfiscal where nped=100")).toString(), QStringLiteral("000001"));
}

// "&NFiscal" against the authority stand-in: a return NF-e refused, and one left
// unanswered past the service's wait, keep the return posted once with its number,
// its credit and its invoice row for the not-authorised notes, the message saying so.
TEST_P(DevolucaoTest, TheInvoicePathThroughTheAuthorityKeepsARefusedOrUnansweredReturn)
{
    CertificadosDeTeste certs;
    nvx::testing::AutoridadeDeTeste autoridade;
    const QString erro = autoridade.inicia(certs.empresa(), certs.caPem());
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    QDir().mkpath(autoridade.Notas());
    exec(QStringLiteral("update empresa set nfe=?, razsocial='LIVRARIA', endereco='RUA A', num='1', bairro='CENTRO',"
                        " cep='01000000', codmun=3550308, cgc='11222333000181', inscr='123', homologacao=?,"
                        " contingencia=0, cont_nfce=0, dirnfe=?, cidade='SAO PAULO', coduf=35"),
         {true, true, autoridade.Notas()});
    exec(QStringLiteral("insert into tabicms (codigo, nome, aliq, aliqint) values ('SP', 'SAO PAULO', 7, 18)"));
    exec(QStringLiteral("update cliforn set cgc='52998224725', inscr='123456', razsocial='MARIA SILVA', cep='01001000',"
                        " endereco='RUA B', num='2', bairro='SE', cidade='SAO PAULO', codmun=3550308 where codigo='C00001'"));
    exec(QStringLiteral("update ctr set es='S', tpnf='CF' where nped=100"));
    exec(QStringLiteral("update nfiscal set serie='1', es='S', tpnf='CF', filial='001', dtemissao=? where nped=100"),
         {QDate(2026, 12, 1)});
    autoridade.Estacao(*dm_);
    exec(QStringLiteral("update base set simulanfe=?"), {false});
    exec(QStringLiteral("update movcli set un='UN' where nped=100")); // as the sale wrote it
    exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 200, ?)"), {false});
    for (nvx::db::DataSet* d : std::initializer_list<nvx::db::DataSet*>{&dm_->Empr, &dm_->Base}) {
        d->close();
        d->open();
    }
    nvx::core::principal().vSNFisc = QStringLiteral("1");
    auto servico = std::make_unique<nvx::invoicing::TFrmNFE>();
    servico->Tempos().TimeOut = 2000;
    servico->NvNFe->WebServices().Aguardar = [](int) {};
    nvx::invoicing::FrmNFE = servico.get();
    const struct {
        const char* caso;
        const char* status;
        double segundos;
        const char* motivo; // in the message
    } casos[] = {{"recusada", "539", 0, "Status: 539"},
                 {"sem resposta", "500", 6, "O servidor não respondeu no tempo esperado."}};
    int numero = 200;
    qsizetype pedidos = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ++numero;
        ASSERT_TRUE(autoridade.Regra(numero, QString::fromLatin1(c.status), c.segundos));
        tela_.reset();
        busca("100");
        cliente("C00001");
        inclui(1);
        ui_.clearMessages();
        ui_.onModal([](QDialog&) { return int(ui::No); });
        tela().BtnNF->click();
        // The document went to the authority.
        EXPECT_GT(QDir(autoridade.Servidor()).entryList({QStringLiteral("pedido-*")}).size(), pedidos);
        pedidos = QDir(autoridade.Servidor()).entryList({QStringLiteral("pedido-*")}).size();
        const int nped = nvx::core::contexto().vNPED;
        EXPECT_EQ(conta("select count(*) from ctr where nped=? and op='4' and tpnf='NE' and nf=?", {nped, numero}), 1)
            << ui_.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(conta("select count(*) from ctr where op='4'"), numero - 200);
        EXPECT_EQ(conta("select statusnf from nfiscal where nped=?", {nped}), 9);
        EXPECT_EQ(conta("select numero from ctrdfe where tpnf='NE'"), numero);
        EXPECT_NEAR(sql(QStringLiteral("select credito from credcl where nped=?"), {nped}), 8.7, 1e-9);
        const QString mensagens = ui_.texts().join(QLatin1Char('|'));
        EXPECT_TRUE(mensagens.contains(QStringLiteral("O pedido foi gravado e poderá ser impresso em NFe não Autorizadas.")))
            << mensagens.toStdString();
        EXPECT_TRUE(mensagens.contains(QString::fromUtf8(c.motivo))) << mensagens.toStdString();
    }
    nvx::invoicing::FrmNFE = nullptr;
    servico.reset();
    QFile falhas(autoridade.Servidor() + QStringLiteral("falhas.txt"));
    EXPECT_FALSE(falhas.open(QIODevice::ReadOnly) && !falhas.readAll().isEmpty());
}

TEST_P(DevolucaoTest, TheMainWindowCommandOpensTheScreen)
{
    registraTelas();
    EXPECT_TRUE(nvx::core::telaRegistrada(QStringLiteral("TFrmTroca")));
    nvx::core::limpaTelas();
}

NVX_INSTANTIATE_DB_TEST(DevolucaoTest);

} // namespace
