// The warehouse's separation on a shop's year: 200,000 operations, 1,000,000
// products, 300,000 stock rows of the branch and 60,000 released order items; on
// SQLite and, when the test server is configured, PostgreSQL. Timed side by side:
// "&Novo Rel" of both picking lists (with and without "Repescagem") and the same
// selects and inserts as plain prepared statements on the raw driver in one
// transaction; one scan-to-answer of the separation by product and one inclusion of
// the separation by order on a wave of 5,000 rows, beside their bare statements; the
// separation audit of the branch beside its union query.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "shipping/separacao/apanha.h"
#include "shipping/separacao/auditoria.h"
#include "shipping/separacao/separacao.h"

#include <QSqlRecord>

using namespace nvx;
namespace sep = nvx::shipping::separacao;

namespace {

// The sizes depend on each other: items hang six to an order on every twentieth operation, so
// 60,000 / 6 * 20 reaches exactly 200,000 operations, and stock uses every third product, so
// 300,000 * 3 must stay within 1,000,000. Raising one constant alone can leave items without an
// order or stock without a product.
constexpr int Operacoes = 200000, Produtos = 1000000, Estoque = 300000, Itens = 60000, Onda = 5000;

using Base = nvx::bench::BaseBench;
// One slot per engine, 0 for SQLite and 1 for PostgreSQL. Benchmarks of the same engine share the
// slot, so rows left in axitsep by one can be met by the next.
Base bases[2];

// Generates the rows with SQL expressions over a counter x, so that keys of different tables meet
// by arithmetic instead of lookups. Dates, intervals and booleans are spelled per engine; the rest
// of the text is common to both.
void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto gera = [&](int n, const QString& insercao, const QString& selecao) { g.insere(c, n, insercao, selecao); };
    const QString livro = g.codigo(QStringLiteral("x"));
    // Released over the last 2,000 minutes, some orders before yesterday.
    const QString liberado = pg ? QStringLiteral("now() - ((x % 4000) * interval '1 minute')")
                                : QStringLiteral("datetime('now', '-' || (x % 4000) || ' minutes')");
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME) VALUES ('001', 'LIVRARIA NORVANE')"));
    c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN) VALUES ('C00001', 'C', 'CLIENTE', ''), "
                          "('E00001', 'F', 'EDITORA', 'EDIT')"));
    // The CASE has no ELSE, so two of three titles get a null edition. Stocked products are the
    // multiples of three and therefore carry edition '2'.
    gera(Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, PUBLISHER, ISBN1, EDITION)"),
         livro + QStringLiteral(", 'TITULO ' || x, 'E00001', '978' || x, CASE WHEN x % 3 = 0 THEN '2' END"));
    // Stock on hand runs from 1 to 7, nothing is separated yet, and the shelf is one of 50, 'A0'
    // to 'A49'.
    gera(Estoque, QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, QTSEP, LOCEST)"),
         g.codigo(QStringLiteral("x * 3")) + QStringLiteral(", '001', 1 + x % 7, 0, 'A' || (x % 50)"));
    // The branch's released orders are one in ten of the year; each holds six items.
    gera(Operacoes, QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA)"),
         QStringLiteral("x + 1, 'O', CASE WHEN x % 20 = 0 THEN 'P' ELSE 'F' END, 'C00001', "
                        "CASE WHEN x % 20 = 0 THEN '001' ELSE '002' END, ") +
             (pg ? QStringLiteral("date '2026-01-01'") : QStringLiteral("'2026-01-01'")) + QStringLiteral(", ") + liberado);
    // Integer division puts six consecutive items on orders 1, 21, 41 and so on, which are the
    // ones created with ENV 'P' for branch 001. Since 7919 shares no factor with 300,000, each
    // item gets a different stocked product. For x = 10: order 21, product number 79190 * 3 =
    // 237570, quantity 3, and one unit already separated because x % 10 is 0. Those tenths are
    // what the audit benchmark counts.
    gera(Itens, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, FILIAL, QTDE, QTSEP, QTBAIXA, BAIXA, ENV, PRUNIT)"),
         QStringLiteral("(x / 6) * 20 + 1, ") + g.codigo(QStringLiteral("((x * 7919) % %1) * 3").arg(Estoque)) +
             QStringLiteral(", '001', 1 + x % 4, CASE WHEN x % 10 = 0 THEN 1 ELSE 0 END, 0, 'R', ") +
             (pg ? QStringLiteral("true") : QStringLiteral("1")) + QStringLiteral(", 30"));
    c.commit();
    // Statistics are collected after the load, so the planner chooses its joins and indexes from
    // the real row counts rather than from empty-table guesses.
    c.exec(QStringLiteral("ANALYZE"));
}

