// The sales-by-school reports over a school year: 2,000 schools with 40,000 students,
// 200,000 quotes and 200,000 invoiced sales with 1,500,000 item rows and 400,000
// titles, on SQLite and, when the test server is configured, PostgreSQL. Timed from
// "&Visualizar" to the report's pages laid out, each beside its statement alone
// through the driver reading every row:
// - "Detalhado por Escola" by publisher and product, for one school and for all;
// - "Vendas por Produtos" for all schools;
// - "Auditoria por Escola" for one school;
// and the price update of the school lists over 5,000 lists of 40 items. At the end
// each ratio and goal is printed.
#include "app/registro.h"
#include "bench/basebench.h"
#include "consignment/schools/gravacaolista.h"
#include "consignment/schools/tfrmvendasesc.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/query.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace nvx;

namespace {

// The sizes can be changed through the named settings. The generator gives student x and order x
// the school x % Escolas, so an order's school matches its student's only while Escolas divides
// the 40,000 students evenly, as 2,000 does.
const int Escolas = nvx::bench::tamanho("NVX_BENCH_ESCOLAS", 2000);
const int Orcamentos = nvx::bench::tamanho("NVX_BENCH_ORCAMENTOS", 200000);
const int Vendas = nvx::bench::tamanho("NVX_BENCH_VENDAS", 200000);
const int Itens = nvx::bench::tamanho("NVX_BENCH_ITENS", 1500000);
const int Listas = nvx::bench::tamanho("NVX_BENCH_LISTAS", 5000);
const int ItensLista = 40;
// Fixed, as the product formula wraps at this count and each code it gives must exist in LIVROS.
const int Produtos = 20000;
// The order inserts repeat this number as the literal 40000 in their SQL, so a change here must be
// made there too.
const int Alunos = 40000;

nvx::bench::BaseBench bases[2];
// Milliseconds by "report/engine", with "Base" after the report's name for the bare statement:
// "DetalhadoEscola/SQLite" beside "DetalhadoEscolaBase/SQLite". resumo builds the same keys to
// pair them.
std::map<std::string, double> medidas;

QString escola(const nvx::bench::Gerador& g, const char* x)
{
    // The parentheses let x be a whole expression, and % binds before +, so codes run from 100000
    // to 101999 with 2,000 schools: x = 2007 gives 100007.
    return g.codigo(QStringLiteral("100000 + (%1) % %2").arg(QLatin1String(x)).arg(Escolas));
}

// Each row is computed from its number x, so two loads give the same data and related tables agree
// by using the same remainders. The days reach 299 past 1 February 2025, that is 27 November,
// inside the period that tela asks for.
void preenche(db::Connection& c, const nvx::bench::Gerador& g)
{
    // x days after the school year's first day, at ten in the morning.
    const QString dia = g.pg ? QStringLiteral("(DATE '2025-02-01' + (x % 300) * INTERVAL '1 day' + INTERVAL '10 hour')")
                             : QStringLiteral("datetime('2025-02-01 10:00:00', '+' || (x % 300) || ' days')");
    c.beginTransaction();
    // The names run from EDITORA 1000 to EDITORA 1299, all of one width, so their text order is
    // also their numeric order.
    g.insere(c, 300, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, SHORTN)"),
             g.codigo(QStringLiteral("900000 + x")) + QStringLiteral(", 'F', 'EDITORA ' || (x + 1000), 'E' || x"));
    g.insere(c, Escolas, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TIPO_CLI)"),
             g.codigo(QStringLiteral("100000 + x")) + QStringLiteral(", 'C', 'ESCOLA ' || x, 'I'"));
    // The 'P' keeps these codes apart from the all-digit ones of publishers and schools in the
    // same table. Students, orders and titles refer to them by x % 20000.
    g.insere(c, 20000, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME)"),
             QStringLiteral("'P' || ") + g.codigo(QStringLiteral("x")) + QStringLiteral(", 'C', 'RESPONSAVEL ' || x"));
    // The catalog price of 55 differs from the 50 written on the list rows below, which gives the
    // price update something to change.
    g.insere(c, Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, TITLE, PUBLISHER, CST, SELLPR, MOEDA)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", '978' || ") + g.codigo(QStringLiteral("x"))
                 + QStringLiteral(", 'TITULO ' || x, ") + g.codigo(QStringLiteral("900000 + x % 300"))
                 + QStringLiteral(", CAST(1 + x % 4 AS TEXT), 55, 'R$'"));
    // Student x + 1 belongs to customer x % 20000, so each customer has two. Order x names student
    // x % 40000 + 1 and customer x % 20000, which is that same student's customer.
    g.insere(c, Alunos, QStringLiteral("INSERT INTO ALUNOS (NREG, CODIGO, NOME, SERIE, ESCOLA)"),
             QStringLiteral("x + 1, 'P' || ") + g.codigo(QStringLiteral("x % 20000"))
                 + QStringLiteral(", 'ALUNO ' || x, 'S' || (x % 8), ") + escola(g, "x"));
    // Quotes: one in 25 of an event, a third closed, one in ten from the web shop.
    g.insere(c, Orcamentos,
             QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, FILIAL, DTPED, CLIFORN, INSTITUICAO, ALUNO, FPG, NSITE, VLPED, "
                            "VLOUTROS, NDOCTO)"),
             QStringLiteral("x + 1, 'O', CASE WHEN x % 3 = 0 THEN 'F' ELSE 'P' END, '001', ") + dia + QStringLiteral(", 'P' || ")
                 + g.codigo(QStringLiteral("x % 20000")) + QStringLiteral(", ") + escola(g, "x")
                 + QStringLiteral(", x % 40000 + 1, CASE WHEN x % 25 = 0 THEN 'EV' ELSE 'DH' END, "
                                  "CASE WHEN x % 10 = 0 THEN x ELSE 0 END, 100, CASE WHEN x % 20 = 0 THEN 5 ELSE 0 END, 'D' || x"));
    // Sales are numbered from 300001. The item rows and titles below repeat that base, so the
    // three must change together.
    g.insere(c, Vendas,
             QStringLiteral("INSERT INTO CTR (NPED, OP, BX, TIPO, FILIAL, DTPED, CLIFORN, INSTITUICAO, ALUNO, NSITE, BOLETO, "
                            "VLPED, VLFRETE)"),
             QStringLiteral("300001 + x, '2', '', 'C', '001', ") + dia + QStringLiteral(", 'P' || ")
                 + g.codigo(QStringLiteral("x % 20000")) + QStringLiteral(", ") + escola(g, "x")
                 + QStringLiteral(", x % 40000 + 1, 0, 'S', 100, CASE WHEN x % 10 = 0 THEN 7 ELSE 0 END"));
    // Half the item rows on the quotes, half on the sales.
    const int metade = Itens / 2, porOrc = qMax(1, metade / Orcamentos), porVenda = qMax(1, metade / Vendas);
    // 997 shares no factor with 20,000, so 20,000 consecutive rows visit each product once and
    // neighbouring rows of an order or list never repeat one. The largest default value, 749,999 *
    // 997, is about 748 million and fits in 32 bits.
    const QString produto = g.codigo(QStringLiteral("(x * 997) % ") + QString::number(Produtos));
    // With the defaults, 750,000 rows over 200,000 quotes give 3 by integer division: rows 0 to 2
    // go to quote 1, rows 3 to 5 to quote 2. The qMax keeps the divisor at 1 or more when there
    // are fewer item rows than orders.
    g.insere(c, metade, QStringLiteral("INSERT INTO ORC (NREG, NPED, NBOOK, QTDE, QTBAIXA, QTSEP, PRLISTA, PRUNIT, BAIXA, FILIAL)"),
             QStringLiteral("x + 1, x / %1 + 1, ").arg(porOrc) + produto
                 + QStringLiteral(", 1 + x % 3, x % 2, 0, 50, 45, CASE x % 4 WHEN 0 THEN 'R' WHEN 1 THEN 'F' WHEN 2 THEN 'S' "
                                  "ELSE 'E' END, '001'"));
    // VLVENDA is the unit price times the quantity of the same row: x = 4 has quantity 2 and value
    // 80.
    g.insere(c, metade, QStringLiteral("INSERT INTO MOVCLI (NREG, NPED, NBOOK, QTDE, PRLISTA, PRUNIT, VLVENDA, FILIAL)"),
             QStringLiteral("x + 1, 300001 + x / %1, ").arg(porVenda) + produto
                 + QStringLiteral(", 1 + x % 3, 50, 40, 40 * (1 + x % 3), '001'"));
    // A title for every sale and every quote.
    g.insere(c, Vendas, QStringLiteral("INSERT INTO MOVFIN (NPED, NORC, NSITE, FPG, VLVENCTO, VLDESC, BAIXA, TIPO, CLIFORN)"),
             QStringLiteral("300001 + x, 0, 0, 'DH', 100, 0, '', 'R', 'P' || ") + g.codigo(QStringLiteral("x % 20000")));
    // A quote's title is tied to it by NORC with NPED at 0, the reverse of a sale's title, and
    // repeats the quote's NSITE. Its 95 plus the discount of 5 makes the quote's 100.
    g.insere(c, Orcamentos, QStringLiteral("INSERT INTO MOVFIN (NPED, NORC, NSITE, FPG, VLVENCTO, VLDESC, BAIXA, TIPO, CLIFORN)"),
             QStringLiteral("0, x + 1, CASE WHEN x % 10 = 0 THEN x ELSE 0 END, 'CC', 95, 5, '', 'R', 'P' || ")
                 + g.codigo(QStringLiteral("x % 20000")));
    // The school lists: 40 items each, their prices behind the catalog's.
    g.insere(c, Listas, QStringLiteral("INSERT INTO CTRLISTA (NPED, CLIFORN, DTPED, FILIAL, SERIE, USUARIO, VLPED, ATUALPR)"),
             QStringLiteral("x + 1, ") + escola(g, "x") + QStringLiteral(", '2025-01-10', '001', 'S1', 'BENCH', 0, ")
                 + (g.pg ? QStringLiteral("false") : QStringLiteral("0")));
    // Row x goes to list x / 40 + 1, so row 83 is an item of list 3.
    g.insere(c, Listas * ItensLista, QStringLiteral("INSERT INTO LISTA (NREG, NPED, NBOOK, QTDE, PRLISTA, PRUNIT, DI, FILIAL)"),
             QStringLiteral("x + 1, x / %1 + 1, ").arg(ItensLista) + produto + QStringLiteral(", 1, 50, 45, 'N', '001'"));
    c.commit();
    // Gives the query planner statistics on the tables just filled; without them it could pick its
    // plans blindly and the timings would say little.
    c.exec(QStringLiteral("ANALYZE"));
}

