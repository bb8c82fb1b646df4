// The commission summaries, a salesperson's detail and statement, and the sales by
// salesperson, on both engines, over a small set of sales, returns, cancellations,
// instalments and cash entries.
#include "cash/comissoes/comissoes.h"
#include "core/testing/sistematest.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace nvx;
using namespace nvx::cash::comissoes;

namespace {

QDate d(const char* iso)
{
    // A literal that is not ISO gives an invalid date, not an error.
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

Currency r(double v)
{
    return Currency::fromDouble(v);
}

QVariant nulo()
{
    // A null that still carries the double type, so the column is bound as NULL and not as 0.
    return QVariant(QMetaType::fromType<double>());
}

// Seeds the parties every test relies on. V2 and V3 share the name and the rate, so rows merged by
// name instead of code would show; V4 has a blank name. Code 000001 exists both as customer and as
// supplier, so a lookup by code alone would be ambiguous.
class ComissoesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(s("insert into vendedor (codigo, nome, comissao) values ('V1', 'Vera', 5), ('V2', 'Ana', 10), "
               "('V3', 'Ana', 10), ('V4', '', 2)"));
        exec(s("insert into cliforn (codigo, tipo, nome, telres) values ('000001', 'C', 'Livraria Sol', '1111'), "
               "('000002', 'C', 'Escola Lua', '2222'), ('000001', 'F', 'Editora Mar', '3333')"));
    }

    // An operation header; `comissao` null when negative.
    void ctr(int nped, const char* op, const char* bx, const char* vendedor, double comissao, double valor,
             const char* data, const char* cliforn = "000001", const char* tipo = "C", int nf = 0)
    {
        // Dates carry 10:30, so an operation on the last day of a period is found only if the
        // whole day is covered. An empty `bx` is stored as NULL, not as an empty string.
        exec(s("insert into ctr (nped, op, bx, vendedor, comissao, vlped, dtped, dt_docto, cliforn, tipo, nf) "
               "values (?,?,?,?,?,?,?,?,?,?,?)"),
             {nped, s(op), *bx ? QVariant(s(bx)) : QVariant(QMetaType::fromType<QString>()), s(vendedor),
              comissao < 0 ? nulo() : QVariant(comissao), valor, QDateTime(d(data), QTime(10, 30)),
              QDateTime(d(data), QTime(10, 30)), s(cliforn), s(tipo), nf});
    }
    // An instalment of a customer; `baixa` empty for an open one.
    void movfin(int nped, const char* fpg, const char* pgto, const char* baixa, double valor, double comissao,
                const char* parcela = "1/2", const char* estado = "S", const char* nominal = "")
    {
        // `estado` goes into the column baixa and `parcela` into compl, while `baixa` is the
        // receipt date in dtbaixa. `pgto` fills both dtpgto and dtvencto.
        exec(s("insert into movfin (filial, fpg, dtlcto, dtpgto, dtbaixa, cliforn, tipo, dc, nped, vlpgto, comissao, "
               "baixa, compl, nominal, nrobanco, nf, dtvencto) values ('001',?,?,?,?,'000001','C','C',?,?,?,?,?,?,'B1',7,?)"),
             {s(fpg), d("2026-01-01"), d(pgto), *baixa ? QVariant(d(baixa)) : QVariant(QMetaType::fromType<QDate>()), nped,
              valor, comissao < 0 ? nulo() : QVariant(comissao), s(estado), s(parcela),
              *nominal ? QVariant(s(nominal)) : QVariant(QMetaType::fromType<QString>()), d(pgto)});
    }
    void caixa(int nped, const char* fpg, const char* vencto, double valor)
    {
        // One date serves as due date and, at 9:00, as the date of the entry.
        exec(s("insert into caixa (filial, nped, fpg, dc, dtvencto, data, valor, compl) values ('001',?,?,'C',?,?,?,'')"),
             {nped, s(fpg), d(vencto), QDateTime(d(vencto), QTime(9, 0)), valor});
    }
};

struct Esperado {
    const char* vendedor;
    double vendas, comissao;
};

