// "Pa&gto" on the quote list, offscreen on both engines: one payment for all of a
// customer's open quotes, the discount of a smaller amount confirmed and held to the
// maximum discount, the excess of a larger one, the quotes turned into orders with
// their reserves and to-order list in one transaction, and the sale opened with the
// reserved items.
#include "core/sistema/tdm.h"
#include "orders/sinalorcamentos.h"
#include "orders/tests/fixtureciclo.h"
#include "orders/tfrmsinal.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"

#include <QComboBox>
#include <QDialog>
#include <gtest/gtest.h>

using nvx::core::DM;
namespace drv = nvx::testing;

namespace {

class SinalOrcamentosTest : public nvx::testing::CicloTest {
protected:
    void SetUp() override
    {
        CicloTest::SetUp();
        tresOrcamentos();
    }
    // Only the three open quotes, their stock and nothing paid.
    void tresOrcamentos()
    {
        novoOrcamento();
        for (const char* t : {"CTRPED", "ORC", "LOGUS"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec(QStringLiteral("UPDATE EMPRESA SET DESCMAX=0"));
        empresa("GRAVAR_SAIR_ATORC", false);
        exec(QStringLiteral("DELETE FROM ORC"));
        exec(QStringLiteral("UPDATE ESTOQUE SET DISP=20"));
        // 100, 50 and 50; the last has a single-unit item.
        orcamento(100, {{"000001", 10, 10}});
        orcamento(101, {{"000002", 5, 10}});
        orcamento(102, {{"000001", 1, 30}, {"000002", 2, 10}});
    }
    // "Pa&gto" on quote `nped` paying `valor` in cash; the sale screen, when it is to
    // open, is recorded and left.
    void paga(double valor, int nped = 101, bool venda = true)
    {
        sinal_ = valor;
        fpgSinal_ = QStringLiteral("R$");
        pagamentos_ = {{QStringLiteral("R$"), valor}};
        venda_.clear();
        obsNF_ = QStringLiteral("nada");
        if (venda)
            ui_.onModal([this](QDialog&) {
            nvx::sales::TelaPedido* t = nvx::sales::TelaPedidoAberta();
            for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
                venda_ << DM->AuxPed[QStringLiteral("NBOOK")].asString() + QLatin1Char('x')
                              + DM->AuxPed[QStringLiteral("QTDE")].asString();
            obsNF_ = t->vOBSNF;
            autorizado_ = t->Autorizado;
            return int(nvx::ui::mrCancel);
        });
        auto f = lista("Orçamento", nped);
        f->BtnSinalClick();
    }
    QString precos()
    {
        QStringList r;
        nvx::db::Query q(&conn());
        q.setSql(QStringLiteral("SELECT NPED, PRUNIT, VLVENDA, BAIXA FROM ORC ORDER BY NREG"));
        q.open();
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1:%2/%3/%4")
                     .arg(q.field(0).asString(), QString::number(q.field(1).asFloat(), 'f', 2),
                          QString::number(q.field(2).asFloat(), 'f', 2), q.field(3).asString().trimmed());
        return r.join(QLatin1Char(' '));
    }
    QString valores()
    {
        QStringList r;
        for (int n : {100, 101, 102})
            r << QString::number(scalar(QStringLiteral("SELECT VLPED FROM CTRPED WHERE NPED=?"), {n}).toDouble(), 'f', 2);
        return r.join(QLatin1Char(' '));
    }
    QStringList venda_;
    QString obsNF_;
    bool autorizado_ = false;
};

// The amounts of the Part, each answered to the discount question and with the sale
// screen left: the items repriced or not, the quotes' values, status, document
// number and notes, the payment booked under the first quote.
TEST_P(SinalOrcamentosTest, AmountsAsATable)
{
    struct Caso {
        const char* nome;
        double valor;
        bool pergunta;
        const char* precos;
        const char* valores;
        int recebidos;
    };
    const Caso casos[] = {
        {"180 de 200: tudo a 0,9", 180, true,
         "100:9.00/90.00/R 101:9.00/45.00/R 102:27.00/27.00/R 102:9.00/18.00/R", "90.00 45.00 45.00", 1},
        {"200,01 de 200: nada muda", 200.01, false,
         "100:10.00/100.00/R 101:10.00/50.00/R 102:30.00/30.00/R 102:10.00/20.00/R", "100.00 50.00 50.00", 1},
        {"200,05 de 200: o excesso no item unitário do último", 200.05, false,
         "100:10.00/100.00/R 101:10.00/50.00/R 102:30.05/30.05/R 102:10.00/20.00/R", "100.00 50.00 50.05", 1},
        {"0: pedidos sem lançamento", 0, false,
         "100:10.00/100.00/R 101:10.00/50.00/R 102:30.00/30.00/R 102:10.00/20.00/R", "100.00 50.00 50.00", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tresOrcamentos();
        ui_.clearMessages();
        if (c.pergunta)
            ui_.answer(nvx::ui::Yes);
        paga(c.valor);
        EXPECT_EQ(ui_.texts().filter(QStringLiteral("desconto de 10,00% em todos os itens. Confirma?")).size(),
                  c.pergunta ? 1 : 0)
            << ui_.texts().join('|').toStdString();
        EXPECT_EQ(precos(), QString::fromLatin1(c.precos)) << ui_.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(valores(), QString::fromLatin1(c.valores));
        for (int n : {100, 101, 102}) {
            EXPECT_EQ(status(n), QStringLiteral("P"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT NDOCTO FROM CTRPED WHERE NPED=?"), {n}).toString(), QStringLiteral("100"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT OBS FROM CTRPED WHERE NPED=?"), {n}).toString(),
                      QStringLiteral("PAGTO REFERENTE AOS ORÇAMENTOS: 100 101 102 "));
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NORC=100 AND DC='C'")), c.recebidos);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN WHERE NORC<>100")), 0);
        EXPECT_EQ(reservado(QStringLiteral("000001")), 11);
        EXPECT_EQ(reservado(QStringLiteral("000002")), 7);
        // The sale opened at once with the reserved items that the stock covers (none
        // of book 000002), authorised, with the notes line as invoice note.
        EXPECT_EQ(venda_, (QStringList{"000001x10", "000001x1"}));
        EXPECT_TRUE(autorizado_);
        EXPECT_EQ(obsNF_, QStringLiteral("PAGTO REFERENTE AOS ORÇAMENTOS: 100 101 102 "));
        EXPECT_EQ(nvx::core::contexto().Op, QStringLiteral("Orçamento"));
    }
}

// Refused or given up before anything is written: a smaller amount declined, above
// the maximum discount for a non-administrator, a quote without list prices, an
// order already paid; another workstation paying first; a failure while writing.
TEST_P(SinalOrcamentosTest, RefusalsAndFailuresWriteNothing)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        double valor;
        std::optional<nvx::ui::Button> resposta;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"desconto recusado", [] {}, 180, nvx::ui::No, nullptr},
        {"acima do desconto máximo", [this] { exec(QStringLiteral("UPDATE EMPRESA SET DESCMAX=5")); reabre(); }, 180,
         nvx::ui::Yes, "Desconto acima do permitido"},
        {"preço de lista nulo", [this] { exec(QStringLiteral("UPDATE ORC SET PRLISTA=NULL WHERE NPED=102")); }, 200,
         std::nullopt, "Foram encontrados valores nulos no orçamento 102. Verifique o preço de lista dos produtos"},
        {"falha ao gravar os itens", [this] { falhaEm(QStringLiteral("ORC"), QStringLiteral("UPDATE")); }, 200,
         std::nullopt, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tresOrcamentos();
        c.prepara();
        QStringList antes = foto();
        ui_.clearMessages();
        if (c.resposta)
            ui_.answer(*c.resposta);
        sinal_ = c.valor;
        pagamentos_ = {{QStringLiteral("R$"), c.valor}};
        auto f = lista("Orçamento", 101);
        f->BtnSinalClick();
        if (QString::fromUtf8(c.nome).startsWith(QStringLiteral("falha"))) {
            semFalha();
            EXPECT_TRUE(ui_.lastText().startsWith(QStringLiteral("Não foi possível receber o pagamento dos orçamentos: ")));
        }
        if (c.mensagem)
            EXPECT_EQ(ui_.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(foto(), antes);
        EXPECT_FALSE(conn().inTransaction());
    }
    // A quote already turned into an order is refused at once.
    tresOrcamentos();
    exec(QStringLiteral("UPDATE CTRPED SET ENV='P' WHERE NPED=101"));
    auto f = lista("Orçamento", 101);
    f->BtnSinalClick();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Este orçamento já foi transformado em Pedido.\rClique 2 vezes para entrar e"
                                             " depois clique em Faturar"));
}

