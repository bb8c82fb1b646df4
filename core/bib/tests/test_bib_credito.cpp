// Store credit spent once across workstations, its cash write-off, the split of an
// item row, the receivables of an order and the undoing of an imported order. Both
// engines.
#include "core/bib/bib_credito.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/printto.h"
#include "platform/testing/scriptedui.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace nvx;
using nvx::core::DM;
using nvx::core::principal;

namespace {

// Fixture that supplies open credit rows for customer 300001 and leaves each test to spend them or
// write them off.
class CreditoTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // The register number lives in the shared principal object. The cash write-off test
        // replaces it with 07 and expects that value in the CAIXA column, so the number must be
        // read at the time of the call.
        principal().vNCaixa = QStringLiteral("03");
    }
    // Inserts an untouched credit: nothing spent (vlbaixa 0) and still open (baixa 'N'). The order
    // number matters because credits are consumed in that order, and the user is copied to the row
    // that receives a remainder.
    void credito(int nreg, int nped, double valor, const QString& descricao = QStringLiteral("DEVOLUCAO"))
    {
        exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, nf, vlnf, credito, vlbaixa, baixa, usuario, filial,"
                            " descricao) values (?,'300001',?,0,0,?,0,'N','JOSE','001',?)"),
             {nreg, nped, valor, descricao});
    }
    double soma(const QString& sql) { return scalar(sql).toDouble(); }
};

// One spend against a set of credits, with the state expected in the table afterwards.
struct CasoCredito {
    const char* nome;
    std::vector<double> creditos;
    double valor;
    std::vector<double> gastos; // vlbaixa of each original row afterwards
    double resto;               // credit of the new open row, 0 for none
    const char* erro;           // nullptr when the spend goes through
};

TEST_P(CreditoTest, UtilizaCreditoGastaPorOrdemDePedidoEDivideOQueSobra)
{
    // Spending 30 from 20 and 50 uses up the first row, takes 10 from the second and opens a new
    // row with 40. In floating point 0.1 + 0.2 lies slightly above 0.3 and must not be refused for
    // it. A spend of 3.335 is rounded to 3.34, leaving 6.66. Asking 70.02 of 70 is refused and no
    // row may change.
    const std::vector<CasoCredito> casos{
        {"divide o segundo", {20, 50}, 30, {20, 10}, 40, nullptr},
        {"exatamente o total", {20, 50}, 70, {20, 50}, 0, nullptr},
        {"ruído de ponto flutuante", {0.3}, 0.1 + 0.2, {0.3}, 0, nullptr},
        {"centavos que não dividem", {10}, 3.335, {3.34}, 6.66, nullptr},
        {"mais que o crédito", {20, 50}, 70.02, {0, 0}, 0, "Não existe crédito do cliente suficiente para esta operação"},
    };
    for (const CasoCredito& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec(QStringLiteral("delete from credcl"));
        // The counter is cleared along with the credits, so no case inherits numbers from the one
        // before.
        exec(QStringLiteral("delete from proxcod"));
        for (size_t i = 0; i < caso.creditos.size(); ++i)
            credito(int(i) + 1, int(i) + 10, caso.creditos[i]);
        // The transaction lives inside the lambda, so an exception leaves before commit. That is
        // why the refused case expects vlbaixa 0 in both rows.
        const QString erro = erroDe([&] {
            db::Transaction passo(conn());
            Bib::UtilizaCreditoCliente(QStringLiteral("300001"), QString(), QString(), 55, 66, caso.valor);
            passo.commit();
        });
        EXPECT_EQ(erro, caso.erro ? QString::fromUtf8(caso.erro) : QString());
        for (size_t i = 0; i < caso.gastos.size(); ++i)
            EXPECT_DOUBLE_EQ(soma(QStringLiteral("select vlbaixa from credcl where nreg=%1").arg(i + 1)), caso.gastos[i]);
        if (caso.resto > 0) {
            db::Query q(&conn());
            q.setSql(QStringLiteral("select * from credcl where baixa='N'"));
            q.open();
            // The field reads below need a current row, so a wrong count ends the test here.
            ASSERT_EQ(q.recordCount(), 1);
            // The credits were inserted with numbers 1 to n while the counter is empty. The new
            // number must still land above them, or it would clash with an existing row.
            EXPECT_GT(q["NREG"].asInteger(), int(caso.creditos.size()));
            EXPECT_DOUBLE_EQ(q["CREDITO"].asFloat(), caso.resto);
            EXPECT_EQ(q["DESCRICAO"].asString(), QStringLiteral("SALDO - DEVOLUCAO"));
            EXPECT_EQ(q["USUARIO"].asString(), QStringLiteral("JOSE"));
            EXPECT_TRUE(q["TIPO"].isNull());
        } else if (!caso.erro) {
            // When the spend uses the whole amount, no open row may remain, not even one with
            // zero.
            EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where baixa='N'")), 0);
        }
        // Spent plus still open is always the credit there was.
        double total = 0;
        for (double v : caso.creditos)
            total += v;
        // A split row keeps just its spent part as credit. In the first case the rows end as 20,
        // 10 and 40, which add up to the initial 70.
        EXPECT_NEAR(soma(QStringLiteral("select sum(credito) from credcl")), total, 1e-9);
    }
}

