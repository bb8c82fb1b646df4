// Selling what a quote or reservation holds, offscreen on both engines through the
// real order screen: "&Faturar" on the result screen, the direct sale of a
// reservation, and the down payment's balance given back as store credit.
#include "core/forms/gruporadio.h"
#include "orders/estornosinal.h"
#include "orders/tests/fixturegravacao.h"
#include "orders/tfrmedped.h"
#include "orders/vendadireta.h"
#include "sales/pedido/utilpedidos.h"
#include "platform/base/utf8.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"
#include "platform/testing/screendriver.h"
#include "sales/pedido/telapedido.h"

#include <QTableView>
#include <gtest/gtest.h>

using nvx::Currency;
using nvx::core::DM;
using nvx::orders::TFrmAtOrc;
namespace drv = nvx::testing;

namespace {

// What the order screen was handed.
struct Entregue {
    std::vector<std::tuple<QString, int, QString, int>> itens; // book, quantity, OPANT, NREGANT
    double frete = -1;
    Currency sinal;
};

class VendaOrcamentoTest : public nvx::testing::GravacaoTest {
protected:
    void SetUp() override
    {
        GravacaoTest::SetUp();
        exec(QStringLiteral("UPDATE EMPRESA SET NFE=?, RAZSOCIAL='LIVRARIA', ENDERECO='RUA A', NUM='1', BAIRRO='CENTRO',"
                            " CEP='01000000', CODMUN=3550308, CGC='11222333000181', INSCR='123', PARCMAX=0"),
             {true});
        exec(QStringLiteral("INSERT INTO TABICMS (CODIGO, NOME, ALIQ, ALIQINT) VALUES ('SP', 'SAO PAULO', 7, 18)"));
        exec(QStringLiteral("INSERT INTO TIPO_PRODUTO (CODIGO, NOME, CLASSFISC, CSTNAC, CSOSN, UN, ORIGEM, CSTIPIS,"
                            " CSTIPIE, CSTPIS, CSTCOFINS, CSTPISE, CSTCOFINSE, ICMS, PIS, COFINS) VALUES ('L', 'LIVRO',"
                            " '49019900', '00', '102', 'UN', 0, '53', '03', '01', '01', '50', '50', 18, 1.65, 7.6)"));
        for (db::DataSet* t : std::initializer_list<db::DataSet*>{&DM->Base, &DM->Filial, &DM->Tipo_Produto})
            t->close(), t->open();
        direitos(true, false);
        pagamentos_ = {{QStringLiteral("R$"), 5.0}};
    }

    // Quote 100 recorded as an order on day 1 with a down payment of 30 in cash and
    // freight of 5: book 000001 asks 5 with 3 in stock, book 000002 asks 3 with none.
    void pedidoComSinal()
    {
        novoOrcamento();
        exec(QStringLiteral("UPDATE CTRPED SET ENV='P', DTAUTORIZA=?, FPG='R$', PARC=1, VLOUTROS=5, VLPED=85"
                            " WHERE NPED=100"),
             {momento(1)});
        exec(QStringLiteral("UPDATE ORC SET BAIXA='R', QTDE=5 WHERE NBOOK='000001'"));
        exec(QStringLiteral("UPDATE ORC SET BAIXA='R' WHERE NBOOK='000002'"));
        exec(QStringLiteral("UPDATE ESTOQUE SET DISP=3, RESERVA=5 WHERE NBOOK='000001'"));
        exec(QStringLiteral("INSERT INTO MOVFIN (NORC, DC, VLPGTO, BAIXA, CLIFORN, TIPO, FPG) VALUES (100, 'C', 30, 'N',"
                            " 'CL0001', 'C', 'R$')"));
    }
    int nregDe(const char* tabela, const char* nbook)
    {
        return conta(QStringLiteral("SELECT NREG FROM %1 WHERE NBOOK=?").arg(QLatin1String(tabela)),
                     {QString::fromLatin1(nbook)});
    }

