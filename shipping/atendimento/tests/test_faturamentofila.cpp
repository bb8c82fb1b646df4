// Invoicing an order of the serving queue through the real order screen, offscreen on
// both engines: the sale posted with the quote items written off, the queue rows gone
// and the web-shop status set inside the sale's posting and its log after it; a
// posting that fails keeping everything as it was; a second invoice of the same order
// refused with nothing posted; the payment locked only by the down payment this
// invoice receives.
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "orders/reservas/tests/fixturereservas.h"
#include "platform/db/connection.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"
#include "sales/tests/lojateste.h"
#include "shipping/atendimento/atendimento.h"
#include "shipping/atendimento/registroatendimento.h"
#include "shipping/atendimento/tfrmexpedorc.h"

#include <QPushButton>
#include <utility>

using namespace nvx;
using nvx::core::DM;
using nvx::shipping::atendimento::TFrmExpedOrc;
namespace atd = nvx::shipping::atendimento;
namespace drv = nvx::testing;

namespace {

class FaturamentoFilaTest : public nvx::testing::ReservasTest {
protected:
    void SetUp() override
    {
        ReservasTest::SetUp();
        atd::registraTelas();
        exec("insert into us (nome, vcli) values ('MARIA', ?)", {true});
        reabre({&dm_->US});
        lojaQueVende();
        for (const char* nbook : {"000001", "000002"}) {
            produto(QString::fromLatin1(nbook));
            estoque(QString::fromLatin1(nbook), QStringLiteral("001"), 10);
        }
    }
    // A customer quote of the branch released for serving, authorised on `dia`, paid
    // by cash.
    void orcamento(int nped, const QString& cliforn, int dia, int nsite = 0)
    {
        cabecalho(nped, "O", "P", cliforn, dia);
        exec("update ctrped set dtautoriza = ?, fpg = 'R$', parc = 1, nsite = ?, conf = 'N' where nped = ?",
             {QDateTime(QDate(2024, 3, dia), QTime(10, 0)), nsite, nped});
    }
    qint64 itemOrc(int nped, const QString& nbook, int qtde, int qtbaixa = 0)
    {
        return item("orc", nped, nbook, qtde, qtbaixa, QStringLiteral("R"));
    }
    // What the customer paid for the quote before it was served.
    void pago(int nped, double valor)
    {
        exec("insert into movfin (cliforn, tipo, baixa, dtpgto, fpg, vlpgto, norc, nsite, filial) "
             "values ((select cliforn from ctrped where nped = ?), 'C', 'S', ?, 'R$', ?, ?, 0, '001')",
             {nped, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), valor, nped});
    }
    void geraFila()
    {
        const atd::GeracaoFila g = atd::GeraFilaAtendimento(conn(), QStringLiteral("001"));
        ASSERT_TRUE(g.ok) << g.erro.toStdString();
    }
    // The serving screen opened as the main window's command does, `passos` on it.
    void naTela(const std::function<void(TFrmExpedOrc&)>& passos)
    {
        abre<TFrmExpedOrc>(QStringLiteral("TFrmExpedOrc"), passos);
    }
    static void vaiPara(TFrmExpedOrc& f, int nped) { ASSERT_TRUE(f.AtPed.locate(QStringLiteral("NPED"), nped)) << nped; }
    // The order screen's save pressed on the next run, its outcome kept in `gravou`.
    void gravaNaTela(bool& gravou)
    {
        ui_.onModal([this, &gravou](QDialog&) {
            ui_.onModal([](QDialog& pergunta) {
                nvx::testing::click(pergunta, QStringLiteral("BtnOK"));
                return -1;
            });
            gravou = sales::TelaPedidoAberta()->BtnGravarClick();
            return int(gravou ? ui::mrOk : ui::mrCancel);
        });
    }
    int vendas() { return conta("select count(*) from ctr where op = '2'"); }
    int fila(int nped) { return conta("select count(*) from axatped where filial = '001' and nped = ?", {nped}); }
    int modaisDoPedido() const
    {
        int n = 0;
        for (const auto& m : ui_.messages())
            n += m.text == QLatin1String("modal") && m.caption != QLatin1String("Expedição - Atendimento de Pedidos");
        return n;
    }
};