// Compares row by row, so the order of the expected list matters. A wrong row count leaves this
// function before any row is read, but the calling test goes on.
void confere(const Resumo& r, std::initializer_list<Esperado> esperado)
{
    ASSERT_EQ(r.linhas.size(), qsizetype(esperado.size()));
    int i = 0;
    for (const Esperado& e : esperado) {
        const LinhaResumo& l = r.linhas[i++];
        EXPECT_EQ(l.vendedor, s(e.vendedor)) << i;
        // The parameter `r` hides the helper r() here, hence the conversion written out.
        EXPECT_EQ(l.vendas, Currency::fromDouble(e.vendas)) << e.vendedor;
        EXPECT_EQ(l.comissao, Currency::fromDouble(e.comissao)) << e.vendedor;
    }
}

TEST_P(ComissoesTest, FaturamentoSubtractsReturnsAndNetsACancellationInOneOrTwoPeriods)
{
    ctr(1, "2", "", "V1", 5, 100, "2026-01-10");
    ctr(2, "4", "", "V1", 5, 40, "2026-01-12");
    ctr(3, "2", "0", "V1", 5, 50, "2026-01-15");  // cancelled in January
    ctr(4, "0", "2", "V1", 5, -50, "2026-01-16"); // its cancellation record
    ctr(5, "4", "", "V2", 10, 30, "2026-01-20");  // only a return
    ctr(6, "2", "", "V4", 2, 10, "2026-01-20");   // a salesperson without a name
    ctr(7, "2", "0", "V1", 5, 70, "2026-01-31");  // cancelled in February
    ctr(8, "0", "2", "V1", 5, -70, "2026-02-02");

    Resumo j = ResumoComissoes(conn(), Base::Faturamento, d("2026-01-01"), d("2026-01-31"));
    // Vera: 100 - 40 + 50 - 50 + 70 = 130, and 5% gives 6.5; order 7 still counts whole, as its
    // cancellation is in February. Gross sales are 100 + 10 + 70 = 180, the pair cancelled in
    // January adding nothing, and returns are 40 + 30 = 70.
    confere(j, {{"Vera", 130, 6.5}, {"V4", 10, 0.2}, {"Ana", -30, -3}});
    EXPECT_EQ(j.vendasBrutas, r(180));
    EXPECT_EQ(j.devolucoes, r(70));
    // February holds only the cancellation of order 7, so the total goes negative; over both
    // months it brings 130 down to 60.
    confere(ResumoComissoes(conn(), Base::Faturamento, d("2026-02-01"), d("2026-02-28")), {{"Vera", -70, -3.5}});
    confere(ResumoComissoes(conn(), Base::Faturamento, d("2026-01-01"), d("2026-02-28")),
            {{"Vera", 60, 3}, {"V4", 10, 0.2}, {"Ana", -30, -3}});

    // "Emissão NF": only operations with an invoice, cancelled ones left out.
    exec(s("update ctr set nf = nped + 100"));
    // Order 7 is gone from January too, though it was cancelled in February: 100 - 40 = 60.
    confere(ResumoComissoes(conn(), Base::EmissaoNF, d("2026-01-01"), d("2026-01-31")),
            {{"Vera", 60, 3}, {"V4", 10, 0.2}, {"Ana", -30, -3}});

    Resumo vazio = ResumoComissoes(conn(), Base::Faturamento, d("2026-03-01"), d("2026-03-31"));
    EXPECT_TRUE(vazio.semMovimento);
    EXPECT_TRUE(vazio.linhas.isEmpty());
}