    // The order screen's next run: what it was handed, then saved (the print question
    // answered "Só gravar") or left.
    void naTelaDoPedido(bool grava)
    {
        ui_.onModal([this, grava](QDialog&) {
            entregue_ = {};
            for (DM->AuxPed.first(); !DM->AuxPed.eof(); DM->AuxPed.next())
                entregue_.itens.emplace_back(DM->AuxPed[QStringLiteral("NBOOK")].asString(),
                                             DM->AuxPed[QStringLiteral("QTDE")].asInteger(),
                                             DM->AuxPed[QStringLiteral("OPANT")].asString(),
                                             DM->AuxPed[QStringLiteral("NREGANT")].asInteger());
            entregue_.frete = DM->AuxCtr[QStringLiteral("VLFRETE")].asFloat();
            entregue_.sinal = nvx::sales::TelaPedidoAberta()->vSinal;
            if (grava) {
                ui_.onModal([](QDialog& d) {
                    drv::click(d, QStringLiteral("BtnOK"));
                    return -1;
                });
                EXPECT_TRUE(nvx::sales::TelaPedidoAberta()->BtnGravarClick()) << ui_.texts().join('|').toStdString();
            }
            return int(nvx::ui::mrCancel);
        });
    }

    QString ctrpedEnv(int nped = 200)
    {
        return scalar(QStringLiteral("SELECT ENV FROM CTRPED WHERE NPED=?"), {nped}).toString().trimmed();
    }

