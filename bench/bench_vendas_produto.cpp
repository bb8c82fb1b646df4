// The sales reports over a shop's year, on SQLite and, when the test server is
// configured, PostgreSQL, in one run: 200,000 operations with 2,000,000 item rows,
// 100,000 customers, 1,000,000 products of which 50,000 sell, 300,000 stock rows of
// the branch (sizes scaled by NVX_BENCH_OPERACOES). Timed, as the median of a few
// runs, each beside the same statements straight through the driver with every value
// read: the sales by product ("Produto", "Produto/Vendedor"), the product ranking (all
// products and the first 100), the publisher ranking, the sales by day, month and
// hour, each over the whole year up to its report form holding the rows; and the
// ranking workbook of every product sold beside the spreadsheet writer writing the
// same cells alone. Goal: each within 1.5 times its baseline and, on SQLite, under 2 s.
#include "bench/basebench.h"
#include "bench/basevendas.h"
#include "bench/driverfiltro.h"
#include "bench/medicao.h"
#include "cash/filtrovendas/filtrovendas.h"
#include "cash/ranking/planilharanking.h"
#include "cash/ranking/ranking.h"
#include "cash/tfrmrrank.h"
#include "cash/tfrmrranked.h"
#include "cash/tfrmrvdh.h"
#include "cash/tfrmrvdper.h"
#include "cash/tfrmrvdprod.h"
#include "cash/tfrmrvdprod2.h"
#include "cash/vendasperiodo/vendasperiodo.h"
#include "cash/vendasproduto/vendasproduto.h"
#include "platform/sheet/escritorxlsx.h"

#include <QTemporaryDir>

using namespace nvx;
using cash::CriteriosVendas;
using cash::FiltroVendas;
using cash::FragmentoSql;
using cash::TipoFiltroVendas;