// A remainder taken from a row that is itself a remainder keeps its description, without a second
// "SALDO - ".
TEST_P(CreditoTest, RestoDeSaldoNaoRepeteOPrefixoENumeraAcimaDoContador)
{
    credito(7, 10, 50, QStringLiteral("SALDO - TROCA"));
    // The counter stands at 40 although the highest row is 7, so the remainder must be numbered 41
    // and hold 50 - 5 = 45.
    exec(QStringLiteral("insert into proxcod (serie, ultimo) values ('CREDCL', 40)"));
    Bib::UtilizaCreditoCliente(QStringLiteral("300001"), QString(), QString(), 1, 2, 5);
    EXPECT_EQ(scalar(QStringLiteral("select descricao from credcl where nreg=41")).toString(), QStringLiteral("SALDO - TROCA"));
    EXPECT_DOUBLE_EQ(soma(QStringLiteral("select credito from credcl where nreg=41")), 45);
}

// Two connections each ask for 60 out of 70, an amount that can be granted once.
TEST_P(CreditoTest, DuasEstacoesGastandoOMesmoCreditoUmaSoConsegue)
{
    credito(1, 10, 20);
    credito(2, 11, 50);
    const db::ConnectionParams params = tempDb().params();
    QString erroOutra;
    {
        db::Transaction primeira(conn());
        // The first spend is done but not committed when the second thread starts, so the second
        // meets credit that is already being used.
        Bib::UtilizaCreditoCliente(conn(), QStringLiteral("300001"), QString(), QString(), 1, 1, 60);
        std::thread segunda([&] {
            erroOutra = erroDe([&] {
                // The second workstation opens its own connection, because a transaction belongs
                // to the connection it runs on.
                db::Connection outra;
                outra.open(params);
                db::Transaction t(outra);
                Bib::UtilizaCreditoCliente(outra, QStringLiteral("300001"), QString(), QString(), 2, 2, 60);
                t.commit();
            });
        });
        // The pause lets the second thread reach its spend while the first transaction is open.
        // The expected result does not hang on the timing: arriving later, it would find 10 left
        // and fail as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        primeira.commit();
        // The thread writes erroOutra by reference, so it must be joined before the text is read.
        segunda.join();
    }
    // Any error text is accepted, since the engine and the timing may decide how the second spend
    // fails.
    EXPECT_FALSE(erroOutra.isEmpty());
    EXPECT_DOUBLE_EQ(soma(QStringLiteral("select sum(vlbaixa) from credcl")), 60);
    EXPECT_DOUBLE_EQ(soma(QStringLiteral("select sum(credito) from credcl")), 70);
    // The second call passed 2 for both of its numbers, so a row with nregfin=2 would be a trace
    // of it.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from credcl where nregfin=2")), 0);
}