    Entregue entregue_;
};

// "&Faturar": the row with 3 of 5 available offered as 3 and linked to its quote row,
// the row without stock left out, the down payment and the freight handed to the
// first invoice; leaving the order screen keeps the result open on "Todos". Saved,
// the quote row is written off and the result closes; the second invoice takes no
// freight and no down payment, since what was invoiced and the freight used it up.
TEST_P(VendaOrcamentoTest, InvoiceTheAvailableItemsThroughTheOrderScreen)
{
    pedidoComSinal();
    const int nreg = nregDe("ORC", "000001");
    int resultado = -1;
    abre(100, [&](TFrmAtOrc& f) {
        ASSERT_TRUE(f.BtnFat->isEnabled());
        f.VisAtOrc->setCurrentIndex(2);
        naTelaDoPedido(false);
        f.BtnFatClick();
        EXPECT_EQ(f.VisAtOrc->currentIndex(), 0);
        EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
        ASSERT_EQ(entregue_.itens.size(), 1u);
        EXPECT_EQ(entregue_.itens[0], std::make_tuple(QStringLiteral("000001"), 3, QStringLiteral("O"), nreg));
        EXPECT_DOUBLE_EQ(entregue_.frete, 5.0);
        EXPECT_EQ(entregue_.sinal, Currency::fromUnits(30));
        EXPECT_EQ(nvx::core::contexto().vNPED, 100);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTR")), 0);

        naTelaDoPedido(true);
        f.BtnFatClick();
        resultado = f.modalResult();
    });
    EXPECT_EQ(resultado, int(nvx::ui::mrOk));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTR WHERE OP='2'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT QTBAIXA FROM ORC WHERE NREG=?"), {nreg}), 3);
    EXPECT_EQ(ctrpedEnv(100), QStringLiteral("P"));

    exec(QStringLiteral("UPDATE ESTOQUE SET DISP=2 WHERE NBOOK='000001'"));
    abre(100, [&](TFrmAtOrc& f) {
        naTelaDoPedido(false);
        f.BtnFatClick();
        ASSERT_EQ(entregue_.itens.size(), 1u);
        EXPECT_EQ(std::get<1>(entregue_.itens[0]), 2);
        EXPECT_DOUBLE_EQ(entregue_.frete, 0.0);
        EXPECT_EQ(entregue_.sinal, Currency());
    });
}

// The order screen left with "&Gravar" off but no sale stored is no sale: nothing is
// counted and the result stays open. The forms handled elsewhere are refused.
TEST_P(VendaOrcamentoTest, NoSaleStoredIsNotCountedAndOtherFormsAreRefused)
{
    pedidoComSinal();
    abre(100, [&](TFrmAtOrc& f) {
        const int vendido = f.Resultado().C.Vendido;
        ui_.onModal([](QDialog&) {
            nvx::sales::TelaPedidoAberta()->componente(QStringLiteral("BtnGravar"))->setEnabled(false);
            return int(nvx::ui::mrCancel);
        });
        f.BtnFatClick();
        EXPECT_EQ(f.modalResult(), nvx::ui::mrNone);
        EXPECT_EQ(f.Resultado().C.Vendido, vendido);
        struct Caso {
            const char* fpg;
            const char* texto;
        };
        for (const Caso& c : {Caso{"EX", "Utilize a rotina de Exame para faturar este orçamento"},
                              Caso{"EV", "Utilize a rotina de Envio para Congresso/Evento para faturar este orçamento"},
                              Caso{"DO", "Utilize a rotina de Doação para faturar este orçamento"}}) {
            f.vFPG = QString::fromLatin1(c.fpg);
            f.BtnFatClick();
            EXPECT_EQ(ui_.lastText(), QString::fromUtf8(c.texto));
        }
    });
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTR")), 0);
}

// "&Pedido" on an open quote whose list price rose: the user takes the new price, the
// quote's value follows it before the result screen opens; afterwards the list is back
// in quote mode on the same quote.
TEST_P(VendaOrcamentoTest, QuoteValueCorrectedBeforeTheResultOpens)
{
    novoOrcamento();
    exec(QStringLiteral("UPDATE ORC SET VLVENDA=QTDE*PRUNIT"));
    exec(QStringLiteral("UPDATE CTRPED SET VLPED=50 WHERE NPED=100"));
    exec(QStringLiteral("UPDATE LIVROS SET SELLPR=12 WHERE NBOOK='000001'"));
    nvx::core::contexto().Op = QStringLiteral("Orçamento");
    nvx::core::contexto().vTipoCF = QStringLiteral("CL");
    nvx::orders::TFrmEdPed f;
    f.show();
    f.dtInicio->setText(QStringLiteral("01/01/2024"));
    f.Filtrar(QStringLiteral("Geral"));
    ASSERT_TRUE(f.Pedidos().locate(QStringLiteral("nped"), 100));
    ui_.answer(nvx::ui::No); // not keeping the old price
    double vlpedAberto = 0;
    ui_.onModal([&](QDialog&) {
        vlpedAberto = scalar(QStringLiteral("SELECT VLPED FROM CTRPED WHERE NPED=100")).toDouble();
        return 2;
    });
    f.PedVenda();
    EXPECT_DOUBLE_EQ(vlpedAberto, 54.0);
    EXPECT_EQ(nvx::core::contexto().Op, QStringLiteral("Orçamento"));
    EXPECT_EQ(f.Pedidos()[QStringLiteral("nped")].asInteger(), 100);
}

// One source item into the sale: the cost in reais for a product priced in another
// currency, the discount its prices make (0 without list price), the value in cents,
// the source branch kept when it has one, and the header's totals.
TEST_P(VendaOrcamentoTest, OneSourceItemIntoTheSale)
{
    exec(QStringLiteral("INSERT INTO MOEDAS (CODIGO, NOME, VALOR) VALUES ('D', 'DOLAR', 5)"));
    DM->Moedas.close();
    DM->Moedas.open();
    nvx::sales::IniciaAuxCtr();
    DM->AuxPed.createDataSet();
    struct Caso {
        const char* moeda;
        double custo, lista, unit;
        int qtde;
        const char* filial;
        double custoVenda, desconto, valor;
        const char* filialVenda;
    };
    const Caso casos[] = {
        {"R$", 4, 10, 8, 3, "002", 4, 20, 24, "002"},
        {"D", 4, 10, 10, 1, "", 20, 0, 10, "001"},
        {"R$", 4, 0, 7.333, 3, "", 4, 0, 22, "001"},
    };
    double total = 0;
    int qtde = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.moeda + std::to_string(c.lista));
        nvx::orders::ItemVenda it;
        it.NREG = 7;
        it.NBOOK = QStringLiteral("000001");
        it.QTDE = c.qtde;
        it.PRLISTA = Currency::fromDouble(c.lista);
        it.PRUNIT = Currency::fromDouble(c.unit);
        it.FILIAL = QString::fromLatin1(c.filial);
        it.PRCUSTO = c.custo;
        it.MOEDA = QString::fromLatin1(c.moeda);
        it.TITLE = QStringLiteral("LIVRO UM");
        nvx::orders::IncluiItVenda(it, QStringLiteral("R"));
        db::MemDataSet& i = DM->AuxPed;
        EXPECT_DOUBLE_EQ(i[QStringLiteral("PRCUSTO")].asFloat(), c.custoVenda);
        EXPECT_NEAR(i[QStringLiteral("DESCONTO")].asFloat(), c.desconto, 1e-9);
        EXPECT_DOUBLE_EQ(i[QStringLiteral("VALOR")].asFloat(), c.valor);
        EXPECT_EQ(i[QStringLiteral("OPANT")].asString(), QStringLiteral("R"));
        EXPECT_EQ(i[QStringLiteral("NREGANT")].asInteger(), 7);
        EXPECT_EQ(i[QStringLiteral("ST")].asString(), QStringLiteral("I"));
        if (*c.filial)
            EXPECT_EQ(i[QStringLiteral("FILIAL")].asString(), QString::fromLatin1(c.filialVenda));
        total += c.valor;
        qtde += c.qtde;
    }
    EXPECT_EQ(DM->AuxCtr[QStringLiteral("QTDE")].asInteger(), qtde);
    EXPECT_NEAR(DM->AuxCtr[QStringLiteral("TOTALPROD")].asFloat(), total, 0.01);
}

