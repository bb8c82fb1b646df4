/*
 * Runs the customer ranking, payment form, purchases against sales, stock ageing, section and
 * country reports on small sets of rows and checks figures worked out by hand. The fixture loads
 * the basic rows; each test adds headers with ctr, items with mov or item and stock with estoque,
 * then asks for the day of dia(). Each report has its own rule for which op and bx count: '0' with
 * 'N' enters the ranking but not the sections, '0' with 'I' enters the sections but not purchases
 * against sales. A rule changed for one report must not be carried over to the others.
 */
#include "cash/analises/comprasvendas.h"
#include "cash/analises/envelhecimentoestoque.h"
#include "cash/analises/rankingclientes.h"
#include "cash/analises/vendaspagamento.h"
#include "cash/analises/vendaspais.h"
#include "cash/analises/vendassecao.h"
#include "core/testing/sistematest.h"
#include "platform/db/connection.h"

#include <QDateTime>

namespace {

using namespace nvx::cash;
using nvx::Currency;

// A fixed day instead of the current one, so results do not depend on when the tests run. The
// ageing limit is counted back from it too.
const QDate kHoje(2024, 3, 15);

Currency reais(double v)
{
    return Currency::fromDouble(v);
}

// Customers (two of one name), publishers with and without a country, sections and
// payment forms; each test writes the headers and items it needs.
class AnalisesClientesTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        // Publisher countries cover null, 0 and 5, which the country report tells apart. The two
        // customers named ANA differ only in code and cgc, so grouping by name would merge them.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, cgc, pais) values"
                            " ('C1', 'C', 'ANA', '111', null), ('C2', 'C', 'ANA', '222', null),"
                            " ('C3', 'C', 'BETO', null, null),"
                            " ('ED0001', 'F', 'ATICA', null, null), ('ED0002', 'F', 'BLOOM', null, 0),"
                            " ('ED0003', 'F', 'PENGUIN', null, 5)"));
        exec(QStringLiteral("update cliforn set shortn = substr(nome, 1, 3) where tipo = 'F'"));
        exec(QStringLiteral("insert into paises (codigo, nome) values (5, 'INGLATERRA')"));
        exec(QStringLiteral("insert into secao (codigo, nome) values ('S1', 'INFANTIL'), ('S2', 'DIREITO')"));
        exec(QStringLiteral("insert into fpg (codigo, nome) values ('01', 'DINHEIRO'), ('02', 'CHEQUE'), ('03', 'CARTAO')"));
        // 000004's publisher is no supplier row.
        exec(QStringLiteral("insert into livros (nbook, publisher, supplier, isbn1, title, author, edition, cst) values"
                            " ('000001', 'ED0001', 'ED0003', '978001', 'ZEBRA', 'ALVES', '2', 'S1'),"
                            " ('000002', 'ED0002', 'ED0003', '978002', 'ABACO', 'XAVIER', '', 'S2'),"
                            " ('000003', 'ED0003', 'XX0001', '978003', 'MAPA', 'COSTA', '', 'S1'),"
                            " ('000004', 'ZZ0001', 'ED0001', '978004', 'SOLTO', 'DIAS', '', 'S2')"));
    }
    // Writes one header at 18:30, so the last day of a period must be taken whole. nf stays null
    // unless given, which differs from an explicit 0. vlped is set by hand and is not derived from
    // the items, so a test can tell which of the two a report sums.
    void ctr(int nped, const char* op, const char* bx, const char* cli, const QDate& dia = kHoje, const char* filial = "001",
             const char* fpg = "01", double vlped = 0, QVariant nf = QVariant(), double outros = 0)
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, dtped, fpg, vlped, nf, vloutros, vlipi,"
                            " vlfrete) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
             {nped, op, bx, filial, cli, QDateTime(dia, QTime(18, 30)), fpg, vlped, nf, outros});
    }
    // Writes one item into the sales or the purchase table, which take the same columns. Branch
    // '001' and operation '2' are fixed, so what a report leaves out by branch or operation it
    // leaves out by the header.
    void item(const char* tabela, int nped, const char* nbook, int qtde, double unit, double lista = 0)
    {
        // A table name cannot be a bound value, so it is put into the text; the values themselves
        // are bound.
        exec(QStringLiteral("insert into %1 (nped, nbook, qtde, prunit, prlista, filial, op) values (?, ?, ?, ?, ?, '001', '2')")
                 .arg(QLatin1String(tabela)),
             {nped, nbook, qtde, unit, lista});
    }
    void mov(int nped, const char* nbook, int qtde, double unit, double lista = 0) { item("movcli", nped, nbook, qtde, unit, lista); }
    void estoque(const char* nbook, int disp, const char* filial = "001")
    {
        exec(QStringLiteral("insert into estoque (nbook, filial, disp) values (?, ?, ?)"), {nbook, filial, disp});
    }
    // Asks for one day at branch 001. The ranking gets the same criteria and still counts branch
    // 002.
    CriteriosVendas dia() const
    {
        CriteriosVendas c;
        c.inicio = c.fim = kHoje;
        c.filial = QStringLiteral("001");
        return c;
    }
};

