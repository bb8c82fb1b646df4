// The stock rebuild over a large branch, on SQLite and, when the test server is
// configured, PostgreSQL, in one run: 1,000,000 products with a stock row each,
// 2,000,000 movement rows (customers, suppliers, branches), 100,000 open order items,
// and one bestseller with 200,000 movements of exams, sales and their returns (sizes
// from NVX_BENCH_PRODUTOS, NVX_BENCH_MOVIMENTOS, NVX_BENCH_ORDENS, NVX_BENCH_CAMPEAO;
// products a transaction from NVX_BENCH_LOTE; the server's base vacuumed after the
// load, as a shop's server keeps it).
// Timed: the general mode over every product of the branch, side by side with the one
// set-based statement that reckons the same sums for the whole branch into a scratch
// table (which the rows are then compared with); the bestseller rebuilt alone. Each
// figure is printed with its goal and whether it was met.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "core/testing/esquemas.h"
#include "platform/db/transaction.h"
#include "stock/recalculo/ordensabertas.h"
#include "stock/recalculo/produtosrecalculo.h"
#include "stock/recalculo/recalculosaldo.h"

#include "platform/db/dberror.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

using namespace nvx;

namespace {

const int Produtos = bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Movimentos = bench::tamanho("NVX_BENCH_MOVIMENTOS", 2000000);
const int Ordens = bench::tamanho("NVX_BENCH_ORDENS", 100000);
const int Campeao = bench::tamanho("NVX_BENCH_CAMPEAO", 200000);
constexpr int ItensPorCabecalho = 10;

// Runs `insercao` over the rows of `selecao` for x = 0 .. n-1, with values bound.
void insere(db::Connection& c, const bench::Gerador& g, qint64 n, const QString& insercao, const QString& selecao,
            const QVariantList& valores = {})
{
    c.exec(g.com(n) + insercao + QStringLiteral(" SELECT ") + selecao + g.serie(n), valores);
}

QString de(const char* formula, const QString& x)
{
    return QString::fromLatin1(formula).replace(QStringLiteral("{x}"), x);
}

// The base: products 000000 to 999999 with their stock rows; headers of each movement table, ten
// items each spread over the products; the bestseller's own headers, one item each;
// reservations and supplier orders.
void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    const QDateTime quando(QDate::currentDate().addDays(-30), QTime(10, 0));
    insere(c, g, Produtos, QStringLiteral("insert into livros (nbook, title, di)"),
           g.codigo(QStringLiteral("x")) + QStringLiteral(", 'TITULO', 'D'"));
    insere(c, g, Produtos,
           QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep)"),
           g.codigo(QStringLiteral("x")) + QStringLiteral(", '001', 5, 0, 0, 0, 0, 0, 0, 0"));
    // Customers 70%, suppliers 20%, branches 10% of the movements.
    const int cabCli = Movimentos * 7 / 10 / ItensPorCabecalho, cabFor = Movimentos * 2 / 10 / ItensPorCabecalho,
              cabFil = Movimentos / 10 / ItensPorCabecalho;
    struct Tabela {
        const char* tabela;
        int primeiro, cabecalhos;
        const char *op, *es, *parte, *opant; // of the header's number {x} in its table
    };
    const Tabela tabelas[] = {
        {"movcli", 1, cabCli, "case {x} % 10 when 0 then '1' when 1 then '3' when 2 then '4' else '2' end",
         "case when {x} % 10 in (1, 2) then 'E' else 'S' end", "'C' || ({x} % 500)",
         "case {x} % 10 when 1 then '1' when 2 then '2' else '' end"},
        {"movfor", 1 + cabCli, cabFor, "case {x} % 5 when 0 then '5' when 1 then '7' else '6' end",
         "case when {x} % 5 = 1 then 'S' else 'E' end", "'F' || ({x} % 50)",
         "case when {x} % 5 = 1 then '5' else '' end"},
        {"movfil", 1 + cabCli + cabFor, cabFil, "case when {x} % 2 = 0 then '9' else 'A' end",
         "case when {x} % 2 = 0 then 'S' else 'E' end", "case when {x} % 4 = 0 then 'DP' else '002' end", "''"},
    };
    const QString x = QStringLiteral("x"), h = QStringLiteral("(x / %1)").arg(ItensPorCabecalho);
    for (const Tabela& tb : tabelas) {
        insere(c, g, tb.cabecalhos, QStringLiteral("insert into ctr (nped, op, es, cliforn, filial, dtped)"),
               QStringLiteral("x + %1, %2, %3, %4, '001', ?")
                   .arg(tb.primeiro)
                   .arg(de(tb.op, x), de(tb.es, x), de(tb.parte, x)),
               {quando});
        insere(c, g, qint64(tb.cabecalhos) * ItensPorCabecalho,
               QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, opant, filial)").arg(QLatin1String(tb.tabela)),
               QStringLiteral("%1 + %2, %3, 1 + x % 3, 0, %4, '001'")
                   .arg(h)
                   .arg(tb.primeiro)
                   .arg(g.codigo(QStringLiteral("(x % %1) * 1999 % %1").arg(Produtos)), de(tb.opant, h)));
    }
    // The bestseller: exams and their returns, sales and their returns, of 50 customers.
    const int primeiro = 1 + cabCli + cabFor + cabFil;
    insere(c, g, Campeao, QStringLiteral("insert into ctr (nped, op, es, cliforn, filial, dtped)"),
           QStringLiteral("x + %1, case x % 4 when 0 then '1' when 1 then '3' when 2 then '2' else '4' end, "
                          "case when x % 2 = 0 then 'S' else 'E' end, 'C' || ((x / 4) % 50), '001', ?")
               .arg(primeiro),
           {quando});
    insere(c, g, Campeao, QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, opant, filial)"),
           QStringLiteral("x + %1, '000001', 1, 0, case x % 4 when 1 then '1' when 3 then '2' else '' end, '001'")
               .arg(primeiro));
    // Open orders: reservations and supplier orders, ten items a header.
    const int cabOrdens = std::max(2, Ordens / ItensPorCabecalho);
    insere(c, g, cabOrdens, QStringLiteral("insert into ctrped (nped, op, env, filial, cliforn, dtped)"),
           QStringLiteral("x + 1, case when x % 2 = 0 then 'R' else 'P' end, 'E', '001', 'C1', ?"), {quando});
    for (const char* tabela : {"reserva", "pedfor"})
        insere(c, g, qint64(cabOrdens / 2) * ItensPorCabecalho,
               QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, filial)").arg(QLatin1String(tabela)),
               QStringLiteral("2 * (x / %1) + %2, %3, 2, 0, '001'")
                   .arg(ItensPorCabecalho)
                   .arg(QLatin1String(tabela) == QLatin1String("reserva") ? 1 : 2)
                   .arg(g.codigo(QStringLiteral("(x % %1) * 997 % %1").arg(Produtos))));
    t.commit();
    if (c.dialect().isPostgres())
        c.exec(QStringLiteral("vacuum analyze"));
}

