// Posting an invoiced operation, on SQLite and, when the test server is configured,
// PostgreSQL, side by side:
// - the baselines: the rows a 650-item sale and a 650-item purchase write, by plain
//   prepared statements in one transaction (the sale: movement rows inserted, stock
//   rows and the settled exam rows updated, the commission column set; the purchase:
//   movement rows, stock and book cost updates, the price differences; both the header,
//   the cash and the receivable or payable rows);
// - the posting of the sale (salesperson of commission type 1, every item settling an
//   exam row, three instalments) and of the purchase, of 650 and of 65 items;
// - on PostgreSQL, one, two and four workstations in processes of their own, each
//   posting 25 sales of 50 items over 200 shared products: sales per second, then no
//   number twice, every stock row its start less what was sold, no failed posting.
// The goals, printed at the end with the medians: each posting within 2 times its
// baseline, and the 650-item posting within 11 times the 65-item one.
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
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace nvx;

namespace {

// Number of products seeded, and the larger of the two operation sizes; the smaller is a tenth of
// it, 65. An operation uses products 1 to its item count, so no size may exceed this without
// seeding more rows.
constexpr int Itens = 650;
using Base = nvx::bench::BaseBench;
using nvx::bench::exige;
// One slot per engine, shared by the cases and handed to the runner in main.
Base bases[2];

// The median time of each measured case, in milliseconds: {server engine, purchase, baseline, items}.
std::map<std::tuple<bool, bool, bool, int>, double> medianas;

// Times each run of `corpo` (the part the benchmark times) and keeps their median.
class Cronometro {
public:
    // Keeps only a reference, so the state must outlive the object; the item count is read from it
    // when the median is stored.
    explicit Cronometro(benchmark::State& state) : state_(state) {}
    template <class F>
    void mede(F&& corpo)
    {
        // Measured apart from the benchmark library's clock, because a median of the single runs
        // is wanted. Nanoseconds become milliseconds: 2,500,000 ns is stored as 2.5. If the body
        // throws, no sample is added.
        QElapsedTimer t;
        t.start();
        corpo();
        tempos_.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Sorts the samples and keeps the one at index size / 2: with 7 runs that is index 3, the
    // fourth smallest. An even count would give the upper of the two middle values, not their
    // mean.
    void registra(db::Backend backend, bool compra, bool baseline)
    {
        // With no sample there is no element to index, and the absent key is how resumo knows that
        // the case was not measured.
        if (tempos_.empty())
            return;
        std::sort(tempos_.begin(), tempos_.end());
        medianas[{backend == db::Backend::PostgreSQL, compra, baseline, int(state_.range(0))}] = tempos_[tempos_.size() / 2];
    }

private:
    benchmark::State& state_;
    // Milliseconds, in run order until registra sorts them in place.
    std::vector<double> tempos_;
};

// Six digits padded with zeros, so 1 gives "000001" and 650 gives "000650". Seeding, baseline and
// posting all go through it, which is what makes their product keys match.
QString codigo(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Seeds what both ways of writing an operation need, in one transaction: the salesperson, the
// branch, the products with their stock, the exam rows and the instalments.
void preenche(db::Connection& c)
{
    c.beginTransaction();
    c.exec(QStringLiteral("insert into vendedor (codigo, comissao, tpcomissao) values ('V1', 4, 1)"));
    c.exec(QStringLiteral("insert into empresa (filial, nfe) values ('001', true)"));
    c.exec(QStringLiteral("insert into base (codigo) values ('1')"));
    // The order matters. The movcli rows inserted here are the first in the table, and the sale
    // later refers to the exam row of product i by nreg = i. Another movcli insert before or
    // between them would make sales settle the wrong rows.
    for (int i = 1; i <= Itens; ++i) {
        c.exec(QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto) values (?, 'T', 10, 10, 5)"),
               {codigo(i)});
        // Each sale or purchase moves one unit per product, so a million in both columns keeps the
        // quantities far from zero over all the runs.
        c.exec(QStringLiteral("insert into estoque (nbook, filial, disp, exame) values (?, '001', 1000000, 1000000)"),
               {codigo(i)});
        // The exam row each sale item settles a unit of.
        c.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa) values (0, ?, 1000000, 0)"), {codigo(i)});
    }
    // Three rows of the same payment form that posting sets in FPG; they are the counterpart of
    // the three instalments fechamento writes by hand.
    c.exec(QStringLiteral("insert into axpgto (tipo, valor) values ('BR', 1), ('BR', 1), ('BR', 1)"));
    c.commit();
}

// Must succeed before core::DM is used by a case. On false the caller returns at once, without
// entering its timing loop.
bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// The header, the cash rows and the three instalments of operation `nped`.
void fechamento(QSqlDatabase& base, int nped, bool compra)
{
    // These statements run inside the transaction the caller opened on the same database handle;
    // nothing is committed here.
    QSqlQuery ctr(base), caixa(base), fin(base);
    ctr.prepare(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, es, usuario, dtped, dt_docto, hora, filial,"
                               " atualizar, vlped, fpg, parc) values (?,?,?,?,?,'BENCH',?,?,'10:00','001','S',?,'BR',3)"));
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    // The total is the item count times the unit price of 8: 650 * 8 = 5200. It uses the constant,
    // which agrees with the rows because the baseline is registered for that size alone.
    exige(ctr, {nped, compra ? "6" : "2", compra ? "F00001" : "C00001", compra ? "F" : "C", compra ? "E" : "S", hoje, hoje,
                double(Itens) * 8});
    if (!compra) {
        caixa.prepare(QStringLiteral("insert into caixa (cliforn, data, dc, descricao, dtvencto, filial, fpg, ndocto, nped,"
                                     " nsite, valor) values ('C00001',?,?,'Venda',?,'001','BR',?,?,0,?)"));
        // Four rows that balance: row 0 is a debit of 3.0, rows 1 to 3 are credits of 1.0 each. A
        // purchase writes none of them.
        for (int p = 0; p < 4; ++p)
            exige(caixa, {QDateTime::currentDateTime(), p == 0 ? "D" : "C", hoje, nped, nped, p == 0 ? 3.0 : 1.0});
    }
    fin.prepare(QStringLiteral("insert into movfin (baixa, ccusto, cliforn, compl, dc, descricao, dtlcto, filial, fpg, norc,"
                               " nped, nsite, rem, ret, tipo, vlpgto, vlvencto) values ('N',?,?,?,?,?,?,'001','BR',0,?,0,0,0,"
                               "?,1,1)"));
    // One row of value 1 per instalment, its number in compl: credits for a sale's receivables,
    // debits for a purchase's payables.
    for (int p = 1; p <= 3; ++p)
        exige(fin, {compra ? "07.01" : "00.01", compra ? "F00001" : "C00001", p, compra ? "D" : "C",
                    QStringLiteral("Ped %1").arg(nped), hoje, nped, compra ? "F" : "C"});
}