TEST_P(CreditoTest, SaldosEChecagemDoPagamentoEmCredito)
{
    nvx::testing::ScopedUi ui;
    credito(1, 10, 20);
    credito(2, 11, 50);
    // The balance is what is left of open rows: 20 plus 50 - 5 gives 65. The row of 99 inserted
    // next is closed and does not count.
    exec(QStringLiteral("update credcl set vlbaixa=5 where nreg=2"));
    exec(QStringLiteral("insert into credcl (nreg, cliforn, credito, vlbaixa, baixa) values (3,'300001',99,99,'S')"));
    EXPECT_DOUBLE_EQ(Bib::SaldoCreditoCliente(QStringLiteral("300001")), 65);
    EXPECT_DOUBLE_EQ(Bib::SaldoCreditoCliente(QStringLiteral("999999")), 0);
    // The debt adds 10 and 2.5. The row already settled and the one with payment form DN stay out.
    exec(QStringLiteral("insert into movfin (cliforn, tipo, baixa, fpg, vlpgto) values ('300001','C','N','BR',10),"
                        "('300001','C','N','DC',2.5),('300001','C','S','BR',100),('300001','C','N','DN',7)"));
    EXPECT_DOUBLE_EQ(Bib::SaldoDevedorCliente(QStringLiteral("300001")), 12.5);

    EXPECT_TRUE(Bib::ChecaSaldoCredito(10)); // AxPgto closed
    // Just the CL payment is held against the credit, so the 500 in DN does not matter. The 10.005
    // passes against 10, being half a cent over, and fails against 9.98.
    exec(QStringLiteral("insert into axpgto (tipo, valor) values ('DN', 500), ('CL', 10.005)"));
    DM->AxPgto.open();
    EXPECT_TRUE(Bib::ChecaSaldoCredito(10));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_FALSE(Bib::ChecaSaldoCredito(9.98));
    EXPECT_EQ(ui.lastText(), QStringLiteral("Não existe crédito do cliente suficiente para esta operação"));
    // AxPgto is a shared dataset, so the check must leave its cursor on the row where it stood.
    EXPECT_EQ(DM->AxPgto.recNo(), 1);
}