double segundos(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

void mede(db::Backend backend)
{
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite    ";
    nvx::testing::TempDatabase base(backend, nvx::testing::esquemaCompleto());
    db::Connection c;
    c.open(base.params());
    c.setSchema(&nvx::testing::esquemaCompleto());
    QElapsedTimer t;
    t.start();
    preenche(c);
    std::printf("%s base de %d produtos, %d movimentos, %d itens em aberto, campeão com %d: %.1f s\n", motor,
                Produtos, Movimentos + Campeao, Ordens, Campeao, segundos(t));
    std::fflush(stdout);
    const QString filial = QStringLiteral("001");
    const QDate hoje = QDate::currentDate();
    c.exec(QStringLiteral("create table saldo_conjunto (nbook varchar(6), disp integer, dp integer, reserva integer, "
                          "qtped integer, consig integer, exame integer, ev integer, qtsep integer)"));
    t.restart();
    stock::GravaSaldosConjunto(c, filial, hoje, QStringLiteral("saldo_conjunto"));
    const double conjunto = segundos(t);
    std::printf("%s instrução única (somas de toda a filial): %.1f s\n", motor, conjunto);
    std::fflush(stdout);

    t.restart();
    stock::CriterioRecalculo k;
    k.zerarTudo = true;
    const QStringList produtos = stock::ProdutosDoModo(c, stock::ModoRecalculo::Geral, filial, k);
    const double lista = segundos(t);
    stock::RecalculoSaldo rec(c, filial, hoje);
    rec.produtosPorTransacao = bench::tamanho("NVX_BENCH_LOTE", rec.produtosPorTransacao);
    rec.todaAFilial = true;
    // How long each batch holds its rows: from its rows just locked to its commit,
    // when its products are reported done.
    QElapsedTimer lote;
    qint64 inicioLote = -1, maiorLote = 0, somaLotes = 0;
    int lotes = 0;
    lote.start();
    rec.aoTravar = [&] {
        if (inicioLote < 0)
            inicioLote = lote.nsecsElapsed();
    };
    rec.aoTerminarProduto = [&](int, const QString&) {
        if (inicioLote < 0)
            return;
        const qint64 d = lote.nsecsElapsed() - inicioLote;
        maiorLote = std::max(maiorLote, d);
        somaLotes += d;
        ++lotes;
        inicioLote = -1;
    };
    const stock::ResultadoRecalculo r = rec.executa(produtos, stock::RotinaRecalculo::Saldo);
    const double geral = segundos(t);
    // The oracle of the rebuilt rows: the same statement over the links as rebuilt.
    c.exec(QStringLiteral("delete from saldo_conjunto"));
    stock::GravaSaldosConjunto(c, filial, hoje, QStringLiteral("saldo_conjunto"));
    const int diferentes =
        c.scalar(QStringLiteral("select count(*) from estoque e join saldo_conjunto s on s.nbook = e.nbook "
                                "where e.filial = '001' and (e.disp <> s.disp or e.dp <> s.dp or e.reserva <> "
                                "s.reserva or e.qtped <> s.qtped or e.consig <> s.consig or e.exame <> s.exame "
                                "or e.ev <> s.ev or e.qtsep <> s.qtsep)"))
            .toInt();
    const double razao = geral / std::max(conjunto, 1e-9);
    std::printf("%s modo Geral, %lld produtos (lista %.1f s): %.1f s, %.2fx a instrução única, %d falhas, %d linhas "
                "diferentes da instrução única; meta 5x e 15 min: %s\n",
                motor, qlonglong(produtos.size()), lista, geral, razao, int(r.falhas.size()), diferentes,
                razao <= 5 && geral < 900 ? "atingida" : "não atingida");
    std::printf("%s lotes de %d produtos: linhas presas %.0f ms em média, %.0f ms no mais longo\n", motor,
                rec.produtosPorTransacao, lotes ? double(somaLotes) / lotes / 1e6 : 0.0, double(maiorLote) / 1e6);
    std::fflush(stdout);

    double melhor = 1e9;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        rec.RecSdProduto(QStringLiteral("000001"));
        melhor = std::min(melhor, segundos(t));
    }
    std::printf("%s RecSdProduto do campeão (%d movimentos): %.2f s; meta 5 s: %s\n", motor, Campeao, melhor,
                melhor < 5 ? "atingida" : "não atingida");
    std::fflush(stdout);
}

} // namespace

int main()
{
    return nvx::bench::nosDoisMotores(mede);
}