// A quote of the web shop served from the queue and saved on the order screen: the
// sale writes the quote items off, the order's queue rows go and its status moves in
// the same posting, the status log is written after it, and the list drops the order.
// A posting that fails at the status keeps the queue, the quote and the stock whole.
TEST_P(FaturamentoFilaTest, ASaleFromTheQueueWritesTheQueueOffInItsPosting)
{
    orcamento(60, QStringLiteral("CL0001"), 1, 555);
    exec("update ctrped set obs = 'ENTREGAR NA PORTARIA' where nped = 60");
    const qint64 a = itemOrc(60, QStringLiteral("000001"), 2);
    const qint64 b = itemOrc(60, QStringLiteral("000002"), 1);
    orcamento(61, QStringLiteral("CL0002"), 2);
    itemOrc(61, QStringLiteral("000001"), 1);
    geraFila();

    // The web-shop mark cannot be written: the sale is undone whole.
    sales::teste::FaturaSozinho({{QStringLiteral("R$"), 270.0, 0}});
    exec("alter table ctrped rename column atualizar to atualizar_fora");
    bool gravou = true;
    naTela([&](TFrmExpedOrc& f) {
        vaiPara(f, 60);
        gravaNaTela(gravou);
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(f.AtPed.recordCount(), 2);
    });
    exec("alter table ctrped rename column atualizar_fora to atualizar");
    EXPECT_FALSE(gravou);
    EXPECT_EQ(vendas(), 0);
    EXPECT_EQ(fila(60), 2);
    EXPECT_EQ(conta("select sum(qtbaixa) from orc where nped = 60"), 0);
    EXPECT_EQ(estoqueDe("disp", QStringLiteral("000001")), 10);
    EXPECT_EQ(conta("select coalesce(stsite, 0) from ctrped where nped = 60"), 0);
    EXPECT_EQ(conta("select count(*) from logsite"), 0);

    QString notas;
    naTela([&](TFrmExpedOrc& f) {
        vaiPara(f, 60);
        ui_.onModal([&](QDialog&) {
            sales::TelaPedido& tela = *sales::TelaPedidoAberta();
            notas = tela.vOBSNF;
            // The header holds the totals of the three units queued.
            EXPECT_DOUBLE_EQ(DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat(), 270);
            EXPECT_EQ(DM->AuxCtr[QStringLiteral("QTDE")].asInteger(), 3);
            ui_.onModal([](QDialog& pergunta) {
                nvx::testing::click(pergunta, QStringLiteral("BtnOK"));
                return -1;
            });
            gravou = tela.BtnGravarClick();
            // The log of the web shop waits for the sale's commit.
            EXPECT_EQ(conta("select count(*) from logsite"), 0);
            return int(ui::mrOk);
        });
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_EQ(coluna(f.AtPed, QStringLiteral("NPED")), QStringList({"61"}));
    });
    ASSERT_TRUE(gravou) << ui_.texts().join('|').toStdString();
    EXPECT_EQ(notas, QStringLiteral("ENTREGAR NA PORTARIA"));
    ASSERT_EQ(vendas(), 1);
    const int venda = conta("select max(nped) from ctr where op = '2'");
    EXPECT_EQ(scalar("select cliforn from ctr where nped = ?", {venda}).toString().trimmed(), QStringLiteral("CL0001"));
    for (const auto& [nreg, qtde] : {std::pair{a, 2}, std::pair{b, 1}}) {
        EXPECT_EQ(conta("select qtde from movcli where nped = ? and nregant = ? and opant = 'O'", {venda, nreg}), qtde);
        EXPECT_EQ(conta("select qtbaixa from orc where nreg = ?", {nreg}), qtde);
    }
    EXPECT_EQ(estoqueDe("disp", QStringLiteral("000001")), 8);
    EXPECT_EQ(fila(60), 0);
    EXPECT_EQ(fila(61), 1);
    const int status = env(60) == QLatin1String("F") ? 99 : 97;
    EXPECT_EQ(status, 99); // everything ordered was delivered
    EXPECT_EQ(conta("select stsite from ctrped where nped = 60"), status);
    EXPECT_EQ(scalar("select atualizar from ctrped where nped = 60").toString(), QStringLiteral("S"));
    EXPECT_EQ(conta("select count(*) from logsite where nsite = 555 and nped = 60 and stsite = ?", {status}), 1);
    EXPECT_EQ(core::contexto().vNPED, 0);
}