// Writes an operation's rows with prepared statements alone, to give resumo the time that posting
// is compared with. Sale and purchase touch different tables, then share fechamento.
void baseline(benchmark::State& state, db::Backend backend, bool compra)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = core::DM->connection();
    const int itens = int(state.range(0));
    // Separate ranges keep sales and purchases from sharing a number. It is incremented before
    // use, so the first sale is 1000001.
    int nped = compra ? 2000000 : 1000000;
    Cronometro cronometro(state);
    for (auto _ : state) {
        // The timed part runs from opening the transaction to the commit, so preparing the
        // statements and the commit itself are both counted.
        cronometro.mede([&] {
            QSqlDatabase base = c.database();
            base.transaction();
            ++nped;
            if (compra) {
                QSqlQuery ins(base), est(base), lv(base), dif(base);
                ins.prepare(QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda,"
                                           " desconto, prcusto, tpprod, opant, filial) values (?,?,1,0,?,?,?,?,?,'L','','001')"));
                est.prepare(QStringLiteral("update estoque set disp=disp+1, dtatu=?, atualizar='S' where nbook=? and"
                                           " filial='001'"));
                lv.prepare(QStringLiteral("update livros set list=?, sellpr=?, prcusto=?, disc=?, cadlocal=? where nbook=?"));
                dif.prepare(QStringLiteral("insert into difped (nped, nbook, qtde, prlista, prunit, tipo) values"
                                           " (?,?,1,?,?,'I')"));
                for (int i = 1; i <= itens; ++i) {
                    // The figures agree with each other: list price 10 less a 20 percent discount
                    // gives the unit price and value of 8. The purchase item in item() has the
                    // same list and unit price.
                    exige(ins, {nped, codigo(i), 10.0, 8.0, 8.0, 20.0, 5.0});
                    exige(lv, {10.0, 10.0, 5.0, 20.0, "S", codigo(i)});
                    exige(dif, {nped, codigo(i), 10.0, 8.0});
                }
                for (int i = 1; i <= itens; ++i)
                    exige(est, {QDateTime::currentDateTime(), codigo(i)});
            } else {
                // The sale settles units already out on exam, so stock is taken from exame and
                // disp is left alone, while the exam row's qtbaixa goes up by one.
                QSqlQuery ins(base), est(base), ant(base), com(base);
                ins.prepare(QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda,"
                                           " nregant, opant, filial) values (?,?,1,0,10,8,8,?,'1','001')"));
                est.prepare(QStringLiteral("update estoque set exame=exame-1, dtatu=?, atualizar='S' where nbook=? and"
                                           " filial='001'"));
                ant.prepare(QStringLiteral("update movcli set qtbaixa=qtbaixa+1 where nreg=?"));
                com.prepare(QStringLiteral("update movcli set comissaovd=1.5 where nped=?"));
                for (int i = 1; i <= itens; ++i) {
                    // The third value is nregant, the nreg of the seeded exam row: product
                    // "000007" points at row 7, and the update of that same row follows below.
                    exige(ins, {nped, codigo(i), i});
                    exige(est, {QDateTime::currentDateTime(), codigo(i)});
                    exige(ant, {i});
                }
                // One statement sets the commission on all the rows of this sale, so it has to
                // come after the loop that inserts them.
                exige(com, {nped});
            }
            fechamento(base, nped, compra);
            base.commit();
        });
    }
    cronometro.registra(backend, compra, true);
}

