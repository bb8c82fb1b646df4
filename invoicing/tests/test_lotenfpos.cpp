// Batches of the posterior-invoice picker and "&Emitir" of the details screen against
// the authority stand-in, on both engines: stored sales loaded, numbered and issued one by one with the log and its
// counters, a refusal in the middle that keeps its number and status 9, and the
// service down holding the batch on a shortened timer until "&Parar" stops it.
#include "emissaotest.h"
#include "pedidoteste.h"

#include "core/bib/bib_numeronf.h"
#include "core/forms/listamarcacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "invoicing/posterior/tfrmnfcgr.h"
#include "invoicing/posterior/tfrmnfpos.h"
#include "invoicing/posterior/tfrmnfpos2.h"
#include "invoicing/tfrmnfe.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace nvx;
using namespace nvx::invoicing::teste;
using nvx::invoicing::TFrmNFPos;
using nvx::testing::ScopedUi;
namespace drv = nvx::testing;

namespace {

class LoteNFPosTest : public nvx::testing::EmissaoTest, protected PedidoTeste {
protected:
    void CadastraEmpresa() override { PreparaPedido(*dm_); }
    void SetUp() override
    {
        EmissaoTest::SetUp();
        invoicing::FrmNFE = form_.get();
        serie_ = core::principal().vSNFisc;
        core::principal().vSNFisc = QStringLiteral("1");
        exec(QStringLiteral("update tpop set estado='5102', fora='6102' where codigo='2'"));
        // A book type with every fiscal datum, exempt from ICMS as the stored orders are.
        exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                            " cstipis='53', cstipie='03', cstpis='01', cstcofins='01', cstpise='50', cstcofinse='50', pis=0, icms=0,"
                            " cofins=0"));
        exec(QStringLiteral("insert into livros (nbook, title, isbn1, tpprod, list, publisher) values"
                            " ('000101', 'DOM CASMURRO', '9788535902778', 'A', 50, 'CIALET')"));
        exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 2000, ?)"), {false});
        for (int nped : {5001, 5002}) {
            exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, fpg, vlped, dtped, filial, vendedor) values"
                                " (?, '2', 'S', '000123', 'R$', 50, ?, '001', 'JOAO')"),
                 {nped, QDate::currentDate()});
            exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, shortn) values"
                                " (?, '000101', 1, 50, 50, '001', 'CIALET')"),
                 {nped});
            exec(QStringLiteral("insert into movfin (tipo, dc, nped, cliforn, fpg, baixa, vlpgto, vlvencto, dtpgto, dtvencto,"
                                " dtlcto, filial) values ('C', 'C', ?, '000123', 'R$', 'N', 50, 50, ?, ?, ?, '001')"),
                 {nped, QDate::currentDate(), QDate::currentDate(), QDate::currentDate()});
        }
    }
    void TearDown() override
    {
        core::principal().vSNFisc = serie_;
        invoicing::FrmNFE = nullptr;
        EmissaoTest::TearDown();
    }
    // The picker with both sales listed and marked.
    void marcaTodas(TFrmNFPos& f)
    {
        f.FormShow();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        ASSERT_EQ(f.Lista->Lista.recordCount(), 2);
        f.Lista->alternaTodos();
    }
    // "&Lote NFe" over both sales, confirmed; the log.
    QString lote(TFrmNFPos& f, ScopedUi& ui)
    {
        marcaTodas(f);
        ui.answer(ui::Yes);
        drv::click(f, QStringLiteral("BtnLista"));
        return f.Memo->toPlainText();
    }
    QString serie_;
};