class VendaDiretaTest : public VendaOrcamentoTest {
protected:
    // Reservation 200 of CL0001: book 000001 (2, 5 in stock) and book 000002 (3, none).
    void reserva()
    {
        novoOrcamento();
        cabecalho(200, QStringLiteral("R"), QStringLiteral("E"));
        item("RESERVA", 200, QStringLiteral("000001"), 2);
        item("RESERVA", 200, QStringLiteral("000002"), 3);
        exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=2 WHERE NBOOK='000001'"));
        estoque(QStringLiteral("000002"), 0);
        exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=3 WHERE NBOOK='000002'"));
    }
    // "Ve&nda" on the list of reservations, on reservation 200.
    void vende()
    {
        nvx::core::contexto().Op = QStringLiteral("Reserva");
        nvx::core::contexto().vTipoCF = QStringLiteral("CL");
        nvx::orders::TFrmEdPed f;
        f.show();
        f.dtInicio->setText(QStringLiteral("01/01/2024"));
        f.Filtrar(QStringLiteral("Geral"));
        ASSERT_TRUE(f.Pedidos().locate(QStringLiteral("nped"), 200));
        f.BtnImpClick();
        EXPECT_EQ(nvx::core::contexto().Op, QStringLiteral("Reserva"));
        env_ = f.Pedidos().locate(QStringLiteral("nped"), 200) ? f.Pedidos()[QStringLiteral("env")].asString() : QString();
    }
    QString env_;
};