TEST_P(ComissoesTest, RecebimentoCountsInstalmentsAndCashLeavingCancelledOrdersOut)
{
    ctr(1, "N", "", "V1", 5, 300, "2026-01-02");
    movfin(1, "BR", "2026-01-10", "2026-01-10", 100, 5);
    movfin(1, "BR", "2026-02-10", "2026-01-20", 100, -1, "2/2"); // no rate: value only
    movfin(1, "BR", "2026-03-10", "2026-02-01", 100, 5, "3/3");  // received after the period
    ctr(2, "N", "0", "V1", 5, 80, "2026-01-03");                 // cancelled: neither part counts
    movfin(2, "BR", "2026-01-10", "2026-01-10", 80, 5);
    caixa(2, "DI", "2026-01-03", 80);
    ctr(3, "4", "", "V1", 5, 20, "2026-01-04"); // a return paid back in instalments
    movfin(3, "BR", "2026-01-15", "2026-01-15", 20, 5);
    ctr(4, "2", "", "V2", 10, 50, "2026-01-05"); // only cash, at sight
    caixa(4, "DI", "2026-01-05", 30);
    caixa(4, "CA", "2026-01-05", 20);
    caixa(4, "BR", "2026-01-05", 99); // a receivable form is counted by its instalments
    ctr(5, "2", "", "V3", 10, 40, "2026-01-06"); // the other "Ana"
    caixa(5, "DI", "2026-01-06", 40);

    Resumo r1 = ResumoComissoes(conn(), Base::Recebimento, d("2026-01-01"), d("2026-01-31"));
    // Vera: 100 + 100 - 20 = 180, with 5 + 0 - 1 = 4 of commission. The second instalment was due
    // in February but received on 20 January, so the receipt date decides. V2 gets 30 + 20 of
    // cash.
    confere(r1, {{"Vera", 180, 4}, {"Ana", 50, 5}, {"Ana", 40, 4}});
    EXPECT_EQ(r1.linhas[1].codigo, s("V2"));
    EXPECT_EQ(r1.linhas[2].codigo, s("V3"));
    EXPECT_EQ(r1.devolucoes, r(20));
    EXPECT_FALSE(r1.semMovimento);

    // The store-credit summary: instalments (returns not subtracted, no cancellation filter on
    // them) and cash, by code, as added.
    Resumo cred = ResumoComissoesCredito(conn(), d("2026-01-01"), d("2026-01-31"));
    // Vera: 100 + 100 + 20 + 80 = 300 and 5 + 0 + 1 + 4 = 10. The 80 is the cancelled order's
    // instalment; its cash entry stays out.
    confere(cred, {{"Vera", 300, 10}, {"Ana", 50, 5}, {"Ana", 40, 4}});
}

TEST_P(ComissoesTest, DetailOfOneSalespersonByEachBase)
{
    ctr(1, "2", "", "V1", 5, 100, "2026-01-10");
    ctr(2, "4", "", "V1", 5, 40, "2026-01-05");
    ctr(3, "I", "0", "V1", 5, 60, "2026-01-07");
    ctr(4, "2", "", "V2", 10, 10, "2026-01-07");
    movfin(1, "BR", "2026-01-20", "2026-01-20", 100, 5);

    const auto fat = DetalheComissoes(conn(), Base::Faturamento, s("V1"), d("2026-01-01"), d("2026-01-31"));
    ASSERT_EQ(fat.size(), 3);
    // Rows come by date, not in the order inserted: order 2 of the 5th, 3 of the 7th, 1 of the
    // 10th.
    EXPECT_EQ(fat[0].nped, 2);
    EXPECT_EQ(NomeOperacao(fat[0].op), s("Dev Venda"));
    EXPECT_EQ(fat[0].valor, r(-40));
    EXPECT_EQ(fat[0].comissao, r(-2));
    EXPECT_EQ(NomeOperacao(fat[1].op), s("VendaEF")); // cancelled but billed
    EXPECT_EQ(fat[2].nome, s("Livraria Sol"));

    exec(s("insert into nfiscal (nped, nf, dtemissao, vlcontabil, cliforn) values (1, 501, ?, 100, '000001'), "
           "(3, 502, ?, 60, '000001')"),
         {d("2026-01-11"), d("2026-01-11")});
    const auto nf = DetalheComissoes(conn(), Base::EmissaoNF, s("V1"), d("2026-01-01"), d("2026-01-31"));
    ASSERT_EQ(nf.size(), 1); // the cancelled order's invoice is left out
    // By invoice, `nped` carries the invoice number, 501, not order 1.
    EXPECT_EQ(nf[0].nped, 501);
    EXPECT_EQ(nf[0].comissao, r(5));

    const auto rec = DetalheComissoes(conn(), Base::Recebimento, s("V1"), d("2026-01-01"), d("2026-01-31"));
    ASSERT_EQ(rec.size(), 1);
    EXPECT_EQ(rec[0].complemento, s("1/2"));
    EXPECT_EQ(rec[0].nrobanco, s("B1"));
    EXPECT_EQ(rec[0].dtvencto, d("2026-01-20"));

    EXPECT_TRUE(DetalheComissoes(conn(), Base::Faturamento, s("V9"), d("2026-01-01"), d("2026-01-31")).isEmpty());
    const char* ops[][2] = {{"2", "Venda"}, {"L", "Venda"}, {"N", "VendaCred"}, {"I", "VendaEF"}, {"4", "Dev Venda"},
                            {"0", "CancVenda"}};
    for (const auto& o : ops)
        EXPECT_EQ(NomeOperacao(s(o[0])), s(o[1])) << o[0];
}