// On false the benchmarks return at once, before touching core::DM.
bool prepara(benchmark::State& state, db::Backend backend)
{
    const nvx::bench::Gerador g{backend == db::Backend::PostgreSQL};
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, esquemaCompleto(),
                                         [&](db::Connection& c) { preenche(c, g); });
}

// nome is the key of the measurement, titulo the text put in the screen's process label, and
// umaEscola limits the report to one school. Without that limit resumo also applies the 3 s goal.
struct Relatorio {
    const char* nome;
    const char* titulo;
    bool umaEscola;
};

// The NVX_ESCOLAS lines below pick these rows by position, so the order here and the numbers there
// must change together.
const Relatorio relatorios[] = {{"DetalhadoEscola", "Detalhado por Escola", true},
                                {"DetalhadoTodas", "Detalhado por Escola", false},
                                {"ProdutosTodas", "Vendas por Produtos", false},
                                {"AuditoriaEscola", "Auditoria por Escola", true}};

// Fills the screen as a user would, without showing it. Only the label and the school field differ
// between reports; an empty school field stands for all schools.
std::unique_ptr<consignment::TFrmVendasEsc> tela(const Relatorio& r)
{
    auto f = std::make_unique<consignment::TFrmVendasEsc>();
    f->LblProcesso->setText(QString::fromUtf8(r.titulo));
    f->EdtInicio->setText(QStringLiteral("01/02/2025"));
    f->EdtFim->setText(QStringLiteral("31/01/2026"));
    // School 100007 gets the rows with x % 2000 = 7: 20 students, 100 quotes and 100 sales at the
    // default sizes. It exists only with at least 8 schools.
    if (r.umaEscola)
        f->EdtEscola->setText(QStringLiteral("100007"));
    return f;
}