// Adds one item to the working set in core::DM. posting must have created AuxPed and started the
// header first, and SomaItemAuxCtr is called only once the row is posted.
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
    // A purchase passes 0 and leaves the field unset, as its items settle no earlier row.
    if (nregant > 0)
        a[QStringLiteral("NREGANT")] = nregant;
    a.post();
    sales::SomaItemAuxCtr();
}

// Drives the program's own posting code with the same operation the baseline writes. It fills the
// shared context and working sets in core::DM, then times CriaCtr and LancaOperacao together.
void posting(benchmark::State& state, db::Backend backend, bool compra)
{
    if (!prepara(state, backend))
        return;
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = compra ? QStringLiteral("Compra") : QStringLiteral("Venda");
    ctx.vES = compra ? QStringLiteral("E") : QStringLiteral("S");
    ctx.vTipoCF = compra ? QStringLiteral("FF") : QStringLiteral("CL");
    // Closed and opened again so that the case starts from a fresh read of the instalment rows,
    // whatever an earlier case left open.
    core::DM->AxPgto.close();
    core::DM->AxPgto.open();
    const sales::ArgumentosLancamento a{.op = compra ? QStringLiteral("6") : QStringLiteral("2"),
                                        .cfop = QStringLiteral("5102"),
                                        .natOp = QStringLiteral("VENDA"),
                                        .tabelaMov = compra ? QStringLiteral("movfor") : QStringLiteral("movcli")};
    const int itens = int(state.range(0));
    Cronometro cronometro(state);
    for (auto _ : state) {
        // Building the order is kept off the library's clock; Cronometro leaves it out anyway,
        // since it measures only what runs inside mede.
        state.PauseTiming();
        // The item set and the header are set up for each run, in this order, before any item is
        // appended.
        core::DM->AuxPed.createDataSet();
        sales::IniciaAuxCtr();
        sales::DefineAuxCtr(a.op, compra ? QStringLiteral("F00001") : QStringLiteral("C00001"), ctx.vTipoCF,
                            compra ? QString() : QStringLiteral("V1"));
        sales::GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("BR"), QStringLiteral("T"));
        for (int i = 1; i <= itens; ++i)
            item(i, compra ? "" : "1", compra ? 0 : i);
        state.ResumeTiming();
        // Declared outside the timed body so that the result can be checked after the clock has
        // stopped.
        std::optional<sales::FalhaLancamento> falha;
        cronometro.mede([&] {
            sales::CriaCtr(a.op);
            falha = sales::LancaOperacao(a);
        });
        // A value here means failure. The return skips registra, so samples already taken are
        // dropped and resumo prints no ratio based on this case.
        if (falha) {
            state.SkipWithError((falha->etapa + QStringLiteral(": ") + falha->causa).toUtf8().constData());
            return;
        }
    }
    cronometro.registra(backend, compra, false);
}