TEST_P(ComissoesTest, StatementSplitsWhatFellDueAndWhatWasReceived)
{
    // The header's own value is 0, so whatever this order adds to the statement comes from its
    // instalments.
    ctr(1, "N", "", "V1", 10, 0, "2025-12-01");
    movfin(1, "BR", "2026-01-10", "2026-02-05", 100, 10, "1/6");  // due inside, received after: open
    movfin(1, "BR", "2025-12-20", "2026-01-05", 50, 10, "2/6");   // due before, received inside
    movfin(1, "BR", "2026-01-15", "2025-12-28", 40, 10, "3/6");   // due inside, paid before the start
    movfin(1, "BR", "2026-02-15", "2026-01-25", 30, 10, "4/6");   // due after, received inside
    movfin(1, "BR", "2026-01-20", "2026-01-20", 20, -1, "5/6");   // no rate
    movfin(1, "BR", "2026-01-21", "", 99, 10, "6/6", "E");        // left out: "E"
    movfin(1, "BR", "2026-01-22", "", 99, 10, "7/7", "N", "X1");  // left out: nominal
    ctr(2, "2", "", "V1", 5, 60, "2026-01-12");
    caixa(2, "CA", "2026-01-12", 60); // a card sale at sight
    ctr(3, "2", "0", "V1", 5, 70, "2026-01-12");
    caixa(3, "DI", "2026-01-12", 70); // cancelled

    const Extrato e = ExtratoComissao(conn(), s("V1"), d("2026-01-01"), d("2026-01-31"));
    // Four instalments with a rate, the one without and the card sale, in order of due date from
    // 20 December to 15 February.
    ASSERT_EQ(e.linhas.size(), 6);
    EXPECT_EQ(e.linhas[0].dtpgto, d("2025-12-20"));
    const LinhaExtrato& aberta = e.linhas[1];
    EXPECT_EQ(aberta.parcela, s("1/6"));
    // Received on 5 February, after the period, so the row shows no receipt date and counts as
    // open.
    EXPECT_FALSE(aberta.dtbaixa.isValid());
    EXPECT_EQ(e.linhas[2].dtbaixa, d("2026-01-12")); // the card sale: received on its due date
    EXPECT_EQ(e.linhas[4].comissao, Currency());

    const auto par = [](const TotalExtrato& t) { return std::make_pair(t.valor.toDouble(), t.comissao.toDouble()); };
    // Due inside the period: 100 + 40 + 20 + 60 = 220, with commissions 10 + 4 + 0 + 3 = 17.
    EXPECT_EQ(par(e.devido), std::make_pair(220.0, 17.0));
    EXPECT_EQ(par(e.aberto), std::make_pair(100.0, 10.0));
    EXPECT_EQ(par(e.pagoAntes), std::make_pair(40.0, 4.0));
    // What fell due less what is open or was paid before: 220 - 100 - 40 = 80, and 17 - 10 - 4 =
    // 3.
    EXPECT_EQ(par(e.pagoNormal()), std::make_pair(80.0, 3.0));
    EXPECT_EQ(par(e.recAntecipado), std::make_pair(30.0, 3.0));
    EXPECT_EQ(par(e.recAtrasado), std::make_pair(50.0, 5.0));
    // Received in the period: 80 + 30 + 50 = 160, and 3 + 3 + 5 = 11.
    EXPECT_EQ(par(e.total()), std::make_pair(160.0, 11.0));
    // The share is taken on values, not on commissions: 100 of the 220 due.
    EXPECT_NEAR(e.percentual(e.aberto), 45.4545, 1e-3);

    const Extrato nada = ExtratoComissao(conn(), s("V1"), d("2026-06-01"), d("2026-06-30"));
    EXPECT_TRUE(nada.linhas.isEmpty());
    // Nothing fell due, so the divisor would be 0; the result expected is 0.
    EXPECT_EQ(nada.percentual(nada.aberto), 0.0);
}