// One line per customer code with its own CNPJ/CPF, every branch, the period's sums
// over all customers whatever the cut, and the other amounts only without a product.
TEST_P(AnalisesClientesTest, RankingPorCodigoDeCliente)
{
    ctr(1, "2", "", "C1", kHoje, "001", "01", 0, QVariant(), 4);
    mov(1, "000001", 2, 50);
    ctr(2, "L", "", "C2", kHoje, "002"); // another branch counts
    mov(2, "000001", 1, 80);
    ctr(3, "0", "N", "C3");              // a cancellation written off by a sale
    mov(3, "000002", 3, 10);
    ctr(4, "7", "2", "C3");              // BX alone on a header that is no cancellation
    mov(4, "000002", 9, 10);
    ctr(5, "2", "", "C1", kHoje.addDays(1));
    mov(5, "000002", 9, 10);

    // A limit of 0 means no cut: all three customers come back.
    const RankingClientes todos = rankingClientes(conn(), dia(), QString(), 0);
    ASSERT_EQ(todos.linhas.size(), 3u);
    EXPECT_EQ(todos.linhas[0].cliente, QStringLiteral("C1"));
    EXPECT_EQ(todos.linhas[0].cgc, QStringLiteral("111"));
    EXPECT_EQ(todos.linhas[0].vendas, reais(100));
    EXPECT_EQ(todos.linhas[1].cliente, QStringLiteral("C2"));
    EXPECT_EQ(todos.linhas[1].nome, QStringLiteral("ANA"));
    EXPECT_EQ(todos.linhas[1].cgc, QStringLiteral("222"));
    EXPECT_EQ(todos.linhas[2].cliente, QStringLiteral("C3"));
    EXPECT_EQ(todos.linhas[2].cgc, QString());
    EXPECT_EQ(todos.linhas[2].posicao, 3);
    // 100 + 80 + 30. The 90 of order 4 and the 90 of the next day are outside, and so are their 18
    // units in the quantity below.
    EXPECT_EQ(todos.totalPeriodo, reais(210));
    EXPECT_EQ(todos.qtdePeriodo, 6);
    EXPECT_EQ(todos.outros, reais(4));
    // The period's 210 plus the 4 of other amounts from order 1.
    EXPECT_EQ(todos.faturamento(), reais(214));
    EXPECT_NEAR(todos.linhas[1].percentual, 80.0 / 210 * 100, 1e-9);

    const RankingClientes dois = rankingClientes(conn(), dia(), QString(), 2);
    ASSERT_EQ(dois.linhas.size(), 2u);
    // The cut shortens the list only. The 30 of the customer cut off stays in the divisor, so the
    // shares do not change and the two lines together make 180 / 210, about 85.7 %, not 100.
    EXPECT_EQ(dois.totalPeriodo, reais(210));
    EXPECT_NEAR(dois.linhas[0].percentual, todos.linhas[0].percentual, 1e-9);
    EXPECT_NEAR(dois.percentualRanking(), 180.0 / 210 * 100, 1e-9);

    const RankingClientes produto = rankingClientes(conn(), dia(), QStringLiteral("000002"), 0);
    ASSERT_EQ(produto.linhas.size(), 1u);
    EXPECT_EQ(produto.linhas[0].cliente, QStringLiteral("C3"));
    // Other amounts belong to a whole order and cannot be assigned to one product, so with a
    // product they are zero and the turnover is just its 30.
    EXPECT_EQ(produto.outros, Currency());
    EXPECT_EQ(produto.faturamento(), reais(30));
}

