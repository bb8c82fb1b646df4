#include "stock/inventario/construcaoinventario.h"
#include "stock/recalculo/regrascontagem.h"
#include "stock/recalculo/tests/recalculolancamentotest.h"

using namespace nvx::stock;

namespace {

// The stock rebuild's own counting rules as one set-based sum over the items of the
// branch: the independent figure the inventory must reach.
int somaConjunto(nvx::db::Connection& c, const char* nbook, TabelaMovimento tabela, ColunaEstoque coluna)
{
    const char* itens = tabela == TabelaMovimento::Fornecedor ? "movfor" : tabela == TabelaMovimento::Cliente ? "movcli" : "movfil";
    return c.scalar(QStringLiteral("select coalesce(sum(%1), 0) from %2 m join ctr c on c.nped = m.nped where "
                                   "m.nbook = ? and c.filial = '001'%3")
                        .arg(ExpressaoColuna(tabela, coluna), QLatin1String(itens),
                             tabela == TabelaMovimento::Filial ? QString() : QStringLiteral(" and c.nf > 0")),
                    {QLatin1String(nbook)})
        .toInt();
}

} // namespace

// Random postings through the program's posting, two headers in three invoiced: a
// current inventory without a cut-off reaches the rebuild's set-based sums over the
// invoiced items, the open exams and event sends, the consigned goods and the deposit.
TEST_P(RecalculoLancamentoTest, TheInventoryReachesTheSetBasedSumsOfThePostings)
{
    QRandomGenerator r(85);
    const std::vector<const char*> produtos = {"000001", "000002", "000003"};
    EXPECT_GT(LancamentosAleatorios(*this, r, produtos, 90), 50);
    exec(QStringLiteral("update ctr set nf = nped where nped % 3 <> 0"));

    ParametrosInventario p;
    p.data = QDate::currentDate();
    p.filial = QStringLiteral("001");
    const ResultadoInventario res = ConstrucaoInventario(conn(), p).executa();
    ASSERT_TRUE(res.criado) << res.mensagem.toStdString();
    int movidas[4] = {0, 0, 0, 0}; // the columns some product moved
    for (const char* nbook : produtos) {
        SCOPED_TRACE(nbook);
        int esperado[4] = {0, 0, 0, 0}; // disp, exame, consig, outs
        for (TabelaMovimento t : {TabelaMovimento::Fornecedor, TabelaMovimento::Cliente, TabelaMovimento::Filial}) {
            esperado[0] += somaConjunto(conn(), nbook, t, ColunaEstoque::Disp);
            esperado[1] += somaConjunto(conn(), nbook, t, ColunaEstoque::Exame) + somaConjunto(conn(), nbook, t, ColunaEstoque::Ev);
            esperado[2] += somaConjunto(conn(), nbook, t, ColunaEstoque::Consig);
            esperado[3] += somaConjunto(conn(), nbook, t, ColunaEstoque::Dp);
        }
        QSqlQuery& q = conn().select(QStringLiteral("select disp, exame, consig, outs, sdant from movest where nbook = ?"),
                                     {QLatin1String(nbook)});
        int obtido[5] = {0, 0, 0, 0, 0};
        if (q.next())
            for (int i = 0; i < 5; ++i)
                obtido[i] = q.value(i).toInt();
        q.finish();
        EXPECT_EQ(obtido[0], esperado[0]) << "disp";
        EXPECT_EQ(obtido[1], esperado[1]) << "exame";
        EXPECT_EQ(obtido[2], esperado[2]) << "consig";
        EXPECT_EQ(obtido[3], esperado[3]) << "outs";
        EXPECT_EQ(obtido[4], obtido[0] + obtido[3] + obtido[1] - obtido[2]) << "sdant";
        for (int i = 0; i < 4; ++i)
            movidas[i] += esperado[i] != 0;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(movidas[i], 0) << i;
}

NVX_INSTANTIATE_DB_TEST(RecalculoLancamentoTest);