// The direct sale: with sales without stock blocked the short item is named and left
// out, the sale leaves the reservation open with that item still reserved; without
// the block the user is asked per item, and a sale of every item finishes it.
TEST_P(VendaDiretaTest, ItemsShortOfStockAndTheSourceClosedOnlyWhenNothingIsLeft)
{
    struct Caso {
        const char* nome;
        bool bloqueia;
        std::optional<nvx::ui::Button> resposta;
        size_t itens;
        const char* env;
    };
    for (const Caso& c : {Caso{"bloqueado", true, std::nullopt, 1, "E"}, Caso{"perguntado não", false, nvx::ui::No, 1, "E"},
                          Caso{"perguntado sim", false, nvx::ui::Yes, 2, "F"}}) {
        SCOPED_TRACE(c.nome);
        reserva();
        exec(QStringLiteral("DELETE FROM CTR"));
        empresa("BLOQNDISP", c.bloqueia);
        ui_.clearMessages();
        if (c.resposta)
            ui_.answer(*c.resposta);
        naTelaDoPedido(true);
        vende();
        ASSERT_EQ(entregue_.itens.size(), c.itens) << ui_.texts().join('|').toStdString();
        EXPECT_EQ(entregue_.itens[0],
                  std::make_tuple(QStringLiteral("000001"), 2, QStringLiteral("R"), nregDe("RESERVA", "000001")));
        if (c.bloqueia)
            EXPECT_TRUE(ui_.texts().contains(
                QStringLiteral("O ítens abaixo não possuem estoque disponível para esta operação:\r000002 LIVRO DOIS")));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTR WHERE OP='2'")), 1);
        EXPECT_EQ(ctrpedEnv(), QString::fromLatin1(c.env));
        EXPECT_EQ(env_.trimmed(), QString::fromLatin1(c.env));
        if (c.itens == 1) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(BAIXA,'') FROM RESERVA WHERE NBOOK='000002'")).toString(),
                      QString());
            EXPECT_EQ(conta(QStringLiteral("SELECT RESERVA FROM ESTOQUE WHERE NBOOK='000002'")), 3);
        }
    }
}

// Refusals: every item written off, a finished order, a web-shop order.
TEST_P(VendaDiretaTest, Refusals)
{
    reserva();
    exec(QStringLiteral("UPDATE RESERVA SET BAIXA='F'"));
    vende();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Nenhum ítem foi incluido para faturamento."));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CTR")), 0);
    exec(QStringLiteral("UPDATE CTRPED SET ENV='F' WHERE NPED=200"));
    vende();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Pedido finalizado. Não é possível efetuar venda"));
    exec(QStringLiteral("UPDATE CTRPED SET ENV='E', NSITE=9 WHERE NPED=200"));
    vende();
    EXPECT_EQ(ui_.lastText(), QStringLiteral("Orçamentos vindos do Site não podem ser transformados em Venda Direta"));
}

// The balance of a down payment, as a table: a single quote; a group of three paid
// together, two of them invoiced, seen from each; the group after one of them got its
// credit back; a reservation paid in advance; no payment form.
TEST_P(VendaOrcamentoTest, BalanceOfTheDownPayment)
{
    novoOrcamento();
    const auto cab = [this](int nped, const char* op, const char* ndocto) {
        cabecalho(nped, QString::fromLatin1(op), QStringLiteral("P"));
        exec(QStringLiteral("UPDATE CTRPED SET FPG='R$', NDOCTO=? WHERE NPED=?"), {QString::fromLatin1(ndocto), nped});
    };
    const auto pago = [this](int norc, double valor) {
        exec(QStringLiteral("INSERT INTO MOVFIN (NORC, DC, VLPGTO, BAIXA, CLIFORN, TIPO) VALUES (?, 'C', ?, 'N', 'CL0001',"
                            " 'C')"),
             {norc, valor});
    };
    exec(QStringLiteral("UPDATE CTRPED SET ENV='P', FPG='R$' WHERE NPED=100"));
    exec(QStringLiteral("UPDATE ORC SET QTBAIXA=1, BAIXA='F' WHERE NPED=100 AND NBOOK='000001'"));
    pago(100, 50);
    for (int n : {101, 102, 103})
        cab(n, "O", "101");
    item("ORC", 101, QStringLiteral("000001"), 2, QStringLiteral("F"), true, 2);
    item("ORC", 102, QStringLiteral("000001"), 1, QStringLiteral("F"), true, 1);
    item("ORC", 103, QStringLiteral("000002"), 4, QStringLiteral("R"));
    // A cancelled receivable and a debit are not part of what was paid.
    pago(101, 90);
    exec(QStringLiteral("INSERT INTO MOVFIN (NORC, DC, VLPGTO, BAIXA, CLIFORN, TIPO) VALUES (101, 'C', 40, 'E', 'CL0001',"
                        " 'C'), (101, 'D', 7, 'N', 'CL0001', 'C')"));
    cab(200, "R", "");
    pago(200, 30);
    const auto saldo = [](int nped, const char* ndocto, const char* fpg = "R$") {
        return nvx::orders::ObtemSaldoEstorno({nped, QString::fromLatin1(ndocto), QString::fromLatin1(fpg),
                                               QStringLiteral("CL0001")});
    };
    EXPECT_EQ(saldo(100, ""), Currency::fromUnits(40));
    for (int n : {101, 102, 103})
        EXPECT_EQ(saldo(n, "101"), Currency::fromUnits(60)) << n;
    EXPECT_EQ(saldo(200, ""), Currency::fromUnits(30));
    EXPECT_EQ(saldo(100, "", ""), Currency());

    // Cancelling 103 gives the group's balance back once; cancelling 102 after it
    // finds nothing left.
    {
        db::Transaction t(conn());
        nvx::orders::IncluiEstorno({103, QStringLiteral("101"), QStringLiteral("R$"), QStringLiteral("CL0001")},
                                   QStringLiteral("Total"), QStringLiteral("103"), saldo(103, "101"));
        t.commit();
    }
    EXPECT_EQ(saldo(102, "101"), Currency());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(CREDITO) FROM CREDCL WHERE TIPO='O'")).toDouble(), 60.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM CAIXA WHERE NORC=103 AND DC='D'")).toString(),
              QStringLiteral("Estorno Ref Cancelamento Orçamento 103"));
}

