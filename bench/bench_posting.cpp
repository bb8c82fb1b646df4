// Posting an invoiced operation, on SQLite and, when the test server is configured,
// PostgreSQL, side by side:
// - the baseline: the rows of a 650-item sale written by plain prepared statements in
//   one transaction (movement rows inserted, stock rows and earlier rows updated, the
//   commission column set);
// - the posting of a 650-item sale (salesperson of commission type 1, every item
//   settling an exam row, three instalments) and of a 650-item purchase;
// - on PostgreSQL, one, two and four workstations in processes of their own, each
//   posting 25 sales of 50 items over 200 shared products: sales per second, then no
//   number twice, every stock row its start less what was sold, no failed posting.
#include "bench/basebench.h"
#include "core/principal/contextooperacao.h"
#include "core/testing/esquemas.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/utilpedidos.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <set>

using namespace nvx;

namespace {

constexpr int Itens = 650;
using Base = nvx::bench::BaseBench;
using nvx::bench::exige;
Base bases[2];

QString codigo(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

void preenche(db::Connection& c)
{
    c.beginTransaction();
    c.exec(QStringLiteral("insert into vendedor (codigo, comissao, tpcomissao) values ('V1', 4, 1)"));
    c.exec(QStringLiteral("insert into empresa (filial, nfe) values ('001', true)"));
    c.exec(QStringLiteral("insert into base (codigo) values ('1')"));
    for (int i = 1; i <= Itens; ++i) {
        c.exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto) values (?, 'T', 10, 10, 5)"),
               {codigo(i)});
        c.exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame) values (?, '001', 1000000, 1000000)"),
               {codigo(i)});
        // The exam row each sale item settles a unit of.
        c.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa) values (0, ?, 1000000, 0)"), {codigo(i)});
    }
    c.exec(QStringLiteral("insert into axpgto (tipo, valor) values ('BR', 1), ('BR', 1), ('BR', 1)"));
    c.commit();
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void baseline(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = core::DM->connection();
    int nped = 1000000;
    for (auto _ : state) {
        QSqlDatabase base = c.database();
        base.transaction();
        QSqlQuery ins(base), est(base), ant(base), com(base);
        ins.prepare(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda, nregant,"
                                   " opant, filial) values (?,?,1,0,10,8,8,?,'1','001')"));
        est.prepare(QStringLiteral("update estoque set exame=exame-1, dtatu=?, atualizar='S' where nbook=? and filial='001'"));
        ant.prepare(QStringLiteral("update movcli set qtbaixa=qtbaixa+1 where nreg=?"));
        com.prepare(QStringLiteral("update movcli set comissaovd=1.5 where nped=?"));
        ++nped;
        for (int i = 1; i <= Itens; ++i) {
            exige(ins, {nped, codigo(i), i});
            exige(est, {QDateTime::currentDateTime(), codigo(i)});
            exige(ant, {i});
        }
        exige(com, {nped});
        base.commit();
    }
}

void item(int i, const char* opant, qint64 nregant)
{
    db::DataSet& a = core::DM->AuxPed;
    a.append();
    a[QStringLiteral("NBOOK")] = codigo(i);
    a[QStringLiteral("QTDE")] = 1;
    a[QStringLiteral("PRLISTA")] = 10.0;
    a[QStringLiteral("PRUNIT")] = 8.0;
    a[QStringLiteral("VALOR")] = 8.0;
    a[QStringLiteral("NCM")] = QStringLiteral("49019900");
    a[QStringLiteral("ST")] = QStringLiteral("I");
    a[QStringLiteral("OPANT")] = QString::fromLatin1(opant);
    if (nregant > 0)
        a[QStringLiteral("NREGANT")] = nregant;
    a.post();
    sales::SomaItemAuxCtr();
}