// Customers who bought for nothing: shares of 0, never a division by zero.
TEST_P(AnalisesClientesTest, RankingDeValorZero)
{
    ctr(1, "2", "", "C1");
    mov(1, "000001", 2, 0);
    const RankingClientes r = rankingClientes(conn(), dia(), QString(), 10);
    // The line stays listed although its value is 0, and a limit of 10 above the number of
    // customers adds nothing.
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].percentual, 0.0);
    EXPECT_EQ(r.percentualRanking(), 0.0);
    EXPECT_TRUE(rankingClientes(conn(), dia(), QStringLiteral("000003"), 0).linhas.empty());
}

// The lines of one branch per payment form, the invoiced and not-invoiced ones, an
// event; the shares are of the total the report prints, so they add up to 100.
TEST_P(AnalisesClientesTest, VendasPorFormaDePagamento)
{
    // No items are written in this test: the totals come from the headers' vlped alone.
    ctr(1, "2", "", "C1", kHoje, "001", "01", 100, 10);
    ctr(2, "7", "I", "C1", kHoje, "001", "02", 50);         // counted by BX alone
    ctr(3, "2", "", "C2", kHoje, "001", "03", 100, 0);
    ctr(4, "2", "", "C2", kHoje, "002", "01", 999);         // another branch
    ctr(5, "4", "", "C2", kHoje, "001", "01", 999);         // no sale
    ctr(6, "2", "", "C3", kHoje, "001", "09", 50, 11);     // a form not in FPG
    // Set by an update because this fixture's ctr has no parameter for the event.
    exec(QStringLiteral("update ctr set cgr = 'EV1' where nped = 3"));

    const VendasPagamento todas = vendasPorPagamento(conn(), dia(), StatusVendas::Todas);
    // Forms 01 and 03 have 100 each, 02 and 09 have 50 each. Larger totals come first, which is
    // why 03 stands before 02.
    ASSERT_EQ(todas.linhas.size(), 4u);
    EXPECT_EQ(todas.linhas[0].fpg, QStringLiteral("01"));
    EXPECT_EQ(todas.linhas[0].nome, QStringLiteral("DINHEIRO"));
    EXPECT_EQ(todas.linhas[1].fpg, QStringLiteral("03"));
    EXPECT_EQ(todas.linhas[2].fpg, QStringLiteral("02")); // equal totals by code
    // Form 09 has no row in fpg. It keeps its line with an empty name, because dropping it would
    // make the lines fall short of the total.
    EXPECT_EQ(todas.linhas[3].nome, QString());
    EXPECT_EQ(todas.total, reais(300));
    double soma = 0;
    for (const auto& l : todas.linhas)
        soma += l.percentual;
    EXPECT_NEAR(soma, 100, 1e-9);

    const VendasPagamento faturadas = vendasPorPagamento(conn(), dia(), StatusVendas::Faturadas);
    ASSERT_EQ(faturadas.linhas.size(), 2u);
    // Orders 1 and 6 have an invoice number: 100 + 50. Order 2 with null and order 3 with 0 both
    // count as not invoiced, so the two halves make up the 300.
    EXPECT_EQ(faturadas.total, reais(150));
    EXPECT_EQ(vendasPorPagamento(conn(), dia(), StatusVendas::NaoFaturadas).total, reais(150));

    CriteriosVendas evento = dia();
    evento.evento = QStringLiteral("EV1");
    const VendasPagamento ev = vendasPorPagamento(conn(), evento, StatusVendas::Todas);
    // Only order 3 belongs to the event, and its share is taken over the event's total, not the
    // day's 300.
    ASSERT_EQ(ev.linhas.size(), 1u);
    EXPECT_EQ(ev.linhas[0].percentual, 100.0);

    // With every amount at 0 the total is 0 as well, and the shares have to come out as 0 instead
    // of a division by it.
    exec(QStringLiteral("update ctr set vlped = 0"));
    for (const auto& l : vendasPorPagamento(conn(), dia(), StatusVendas::Todas).linhas)
        EXPECT_EQ(l.percentual, 0.0);
}