// The partial reversal: at most what is asked, never more than the balance less what
// the reserved items still have to invoice, added to the credit already given, with
// its audit; "EV" and "EX" book nothing.
TEST_P(VendaOrcamentoTest, PartialReversal)
{
    novoOrcamento();
    // Paid 50; 10 invoiced; one reserved unit of 10 still to invoice: 30 may go back.
    exec(QStringLiteral("UPDATE CTRPED SET ENV='P', FPG='R$' WHERE NPED=100"));
    exec(QStringLiteral("UPDATE ORC SET QTBAIXA=1, BAIXA='F' WHERE NBOOK='000001'"));
    exec(QStringLiteral("UPDATE ORC SET QTDE=1, BAIXA='R' WHERE NBOOK='000002'"));
    exec(QStringLiteral("INSERT INTO MOVFIN (NORC, DC, VLPGTO, BAIXA, CLIFORN, TIPO) VALUES (100, 'C', 50, 'N', 'CL0001',"
                        " 'C')"));
    struct Caso {
        const char* fpg;
        double pedido, dado, credito;
    };
    for (const Caso& c : {Caso{"EX", 20, 0, 0}, Caso{"EV", 20, 0, 0}, Caso{"R$", 20, 20, 20}, Caso{"R$", 50, 10, 30},
                          Caso{"R$", 5, 0, 30}}) {
        SCOPED_TRACE(std::string(c.fpg) + " " + std::to_string(c.pedido));
        db::Transaction t(conn());
        const Currency dado = nvx::orders::EstornoParcial(
            {100, QString(), QString::fromLatin1(c.fpg), QStringLiteral("CL0001")}, Currency::fromDouble(c.pedido));
        t.commit();
        EXPECT_EQ(dado, Currency::fromDouble(c.dado));
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT COALESCE(SUM(CREDITO),0) FROM CREDCL")).toDouble(), c.credito);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CREDCL")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE DC='D' AND NORC=100")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE TPEV='CANCORC' AND NPED=100")), 2);
    EXPECT_EQ(nvx::orders::AvisoEstorno(Currency::fromDouble(1234.5)),
              QStringLiteral("Será concedido Crédito ao Cliente no valor de 1.234,50\r que poderá ser estornado (Cartão),"
                             " devolvido (R$), baixado (Boleto)\r ou utilizado em outro orçamento/venda"));
}

NVX_INSTANTIATE_DB_TEST(VendaOrcamentoTest);
NVX_INSTANTIATE_DB_TEST(VendaDiretaTest);

} // namespace