// "&Visualizar" without the viewer: the rows selected and the pages laid out.
void relatorio(benchmark::State& state, db::Backend backend, int qual)
{
    if (!prepara(state, backend))
        return;
    const Relatorio& r = relatorios[qual];
    // The screen is built inside the measured step, so its cost counts in the report's figure and
    // no run reuses the rows of the one before.
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor(r.nome, backend), [] {}, [&] {
        auto f = tela(r);
        auto rel = f->CriaRelatorio();
        if (!rel)
            throw std::runtime_error("sem relatório");
        // Lays out the pages without opening a viewer; the report is freed at the end of each run.
        rel->QR.prepare();
        benchmark::DoNotOptimize(rel->QR.preparedPageCount());
    });
}

// The same statement through the driver, every row read.
void sentenca(benchmark::State& state, db::Backend backend, int qual)
{
    if (!prepara(state, backend))
        return;
    const Relatorio& r = relatorios[qual];
    auto f = tela(r);
    db::Query q(&core::DM->connection());
    // Opened once, outside the measurement, to obtain the final SQL and parameter values for the
    // same type and criteria the screen gives.
    consignment::AbreVendasEscola(q, f->tipo(), f->criterios());
    // The statement with its named parameters bound by position.
    QString sql = q.sql();
    QVariantList valores;
    // Named parameters; the casts of PostgreSQL ("::text") are not.
    static const QRegularExpression nome(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    // Values are gathered in order of appearance, and a name used twice is added twice, since each
    // "?" takes its own value: "a >= :ini and b >= :ini" yields two. The lookbehind rejects the
    // second colon of "::text".
    for (auto m = nome.globalMatch(sql); m.hasNext();)
        valores << core::DM->connection().toDb(q.param(m.next().captured(1)));
    // Must follow the loop, which needs the names. Using the same expression keeps the number of
    // "?" equal to the number of values.
    sql.replace(nome, QStringLiteral("?"));
    q.close();
    // The temporary string behind c_str() lives until the whole call ends, so the name stays valid
    // throughout the measurement.
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor((std::string(r.nome) + "Base").c_str(), backend), [] {},
                             [&] {
                                 QSqlQuery s(core::DM->connection().database());
                                 // Has to be set before the statement is prepared; it spares the
                                 // driver from caching rows that are read only once.
                                 s.setForwardOnly(true);
                                 s.prepare(sql);
                                 nvx::bench::exige(s, valores);
                                 int linhas = 0;
                                 // SQLite produces rows as they are asked for, so stopping after
                                 // execution would leave most of the work out of the figure.
                                 while (s.next())
                                     ++linhas;
                                 benchmark::DoNotOptimize(linhas);
                             });
}