// Must be the first call of each benchmark. When it returns false the benchmark has to return at
// once, before conexao is used.
bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// Dereferences the slot's connection, so it is valid only after prepara has returned true for the
// same engine.
db::Connection& conexao(db::Backend backend)
{
    return *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
}

// Returns the query already executed and standing before its first row, so updates need nothing
// more and selects are read with next() or leTudo. The values go to the placeholders in list
// order.
QSqlQuery cru(db::Connection& c, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(c.database());
    // Has to be set before the statement runs; a forward-only result spares the driver from
    // caching rows for backward moves.
    q.setForwardOnly(true);
    q.prepare(sql);
    // Bound as the program binds them (dates as ISO text on SQLite).
    QVariantList v;
    for (const QVariant& x : valores)
        v << c.toDb(x);
    nvx::bench::exige(q, v);
    return q;
}

// Fetches each column of each row, so the bare side pays for the transfer and conversion of the
// values and not just for the execution. The count gives the caller something to hand to
// DoNotOptimize; an empty result gives 0.
int leTudo(QSqlQuery& q)
{
    int n = 0;
    const int colunas = q.record().count();
    while (q.next())
        for (int i = 0; i < colunas; ++i)
            n += q.value(i).isValid();
    return n;
}

// Earliest release date that the list accepts. Run at 15:00 on March 10 it gives March 9 at 00:00;
// with repescagem it gives 2012, which is older than anything preenche creates. As the generated
// releases reach back 3,980 minutes, almost three days, the normal cut leaves some orders out and
// repescagem takes them in.
QDateTime corte(bool repescagem)
{
    return repescagem ? QDateTime(QDate(2012, 1, 1), QTime(0, 0))
                      : QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0));
}

// "&Novo Rel" on an empty list of the branch, or its statements bare: the grouped
// commitments and the candidates read whole, one insert per candidate.
void novoRel(benchmark::State& state, db::Backend backend, sep::TipoApanha tipo, bool repescagem, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    const sep::PedidoApanha pedido{tipo, QStringLiteral("001"), repescagem, {}};
    for (auto _ : state) {
        // Emptying the list is kept out of the measured time, and it makes each iteration start
        // from the same state instead of from the rows the previous one inserted.
        state.PauseTiming();
        c.exec(QStringLiteral("delete from axitsep"));
        state.ResumeTiming();
        if (!bare) {
            const sep::GeracaoApanha g = sep::GeraApanha(c, pedido);
            if (!g.ok) {
                state.SkipWithError(g.erro.toStdString().c_str());
                // Leaves the loop after the error is recorded, since further iterations would
                // measure a failing call.
                break;
            }
            state.counters["linhas"] = g.linhas;
            continue;
        }
        const QDateTime d = corte(repescagem);
        c.database().transaction();
        // The statement takes the branch and the cut three times, in alternation. Its rows are
        // read and dropped: only the cost of fetching them matters here.
        QSqlQuery comp = cru(c, sep::SqlComprometidos(), {pedido.filial, d, pedido.filial, d, pedido.filial, d});
        leTudo(comp);
        // Read whole before the inserts, as the build does: the server's driver drops a
        // result still being read when another statement runs.
        std::vector<QVariantList> candidatos;
        {
            // The inner block destroys this query before the first insert, so no open result
            // remains on the connection.
            QSqlQuery k = cru(c, sep::SqlCandidatosApanha(tipo), sep::ParametrosCandidatosApanha(pedido, d));
            while (k.next()) {
                QVariantList linha;
                // The insert reads up to column 16, so the copy must hold all 17 columns even
                // though some of them are not used.
                for (int i = 0; i < 17; ++i)
                    linha << k.value(i);
                candidatos.push_back(linha);
            }
        }
        QSqlQuery ins(c.database());
        // Prepared once and executed per candidate; only the bound values change between rows.
        ins.prepare(sep::SqlInsereApanha());
        int linhas = 0;
        // One timestamp serves the whole list, so all its rows carry the same generation time.
        const QDateTime agora = QDateTime::currentDateTime();
        for (const QVariantList& k : candidatos) {
            // The insert's order differs from the select's: its first two values are candidate
            // columns 1 and 0, swapped. Positions 9, 10, 11, 15 and 16 do not come from the
            // candidate but are constants, the timestamp or the branch. A change to either
            // statement's column order must be followed here.
            ins.bindValue(0, k.value(1));
            ins.bindValue(1, k.value(0));
            ins.bindValue(2, k.value(2));
            ins.bindValue(3, k.value(7));
            ins.bindValue(4, k.value(11));
            ins.bindValue(5, k.value(12));
            ins.bindValue(6, k.value(15));
            ins.bindValue(7, k.value(16));
            ins.bindValue(8, k.value(13));
            ins.bindValue(9, 1);
            ins.bindValue(10, c.toDb(agora));
            ins.bindValue(11, pedido.filial);
            ins.bindValue(12, k.value(8));
            ins.bindValue(13, k.value(9));
            ins.bindValue(14, k.value(10));
            ins.bindValue(15, 0);
            ins.bindValue(16, 1);
            // A failed insert discards the whole list and ends the benchmark; PostgreSQL would
            // refuse further statements in the aborted transaction anyway.
            if (!ins.exec()) {
                c.database().rollback();
                state.SkipWithError(ins.lastError().text().toStdString().c_str());
                return;
            }
            ++linhas;
        }
        c.database().commit();
        // Both variants report the row count under the same counter, which shows whether they did
        // the same amount of work.
        state.counters["linhas"] = linhas;
    }
}

