// The substitution of an issued invoice on both engines, with the order screen stood
// in: the invoice's orders cancelled and their items brought into a new order, the
// refusals before anything is cancelled, leaving the order screen unsaved confirmed,
// and the substitution taken up again from the cancelled order.
#include "cancelamentotest.h"
#include "core/sistema/tdatahoraservidor.h"
#include "invoicing/headers/tfrmtrocanf.h"
#include "orders/tfrmmotivocanc.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include "platform/ui/form.h"
#include "sales/pedido/telapedido.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using nvx::invoicing::TFrmTrocaNF;
using nvx::testing::ScopedUi;

namespace {

// The order screen: its buffers are what the substitution prepared; a run "saves"
// (disables "&Gravar") when the test says so.
class TelaPedidoFalsa : public nvx::sales::TelaPedido {
public:
    TelaPedidoFalsa()
    {
        form_.setObjectName(QStringLiteral("FrmPed"));
        gravar_ = new QPushButton(&form_);
        gravar_->setObjectName(QStringLiteral("BtnGravar"));
    }
    nvx::ui::Form& janela() override { return form_; }
    void ConfiguraTela() override { ++configurada; }
    void DBFpgChange() override {}
    void ChecaAutorizado(double, double) override {}
    void MostraTotais() override {}
    void ItemIncluido() override {}
    bool SelecionaCli(const QString& modo) override
    {
        modos << modo;
        return true;
    }
    void grava() { gravar_->setEnabled(false); }

    QStringList modos;
    int configurada = 0;

private:
    nvx::ui::Form form_;
    QPushButton* gravar_;
};

class TrocaNFTest : public CancelamentoTest {
protected:
    void SetUp() override
    {
        CancelamentoTest::SetUp();
        nvx::sales::registraFabricaTelaPedido([this](QWidget*) {
            auto t = std::make_unique<TelaPedidoFalsa>();
            tela_ = t.get();
            return std::unique_ptr<nvx::sales::TelaPedido>(std::move(t));
        });
        exec(QStringLiteral("insert into tpop (codigo, es, nome) values ('2', 'S', 'VENDA') on conflict (codigo) do nothing"));
    }
    // A sale of `nbook` invoiced on the paper form `nf` ("NF"), dated `dias` ago.
    int venda(const char* nbook, int nf, int dias = 0, const char* tpnf = "NF", bool nossa = true)
    {
        const int nped = vendaAVista(nbook, nf, tpnf);
        exec(QStringLiteral("update ctr set dtped=? where nped=?"),
             {QDateTime(nvx::core::agoraServidor().date().addDays(-dias), QTime(0, 0)), nped});
        if (nf > 0 && nossa)
            exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, filial, nossanf, cliforn, statusnf)"
                                " values (?, ?, '1', ?, 'S', '001', true, 'C00001', 0)"),
                 {nped, nf, QString::fromLatin1(tpnf)});
        return nped;
    }
    // The reason dialog answered (when the orders are cancelled now), then each run
    // of the order screen: what the buffers held, saved when `salva` says so.
    void modais(ScopedUi& ui, bool motivo, const std::vector<bool>& salva)
    {
        if (motivo)
            ui.onModal([](QDialog& d) {
                auto& m = dynamic_cast<nvx::orders::TFrmMotivoCanc&>(d);
                m.Memo1->setPlainText(QStringLiteral("NOTA EMITIDA COM ERRO"));
                m.BtnOK->click();
                return m.modalResult();
            });
        for (bool grava : salva)
            ui.onModal([this, grava](QDialog& d) {
                itens_ = dm_->AuxPed.recordCount();
                caption_ = d.windowTitle();
                modos_ = tela_->modos;
                configurada_ = tela_->configurada;
                if (grava)
                    tela_->grava();
                return int(nvx::ui::mrCancel);
            });
    }
    void lista(TFrmTrocaNF& f, int nped)
    {
        f.Ped->setText(QString::number(nped));
        f.BtnFiltrar->click();
    }

    // The order screen while it runs (freed by the substitution afterwards).
    TelaPedidoFalsa* tela_ = nullptr;
    int itens_ = 0, configurada_ = 0;
    QString caption_;
    QStringList modos_;
};

