/*
 * Checks the product and publisher rankings against a test database in two ways. RankingTest loads
 * twelve products whose sums can be worked out by hand and compares order, totals, shares and
 * other amounts with fixed numbers. RankingMuitosTest uses a much larger set and compares what
 * rankingProdutos and rankingEditoras return with the rows of the SQL statements run directly, so
 * that summing in the program and summing in the statement must agree line by line.
 */
#include "cash/filtrovendas/tests/muitosprodutosteste.h"
#include "cash/ranking/ranking.h"
#include "core/testing/sistematest.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

using namespace nvx::cash;
using nvx::Currency;

// The headers are dated with it and dia() uses it as both ends of the period, so every header of
// RankingTest falls inside.
const QDate kDia(2024, 5, 10);

// Twelve products, each of its own publisher and sold on its own header: product i
// sells 13 - i units at 10 × i, so the value order has pairs of equal sums and the
// quantity order is the product order. Odd products go to a natural person, even ones
// to a legal person; the last publisher has no supplier row.
class RankingTest : public nvx::testing::SistemaTest {
protected:
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, fj) values ('C1', 'C', 'ANA', 'F'), ('C2', 'C', 'ESCOLA', 'J')"));
        for (int i = 1; i <= 12; ++i) {
            // Both codes end in the product number with at least two digits, which ordem() relies
            // on: product 7 is 000007 and its publisher ED0007.
            const QString nbook = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString ed = QStringLiteral("ED%1").arg(i, 4, 10, QLatin1Char('0'));
            if (i < 12)
                exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn) values (?, 'F', ?, ?)"),
                     {ed, QStringLiteral("EDITORA %1").arg(i), QStringLiteral("ED%1").arg(i)});
            exec(QStringLiteral("insert into livros (nbook, publisher, isbn1, title) values (?, ?, ?, ?)"),
                 {nbook, ed, QStringLiteral("978%1").arg(i), QStringLiteral("TITULO %1").arg(i)});
            // Only headers 1 and 2 carry other amounts, 1 and 2, so the day adds up to 3, and the
            // legal person's headers alone to 2.
            cabecalho(i, "2", "", i % 2 ? "C1" : "C2", i == 1 ? 1.0 : (i == 2 ? 2.0 : 0.0));
            item(i, nbook, 13 - i, 10.0 * i);
        }
    }
    void cabecalho(int nped, const char* op, const char* bx, const char* cli, double outros)
    {
        exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, dtped, vloutros) values (?, ?, ?, '001', ?, ?, ?)"),
             {nped, op, bx, cli, QDateTime(kDia, QTime(10, 0)), outros});
    }
    void item(int nped, const QString& nbook, int qtde, double preco)
    {
        exec(QStringLiteral("insert into movcli (nped, nbook, qtde, prunit, prlista) values (?, ?, ?, ?, ?)"),
             {nped, nbook, qtde, preco, preco});
    }
    CriteriosVendas dia() const
    {
        CriteriosVendas c;
        c.inicio = c.fim = kDia;
        c.filial = QStringLiteral("001");
        return c;
    }
    // The ranking as product numbers, from the last two characters of each code; it serves
    // publishers as well, since ED0012 gives 12 just as 000012 does.
    static QList<int> ordem(const Ranking& r)
    {
        QList<int> o;
        for (const auto& l : r.linhas)
            o << l.codigo.right(2).toInt();
        return o;
    }
};

