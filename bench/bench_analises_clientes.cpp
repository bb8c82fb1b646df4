// The customer ranking, sales by payment form, purchases against sales, stock ageing,
// sales by section and by the publisher's country over a shop's year (the year of the
// sales benchmarks plus 100,000 purchase rows; sizes scaled by NVX_BENCH_OPERACOES),
// on SQLite and, when the test server is configured, PostgreSQL, in one run. Each
// report, read and laid out in its report form, is timed as the median of a few runs
// beside its statements straight through the driver with every value read: the
// reports that sum a year's items per product in the program on SQLite are timed
// against the one grouped statement the engine would run for them. Goal: each within
// 1.5 times its baseline and, on SQLite, under 2 s.
#include "bench/basebench.h"
#include "bench/basevendas.h"
#include "bench/driverfiltro.h"
#include "bench/medicao.h"
#include "cash/analises/comprasvendas.h"
#include "cash/analises/envelhecimentoestoque.h"
#include "cash/analises/rankingclientes.h"
#include "cash/analises/vendaspagamento.h"
#include "cash/analises/vendaspais.h"
#include "cash/analises/vendassecao.h"
#include "cash/tfrmrcpvd.h"
#include "cash/tfrmrenvestoque.h"
#include "cash/tfrmressecao.h"
#include "cash/tfrmrrankcl.h"
#include "cash/tfrmrvdpais.h"
#include "cash/tfrmrvdpg.h"
#include "cash/tfrmrvdsecao.h"

using namespace nvx;
using cash::CriteriosVendas;
using cash::FiltroVendas;
using cash::FragmentoSql;
using cash::TipoFiltroVendas;