// A plain TEST, since the function needs no database. The change is measured over the purchase:
// (50 - 40) / 40 = 25 %. Without a purchase there is no divisor and the result is set to 100;
// without a sale the formula gives -100.
TEST(PercentualCompraVendaTest, SemCompraCemPorCento)
{
    EXPECT_EQ(PercentualCompraVenda(Currency(), reais(10)), 100.0);
    EXPECT_EQ(PercentualCompraVenda(reais(40), Currency()), -100.0);
    EXPECT_NEAR(PercentualCompraVenda(reais(40), reais(50)), 25.0, 1e-9);
}

// Both sides with their own operations, merged per product, by publisher or by
// supplier, the steps reported.
TEST_P(AnalisesClientesTest, ComprasContraVendas)
{
    ctr(1, "2", "", "C1");
    mov(1, "000001", 2, 50);
    ctr(2, "0", "I", "C1"); // exam write-off of a cancellation: not a sale here
    mov(2, "000001", 7, 50);
    ctr(3, "6", "", "ED0001");
    item("movfor", 3, "000001", 4, 20);
    item("movfor", 3, "000002", 1, 40);
    ctr(4, "0", "M", "ED0001"); // a cancelled consignment settlement counts
    // Adds to the item of order 3: together they make the purchase of 80 for 000002 that its
    // margin of -80 comes from.
    item("movfor", 4, "000002", 1, 40);
    ctr(5, "2", "", "C1", kHoje, "002"); // another branch
    mov(5, "000003", 9, 9);
    ctr(6, "L", "", "C1");
    mov(6, "000003", 1, 30);

    // Keeps the three numbers of each call in order. Only the first and the last call are checked
    // below, so the calls between them may change.
    std::vector<std::tuple<int, int, int>> passos;
    const auto linhas = comprasVendas(conn(), dia(), true, QString(),
                                      [&](int e, int f, int t) { passos.emplace_back(e, f, t); });
    ASSERT_EQ(linhas.size(), 3u);
    // By the group's name: ATICA, BLOOM, PENGUIN.
    EXPECT_EQ(linhas[0].nbook, QStringLiteral("000001"));
    EXPECT_EQ(linhas[0].nomeGrupo, QStringLiteral("ATICA"));
    EXPECT_EQ(linhas[0].titulo, QStringLiteral("ALVES - ZEBRA"));
    EXPECT_EQ(linhas[0].qtVenda, 2);
    EXPECT_EQ(linhas[0].vlVenda, reais(100));
    EXPECT_EQ(linhas[0].qtCompra, 4);
    EXPECT_EQ(linhas[0].vlCompra, reais(80));
    // 100 sold against 80 bought: 20 / 80 = 25 %. The 7 units of order 2 would raise the sale to
    // 450 if they counted.
    EXPECT_NEAR(linhas[0].percentual(), 25, 1e-9);
    EXPECT_EQ(linhas[1].nbook, QStringLiteral("000002")); // bought, not sold
    EXPECT_EQ(linhas[1].margem(), reais(-80));
    EXPECT_EQ(linhas[1].percentual(), -100.0);
    EXPECT_EQ(linhas[2].nbook, QStringLiteral("000003")); // sold, not bought
    // Only order 6 counts, 1 unit at 30. The item of order 5 carries branch 001, but its header is
    // of branch 002.
    EXPECT_EQ(linhas[2].vlVenda, reais(30));
    EXPECT_EQ(linhas[2].percentual(), 100.0);
    ASSERT_FALSE(passos.empty());
    EXPECT_EQ(passos.front(), std::make_tuple(1, 0, 2));
    EXPECT_EQ(passos.back(), std::make_tuple(2, 2, 2));

    // By supplier: a code that is no supplier makes a group without a name, first.
    const auto fornec = comprasVendas(conn(), dia(), false, QString());
    ASSERT_EQ(fornec.size(), 3u);
    EXPECT_EQ(fornec[0].grupo, QStringLiteral("XX0001"));
    EXPECT_EQ(fornec[0].nomeGrupo, QString());
    EXPECT_EQ(fornec[1].nomeGrupo, QStringLiteral("PENGUIN"));
    const auto umFornecedor = comprasVendas(conn(), dia(), false, QStringLiteral("ED0003"));
    // The flag decides which column the code is matched with: as supplier ED0003 has 000001 and
    // 000002, as publisher only 000003.
    ASSERT_EQ(umFornecedor.size(), 2u);
    EXPECT_TRUE(comprasVendas(conn(), dia(), true, QStringLiteral("ED0003")).size() == 1u);

    CriteriosVendas vazio = dia();
    // Nine days earlier there are neither sales nor purchases, and the merge of two empty sides
    // gives an empty list.
    vazio.inicio = vazio.fim = kHoje.addDays(-9);
    EXPECT_TRUE(comprasVendas(conn(), vazio, true, QString()).empty());
}