void atualizaPrecos(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = core::DM->connection();
    // The first step puts the list prices back to the loaded 50 and 45. Without it, a run after an
    // update would start from prices already changed.
    nvx::bench::medeAquecido(
        state, medidas, nvx::bench::comMotor("AtualizaPrecos", backend),
        [&] { c.exec(QStringLiteral("UPDATE LISTA SET PRLISTA = 50, PRUNIT = 45")); },
        [&] { benchmark::DoNotOptimize(consignment::AtualizaPrecosListas(c)); });
}

// Defines and registers the report and its bare statement on both engines. nome only names the
// benchmark, while the measurement's key comes from relatorios[qual], so the two must refer to the
// same report.
#define NVX_ESCOLAS(qual, nome)                                                                                       \
    void BM_##nome##_SQLite(benchmark::State& s) { relatorio(s, db::Backend::SQLite, qual); }                         \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { relatorio(s, db::Backend::PostgreSQL, qual); }                 \
    void BM_##nome##Base_SQLite(benchmark::State& s) { sentenca(s, db::Backend::SQLite, qual); }                      \
    void BM_##nome##Base_PostgreSQL(benchmark::State& s) { sentenca(s, db::Backend::PostgreSQL, qual); }              \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);                                       \
    BENCHMARK(BM_##nome##Base_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);                                   \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);                                   \
    BENCHMARK(BM_##nome##Base_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

NVX_ESCOLAS(0, DetalhadoEscola)
NVX_ESCOLAS(1, DetalhadoTodas)
NVX_ESCOLAS(2, ProdutosTodas)
NVX_ESCOLAS(3, AuditoriaEscola)

void BM_AtualizaPrecos_SQLite(benchmark::State& s) { atualizaPrecos(s, db::Backend::SQLite); }
void BM_AtualizaPrecos_PostgreSQL(benchmark::State& s) { atualizaPrecos(s, db::Backend::PostgreSQL); }
BENCHMARK(BM_AtualizaPrecos_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AtualizaPrecos_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

void resumo()
{
    for (const char* motor : {"SQLite", "PostgreSQL"}) {
        for (const Relatorio& r : relatorios) {
            const std::string k = std::string(r.nome) + "/" + motor;
            // Indexing the map creates a 0 for a benchmark that did not run, such as one filtered
            // out. The test below then skips the pair, which also avoids dividing by zero.
            const double v = medidas[k], b = medidas[std::string(r.nome) + "Base/" + motor];
            if (v <= 0 || b <= 0)
                continue;
            const bool todas = !r.umaEscola;
            // With a statement of 2,500 ms, an all-schools report of 3,100 ms has a ratio of 1.24
            // yet misses its goal because of the 3 s limit; a one-school report would pass.
            const bool ok = v <= 1.5 * b && (!todas || v < 3000);
            std::printf("%s: %s %.1f ms, sentença %.1f ms, razão %.2f (meta <= 1,5%s): %s\n", motor, r.nome, v, b, v / b,
                        todas ? " e < 3 s" : "", ok ? "ok" : "FORA DA META");
        }
        const double p = medidas[std::string("AtualizaPrecos/") + motor];
        // The update has no bare statement beside it, only the absolute limit of 30,000 ms.
        if (p > 0)
            std::printf("%s: atualização de preços de %d listas de %d itens %.1f ms (meta < 30 s): %s\n", motor, Listas,
                        ItensLista, p, p < 30000 ? "ok" : "FORA DA META");
    }
}

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases, resumo);
}