// The same order invoiced a second time, from a list read before the first invoice or
// while its order screen is open, is refused with nothing posted.
TEST_P(FaturamentoFilaTest, ASecondInvoiceOfTheSameOrderIsRefused)
{
    orcamento(70, QStringLiteral("CL0001"), 1);
    itemOrc(70, QStringLiteral("000001"), 2);
    orcamento(71, QStringLiteral("CL0002"), 2);
    itemOrc(71, QStringLiteral("000002"), 1);
    geraFila();
    // Another workstation's list, read now.
    TFrmExpedOrc outra;
    ASSERT_TRUE(outra.TemOrcDisp());

    sales::teste::FaturaSozinho({{QStringLiteral("R$"), 180.0, 0}});
    bool gravou = false;
    naTela([&](TFrmExpedOrc& f) {
        vaiPara(f, 70);
        gravaNaTela(gravou);
        drv::click(f, QStringLiteral("BtnImp"));
    });
    ASSERT_TRUE(gravou) << ui_.texts().join('|').toStdString();
    ASSERT_EQ(vendas(), 1);

    // The stale list still shows the order: refused before the order screen opens.
    ui_.clearMessages();
    vaiPara(outra, 70);
    outra.BtnImp->click();
    EXPECT_EQ(ui_.lastText(), atd::MensagemJaFaturado());
    EXPECT_EQ(modaisDoPedido(), 0);
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(conta("select qtbaixa from orc where nped = 70"), 2);

    // Sold by the other workstation while this one has the order screen open: its
    // save is refused and undone.
    sales::teste::FaturaSozinho({{QStringLiteral("R$"), 90.0, 0}});
    gravou = true;
    ui_.clearMessages();
    naTela([&](TFrmExpedOrc& f) {
        vaiPara(f, 71);
        ui_.onModal([&](QDialog&) {
            exec("delete from axatped where nped = 71");
            ui_.onModal([](QDialog& pergunta) {
                nvx::testing::click(pergunta, QStringLiteral("BtnOK"));
                return -1;
            });
            gravou = sales::TelaPedidoAberta()->BtnGravarClick();
            return int(ui::mrCancel);
        });
        drv::click(f, QStringLiteral("BtnImp"));
        EXPECT_TRUE(f.AtPed.locate(QStringLiteral("NPED"), 71));
    });
    EXPECT_FALSE(gravou);
    EXPECT_TRUE(ui_.texts().join('|').contains(atd::MensagemJaFaturado())) << ui_.texts().join('|').toStdString();
    EXPECT_EQ(vendas(), 1);
    EXPECT_EQ(conta("select qtbaixa from orc where nped = 71"), 0);
    EXPECT_EQ(estoqueDe("disp", QStringLiteral("000002")), 10);
    EXPECT_EQ(core::contexto().vNPED, 0);
}

// The order screen closed without saving changes nothing, also for an order whose
// queued items cost nothing (a screen with nothing to charge does not offer its save).
TEST_P(FaturamentoFilaTest, ClosingTheOrderScreenWithoutSavingChangesNothing)
{
    for (const auto& [nped, preco] : {std::pair{90, 90.0}, std::pair{91, 0.0}}) {
        SCOPED_TRACE(nped);
        orcamento(nped, QStringLiteral("CL0001"), 1, 700 + nped);
        const qint64 k = itemOrc(nped, QStringLiteral("000001"), 1);
        exec("update orc set prlista = ?, prunit = ? where nreg = ?", {preco, preco, k});
        geraFila();
        naTela([&](TFrmExpedOrc& f) {
            vaiPara(f, nped);
            ui_.onModal([](QDialog&) { return int(ui::mrCancel); });
            drv::click(f, QStringLiteral("BtnImp"));
            EXPECT_TRUE(f.AtPed.locate(QStringLiteral("NPED"), nped));
        });
        EXPECT_EQ(fila(nped), 1);
        EXPECT_EQ(conta("select count(*) from logsite"), 0);
        EXPECT_EQ(conta("select coalesce(stsite, 0) from ctrped where nped = ?", {nped}), 0);
    }
    EXPECT_EQ(vendas(), 0);
}

// The payment form is locked only when the down payment this invoice receives covers
// it: the whole amount paid on a first invoice, what is left of it after the earlier
// invoices and their freight on a later one.
TEST_P(FaturamentoFilaTest, TheDownPaymentOfThisInvoiceDecidesThePaymentLock)
{
    struct Caso {
        int nped;
        double pago;
        bool parcial; // an earlier invoice of 60 with freight 10
        double sinal;
        bool travado;
    };
    const Caso casos[] = {{80, 100, false, 100, true}, {81, 100, true, 30, false}, {82, 200, true, 130, true}};
    for (const Caso& k : casos) {
        orcamento(k.nped, QStringLiteral("CL0001"), 1);
        pago(k.nped, k.pago);
        if (k.parcial) {
            exec("update ctrped set vloutros = 10 where nped = ?", {k.nped});
            const qint64 vendido = itemOrc(k.nped, QStringLiteral("000002"), 1, 1);
            exec("update orc set baixa = 'F', vlvenda = 60 where nreg = ?", {vendido});
        }
        itemOrc(k.nped, QStringLiteral("000001"), 1); // 90 on this invoice
    }
    geraFila();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nped);
        double sinal = -1, totalNF = -1;
        bool autorizado = false, formaAberta = false;
        naTela([&](TFrmExpedOrc& f) {
            vaiPara(f, k.nped);
            ui_.onModal([&](QDialog&) {
                sales::TelaPedido& tela = *sales::TelaPedidoAberta();
                sinal = tela.vSinal.toDouble();
                autorizado = tela.Autorizado;
                formaAberta = tela.componente(QStringLiteral("DBFpg"))->isEnabled();
                totalNF = DM->AuxCtr[QStringLiteral("TOTALNF")].asFloat();
                return int(ui::mrCancel);
            });
            drv::click(f, QStringLiteral("BtnImp"));
        });
        EXPECT_DOUBLE_EQ(totalNF, 90);
        EXPECT_DOUBLE_EQ(sinal, k.sinal);
        EXPECT_EQ(autorizado, k.travado);
        EXPECT_EQ(formaAberta, !k.travado);
    }
    EXPECT_EQ(vendas(), 0);
}

} // namespace

NVX_INSTANTIATE_DB_TEST(FaturamentoFilaTest);