// The last sale is operation '2' at the branch only, the limit day included; a
// product never sold that way is not listed.
TEST_P(AnalisesClientesTest, EnvelhecimentoDoEstoque)
{
    // The latest day a last sale may have for the product to be listed. Order 1 falls on it at
    // 18:30, so the limit has to take in the whole day.
    const QDate limite = kHoje.addDays(-365);
    ctr(1, "2", "", "C1", limite);
    mov(1, "000001", 1, 10);
    ctr(2, "2", "", "C1", limite.addDays(-30));
    mov(2, "000002", 1, 10);
    mov(2, "000003", 1, 10);
    ctr(3, "2", "", "C1", limite.addDays(1)); // 000003 sold after the limit
    mov(3, "000003", 1, 10);
    ctr(4, "L", "", "C1", limite.addDays(10)); // credit sale: no renewal
    mov(4, "000002", 1, 10);
    ctr(5, "2", "", "C1", limite.addDays(10), "002"); // another branch: no renewal
    mov(5, "000001", 1, 10);
    ctr(6, "I", "", "C1", limite.addDays(-90)); // never sold with '2'
    mov(6, "000004", 1, 10);
    estoque("000001", 3);
    estoque("000002", 5);
    estoque("000003", 1);
    estoque("000004", 8);
    estoque("000001", 9, "002");

    const auto r = envelhecimentoEstoque(conn(), limite, QStringLiteral("001"), QString());
    // 000001 and 000002 remain: 000003 was sold again one day after the limit, and 000004 has
    // stock but no sale with '2'.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].nbook, QStringLiteral("000002"));
    EXPECT_EQ(r[0].ultimaVenda, limite.addDays(-30));
    // The 5 of branch 001, the only stock this product has. 000001 also has stock at branch 002,
    // which is not the branch asked for.
    EXPECT_EQ(r[0].disp, 5);
    EXPECT_EQ(r[1].nbook, QStringLiteral("000001"));
    EXPECT_EQ(r[1].ultimaVenda, limite);
    EXPECT_EQ(r[1].titulo, QStringLiteral("ZEBRA"));
    const auto ed = envelhecimentoEstoque(conn(), limite, QStringLiteral("001"), QStringLiteral("ED0001"));
    ASSERT_EQ(ed.size(), 1u);
    EXPECT_EQ(ed[0].nbook, QStringLiteral("000001"));
    // A product with nothing available drops out however old its last sale is, which leaves 000001
    // alone.
    exec(QStringLiteral("update estoque set disp = 0 where nbook = '000002'"));
    EXPECT_EQ(envelhecimentoEstoque(conn(), limite, QStringLiteral("001"), QString()).size(), 1u);
}