// A wave of 5,000 rows of the branch's first released items (built once).
int ondaPronta(benchmark::State& state, db::Connection& c)
{
    // The picking-list benchmarks also fill axitsep, so a count other than 5,000 means that the
    // table holds something else and is rebuilt.
    if (c.scalar(QStringLiteral("select count(*) from axitsep")).toInt() != Onda) {
        c.exec(QStringLiteral("delete from axitsep"));
        // The separated quantity starts at 0 on each wave row, even where the order item already
        // has a unit. The column separado is not set, and the bare scan looks for rows where it is
        // null.
        c.exec(QStringLiteral("insert into axitsep (nreg, nped, nbook, qtde, qtsep, napanha, filial, cliforn, nomecli) "
                              "select nreg, nped, nbook, qtde, 0, 1, '001', 'C00001', 'CLIENTE' from orc "
                              "where nreg in (select nreg from orc order by nreg limit %1)")
                   .arg(Onda));
    }
    // Catches what the total alone cannot: too few source items, or 5,000 rows that belong to
    // another list number. Recording the error before the loop keeps the loop from running. The
    // returned 1 is the napanha of the wave.
    if (c.scalar(QStringLiteral("select count(*) from axitsep where napanha = 1")).toInt() != Onda)
        state.SkipWithError("the wave was not built");
    return 1;
}

// Takes the wave's last row whose order item has nothing separated, so the product is still open.
// As the generated items have distinct products, it stands for a single order item.
QString produtoDaOnda(db::Connection& c)
{
    return c.scalar(QStringLiteral("select a.nbook from axitsep a join orc o on o.nreg = a.nreg where o.qtsep = 0 "
                                   "order by a.idsep desc limit 1"))
        .toString();
}

// The clerk scans a product of the wave: the next waiting order, or its statement bare.
void scan(benchmark::State& state, db::Backend backend, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    const int onda = ondaPronta(state, c);
    // Looked up before the loop, so the search for a product is not part of the measured time.
    const QString nbook = produtoDaOnda(c);
    for (auto _ : state) {
        if (!bare) {
            // The product must still be waiting on every iteration; a miss marks the benchmark as
            // failed instead of timing an empty answer.
            const sep::Espera e = sep::ProximoPedido(c, onda, QStringLiteral("001"), nbook);
            if (!e.achou)
                state.SkipWithError(e.erro.toStdString().c_str());
            continue;
        }
        // Finds the oldest unseparated row of the product, then its first order item; limit 1
        // stops at the same single answer a scan needs.
        QSqlQuery q = cru(c, QStringLiteral("select a.idsep, a.nped, o.nreg, o.qtde, o.qtsep, o.qtbaixa from axitsep a "
                                            "join orc o on o.nped = a.nped and o.nbook = a.nbook where a.napanha = ? "
                                            "and a.filial = ? and a.nbook = ? and a.separado is null "
                                            "order by a.idsep, o.nreg limit 1"),
                          {onda, QStringLiteral("001"), nbook});
        benchmark::DoNotOptimize(leTudo(q));
    }
}