namespace {

using namespace bench::vendas;

using bench::driver;

void medeVendas(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    bench::BaseMedida base(backend, preencheVendas,
                           QStringLiteral("%1 operações, %2 itens, %3 produtos")
                               .arg(Operacoes)
                               .arg(qint64(Operacoes) * ItensPorOperacao)
                               .arg(Produtos));
    db::Connection& c = base.c;
    CriteriosVendas k;
    k.inicio = Inicio;
    k.fim = Fim;
    k.filial = QStringLiteral("001");
    int n = 0;
    const int vezes = 3;

    // Sales by product, grouped by publisher, with the other amounts of the period.
    const FiltroVendas produtoFiltro(TipoFiltroVendas::VdProduto, k);
    const FragmentoSql wOutros = cash::FiltroOutrosValores(k).ctr();
    const double produto = bench::mediana(vezes, [&] {
        const cash::VendasProduto v = cash::consultaVendasProduto(c, k, false);
        cash::TFrmRVdProd r(v);
        n = int(v.linhas.size());
    });
    const double produtoBase = bench::mediana(vezes, [&] {
        driver(c, cash::SqlVendasProduto(produtoFiltro, false), produtoFiltro.completo());
        driver(c, cash::SqlOutrosValores(wOutros), wOutros);
    });
    bench::ComparaComDriver(motor, "vendas por produto", n, produto, produtoBase, sqlite);

    const FiltroVendas vendedorFiltro(TipoFiltroVendas::VdProdutoVendedor, k);
    const double vendedor = bench::mediana(vezes, [&] {
        const auto v = cash::consultaVendasProdutoVendedor(c, k);
        cash::TFrmRVdProd2 r(v, false);
        n = int(v.size());
    });
    const double vendedorBase = bench::mediana(
        vezes, [&] { driver(c, cash::SqlVendasProdutoVendedor(vendedorFiltro), vendedorFiltro.completo()); });
    bench::ComparaComDriver(motor, "vendas por produto/vendedor", n, vendedor, vendedorBase, sqlite);

    // The rankings: their rows with the period's sums, and the other amounts.
    const auto comPosicoes = [](const FiltroVendas& f, int posicoes) {
        FragmentoSql w = f.completo();
        w.valores.append({QStringLiteral("RK_POSICOES"), posicoes});
        return w;
    };
    const FiltroVendas rankFiltro(TipoFiltroVendas::RankingProduto, k);
    cash::Ranking todos;
    for (int posicoes : {0, 100}) {
        const double rank = bench::mediana(vezes, [&] {
            cash::Ranking r = cash::rankingProdutos(c, k, cash::OrdemRanking::Valor, posicoes);
            cash::TFrmRRank rel(r);
            n = int(r.linhas.size());
            if (posicoes == 0)
                todos = std::move(r);
        });
        const double rankBase = bench::mediana(vezes, [&] {
            driver(c, cash::SqlRankingProdutos(rankFiltro, cash::OrdemRanking::Valor, posicoes),
                   comPosicoes(rankFiltro, posicoes));
            driver(c, cash::SqlOutrosValores(rankFiltro.ctr()), rankFiltro.ctr());
        });
        bench::ComparaComDriver(motor, posicoes ? "ranking de produtos, 100" : "ranking de produtos, todos", n, rank, rankBase, sqlite);
    }

    const FiltroVendas edFiltro(TipoFiltroVendas::RankingEditora, k);
    const FragmentoSql wEdOutros = FiltroVendas(TipoFiltroVendas::RankingEditoraOutros, k).ctr();
    const double ranked = bench::mediana(vezes, [&] {
        const cash::Ranking r = cash::rankingEditoras(c, k, cash::OrdemRanking::Valor, 0);
        cash::TFrmRRanked rel(r);
        n = int(r.linhas.size());
    });
    const double rankedBase = bench::mediana(vezes, [&] {
        driver(c, cash::SqlRankingEditoras(edFiltro, cash::OrdemRanking::Valor, 0), comPosicoes(edFiltro, 0));
        driver(c, cash::SqlOutrosValores(wEdOutros), wEdOutros);
    });
    bench::ComparaComDriver(motor, "ranking de editoras", n, ranked, rankedBase, sqlite);

    // Sales by day, month and hour.
    const FragmentoSql wPer = FiltroVendas(TipoFiltroVendas::VdPeriodo, k).ctr();
    const double diaBase = bench::mediana(vezes, [&] { driver(c, cash::SqlVendasPorDia(wPer), wPer); });
    for (bool mes : {false, true}) {
        const double dia = bench::mediana(vezes, [&] {
            const auto dias = cash::vendasPorDia(c, k);
            cash::TFrmRVdPer r(dias, mes);
            n = mes ? int(cash::vendasPorMes(dias).size()) : int(dias.size());
        });
        bench::ComparaComDriver(motor, mes ? "vendas por mês" : "vendas por dia", n, dia, diaBase, sqlite);
    }
    const double hora = bench::mediana(vezes, [&] {
        const cash::VendasPorHora h = cash::vendasPorHora(c, k);
        cash::TFrmRVdH r(h);
        n = int(h.horas.size());
    });
    const double horaBase = bench::mediana(vezes, [&] { driver(c, cash::SqlVendasPorHora(wPer), wPer); });
    bench::ComparaComDriver(motor, "vendas por hora", n, hora, horaBase, sqlite);

    // The ranking workbook of every product sold, beside the writer alone.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("ranking.xlsx"));
    const double planilha = bench::mediana(vezes, [&] {
        cash::gravaPlanilhaRanking(arquivo, todos, QStringLiteral("01/01/2025 a 31/12/2025"), QStringLiteral("CNPJ"),
                                   QStringLiteral("LIVRARIA"));
    });
    const double planilhaBase = bench::mediana(vezes, [&] {
        sheet::EscritorXlsx p(dir.filePath(QStringLiteral("base.xlsx")), true);
        p.novaPlanilha();
        int linha = 3;
        for (const cash::LinhaRanking& l : todos.linhas) {
            p.escreve(linha, 0, linha - 2);
            p.escreve(linha, 1, l.isbn, sheet::EscritorXlsx::Estilo::Texto);
            p.escreve(linha, 2, l.titulo);
            p.escreve(linha, 3, l.qtde);
            p.escreve(linha, 4, l.vendas.toDouble() / l.qtde, sheet::EscritorXlsx::Estilo::Decimal2);
            ++linha;
        }
        p.fecha();
    });
    bench::ComparaComDriver(motor, "planilha do ranking", int(todos.linhas.size()), planilha, planilhaBase, sqlite);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::nosDoisMotores(medeVendas);
}