// The medians and the goals.
void resumo()
{
    for (const bool pg : {false, true})
        for (const bool compra : {false, true}) {
            // Uses find, not the index operator, which would insert a zero; -1 marks a case that
            // did not run, for instance one left out by a filter.
            const auto m = [&](bool base, int itens) {
                const auto it = medianas.find({pg, compra, base, itens});
                return it == medianas.end() ? -1.0 : it->second;
            };
            const double lanc = m(false, Itens), base = m(true, Itens), lanc65 = m(false, Itens / 10);
            if (lanc < 0 || base < 0)
                continue;
            // For example, 300 ms against a baseline of 200 ms gives 1.50, within the goal of 2.
            // The verdict is only printed and does not change the exit code.
            const double razao = lanc / base;
            std::printf("%-10s %-6s %d itens: lançamento %.1f ms, linhas puras %.1f ms, razão %.2f (meta 2): %s\n",
                        pg ? "PostgreSQL" : "SQLite", compra ? "compra" : "venda", Itens, lanc, base, razao,
                        razao <= 2 ? "atingida" : "NÃO atingida");
            if (lanc65 > 0) {
                // Ten times the items should cost about ten times as much; a limit of 11 leaves a
                // tenth for growth above linear. With 30 ms for 65 items, 650 may take up to 330
                // ms.
                const double linear = lanc / lanc65;
                std::printf("%-10s %-6s %d itens contra %d: %.1f ms contra %.1f ms, razão %.2f (meta 11): %s\n",
                            pg ? "PostgreSQL" : "SQLite", compra ? "compra" : "venda", Itens, Itens / 10, lanc, lanc65,
                            linear, linear <= 11 ? "atingida" : "NÃO atingida");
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
    // With four workstations this makes 4 * 25 = 100 sales and 5,000 items over 200 products, so
    // the processes compete for the same stock rows.
    constexpr int Vendas = 25, ItensVenda = 50, Produtos = 200, Inicio = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        nvx::testing::TempDatabase base(db::Backend::PostgreSQL, nvx::testing::esquemaCompleto());
        {
            // In a scope of its own, so the seeding connection is gone before the workstations
            // start.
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
        // Held by pointer because a QProcess can be neither copied nor moved.
        std::vector<std::unique_ptr<QProcess>> ps;
        state.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 0; i < n; ++i) {
            // All the processes are started before any is waited for, so they overlap. Their
            // arguments are the same except the last, which is 17 + i. Their start-up time counts
            // in the rate.
            ps.push_back(std::make_unique<QProcess>());
            ps.back()->start(QStringLiteral(NVX_POSTO_LANCAMENTO),
                             {QStringLiteral("pg"), base.databaseName(), QString::number(Vendas),
                              QString::number(ItensVenda), QString::number(Produtos), QString::number(17 + i)});
        }
        std::set<int> numeros;
        int total = 0, falhas = 0;
        for (auto& p : ps) {
            // Waits up to ten minutes for each in turn; the clock read after the loop therefore
            // covers the slowest one.
            p->waitForFinished(600000);
            // Exit codes are added up, so any nonzero total fails the case below.
            falhas += p->exitCode();
            for (const QByteArray& linha : p->readAllStandardOutput().split('\n'))
                if (!linha.trimmed().isEmpty()) {
                    // Each nonblank output line is the number of one sale. The set drops
                    // duplicates while total counts them all: 100 lines with 99 distinct numbers
                    // report one repeated.
                    numeros.insert(linha.trimmed().toInt());
                    ++total;
                }
        }
        const double segundos = relogio.elapsed() / 1000.0;
        state.PauseTiming();
        // Declared after base, so it is destroyed first and the database is not removed under an
        // open connection.
        db::Connection c;
        c.open(base.params());
        // Counts the products whose stock is not the start less the quantities sold: 30 units sold
        // must leave 99,970. The coalesce turns the null sum of an unsold product into 0, so it is
        // checked too.
        const int errados = c.scalar(QStringLiteral("select count(*) from estoque e where disp <> ? - (select"
                                                    " coalesce(sum(qtde),0) from movcli m where m.nbook=e.nbook)"),
                                     {Inicio})
                                .toInt();
        state.counters["vendas_por_s"] = total / segundos;
        state.counters["falhas"] = falhas;
        state.counters["numeros_repetidos"] = total - int(numeros.size());
        state.counters["estoques_errados"] = errados;
        // Marks the case as failed, whatever its speed, if a process failed, a sale is missing
        // (two workstations must give 50), a stock row is off or a number repeats.
        if (falhas || total != n * Vendas || errados || int(numeros.size()) != total)
            state.SkipWithError("the workstations' postings do not add up");
        state.ResumeTiming();
    }
#endif
}

// {items}; the cases of one engine run together, the baseline first.
#define NVX_BENCH_LANCAMENTO(motor, backend)                                                                            \
    BENCHMARK_CAPTURE(baseline, motor##_venda, backend, false)->Arg(Itens)->Iterations(7)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(posting, motor##_venda, backend, false)                                                           \
        ->Arg(Itens)->Arg(Itens / 10)->Iterations(7)->Unit(benchmark::kMillisecond);                                   \
    BENCHMARK_CAPTURE(baseline, motor##_compra, backend, true)->Arg(Itens)->Iterations(7)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(posting, motor##_compra, backend, true)                                                           \
        ->Arg(Itens)->Arg(Itens / 10)->Iterations(7)->Unit(benchmark::kMillisecond)
// Seven fixed runs give the median a true middle sample. The 65-item size is registered for
// posting alone, as it is compared with the 650-item posting and not with a baseline.
NVX_BENCH_LANCAMENTO(SQLite, db::Backend::SQLite);
NVX_BENCH_LANCAMENTO(PostgreSQL, db::Backend::PostgreSQL);
// The work happens in other processes, whose CPU time this one does not see, so real time is
// reported. One iteration is enough, as each builds a database and runs every sale.
BENCHMARK(postos)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The summary comes after the run because the medians are filled in by the cases; the exit code is
// the runner's alone.
int main(int argc, char** argv)
{
    const int r = nvx::bench::rodaBenchmarks(argc, argv, bases);
    resumo();
    return r;
}