// One unit included for an order and taken back, or the same reads and relative
// updates bare in one transaction each.
void inclusao(benchmark::State& state, db::Backend backend, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    ondaPronta(state, c);
    const QString nbook = produtoDaOnda(c);
    const int nped = c.scalar(QStringLiteral("select nped from axitsep where nbook = ? order by idsep desc limit 1"),
                              {nbook}).toInt();
    // Sets a known start with room to move: nothing separated of 4 ordered here, and 10 in stock
    // below. Adding one unit then stays within both limits, whatever quantity the item was
    // generated with.
    c.exec(QStringLiteral("update orc set qtsep = 0, qtde = 4 where nped = ? and nbook = ?"), {nped, nbook});
    c.exec(QStringLiteral("update estoque set qtsep = 0, disp = 10 where nbook = ? and filial = '001'"), {nbook});
    // Row locks are asked for on PostgreSQL only; SQLite has no FOR UPDATE clause.
    const QString lock = backend == db::Backend::PostgreSQL ? QStringLiteral(" for update") : QString();
    for (auto _ : state) {
        // Adding one unit and taking it back leaves the quantities as they were, so any number of
        // iterations can run. The time reported per iteration thus covers two inclusions.
        for (int q : {1, -1}) {
            if (!bare) {
                const sep::Resultado r = sep::Separa(c, {sep::TipoPedido::Cliente, nped, {}}, nbook, q,
                                                     QStringLiteral("001"), false);
                if (!r.ok)
                    state.SkipWithError(r.erro.toStdString().c_str());
                continue;
            }
            // Each direction has its own transaction, so the cost of two commits is part of an
            // iteration.
            c.database().transaction();
            QSqlQuery i = cru(c, QStringLiteral("select nreg, qtde, qtsep, qtbaixa from orc where nped = ? and nbook = ? "
                                                "order by nreg") + lock, {nped, nbook});
            leTudo(i);
            QSqlQuery e = cru(c, QStringLiteral("select disp, qtsep from estoque where nbook = ? and filial = ?") + lock,
                              {nbook, QStringLiteral("001")});
            leTudo(e);
            // The update adds to the stored value instead of writing one computed from the earlier
            // read, so q = -1 undoes q = 1 exactly.
            QSqlQuery u1 = cru(c, QStringLiteral("update orc set qtsep = qtsep + ? where nped = ? and nbook = ?"),
                               {q, nped, nbook});
            QSqlQuery a = cru(c, QStringLiteral("select idsep, qtsep from axitsep where nped = ? and nbook = ?") + lock,
                              {nped, nbook});
            leTudo(a);
            QSqlQuery u2 = cru(c, QStringLiteral("update axitsep set qtsep = qtsep + ? where nped = ? and nbook = ?"),
                               {q, nped, nbook});
            QSqlQuery u3 = cru(c, QStringLiteral("update estoque set qtsep = qtsep + ? where nbook = ? and filial = ?"),
                               {q, nbook, QStringLiteral("001")});
            c.database().commit();
        }
    }
}