// Another workstation paid one of the quotes while the payment was being taken:
// nothing is written and the list is to be filtered again.
TEST_P(SinalOrcamentosTest, AnotherWorkstationPayingFirst)
{
    nvx::core::registraEscolha(QStringLiteral("TFrmSinal"), [this](const nvx::core::PresetTela&, QWidget*) {
        exec(QStringLiteral("UPDATE CTRPED SET FPG='CC', ENV='P' WHERE NPED=102"));
        return QVariantMap{{QStringLiteral("ModalResult"), 1}, {QStringLiteral("valor"), 200.0},
                           {QStringLiteral("DBFpg"), QStringLiteral("R$")}, {QStringLiteral("DBParc"), 1}};
    });
    pagamentos_ = {{QStringLiteral("R$"), 200.0}};
    auto f = lista("Orçamento", 101);
    f->BtnSinalClick();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("O pedido foi alterado em outra estação. Filtre novamente."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MOVFIN")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ORC WHERE BAIXA='R'")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE RESERVA>0")), 0);
}

// Two workstations pay the same quotes at once: one does it; the reserve and the
// to-order list move once.
TEST_P(SinalOrcamentosTest, TwoWorkstationsPayingTheSameQuotes)
{
    if (!isPostgres())
        GTEST_SKIP() << "duas estações sobre o servidor";
    exec(QStringLiteral("UPDATE ESTOQUE SET DISP=0"));
    const QStringList saidas = duasEstacoes("paga", 101);
    EXPECT_EQ(saidas.filter(QStringLiteral("feito 1")).size(), 1) << saidas.join('|').toStdString();
    for (int n : {100, 101, 102})
        EXPECT_EQ(status(n), QStringLiteral("P"));
    EXPECT_EQ(reservado(QStringLiteral("000001")), 11);
    EXPECT_EQ(reservado(QStringLiteral("000002")), 7);
    EXPECT_EQ(conta(QStringLiteral("SELECT SUM(QTDE) FROM PEDFOR WHERE NPED=0 AND NBOOK='000001'")), 11);
}