TEST_P(RankingTest, ProdutosPrimeirosDezComAParticipacaoSobreTodos)
{
    const Ranking r = rankingProdutos(conn(), dia(), OrdemRanking::Valor, 10);
    // Equal sums come in product-code order.
    EXPECT_EQ(ordem(r), (QList<int>{6, 7, 5, 8, 4, 9, 3, 10, 2, 11}));
    // The period adds up all twelve products; the ranking lacks products 1 and 12, so 3640 - 240 =
    // 3400. The shares divide by 3640, not by the total of the rows shown.
    EXPECT_EQ(r.totalPeriodo, Currency::fromUnits(3640));
    EXPECT_EQ(r.totalRanking, Currency::fromUnits(3400));
    EXPECT_NEAR(r.linhas[0].percentual, 420.0 / 3640 * 100, 1e-9);
    EXPECT_NEAR(r.percentualRanking(), 3400.0 / 3640 * 100, 1e-9);
    EXPECT_EQ(r.linhas[0].posicao, 1);
    EXPECT_EQ(r.linhas[0].nomeEditora, QStringLiteral("ED6")); // the publisher's short name
    EXPECT_EQ(r.outros, Currency::fromUnits(3));
    // The other amounts join the period's sales only here, 3640 + 3; the shares above leave them
    // out.
    EXPECT_EQ(r.vendasDoPeriodo(), Currency::fromUnits(3643));

    const Ranking todos = rankingProdutos(conn(), dia(), OrdemRanking::Quantidade, 0);
    EXPECT_EQ(ordem(todos), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(todos.totalRanking, todos.totalPeriodo);
    // 12 + 11 + ... + 1 units.
    EXPECT_EQ(todos.qtdePeriodo, 78);
}

TEST_P(RankingTest, ProdutosDePessoaJuridicaNasLinhasENosOutrosValores)
{
    CriteriosVendas c = dia();
    c.pessoa = QLatin1Char('J');
    const Ranking r = rankingProdutos(conn(), c, OrdemRanking::Valor, 0);
    // Even products only: 420, 400, 360, 300, 220 and 120 add up to 1820. The kind of person is
    // among the criteria that also reach the other amounts, so just header 2 counts there.
    EXPECT_EQ(ordem(r), (QList<int>{6, 8, 4, 10, 2, 12}));
    EXPECT_EQ(r.totalPeriodo, Currency::fromUnits(1820));
    EXPECT_EQ(r.outros, Currency::fromUnits(2));

    // A publisher narrows the rows but not the other amounts of the headers.
    c = dia();
    c.editora = QStringLiteral("ED0001");
    const Ranking ed = rankingProdutos(conn(), c, OrdemRanking::Valor, 0);
    EXPECT_EQ(ordem(ed), QList<int>{1});
    EXPECT_EQ(ed.outros, Currency::fromUnits(3));
}

TEST_P(RankingTest, PeriodoQueSomaZeroDaParticipacaoZero)
{
    // The quantities stay, so every product keeps its row while the divisor of the shares becomes
    // 0.
    exec(QStringLiteral("update movcli set prunit = 0"));
    for (const Ranking& r : {rankingProdutos(conn(), dia(), OrdemRanking::Valor, 0),
                             rankingEditoras(conn(), dia(), OrdemRanking::Valor, 0)}) {
        ASSERT_EQ(r.linhas.size(), 12u);
        EXPECT_EQ(r.linhas[0].percentual, 0.0);
        EXPECT_EQ(r.percentualRanking(), 0.0);
    }
}

TEST_P(RankingTest, EditorasPrimeirasCincoEOCancelamentoDeCrediario)
{
    const Ranking r = rankingEditoras(conn(), dia(), OrdemRanking::Valor, 5);
    // Each publisher has a single product, so the order is that of the products.
    EXPECT_EQ(ordem(r), (QList<int>{6, 7, 5, 8, 4}));
    EXPECT_EQ(r.linhas[0].nomeEditora, QStringLiteral("EDITORA 6"));
    EXPECT_EQ(r.totalPeriodo, Currency::fromUnits(3640));

    const Ranking q = rankingEditoras(conn(), dia(), OrdemRanking::Quantidade, 0);
    EXPECT_EQ(q.linhas.back().codigo, QStringLiteral("ED0012"));
    EXPECT_TRUE(q.linhas.back().nomeEditora.isEmpty()); // no supplier row

    // The cancellation record of a credit sale counts in the rows, its charges do not.
    cabecalho(13, "0", "N", "C1", 5);
    item(13, QStringLiteral("000012"), 1, 1000);
    const Ranking c = rankingEditoras(conn(), dia(), OrdemRanking::Valor, 1);
    // The extra 1000 lifts publisher 12 from 120, a tie for last place, to 1120 and the first
    // position. The other amounts stay at 3 instead of growing by the 5 of header 13.
    EXPECT_EQ(ordem(c), QList<int>{12});
    EXPECT_EQ(c.linhas[0].vendas, Currency::fromUnits(1120));
    EXPECT_EQ(c.outros, Currency::fromUnits(3));
}

NVX_INSTANTIATE_DB_TEST(RankingTest);

} // namespace