TEST_P(CreditoTest, BaixaNoCaixaAchaOCreditoPeloValorEmCentavos)
{
    principal().vNCaixa = QStringLiteral("07");
    exec(QStringLiteral("insert into credcl (nreg, cliforn, nped, nf, credito, vlbaixa, baixa, filial, descricao, nregfin)"
                        " values (1,'300001',10,123,12.3,12.3,'N','001','TROCA',77)"));
    // The credit is found by nregfin 77 and by value. The amount differs from the stored 12.3 by
    // far less than a cent and must still match.
    Bib::BaixaCreditoCaixa(77, 12.300000001);
    db::Query cx(&conn());
    cx.setSql(QStringLiteral("select * from caixa"));
    cx.open();
    ASSERT_EQ(cx.recordCount(), 1);
    EXPECT_EQ(cx["FPG"].asString(), QStringLiteral("CL"));
    EXPECT_EQ(cx["DC"].asString(), QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(cx["VALOR"].asFloat(), 12.3);
    EXPECT_EQ(cx["NF"].asInteger(), 123);
    EXPECT_EQ(cx["CAIXA"].asString(), QStringLiteral("07"));
    // The credit row keeps the number of the cash entry it produced, which ties the two tables
    // together.
    EXPECT_EQ(conta(QStringLiteral("select nregcx from credcl where nreg=1")), cx["NREG"].asInteger());
    EXPECT_EQ(scalar(QStringLiteral("select baixa from credcl where nreg=1")).toString(), QStringLiteral("S"));

    EXPECT_EQ(erroDe([] { Bib::BaixaCreditoCaixa(77, 12.31); }),
              QStringLiteral("Crédito do cliente não encontrado para a baixa no caixa."));
    // The failed call must not add a cash entry, so the one from the successful call is still
    // alone.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1);
}

TEST_P(CreditoTest, DesdobraItemSomaExatamenteOOriginal)
{
    struct Caso {
        int qtde, qtbaixa;
        double vlvenda, vlNovo;
    };
    // The new row takes the share of the quantity not yet settled, rounded to cents, and the old
    // row keeps the difference. For 10 split 1 of 3, two thirds give 6.67 and 3.33 stays. For 0.01
    // split 3 of 7, the new row gets the whole cent and the old one 0.
    for (const Caso& c : {Caso{10, 4, 100, 60}, Caso{3, 1, 10, 6.67}, Caso{7, 3, 0.01, 0.01}}) {
        SCOPED_TRACE(c.qtde);
        exec(QStringLiteral("delete from movcli"));
        // vicms receives the same amount as vlvenda, so the sum at the end shows that the tax is
        // divided without loss too.
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, vlvenda, vicms, baixa, cfop)"
                            " values (5,'000001',?,?,12.5,?,?,'N','5102')"),
             {c.qtde, c.qtbaixa, c.vlvenda, c.vlvenda});
        const int nreg = conta(QStringLiteral("select nreg from movcli"));
        // The book, the state P for the new row and the state S for the old row are passed in that
        // order.
        Bib::DesdobraItem(QStringLiteral("movcli"), nreg, QStringLiteral("000002"), QStringLiteral("P"), QStringLiteral("S"));
        db::Query q(&conn());
        q.setSql(QStringLiteral("select * from movcli order by nreg"));
        q.open();
        ASSERT_EQ(q.recordCount(), 2);
        // The old row shrinks to its settled quantity. Ordering by nreg puts it first, as the new
        // row gets the higher number.
        EXPECT_EQ(q["QTDE"].asInteger(), c.qtbaixa);
        EXPECT_EQ(q["BAIXA"].asString(), QStringLiteral("S"));
        EXPECT_EQ(q["NBOOK"].asString(), QStringLiteral("000001"));
        const double velho = q["VLVENDA"].asFloat();
        q.next();
        EXPECT_EQ(q["QTDE"].asInteger(), c.qtde - c.qtbaixa);
        EXPECT_EQ(q["QTBAIXA"].asInteger(), c.qtde - c.qtbaixa);
        EXPECT_EQ(q["BAIXA"].asString(), QStringLiteral("P"));
        EXPECT_EQ(q["NBOOK"].asString(), QStringLiteral("000002"));
        EXPECT_EQ(q["CFOP"].asString(), QStringLiteral("5102"));
        EXPECT_DOUBLE_EQ(q["PRUNIT"].asFloat(), 12.5);
        EXPECT_DOUBLE_EQ(q["VLVENDA"].asFloat(), c.vlNovo);
        EXPECT_NEAR(velho + q["VLVENDA"].asFloat(), c.vlvenda, 1e-9);
        EXPECT_NEAR(soma(QStringLiteral("select sum(vicms) from movcli")), c.vlvenda, 1e-9);
    }
    // Without a state for the new row it starts open; MOVFIL has no BAIXA column.
    exec(QStringLiteral("insert into movfil (nped, nbook, qtde, qtbaixa, vlvenda) values (9,'000003',5,2,50)"));
    const int nreg = conta(QStringLiteral("select nreg from movfil"));
    Bib::DesdobraItem(QStringLiteral("MOVFIL"), nreg, QString(), QString(), QStringLiteral("S"));
    // With no state given, the new row starts with nothing settled, unlike the P rows above, whose
    // qtbaixa equals their quantity.
    EXPECT_EQ(conta(QStringLiteral("select qtbaixa from movfil where nreg<>?"), {nreg}), 0);
    // A name that is not an item table is refused with a message that repeats it.
    EXPECT_EQ(erroDe([] { Bib::DesdobraItem(QStringLiteral("livros; drop table movcli"), 1, {}, {}, {}); }),
              QStringLiteral("Tabela de itens inválida: livros; drop table movcli"));
}