TEST_P(LoteNFPosTest, LoteEmiteUmaARecusaNoMeioEContaNoResumo)
{
    Regra(2001, QStringLiteral("539"));
    ScopedUi ui;
    TFrmNFPos f;
    const QString log = lote(f, ui);
    EXPECT_TRUE(log.contains(QStringLiteral("NFe Recusada: 2001"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Notas Emitidas: 1  Não geradas: 0  Recusadas: 1  Total: 2"))) << log.toStdString();
    EXPECT_EQ(f.NFEmitida, 1);
    EXPECT_EQ(f.NFRecusada, 1);
    // Each order with its own number; the refused one waits with status 9.
    EXPECT_EQ(conta(QStringLiteral("select nf from ctr where nped=5001")), 2001);
    EXPECT_EQ(conta(QStringLiteral("select nf from ctr where nped=5002")), 2002);
    EXPECT_EQ(conta(QStringLiteral("select statusnf from nfiscal where nped=5001")), 9);
    EXPECT_EQ(conta(QStringLiteral("select statusnf from nfiscal where nped=5002")), 0)
        << scalar(QStringLiteral("select retorno_sefaz from nfiscal where nped=5002")).toString().toStdString();
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 2002);
    // Both left the list of orders without invoice.
    EXPECT_EQ(f.Lista->Lista.recordCount(), 0);
    // After the refusal the service is asked again before the next order.
    EXPECT_EQ(Pedidos("consStatServ"), 2);
}

// An authorisation in hand says the service answers: the next order of the batch goes
// without a status request of its own, and every order is issued as before. A
// document issued on security forms is no word from the service: each order asks.
TEST_P(LoteNFPosTest, LoteAposAutorizacaoDoServicoNaoPerguntaOStatusDeNovo)
{
    struct Caso {
        int contingencia, status, envios;
    };
    for (const Caso c : {Caso{0, 1, 2}, Caso{2, 2, 0}}) {
        SCOPED_TRACE(c.contingencia);
        exec(QStringLiteral("update ctr set nf=null, serie=null, tpnf=null"));
        exec(QStringLiteral("delete from nfiscal"));
        Empresa(QStringLiteral("contingencia=?"), {c.contingencia});
        const int antes = Pedidos("consStatServ"), enviosAntes = Pedidos("enviNFe");
        ScopedUi ui;
        TFrmNFPos f;
        const QString log = lote(f, ui);
        EXPECT_TRUE(log.contains(QStringLiteral("Notas Emitidas: 2  Não geradas: 0  Recusadas: 0  Total: 2")))
            << log.toStdString();
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nf>0")), 2);
        EXPECT_EQ(Pedidos("consStatServ") - antes, c.status);
        EXPECT_EQ(Pedidos("enviNFe") - enviosAntes, c.envios);
    }
}

TEST_P(LoteNFPosTest, ServicoForaRegistraEEsperaAtePararSemNumerar)
{
    autoridade_->sefaz().para();
    ScopedUi ui;
    TFrmNFPos f;
    f.IntervaloServico = 30;
    marcaTodas(f);
    ui.answer(ui::Yes);
    // "&Parar" pressed while the batch waits.
    QTimer::singleShot(400, &f, [&f] {
        EXPECT_EQ(f.BtnSair->text(), QStringLiteral("&Parar"));
        drv::click(f, QStringLiteral("BtnSair"));
    });
    drv::click(f, QStringLiteral("BtnLista"));
    const QString log = f.Memo->toPlainText();
    EXPECT_GE(log.count(QStringLiteral("Serviço inativo ")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Lote interrompido pelo usuário"))) << log.toStdString();
    EXPECT_EQ(f.BtnSair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nf>0")), 0);
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 2000);
}

// The event twin's batch: its own summary line, and the recording of each order
// numbered with its cash rows and its receivables described by the document.
TEST_P(LoteNFPosTest, LoteDeEventoGravaAsLinhasDoPedidoEResumeASuaManeira)
{
    exec(QStringLiteral("update ctr set cgr='CONG1', tipo='C'"));
    exec(QStringLiteral("update fpg set nome='DINHEIRO' where codigo='R$'"));
    exec(QStringLiteral("update fpg set nome='CARTAO DE CREDITO' where codigo='CC'"));
    exec(QStringLiteral("insert into caixa (nped, fpg, dc, valor, descricao, filial) values (5001, 'R$', 'D', 50, 'Venda', '001'),"
                        " (5001, 'R$', 'C', 30, 'Venda DINHEIRO', '001'), (5001, 'CC', 'C', 20, 'Venda CARTAO', '001')"));
    const auto lote = [this](ScopedUi& ui) {
        auto f = std::make_unique<invoicing::TFrmNFCgr>();
        f->FormShow();
        drv::click(*f, QStringLiteral("BtnFiltrar"));
        EXPECT_EQ(f->Lista->Lista.recordCount(), 2);
        f->Lista->alternaTodos();
        ui.answer(ui::Yes);
        drv::click(*f, QStringLiteral("BtnNFe"));
        return f->Memo->toPlainText();
    };
    ScopedUi ui;
    const QString log = lote(ui);
    EXPECT_TRUE(log.contains(QStringLiteral("Notas não geradas: 0  Emitidas: 2  Recusadas: 0  Total: 2"))) << log.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select nf || '/' || serie || '/' || tpnf from ctr where nped=5001")).toString(),
              QStringLiteral("2001/1/NE"));
    EXPECT_EQ(scalar(QStringLiteral("select nf || '/' || tpnf from caixa where nped=5001 and dc='D'")).toString(),
              QStringLiteral("2001/NE"));
    EXPECT_EQ(scalar(QStringLiteral("select descricao from caixa where nped=5001 and dc='D'")).toString(),
              QStringLiteral("Venda"));
    // Each payment row named after its own form.
    EXPECT_EQ(scalar(QStringLiteral("select descricao from caixa where nped=5001 and fpg='R$' and dc='C'")).toString(),
              QStringLiteral("Pgto DINHEIRO NFE 2001"));
    EXPECT_EQ(scalar(QStringLiteral("select descricao from caixa where nped=5001 and fpg='CC' and dc='C'")).toString(),
              QStringLiteral("Pgto CARTAO DE CREDITO NFE 2001"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nped=5001 and nf=2001 and tpnf='NE'")), 3);
    EXPECT_EQ(scalar(QStringLiteral("select descricao from movfin where nped=5001")).toString(),
              QStringLiteral("NFE 2001 COLEGIO MODELO"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal where nped in (5001, 5002) and statusnf=0")), 2);
}

// The event twin against a series held by another live workstation: each order is
// not generated with the screen's own line, nothing numbered, the other's hold kept.
TEST_P(LoteNFPosTest, LoteDeEventoComSerieTravadaPorOutraEstacaoNaoGeraNenhuma)
{
    exec(QStringLiteral("update ctr set cgr='CONG1', tipo='C'"));
    auto outra = std::make_unique<db::Connection>();
    outra->open(tempDb().params());
    const Bib::PostoNF posto{outra.get(), QStringLiteral("001"), QStringLiteral("OUTRA"), core::principal().Dirdados};
    ASSERT_EQ(Bib::ReservaNumero(posto, QStringLiteral("NE"), QStringLiteral("1")).numero, 2001);
    ScopedUi ui;
    invoicing::TFrmNFCgr f;
    f.FormShow();
    drv::click(f, QStringLiteral("BtnFiltrar"));
    f.Lista->alternaTodos();
    ui.answer(ui::Yes);
    drv::click(f, QStringLiteral("BtnNFe"));
    const QString log = f.Memo->toPlainText();
    for (const char* nped : {"5001", "5002"})
        EXPECT_TRUE(log.contains(QStringLiteral("Pedido %1  Não conseguiu gerar Número de Nota. Controle travado.")
                                     .arg(QLatin1String(nped))))
            << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Notas não geradas: 2  Emitidas: 0  Recusadas: 0  Total: 2"))) << log.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nf>0")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from nfiscal")), 0);
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 2001);
    EXPECT_EQ(scalar(QStringLiteral("select imp_estacao from ctrdfe where tpnf='NE' and serie='1'")).toString(),
              QStringLiteral("OUTRA"));
    Bib::LiberaImpressao(posto, QStringLiteral("NE"), QStringLiteral("1"));
}

// Where the event twin's batch differs in what it lets through: any listed operation
// (the picker takes sales only), and the registry checked for NF-e only.
TEST_P(LoteNFPosTest, LoteDeEventoAceitaQualquerOperacaoEChecaCadastroSoNaNFe)
{
    exec(QStringLiteral("update ctr set cgr='CONG1', tipo='C'"));
    exec(QStringLiteral("update tpop set estado='5910', fora='6910' where codigo='K'"));
    exec(QStringLiteral("update ctr set op='K' where nped=5002"));
    {
        ScopedUi ui;
        TFrmNFPos f;
        marcaTodas(f);
        ui.answer(ui::Yes);
        drv::click(f, QStringLiteral("BtnLista"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("Emissão em Lote permitida somente para Vendas"));
        EXPECT_EQ(conta(QStringLiteral("select count(*) from ctr where nf>0")), 0);
    }
    {
        ScopedUi ui;
        invoicing::TFrmNFCgr f;
        f.FormShow();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        f.Lista->alternaTodos();
        ui.answer(ui::Yes);
        drv::click(f, QStringLiteral("BtnNFe"));
        const QString log = f.Memo->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("Notas não geradas: 0  Emitidas: 2  Recusadas: 0  Total: 2"))) << log.toStdString();
        EXPECT_EQ(conta(QStringLiteral("select nf from ctr where nped=5002")), 2002);
    }
    // An incomplete registry: the NF-e batch stops at it, the NFC-e batch does not ask.
    exec(QStringLiteral("update ctr set nf=null, op='2'"));
    exec(QStringLiteral("delete from nfiscal"));
    exec(QStringLiteral("update cliforn set endereco=''"));
    exec(QStringLiteral("delete from cfg"));
    exec(QStringLiteral("insert into cfg (nrohd, filial, tpnfconsumidor) values ('HD1', '001', 'NC')"));
    dm_->CFG.close();
    dm_->CFG.setSql(QStringLiteral("select * from cfg"));
    dm_->CFG.open();
    for (const char* tipo : {"NE", "NC"}) {
        SCOPED_TRACE(tipo);
        const bool nfe = QLatin1String(tipo) == QLatin1String("NE");
        ScopedUi ui;
        invoicing::TFrmNFCgr f;
        f.FormShow();
        drv::click(f, QStringLiteral("BtnFiltrar"));
        f.Lista->alternaTodos();
        ui.answer(ui::No);
        drv::click(f, nfe ? QStringLiteral("BtnNFe") : QStringLiteral("BtnNFCe"));
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().front().text,
                  QStringLiteral("Você irá emitir 2 ")
                      + (nfe ? QStringLiteral("Notas Fiscais Eletrônicas (NFe)")
                             : QStringLiteral("Notas Fiscais ao Consumidor Eletrônicas (NFCe)"))
                      + QStringLiteral("\rAs notas recusadas irão para Notas Não Autorizadas. Continuar?"));
        ui.answer(ui::Yes);
        // Past the registry the NFC-e orders wait for their service: stopped there.
        f.IntervaloServico = 30;
        QTimer::singleShot(400, &f, [&f] {
            if (f.BtnSair->text() == QStringLiteral("&Parar"))
                drv::click(f, QStringLiteral("BtnSair"));
        });
        drv::click(f, nfe ? QStringLiteral("BtnNFe") : QStringLiteral("BtnNFCe"));
        const QString log = f.Memo->toPlainText();
        EXPECT_EQ(log.count(QStringLiteral("Cadastro Incompleto. Nota não gerada")), nfe ? 2 : 0) << log.toStdString();
    }
}

TEST_P(LoteNFPosTest, EmitirDoDetalheAutorizadaOuRecusadaGuardaNumeroENota)
{
    Regra(2002, QStringLiteral("539"));
    for (const int nped : {5001, 5002}) {
        SCOPED_TRACE(nped);
        const bool recusada = nped == 5002;
        ScopedUi ui;
        invoicing::EntradaNFPos2 e;
        e.pedidos = {nped};
        e.nomeOperacao = QStringLiteral("Venda");
        e.textoPedidos = QStringLiteral("Ped %1 ").arg(nped);
        e.vValor = 50;
        invoicing::TFrmNFPos2 f(e);
        f.FormShow();
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(f.modalResult(), ui::mrOk) << ui.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(conta(QStringLiteral("select nf from ctr where nped=?"), {nped}), nped - 3000);
        EXPECT_EQ(conta(QStringLiteral("select statusnf from nfiscal where nped=?"), {nped}), recusada ? 9 : 0);
        EXPECT_EQ(ui.lastText().startsWith(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:")), recusada)
            << ui.lastText().toStdString();
        f.FormClose();
    }
    EXPECT_EQ(conta(QStringLiteral("select numero from ctrdfe where tpnf='NE' and serie='1'")), 2002);
    EXPECT_EQ(Pedidos("enviNFe"), 2);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(LoteNFPosTest);