// Per section, or per publisher and product of one section with the shares over the
// branch's whole sales of the period.
TEST_P(AnalisesClientesTest, VendasPorSecao)
{
    // vlped is 200 while the items add up to 140, so the assertions show which sum is used: item
    // values for the sections, header values for the branch total.
    ctr(1, "2", "", "C1", kHoje, "001", "01", 200, QVariant(), 6);
    mov(1, "000001", 2, 40, 50); // S1
    mov(1, "000002", 1, 20, 20); // S2
    mov(1, "000004", 1, 40, 40); // S2, publisher no supplier row
    ctr(2, "0", "N", "C1");      // future delivery write-off of a cancellation: not counted here
    mov(2, "000003", 5, 10, 10);
    ctr(3, "0", "I", "C2", kHoje, "001", "01", 50);
    mov(3, "000003", 1, 50, 50); // S1

    const VendasSecao resumo = vendasPorSecao(conn(), dia(), TipoVendasSecao::ResumoSecao, QString());
    ASSERT_EQ(resumo.linhas.size(), 2u);
    EXPECT_EQ(resumo.linhas[0].secao, QStringLiteral("S1"));
    EXPECT_EQ(resumo.linhas[0].nomeSecao, QStringLiteral("INFANTIL"));
    EXPECT_EQ(resumo.linhas[0].qtde, 3);
    // 2 x 40 from order 1 and 50 from order 3. S2 gets 20 + 40, since the summary by section also
    // counts 000004, whose publisher has no supplier row.
    EXPECT_EQ(resumo.linhas[0].vendas, reais(130));
    EXPECT_EQ(resumo.linhas[1].vendas, reais(60));
    // 200 + 50 from the headers of orders 1 and 3; order 2 adds nothing here. The share of S1 is
    // then 130 / 250 = 52 %.
    EXPECT_EQ(resumo.totalFilial, reais(250));
    ASSERT_TRUE(resumo.outros.has_value());
    EXPECT_EQ(*resumo.outros, reais(6));
    EXPECT_NEAR(resumo.percentual(resumo.linhas[0].vendas), 52, 1e-9);

    const VendasSecao s1 = vendasPorSecao(conn(), dia(), TipoVendasSecao::Detalhada, QStringLiteral("S1"));
    ASSERT_EQ(s1.linhas.size(), 2u);
    EXPECT_EQ(s1.linhas[0].nomeEditora, QStringLiteral("ATICA"));
    EXPECT_EQ(s1.linhas[1].nomeEditora, QStringLiteral("PENGUIN"));
    // Choosing one section narrows the lines but not the divisor, so shares of different sections
    // can be compared.
    EXPECT_EQ(s1.totalFilial, reais(250));
    EXPECT_FALSE(s1.outros.has_value());
    const VendasSecao s2 = vendasPorSecao(conn(), dia(), TipoVendasSecao::ResumoEditora, QStringLiteral("S2"));
    ASSERT_EQ(s2.linhas.size(), 1u); // 000004 left out
    EXPECT_EQ(s2.linhas[0].nbook, QStringLiteral("000002"));

    // Every header at 0 makes the branch total 0, and the share must then be 0 although a sale of
    // 130 is passed in.
    exec(QStringLiteral("update ctr set vlped = 0"));
    EXPECT_EQ(vendasPorSecao(conn(), dia(), TipoVendasSecao::ResumoSecao, QString()).percentual(reais(130)), 0.0);
}