TEST_P(CreditoTest, PedidoDeOrigemRecebiveisEDescricoes)
{
    // An order that came from a quote whose document number is filled.
    exec(QStringLiteral("insert into ctrped (nped, ndocto) values (40, '00123')"));
    exec(QStringLiteral("insert into orc (nped, nbook, qtde) values (40, '000001', 1)"));
    const int nregOrc = conta(QStringLiteral("select nreg from orc"));
    exec(QStringLiteral("insert into ctr (nped, usuario, dtped) values (50, 'MARIA', '2024-03-05')"));
    // The link runs backwards: nregant with opant 'O' points to the quote item, its nped 40 leads
    // to the ctrped row, and ndocto '00123' comes back as 123 without its zeros. An order with no
    // such link gives "0".
    exec(QStringLiteral("insert into movcli (nped, nbook, nregant, opant, qtde) values (50,'000001',?,'O',1)"), {nregOrc});
    EXPECT_EQ(Bib::NumeroOrcamentoOrigem(QStringLiteral("50")), QStringLiteral("123"));
    EXPECT_EQ(Bib::NumeroOrcamentoOrigem(QStringLiteral("51")), QStringLiteral("0"));

    exec(QStringLiteral("insert into movfin (nped, norc, nsite, filial, baixa, fpg, nominal, vlpgto) values"
                        " (50,0,0,'001','N','BR',null,10), (60,123,0,'001','N','BR','UNICA',20),"
                        " (70,0,4567,'001','N','BR',null,30), (50,0,0,'002','N','BR',null,40)"));
    Bib::AbreMovFin(QStringLiteral("50"), QString());
    // Both rows of order 50 are found although they belong to different branches.
    EXPECT_EQ(DM->Fin.recordCount(), 2);
    // The site number 994567 reaches the row stored with nsite 4567.
    Bib::AbreMovFin(QString(), QStringLiteral("994567"));
    ASSERT_EQ(DM->Fin.recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->Fin["VLPGTO"].asFloat(), 30);

    // The flag decides for this row: with true it stays untouched, with false it is marked 'E'.
    Bib::CancelaBoletosPedido(QStringLiteral("60"), true);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where baixa='E'")), 0);
    Bib::CancelaBoletosPedido(QStringLiteral("60"), false);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from movfin where baixa='E' and nped=60")), 1);

    exec(QStringLiteral("insert into agrfin (grupo, nf, serie, tpnf, cliforn, filial, nped) values"
                        " (1, 900, '1', 'NE', '300001', '001', 50), (1, 0, '', '', '300001', '001', 51),"
                        " (2, 901, '1', 'NE', '300001', '001', 52)"));
    EXPECT_TRUE(Bib::AchaAgrFin(QStringLiteral("900"), QStringLiteral("1"), QStringLiteral("NE"), QStringLiteral("300001"), {}));
    // Matching one invoice opens its whole group, so the row of group 1 without an invoice number
    // comes along and group 2 stays out.
    EXPECT_EQ(DM->AgrFin.recordCount(), 2);
    EXPECT_FALSE(Bib::AchaAgrFin({}, {}, {}, {}, QStringLiteral("99")));

    // Without a document number the 60 characters return whole. With one, the text is cut to 50
    // before " NF 77" is added. The last case finds order 40 through the quote row whose nreg is
    // passed.
    const QString longa(60, QLatin1Char('D'));
    EXPECT_EQ(Bib::ComplementaDescricao(longa, QStringLiteral("MOVCLI"), QStringLiteral("O"), {}, 0), longa);
    EXPECT_EQ(Bib::ComplementaDescricao(longa, QStringLiteral("MOVCLI"), QStringLiteral("V"), QStringLiteral("77"), 0),
              longa.left(50) + QStringLiteral(" NF 77"));
    EXPECT_EQ(Bib::ComplementaDescricao(QStringLiteral("X"), QStringLiteral("ORC"), QStringLiteral("V"), {}, nregOrc),
              QStringLiteral("X Ped 40"));
}

TEST_P(CreditoTest, PedidoImportadoDesfeitoPorInteiro)
{
    exec(QStringLiteral("insert into ctrped (nped) values (80)"));
    exec(QStringLiteral("insert into orc (nped, nbook, qtde) values (80, '000001', 1), (81, '000001', 1)"));
    EXPECT_EQ(Bib::DesfazPedidoImportado(80, 1234, QStringLiteral("978857"), QStringLiteral("Cadastro")),
              QStringLiteral("O item 978857 do pedido 1234 não consta no cadastro.\rFaça a inclusão do produto para continuar."));
    // Header and items of order 80 are gone, while the item of order 81 remains.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ctrped")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from orc")), 1);
    // The last argument selects the wording: "Cadastro" reports an unregistered product, and
    // another value gives the general message. Order 81 has no header row, which must not hinder
    // the call.
    EXPECT_EQ(Bib::DesfazPedidoImportado(81, 1235, QStringLiteral("2"), QStringLiteral("Outro")),
              QStringLiteral("Ocorreu um erro ao gravar item 2 do pedido 1235"));
}

NVX_INSTANTIATE_DB_TEST(CreditoTest);

} // namespace