// The audit of the branch's separated items, or its union query bare.
void auditoria(benchmark::State& state, db::Backend backend, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    for (auto _ : state) {
        if (!bare) {
            const auto itens = sep::AuditaSeparados(c, QStringLiteral("001"), {}, {});
            // preenche gives one item in ten a separated unit, 6,000 in all, and inclusao restores
            // the item it touches, so this count holds whichever benchmarks ran before.
            if (itens.size() != Itens / 10)
                state.SkipWithError("the audit does not hold the separated items");
            continue;
        }
        // The branch is bound twice: as the owner of customer orders and as the receiver in the
        // pedfil half. The literal 'C' or 'X' travels with each row so that the name is joined
        // from the right kind of cliforn. preenche puts nothing in pedfil, so that half costs its
        // lookup but adds no rows.
        QSqlQuery q = cru(c, QStringLiteral(
                                 "select a.nbook, ff.shortn, cl.nome, lv.author, lv.title, lv.edition, lv.ano, a.di, "
                                 "a.cliforn, lv.moeda, lv.isbn1, a.prunit, a.qtsep from (select it.nped, it.nreg, it.nbook, "
                                 "it.qtsep, it.prunit, it.di, ctr.cliforn, 'C' as tipo from orc it join ctrped ctr on "
                                 "ctr.nped = it.nped where ctr.filial = ? and it.qtsep > 0 union all select it.nped, "
                                 "it.nreg, it.nbook, it.qtsep, it.prunit, it.di, ctr.filial, 'X' from pedfil it join ctrped "
                                 "ctr on ctr.nped = it.nped where ctr.cliforn = ? and it.qtsep > 0) a left join livros lv "
                                 "on lv.nbook = a.nbook left join cliforn cl on cl.codigo = a.cliforn and cl.tipo = a.tipo "
                                 "left join cliforn ff on ff.codigo = lv.publisher and ff.tipo = 'F' "
                                 "order by cl.nome, lv.title, a.nped, a.nreg"),
                          {QStringLiteral("001"), QStringLiteral("001")});
        benchmark::DoNotOptimize(leTudo(q));
    }
}

// Motor serves both as the enumerator of db::Backend and, pasted, as the prefix of the benchmark
// name, so it must be spelled exactly like the enumerator. The novoRel runs are fixed at three
// iterations; for the others the library chooses the number. The last registration has no
// semicolon because the place of use supplies it.
#define NVX_BENCH_MOTOR(Motor)                                                                                          \
    BENCHMARK_CAPTURE(novoRel, Motor##_cliente_screen, db::Backend::Motor, sep::TipoApanha::PorCliente, false, false)  \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                 \
    BENCHMARK_CAPTURE(novoRel, Motor##_cliente_bare, db::Backend::Motor, sep::TipoApanha::PorCliente, false, true)     \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                 \
    BENCHMARK_CAPTURE(novoRel, Motor##_cliente_repescagem_screen, db::Backend::Motor, sep::TipoApanha::PorCliente,     \
                      true, false)->Unit(benchmark::kMillisecond)->Iterations(3);                                       \
    BENCHMARK_CAPTURE(novoRel, Motor##_cliente_repescagem_bare, db::Backend::Motor, sep::TipoApanha::PorCliente, true, \
                      true)->Unit(benchmark::kMillisecond)->Iterations(3);                                              \
    BENCHMARK_CAPTURE(novoRel, Motor##_onda_screen, db::Backend::Motor, sep::TipoApanha::Numerada, false, false)       \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                 \
    BENCHMARK_CAPTURE(novoRel, Motor##_onda_bare, db::Backend::Motor, sep::TipoApanha::Numerada, false, true)          \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                 \
    BENCHMARK_CAPTURE(novoRel, Motor##_onda_repescagem_screen, db::Backend::Motor, sep::TipoApanha::Numerada, true,    \
                      false)->Unit(benchmark::kMillisecond)->Iterations(3);                                             \
    BENCHMARK_CAPTURE(novoRel, Motor##_onda_repescagem_bare, db::Backend::Motor, sep::TipoApanha::Numerada, true,      \
                      true)->Unit(benchmark::kMillisecond)->Iterations(3);                                              \
    BENCHMARK_CAPTURE(scan, Motor##_screen, db::Backend::Motor, false)->Unit(benchmark::kMillisecond);                  \
    BENCHMARK_CAPTURE(scan, Motor##_bare, db::Backend::Motor, true)->Unit(benchmark::kMillisecond);                     \
    BENCHMARK_CAPTURE(inclusao, Motor##_screen, db::Backend::Motor, false)->Unit(benchmark::kMillisecond);              \
    BENCHMARK_CAPTURE(inclusao, Motor##_bare, db::Backend::Motor, true)->Unit(benchmark::kMillisecond);                 \
    BENCHMARK_CAPTURE(auditoria, Motor##_screen, db::Backend::Motor, false)->Unit(benchmark::kMillisecond);             \
    BENCHMARK_CAPTURE(auditoria, Motor##_bare, db::Backend::Motor, true)->Unit(benchmark::kMillisecond)

NVX_BENCH_MOTOR(SQLite);
NVX_BENCH_MOTOR(PostgreSQL);

} // namespace

// Hands over the same array that prepara fills, so the runner and the benchmarks work on the same
// connections.
int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