// With GRAVAR_SAIR_ATORC the quotes become orders and nothing goes to the to-order
// list nor to a sale; a single quote paid has no notes line and no invoice note.
TEST_P(SinalOrcamentosTest, RecordAndLeaveAndASingleQuote)
{
    exec(QStringLiteral("UPDATE ESTOQUE SET DISP=0"));
    empresa("GRAVAR_SAIR_ATORC", true);
    ui_.clearMessages();
    paga(200, 101, false);
    EXPECT_EQ(status(102), QStringLiteral("P"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PEDFOR")), 0);
    EXPECT_TRUE(venda_.isEmpty());

    tresOrcamentos();
    exec(QStringLiteral("DELETE FROM CTRPED WHERE NPED<>100"));
    exec(QStringLiteral("UPDATE ESTOQUE SET DISP=0"));
    exec(QStringLiteral("UPDATE CTRPED SET OBS='ENTREGAR CEDO' WHERE NPED=100"));
    paga(100, 100, false);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OBS FROM CTRPED WHERE NPED=100")).toString(), QStringLiteral("ENTREGAR CEDO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NDOCTO FROM CTRPED WHERE NPED=100")).toString().trimmed(), QString());
    // Nothing in stock: the shortfall listed, no sale.
    EXPECT_EQ(listaAPedir(QStringLiteral("000001")), QStringList{"10"});
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Nenhum ítem foi incluido para faturamento."));
}

// The dialog itself: the active credit forms with cash preset, the instalments of
// a form without them locked at 1, the amount above the total and the required
// down payment refused.
TEST_P(SinalOrcamentosTest, TheDownPaymentDialog)
{
    exec(QStringLiteral("INSERT INTO FPG (CODIGO, NOME, DC, ATIVO, PARC) VALUES ('XX', 'Inativa', 'C', ?, 'S'),"
                        " ('DD', 'Debito', 'D', ?, 'S')"),
         {false, true});
    nvx::orders::TFrmSinal d;
    d.vFat = 200;
    ui_.onModal([&](QDialog&) {
        EXPECT_EQ(d.DBFpg->currentData().toStringList().value(0), QStringLiteral("R$"));
        EXPECT_FALSE(d.DBParc->isEnabled());
        // Neither an inactive form nor a debit form is offered.
        EXPECT_EQ(d.DBFpg->findText(QStringLiteral("XX"), Qt::MatchStartsWith), -1);
        EXPECT_EQ(d.DBFpg->findText(QStringLiteral("DD"), Qt::MatchStartsWith), -1);
        d.DBFpg->setCurrentIndex(d.DBFpg->findText(QStringLiteral("CC"), Qt::MatchStartsWith));
        EXPECT_TRUE(d.DBParc->isEnabled());
        d.valor->setText(QStringLiteral("200,01"));
        drv::click(d, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("O Valor do sinal não pode ser maior que o total do pedido."));
        exec(QStringLiteral("UPDATE EMPRESA SET SINALOBRIG=?"), {true});
        reabre();
        d.valor->setText(QStringLiteral("0"));
        drv::click(d, QStringLiteral("BtnOK"));
        EXPECT_EQ(ui_.lastText(), QStringLiteral("Digite o valor do sinal para fazer o pedido."));
        d.valor->setText(QStringLiteral("150,00"));
        drv::click(d, QStringLiteral("BtnOK"));
        return -1;
    });
    EXPECT_EQ(d.showModal(), nvx::ui::mrOk);
    EXPECT_DOUBLE_EQ(d.Valor(), 150.0);
}

NVX_INSTANTIATE_DB_TEST(SinalOrcamentosTest);

} // namespace