TEST_P(ComissoesTest, SalesBySalespersonDetailedMonthlyAndSummary)
{
    ctr(1, "2", "", "V1", 5, 100, "2026-01-10");
    ctr(2, "4", "", "V1", 5, 40, "2026-01-12");
    ctr(3, "2", "0", "V1", 5, 500, "2026-01-13");                 // cancelled
    ctr(4, "2", "", "V1", 5, 500, "2026-01-13", "000001", "F");   // a supplier's operation
    ctr(5, "2", "", "V1", 5, 10, "2026-02-01");
    // The 9 items of cancelled order 3 must turn up in no total below.
    exec(s("insert into movcli (nped, qtde) values (1, 3), (1, 2), (2, 1), (3, 9), (5, 1)"));

    const auto a = VendasAnaliticas(conn(), s("V1"), d("2026-01-01"), d("2026-01-31"));
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].valor, r(100));
    EXPECT_EQ(a[0].comissao, r(5));
    EXPECT_EQ(a[1].valor, r(-40));
    EXPECT_EQ(a[1].comissao, r(-2));

    const auto m = VendasMensais(conn(), s("V1"), d("2026-01-01"), d("2026-02-28"));
    // January gives two rows because the monthly view keeps returns apart from sales; February
    // gives the third.
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].mes, 1);
    EXPECT_EQ(m[0].pedidos, 1);
    // The two item rows of order 1, 3 + 2.
    EXPECT_EQ(m[0].itens, 5);
    EXPECT_EQ(m[1].valor, r(-40));
    EXPECT_EQ(m[1].pedidos, 1);
    EXPECT_EQ(m[1].itens, 1);
    EXPECT_EQ(m[2].mes, 2);

    const auto t = ResumoVendas(conn(), d("2026-01-01"), d("2026-01-31"));
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].nomeVendedor, s("Vera"));
    // A return adds to the count of orders but takes away its items and value: 1 + 1 orders, 5 - 1
    // items, 100 - 40 = 60.
    EXPECT_EQ(t[0].pedidos, 2);
    EXPECT_EQ(t[0].itens, 4);
    EXPECT_EQ(t[0].valor, r(60));
    EXPECT_EQ(t[0].comissao, r(3));

    // Operations of one value and rate are summed as the rows are: each commission
    // rounded on its own, as the detailed report gives them.
    ctr(6, "2", "", "V2", 2.5, 33.33, "2026-02-05");
    ctr(7, "2", "", "V2", 2.5, 33.33, "2026-02-06");
    ctr(8, "4", "", "V2", 2.5, 33.33, "2026-02-07");
    Currency detalhe;
    for (const LinhaVenda& v : VendasAnaliticas(conn(), s("V2"), d("2026-02-01"), d("2026-02-28")))
        detalhe += v.comissao;
    const auto fev = ResumoVendas(conn(), d("2026-02-01"), d("2026-02-28"));
    // Order 5 of 1 February brings V1 in as the first row.
    ASSERT_EQ(fev.size(), 2);
    EXPECT_EQ(fev[1].vendedor, s("V2"));
    EXPECT_EQ(fev[1].pedidos, 3);
    EXPECT_EQ(fev[1].valor, r(33.33));
    EXPECT_EQ(fev[1].comissao, detalhe);
    // Each commission is 33.33 x 2.5% = 0.83325, kept as 0.8333; two sales less one return leave
    // one of them.
    EXPECT_EQ(fev[1].comissao, r(0.8333));
}

} // namespace

// The TEST_P bodies are only patterns; this instantiation supplies the database parameters they
// run with.
NVX_INSTANTIATE_DB_TEST(ComissoesTest);