namespace {

using namespace bench::vendas;
using bench::driver;

const int ComprasItens = Operacoes / 2; // purchase rows, ten per purchase

// The year of the sales benchmarks, then sections, suppliers, countries, payment
// forms, invoices and the purchases.
void preencheAnalises(db::Connection& c)
{
    preencheVendas(c);
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const bench::Gerador g{pg};
    const QString inteiro = pg ? QStringLiteral("CAST(nbook AS integer)") : QStringLiteral("CAST(nbook AS INTEGER)");
    c.beginTransaction();
    c.exec(g.com(20) + QStringLiteral("insert into secao (codigo, nome) select 'S' || x, 'SECAO ' || x") + g.serie(20));
    c.exec(g.com(10) + QStringLiteral("insert into paises (codigo, nome) select x, 'PAIS ' || x") + g.serie(10));
    c.exec(g.com(8) + QStringLiteral("insert into fpg (codigo, nome) select '0' || x, 'FORMA ' || x") + g.serie(8));
    // The products that sell are every twentieth code: spread them over the sections.
    c.exec(QStringLiteral("update livros set cst = 'S' || ((%1 / 20) % 20), supplier = publisher").arg(inteiro));
    c.exec(QStringLiteral("update cliforn set pais = CASE WHEN %1 % 11 = 10 THEN NULL ELSE %1 % 11 END where tipo = 'F'")
               .arg(pg ? QStringLiteral("CAST(codigo AS integer)") : QStringLiteral("CAST(codigo AS INTEGER)")));
    c.exec(QStringLiteral("update ctr set fpg = '0' || (nped % 8), nf = CASE WHEN nped % 3 = 0 THEN nped ELSE NULL END"));
    const int compras = ComprasItens / 10;
    const auto momento = pg ? QStringLiteral("timestamp '2025-01-01' + (x % 365) * interval '1 day'")
                            : QStringLiteral("datetime('2025-01-01', '+' || (x % 365) || ' days')");
    g.insere(c, compras, QStringLiteral("insert into ctr (nped, op, bx, filial, dtped, cliforn, vlped)"),
             QStringLiteral("%1 + x + 1, '6', '', '001', %2, %3, 500")
                 .arg(Operacoes)
                 .arg(momento, g.codigo(QStringLiteral("900000 + x % %1").arg(Editoras))));
    g.insere(c, ComprasItens, QStringLiteral("insert into movfor (nped, nbook, qtde, prlista, prunit, filial, op)"),
             QStringLiteral("%1 + x / 10 + 1, %2, 5, 10, 6, '001', '6'")
                 .arg(Operacoes)
                 .arg(g.codigo(QStringLiteral("(((x % %1) * 7919) % %1) * %2").arg(Vendidos).arg(Produtos / Vendidos))));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

void medeAnalises(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    bench::BaseMedida base(backend, preencheAnalises,
                           QStringLiteral("%1 operações, %2 itens, %3 produtos, %4 itens de compra")
                               .arg(Operacoes)
                               .arg(qint64(Operacoes) * ItensPorOperacao)
                               .arg(Produtos)
                               .arg(ComprasItens));
    db::Connection& c = base.c;
    CriteriosVendas k;
    k.inicio = Inicio;
    k.fim = Fim;
    k.filial = QStringLiteral("001");
    int n = 0;
    const int vezes = 3;
    const auto compara = [&](const char* medida, const std::function<void()>& programa, const std::function<void()>& sql) {
        const double p = bench::mediana(vezes, programa);
        const double b = bench::mediana(vezes, sql);
        bench::ComparaComDriver(motor, medida, n, p, b, sqlite);
    };

    // The customer ranking of every branch: all customers, the first 100, one bestseller.
    const FragmentoSql outrosRanking = FiltroVendas(TipoFiltroVendas::RankingCliente, k).ctr();
    const struct {
        const char* medida;
        QString produto;
        int posicoes;
    } rankings[] = {{"ranking de clientes, todos", QString(), 0},
                    {"ranking de clientes, 100", QString(), 100},
                    {"ranking de clientes, um produto", QStringLiteral("000020"), 0}};
    for (const auto& r : rankings)
        compara(r.medida,
                [&] {
                    const cash::RankingClientes rk = cash::rankingClientes(c, k, r.produto, r.posicoes);
                    cash::TFrmRRankcl rel(rk);
                    n = int(rk.linhas.size());
                },
                [&] {
                    driver(c, cash::ComandoRankingClientes(k, r.produto, r.posicoes));
                    if (r.produto.isEmpty())
                        driver(c, cash::SqlOutrosValores(outrosRanking), outrosRanking);
                });

    // Sales by payment form in each status.
    const struct {
        const char* medida;
        cash::StatusVendas status;
    } formas[] = {{"por forma de pagto, status 0", cash::StatusVendas::Todas},
                  {"por forma de pagto, status 1", cash::StatusVendas::Faturadas},
                  {"por forma de pagto, status 2", cash::StatusVendas::NaoFaturadas}};
    for (const auto& f : formas)
        compara(f.medida,
                [&] {
                    const cash::VendasPagamento v = cash::vendasPorPagamento(c, k, f.status);
                    cash::TFrmRVdPg rel(v);
                    n = int(v.linhas.size());
                },
                [&] { driver(c, cash::ComandoVendasPorPagamento(k, f.status)); });

    // Purchases against sales by publisher and by supplier.
    for (bool porEditora : {true, false})
        compara(porEditora ? "compras x vendas, por editora" : "compras x vendas, por fornecedor",
                [&] {
                    const auto linhas = cash::comprasVendas(c, k, porEditora, QString());
                    cash::TFrmRCpVd rel(linhas, !porEditora, false);
                    n = int(linhas.size());
                },
                [&] {
                    driver(c, cash::ComandoComprasVendas(k, false, porEditora, QString()));
                    driver(c, cash::ComandoComprasVendas(k, true, porEditora, QString()));
                });

    // The stock ageing at the year's last day: every product in stock that sold.
    const QDate limite = Fim;
    compara("envelhecimento do estoque",
            [&] {
                const auto linhas = cash::envelhecimentoEstoque(c, limite, k.filial, QString());
                cash::TFrmREnvEstoque rel(linhas);
                n = int(linhas.size());
            },
            [&] { driver(c, cash::ComandoEnvelhecimentoEstoque(limite, k.filial, QString())); });

    // Sales by section in each kind: every section, and one section's publishers.
    const FragmentoSql outrosSecao = FiltroVendas(TipoFiltroVendas::VdSecao, k).operacoes();
    const struct {
        const char* medida;
        cash::TipoVendasSecao tipo;
        QString secao;
    } secoes[] = {{"por seção, resumo p/seção", cash::TipoVendasSecao::ResumoSecao, QString()},
                  {"por seção, resumo p/editora", cash::TipoVendasSecao::ResumoEditora, QStringLiteral("S1")},
                  {"por seção, detalhada", cash::TipoVendasSecao::Detalhada, QStringLiteral("S1")}};
    for (const auto& s : secoes)
        compara(s.medida,
                [&] {
                    const cash::VendasSecao v = cash::vendasPorSecao(c, k, s.tipo, s.secao);
                    if (s.tipo == cash::TipoVendasSecao::ResumoSecao)
                        cash::TFrmResSecao rel(v);
                    else
                        cash::TFrmRVdSecao rel(v, s.tipo == cash::TipoVendasSecao::ResumoEditora);
                    n = int(v.linhas.size());
                },
                [&] {
                    driver(c, cash::ComandoVendasPorSecao(k, s.tipo, s.secao));
                    driver(c, cash::ComandoTotalFilialSecao(k));
                    if (s.secao.isEmpty())
                        driver(c, cash::SqlOutrosValores(outrosSecao), outrosSecao);
                });

    // Sales by country, of every country and of one.
    const FragmentoSql outrosPais = FiltroVendas(TipoFiltroVendas::VdPais, k).operacoes();
    for (bool todos : {true, false}) {
        cash::CriterioPais pais;
        if (!todos)
            cash::CriterioPais::le(QStringLiteral("3"), pais);
        compara(todos ? "por país, todos" : "por país, um país",
                [&] {
                    const cash::VendasPais v = cash::vendasPorPais(c, k, pais);
                    cash::TFrmRVdPais rel(v, false);
                    n = int(v.linhas.size());
                },
                [&] {
                    driver(c, cash::ComandoVendasPorPais(k, pais));
                    if (todos)
                        driver(c, cash::SqlOutrosValores(outrosPais), outrosPais);
                });
    }
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::medeNosDoisMotores(medeAnalises);
}