void posting(benchmark::State& state, db::Backend backend, bool compra)
{
    if (!prepara(state, backend))
        return;
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = compra ? QStringLiteral("Compra") : QStringLiteral("Venda");
    ctx.vES = compra ? QStringLiteral("E") : QStringLiteral("S");
    ctx.vTipoCF = compra ? QStringLiteral("FF") : QStringLiteral("CL");
    core::DM->AxPgto.close();
    core::DM->AxPgto.open();
    const sales::ArgumentosLancamento a{.op = compra ? QStringLiteral("6") : QStringLiteral("2"),
                                        .cfop = QStringLiteral("5102"),
                                        .natOp = QStringLiteral("VENDA"),
                                        .tabelaMov = compra ? QStringLiteral("movfor") : QStringLiteral("movcli")};
    for (auto _ : state) {
        state.PauseTiming();
        core::DM->AuxPed.createDataSet();
        sales::IniciaAuxCtr();
        sales::DefineAuxCtr(a.op, compra ? QStringLiteral("F00001") : QStringLiteral("C00001"), ctx.vTipoCF,
                            compra ? QString() : QStringLiteral("V1"));
        sales::GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("BR"), QStringLiteral("T"));
        for (int i = 1; i <= Itens; ++i)
            item(i, compra ? "" : "1", compra ? 0 : i);
        state.ResumeTiming();
        sales::CriaCtr(a.op);
        if (const auto falha = sales::LancaOperacao(a)) {
            state.SkipWithError((falha->etapa + QStringLiteral(": ") + falha->causa).toUtf8().constData());
            break;
        }
    }
}

// Workstations in processes of their own on a fresh server database.
void postos(benchmark::State& state)
{
#ifndef NVX_POSTO_LANCAMENTO
    state.SkipWithError("the workstation program is built with the tests");
    return;
#else
    if (!nvx::testing::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
        return;
    }
    const int n = int(state.range(0));
    constexpr int Vendas = 25, ItensVenda = 50, Produtos = 200, Inicio = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        nvx::testing::TempDatabase base(db::Backend::PostgreSQL, nvx::testing::esquemaCompleto());
        {
            db::Connection c;
            c.open(base.params());
            c.beginTransaction();
            for (int i = 1; i <= Produtos; ++i) {
                c.exec(QStringLiteral("insert into livros (nbook, title) values (?, 'T')"), {codigo(i)});
                c.exec(QStringLiteral("insert into estoque (nbook, filial, disp) values (?, '001', ?)"), {codigo(i), Inicio});
            }
            c.exec(QStringLiteral("insert into axpgto (tipo, valor) values ('R$', 500)"));
            c.commit();
        }
        std::vector<std::unique_ptr<QProcess>> ps;
        state.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < n; ++i) {
            ps.push_back(std::make_unique<QProcess>());
            ps.back()->start(QStringLiteral(NVX_POSTO_LANCAMENTO),
                             {QStringLiteral("pg"), base.databaseName(), QString::number(Vendas),
                              QString::number(ItensVenda), QString::number(Produtos), QString::number(17 + i)});
        }
        std::set<int> numeros;
        int total = 0, falhas = 0;
        for (auto& p : ps) {
            p->waitForFinished(600000);
            falhas += p->exitCode();
            for (const QByteArray& linha : p->readAllStandardOutput().split('\n'))
                if (!linha.trimmed().isEmpty()) {
                    numeros.insert(linha.trimmed().toInt());
                    ++total;
                }
        }
        const double segundos = relogio.elapsed() / 1000.0;
        state.PauseTiming();
        db::Connection c;
        c.open(base.params());
        const int errados = c.scalar(QStringLiteral("select count(*) from estoque e where disp <> ? - (select"
                                                    " coalesce(sum(qtde),0) from movcli m where m.nbook=e.nbook)"),
                                     {Inicio})
                                .toInt();
        state.counters["vendas_por_s"] = total / segundos;
        state.counters["falhas"] = falhas;
        state.counters["numeros_repetidos"] = total - int(numeros.size());
        state.counters["estoques_errados"] = errados;
        if (falhas || total != n * Vendas || errados || int(numeros.size()) != total)
            state.SkipWithError("the workstations' postings do not add up");
        state.ResumeTiming();
    }
#endif
}

BENCHMARK_CAPTURE(baseline, SQLite, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(posting, SQLite_venda650, db::Backend::SQLite, false)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(posting, SQLite_compra650, db::Backend::SQLite, true)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(baseline, PostgreSQL, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(posting, PostgreSQL_venda650, db::Backend::PostgreSQL, false)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(posting, PostgreSQL_compra650, db::Backend::PostgreSQL, true)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(postos)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