namespace {

// Runs the statements directly and puts their rows and those of a Ranking into one text form, so
// that both can be compared whole.
class RankingMuitosTest : public nvx::cash::teste::MuitosProdutosTeste {
protected:
    // The rows of a ranking statement as text: the code without case (the engine may
    // keep either spelling of a code it groups without case), the period's sums
    // beside each row.
    QStringList doComando(const QString& sql, const FiltroVendas& filtro, int colunaQtde, int posicoes)
    {
        QStringList r;
        QSqlQuery& q = conn().select(sql, ValoresRanking(filtro, sql, posicoes));
        while (q.next()) {
            QString linha = q.value(0).toString().trimmed().toUpper();
            for (int i = 1; i < colunaQtde; ++i) // the texts, and a product's stock (0 when it has none)
                linha += QLatin1Char('|') + (i == 7 ? QString::number(q.value(i).toInt()) : q.value(i).toString().trimmed());
            // Amounts go through Currency just as the ranking's own row reader does, so the texts
            // compare its raw value and not the digits of a double.
            const auto valor = [&q](int i) { return Currency::fromDouble(q.value(i).toDouble()).raw(); };
            // The statements end in quantity, sales, total sales, total quantity; the last two are
            // swapped here (+3 before +2) to match comoTexto.
            linha += QStringLiteral("|%1|%2|%3|%4")
                         .arg(q.value(colunaQtde).toInt())
                         .arg(valor(colunaQtde + 1))
                         .arg(q.value(colunaQtde + 3).toInt())
                         .arg(valor(colunaQtde + 2));
            r << linha;
        }
        q.finish();
        return r;
    }
    static std::string linhas(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }
    // Must give the same fields in the same order as doComando, or every line differs. Position
    // and share are not in the text; the order is compared through the sequence of the lines.
    static QStringList comoTexto(const Ranking& r, bool produtos)
    {
        QStringList t;
        for (const LinhaRanking& l : r.linhas)
            t << (produtos ? QStringList{l.codigo.toUpper(), l.isbn, l.autor, l.titulo, l.edicao, l.editora, l.nomeEditora,
                                          QString::number(l.disp)}
                           : QStringList{l.codigo.toUpper(), l.nomeEditora})
                         .join(QLatin1Char('|')) +
                     QStringLiteral("|%1|%2|%3|%4").arg(l.qtde).arg(l.vendas.raw()).arg(r.qtdePeriodo).arg(r.totalPeriodo.raw());
        return t;
    }
};

// The statement side always runs the SQL, even where the ranking sums in the program. Where the
// ranking runs that SQL too, the comparison covers how its rows are read into LinhaRanking.
TEST_P(RankingMuitosTest, SomadasNoProgramaComoNoComando)
{
    const std::vector<CriteriosVendas> todos = casos();
    for (const CriteriosVendas& c : todos) {
        for (OrdemRanking ordem : {OrdemRanking::Valor, OrdemRanking::Quantidade}) {
            // With 7 positions the rows are cut but the period's sums beside them must still cover
            // all, which each line's last two fields check.
            for (int posicoes : {0, 7}) {
                const FiltroVendas produtos(TipoFiltroVendas::RankingProduto, c);
                const QStringList p = doComando(SqlRankingProdutos(produtos, ordem, posicoes), produtos, 8, posicoes);
                // The address tells the first case apart, which works because the loop takes
                // references into the stored vector. Other cases may select fewer products, so the
                // size is required of this one only.
                if (&c == &todos.front() && posicoes == 0) {
                    ASSERT_GT(p.size(), 500); // more products than one read by codes takes
                }
                EXPECT_EQ(linhas(comoTexto(rankingProdutos(conn(), c, ordem, posicoes), true)), linhas(p));

                const FiltroVendas editoras(TipoFiltroVendas::RankingEditora, c);
                EXPECT_EQ(linhas(comoTexto(rankingEditoras(conn(), c, ordem, posicoes), false)),
                          linhas(doComando(SqlRankingEditoras(editoras, ordem, posicoes), editoras, 2, posicoes)));
            }
        }
    }
}

NVX_INSTANTIATE_DB_TEST(RankingMuitosTest);

} // namespace