// Reading the code needs no database, so this is a plain TEST too.
TEST(CriterioPaisTest, LeOCodigo)
{
    // Blanks around the digits are ignored and the number decides, not its spelling, so "00" is
    // the same as "0". An empty text is valid and means no criterion; letters and negative numbers
    // are refused.
    const struct {
        const char* texto;
        bool ok;
        CriterioPais::Tipo tipo;
        int codigo;
    } casos[] = {{"", true, CriterioPais::Todos, 0},   {" 0 ", true, CriterioPais::Nacional, 0},
                 {"00", true, CriterioPais::Nacional, 0}, {"105", true, CriterioPais::Codigo, 105},
                 {"1A", false, CriterioPais::Todos, 0}, {"-3", false, CriterioPais::Todos, 0}};
    for (const auto& c : casos) {
        CriterioPais p;
        EXPECT_EQ(CriterioPais::le(QString::fromLatin1(c.texto), p), c.ok) << c.texto;
        // After a refused text only the return value is checked; nothing is expected of the
        // criterion's contents.
        if (c.ok) {
            EXPECT_EQ(p.tipo, c.tipo) << c.texto;
            EXPECT_EQ(p.codigo, c.codigo) << c.texto;
        }
    }
}

// No country and code 0 apart without a criterion ("BRASIL" for none) and together
// with "0"; BX alone counts; a publisher that is no supplier row is left out.
TEST_P(AnalisesClientesTest, VendasPorPais)
{
    // A second product of publisher ED0002, so country 0 has two lines and their order can be
    // checked.
    exec(QStringLiteral("insert into livros (nbook, publisher, title) values ('000005', 'ED0002', 'OUTRO')"));
    ctr(1, "2", "", "C1", kHoje, "001", "01", 0, QVariant(), 3);
    mov(1, "000001", 1, 10, 20); // ATICA, no country
    mov(1, "000002", 1, 20, 20); // BLOOM, country 0
    mov(1, "000003", 2, 30, 40); // PENGUIN, 5
    mov(1, "000004", 1, 99, 99); // no supplier row
    ctr(2, "7", "L", "C2");
    mov(2, "000005", 1, 5, 5);
    estoque("000003", 7);

    const VendasPais todos = vendasPorPais(conn(), dia(), CriterioPais());
    // Four of the five products sold are listed; 000004 would be the fifth.
    ASSERT_EQ(todos.linhas.size(), 4u);
    EXPECT_FALSE(todos.linhas[0].pais.has_value());
    EXPECT_EQ(todos.linhas[0].nomePais, QStringLiteral("BRASIL"));
    EXPECT_EQ(todos.linhas[1].pais, 0);
    // Code 0 is present but has no row in paises, so its name stays empty; only a missing country
    // gets "BRASIL".
    EXPECT_EQ(todos.linhas[1].nomePais, QString());
    EXPECT_EQ(todos.linhas[1].nbook, QStringLiteral("000002"));
    EXPECT_EQ(todos.linhas[2].nbook, QStringLiteral("000005"));
    EXPECT_EQ(todos.linhas[3].nomePais, QStringLiteral("INGLATERRA"));
    EXPECT_EQ(todos.linhas[3].disp, 7);
    EXPECT_EQ(todos.linhas[3].vendas, reais(60));
    ASSERT_TRUE(todos.outros.has_value());
    EXPECT_EQ(*todos.outros, reais(3));

    CriterioPais nacional;
    ASSERT_TRUE(CriterioPais::le(QStringLiteral("0"), nacional));
    const VendasPais br = vendasPorPais(conn(), dia(), nacional);
    // ATICA without a country plus the two products of country 0. Under a country criterion the
    // other amounts are absent, not zero, as they belong to whole orders.
    EXPECT_EQ(br.linhas.size(), 3u);
    EXPECT_FALSE(br.outros.has_value());
    CriterioPais cinco;
    ASSERT_TRUE(CriterioPais::le(QStringLiteral("5"), cinco));
    EXPECT_EQ(vendasPorPais(conn(), dia(), cinco).linhas.size(), 1u);
    CriterioPais outro;
    ASSERT_TRUE(CriterioPais::le(QStringLiteral("77"), outro));
    // A code without a row in paises is still valid to read and simply finds nothing.
    EXPECT_TRUE(vendasPorPais(conn(), dia(), outro).linhas.empty());
}

// Runs the TEST_P bodies of this fixture. The two plain TESTs above do not depend on it.
NVX_INSTANTIATE_DB_TEST(AnalisesClientesTest);

} // namespace