TEST_P(TrocaNFTest, NotaDeDuasOrdensCanceladaEItensDasDuasNoNovoPedido)
{
    const int a = venda("000001", 55, 1);
    const int b = venda("000002", 55, 1);
    ScopedUi ui;
    TFrmTrocaNF f;
    EXPECT_EQ(f.BtnVis->text(), QStringLiteral("S&ubstituir"));
    lista(f, a);
    ui.answer(nvx::ui::Yes); // substitute
    ui.answer(nvx::ui::Yes); // cancel the note's number with the orders
    modais(ui, true, {true});
    f.BtnVis->click();
    // Yesterday's order asks no date question.
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().front().caption, QStringLiteral("Substituição de Nota Fiscal"));
    EXPECT_EQ(std::count_if(ui.messages().begin(), ui.messages().end(),
                            [](const auto& m) { return m.caption == QLatin1String("Cancelamento"); }),
              0);
    EXPECT_EQ(conta("select count(*) from ctr where nped in (?, ?) and bx='0'", {a, b}), 2);
    EXPECT_EQ(caption_, QStringLiteral("Substituição NF"));
    EXPECT_EQ(itens_, 2);
    EXPECT_EQ(modos_, QStringList{QStringLiteral("VISUALIZAR")});
    EXPECT_EQ(configurada_, 1);
    EXPECT_EQ(nvx::core::contexto().vTipoCF, QStringLiteral("CL"));
    EXPECT_FALSE(f.AxCtr.active());
}

TEST_P(TrocaNFTest, RecusasAntesDoCancelamento)
{
    const int velha = venda("000001", 0, 2);
    const int cupom = venda("000002", 77, 0, "CF");
    ScopedUi ui;
    // A cancellation record is not substituted.
    ASSERT_TRUE(cancela(venda("000001", 0)));
    {
        TFrmTrocaNF f;
        lista(f, registros_.back());
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("Não é possível substituir um cancelamento!"));
    }
    const int registrosAntes = conta("select count(*) from ctr where op='0'");
    // No to the question; No to the date question of an order two days old.
    for (const auto& respostas : {std::vector{nvx::ui::No}, std::vector{nvx::ui::Yes, nvx::ui::No}}) {
        TFrmTrocaNF f;
        lista(f, velha);
        for (auto r : respostas)
            ui.answer(r);
        f.BtnVis->click();
    }
    EXPECT_EQ(ui.lastText(), QStringLiteral("O cancelamento posterior influencia relatórios já emitidos.\r Deseja"
                                            " continuar ?"));
    // A fiscal coupon: told, with OK only, and nothing substituted.
    {
        TFrmTrocaNF f;
        lista(f, cupom);
        ui.answer(nvx::ui::Yes);
        f.BtnVis->click();
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().caption, QStringLiteral("Cancelamento de nota fiscal"));
        EXPECT_EQ(ui.messages().back().buttons, int(nvx::ui::Ok));
    }
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), registrosAntes);
    EXPECT_EQ(tela_, nullptr);
}

TEST_P(TrocaNFTest, SairSemGravarPerguntaEARetomadaPartedoPedidoCancelado)
{
    const int nped = venda("000001", 56);
    ScopedUi ui;
    {
        TFrmTrocaNF f;
        lista(f, nped);
        ui.answer(nvx::ui::Yes); // substitute
        ui.answer(nvx::ui::Yes); // cancel the note's number with the orders
        ui.answer(nvx::ui::No);  // do not leave unsaved: the order screen again
        ui.answer(nvx::ui::Yes); // leave unsaved
        modais(ui, true, {false, false});
        f.BtnVis->click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("O pedido original já foi cancelado. Sair sem gravar o novo pedido?"));
    }
    EXPECT_EQ(conta("select count(*) from ctr where nped=? and bx='0'", {nped}), 1);
    const int registros = conta("select count(*) from ctr where op='0'");
    // Taken up again from the cancelled order: no second cancellation.
    ui.clearMessages();
    TFrmTrocaNF f;
    lista(f, nped);
    ui.answer(nvx::ui::Yes);
    ui.answer(nvx::ui::Yes);
    modais(ui, false, {true});
    f.BtnVis->click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("Este pedido já foi cancelado.\rDeseja fazer uma nova NF com seus dados?"));
    EXPECT_EQ(itens_, 1);
    EXPECT_EQ(conta("select count(*) from ctr where op='0'"), registros);
}

// An invoice the company did not issue is excluded with its orders: the new order
// still carries their items.
TEST_P(TrocaNFTest, NotaExcluidaLevaOsItensAoNovoPedido)
{
    const int nped = venda("000002", 58, 0, "NF", false);
    ScopedUi ui;
    TFrmTrocaNF f;
    lista(f, nped);
    ui.answer(nvx::ui::Yes); // substitute
    ui.answer(nvx::ui::Yes); // "A movimentação e a Nota serão excluídas. Continuar?"
    modais(ui, true, {true});
    f.BtnVis->click();
    EXPECT_EQ(conta("select count(*) from ctr where nped=?", {nped}), 0);
    EXPECT_EQ(itens_, 1);
}

NVX_INSTANTIATE_DB_TEST(TrocaNFTest);

} // namespace
