// The quote result and the quote list over a large base: 1,000,000 products,
// 200,000 order headers and 2,000,000 item rows (quotes, reservations and branch
// orders), on SQLite and, when the test server is configured, PostgreSQL. Timed
// where the user waits: opening a 500-item bid on the result screen (header, list,
// availability against the queue, counters, painted), the queue jump, the list of 15
// days of one salesperson and name searches (in those 15 days and over a year), each from the click to the filled list.
// The baseline is the same rows read by one joined statement and the three committed
// sums as plain statements, straight through the driver. At the end each ratio and
// goal is printed.
#include "app/registro.h"
#include "bench/basebench.h"
#include "core/principal/contextooperacao.h"
#include "orders/resultadoorcamento.h"
#include "orders/tfrmatorc.h"
#include "orders/tfrmedped.h"
#include "platform/db/query.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace nvx;

namespace {

const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Cabecalhos = nvx::bench::tamanho("NVX_BENCH_PEDIDOS", 200000);
const int Itens = nvx::bench::tamanho("NVX_BENCH_ITENS", 2000000);
const int Licitacao = Cabecalhos + 1; // the 500-item bid, recorded as an order
const QDate Hoje(2025, 6, 30);

nvx::bench::BaseBench bases[2];
// Milliseconds per run of each benchmark, for the closing ratios.
std::map<std::string, double> medidas;

void preenche(db::Connection& c, bool pg)
{
    const nvx::bench::Gerador g{pg};
    // x days before the last day of the base, at nine in the morning.
    const QString dia = pg ? QStringLiteral("(DATE '2025-06-30' - (x % 400) * INTERVAL '1 day' + INTERVAL '9 hour')")
                           : QStringLiteral("datetime('2025-06-30 09:00:00', '-' || (x % 400) || ' days')");
    c.beginTransaction();
    g.insere(c, Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, EDITION, ANO, PUBLISHER, TPPROD, PRCUSTO)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", '978' || ") + g.codigo(QStringLiteral("x"))
                 + QStringLiteral(", 'AUTOR ' || (x % 5000), 'TITULO ' || x, '1', '2001', 'ED0001', 'L', 10"));
    g.insere(c, Produtos, QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, RESERVA)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", '001', x % 9, x % 2, 0"));
    g.insere(c, 20000, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC)"),
             QStringLiteral("'C' || ") + g.codigo(QStringLiteral("x")) + QStringLiteral(", 'C', 'CLIENTE ' || x, ")
                 + (pg ? QStringLiteral("x::text") : QStringLiteral("x")));
    // Kinds by x % 10: 0-5 quotes, 6-7 reservations, 8 branch orders, 9 supplier
    // orders; statuses by x % 5; a quarter in another branch; 400 days of them.
    const QString op = QStringLiteral("CASE WHEN x % 10 < 6 THEN 'O' WHEN x % 10 < 8 THEN 'R' WHEN x % 10 = 8 THEN 'X' ELSE 'P' END");
    const QString env = QStringLiteral("CASE x % 5 WHEN 0 THEN '' WHEN 1 THEN 'E' WHEN 2 THEN 'P' WHEN 3 THEN 'F' ELSE 'C' END");
    g.insere(c, Cabecalhos,
             QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, VENDEDOR, VLPED, "
                            "VLOUTROS, VLACESS, NSITE, ALUNO, ENTREGA, NARQ, PRIORI)"),
             QStringLiteral("x + 1, ") + op + QStringLiteral(", ") + env
                 + QStringLiteral(", CASE WHEN x % 10 = 8 THEN '001' ELSE 'C' || ") + g.codigo(QStringLiteral("x % 20000"))
                 + QStringLiteral(" END, CASE WHEN x % 4 = 0 THEN '002' ELSE '001' END, ") + dia + QStringLiteral(", ") + dia
                 + QStringLiteral(", 'V' || (x % 50), 100, 0, 0, 0, 0, 0, 0, 0"));
    // Ten items a header, in the table of its kind; the products spread with a
    // multiplier that keeps x * 997 inside a 32-bit integer.
    const int porCabecalho = qMax(1, Itens / Cabecalhos);
    for (const auto& [tabela, resto] : {std::pair{"ORC", "(x / %1) % 10 < 6"}, std::pair{"RESERVA", "(x / %1) % 10 IN (6, 7)"},
                                        std::pair{"PEDFIL", "(x / %1) % 10 = 8"}, std::pair{"PEDFOR", "(x / %1) % 10 = 9"}})
        c.exec(g.com(Itens) + QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL)"
                                             " SELECT x / %2 + 1, ")
                                  .arg(QString::fromLatin1(tabela))
                                  .arg(porCabecalho)
               + g.codigo(QStringLiteral("(x * 997) % ") + QString::number(Produtos))
               + QStringLiteral(", 1 + x % 3, 0, CASE WHEN x % 3 = 0 THEN 'R' WHEN x % 3 = 1 THEN '' ELSE 'F' END, true, 10, 10, '001'")
               + g.serie(Itens) + QStringLiteral(" WHERE ") + QString::fromLatin1(resto).arg(porCabecalho));
    // The bid: 500 books that other orders also wait for.
    c.exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, VENDEDOR, VLPED, VLOUTROS,"
                          " VLACESS, NSITE, ALUNO, ENTREGA, NARQ, PRIORI) VALUES (?, 'O', 'P', 'C000001', '001', ?, ?,"
                          " 'V1', 5000, 10, 0, 0, 0, 0, 0, 0)"),
           {Licitacao, QDateTime(Hoje, QTime(8, 0)), QDateTime(Hoje, QTime(8, 0))});
    g.insere(c, 500, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL)"),
             QString::number(Licitacao) + QStringLiteral(", ")
                 + g.codigo(QStringLiteral("(x * 997 * 3 + 1) % ") + QString::number(Produtos))
                 + QStringLiteral(", 2, 0, 'R', true, 10, 10, '001'"));
    c.commit();
    // The statistics the server's autovacuum keeps on a working base (SQLite keeps none
    // unless asked, and is measured without them).
    if (pg)
        c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, esquemaCompleto(),
                                       [pg](db::Connection& c) { preenche(c, pg); }))
        return false;
    core::principal().vUsuario = QStringLiteral("V1");
    core::DM->Empr.close();
    core::DM->Empr.open();
    return true;
}

std::string nome(const char* passo, db::Backend b)
{
    return std::string(passo) + (b == db::Backend::PostgreSQL ? "/PostgreSQL" : "/SQLite");
}

// Runs `passo` per iteration, timing only it; records the mean. One run first, not
// timed, reads the base into the caches as a working server holds it.
template <class Antes, class Passo>
void mede(benchmark::State& state, const std::string& chave, Antes&& antes, Passo&& passo)
{
    antes();
    passo();
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        antes();
        QElapsedTimer t;
        t.start();
        state.ResumeTiming();
        passo();
        state.PauseTiming();
        total += double(t.nsecsElapsed()) / 1e6;
        ++n;
        state.ResumeTiming();
    }
    medidas[chave] = n ? total / n : 0;
}

void abreLicitacao(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    mede(state, nome("AbreLicitacao", backend), [] {}, [&ui] {
        ui.onModal([](QDialog& d) {
            auto* g = d.findChild<QTableView*>(QStringLiteral("DBGrid1"));
            benchmark::DoNotOptimize(g->viewport()->grab());
            return 2;
        });
        orders::AbreResultadoOrcamento(Licitacao);
    });
}

void furaFila(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    orders::ResultadoOrcamento r;
    r.MostraPedido(Licitacao, true, QStringLiteral("P"), QDateTime(Hoje, QTime(8, 0)), Currency(), Currency());
    mede(state, nome("FuraFila", backend),
         [] {
             core::DM->connection().exec(QStringLiteral("INSERT INTO AXATPED (FILIAL, NPED, NBOOK, QTDE) VALUES ('001', 1, '000001', 1)"));
         },
         [&r] {
             if (!r.FuraFila())
                 throw std::runtime_error("furar fila falhou");
         });
}

// The raw driver: the bid's rows joined with product and stock, and the three
// committed sums over its products, as plain statements.
void base(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    const QString noOrc = QStringLiteral(" and i.nbook in (select nbook from orc where nped=?)");
    const QStringList sqls{
        QStringLiteral("select orc.*, lv.title, lv.author, lv.edition, lv.ano, est.disp, est.dp from orc"
                       " inner join livros lv on lv.nbook=orc.nbook left join estoque est on"
                       " (est.nbook=orc.nbook and est.filial=?) where orc.nped=? order by orc.nreg"),
        QStringLiteral("select i.nbook, sum(i.qtde-coalesce(i.qtbaixa,0)) from orc i cross join ctrped c where c.nped=i.nped"
                       " and i.baixa='R' and c.filial=? and c.env='P' and c.dtautoriza<? and c.nped<>?")
            + noOrc + QStringLiteral(" group by i.nbook"),
        QStringLiteral("select i.nbook, sum(i.qtde-coalesce(i.qtbaixa,0)) from reserva i cross join ctrped c where c.nped=i.nped"
                       " and (i.baixa is null or i.baixa='') and c.filial=? and c.env='E' and c.dtautoriza<? and c.nped<>?")
            + noOrc + QStringLiteral(" group by i.nbook"),
        QStringLiteral("select i.nbook, sum(i.qtde-coalesce(i.qtbaixa,0)) from pedfil i cross join ctrped c where c.nped=i.nped"
                       " and (i.baixa is null or i.baixa='') and c.cliforn=? and c.env='E' and c.dtautoriza<? and c.nped<>?")
            + noOrc + QStringLiteral(" group by i.nbook"),
    };
    const QDateTime corte(Hoje, QTime(8, 0));
    mede(state, nome("Base", backend), [] {}, [&] {
        for (int k = 0; k < sqls.size(); ++k) {
            QSqlQuery q(core::DM->connection().database());
            q.setForwardOnly(true);
            q.prepare(sqls[k]);
            const QVariantList v = k == 0 ? QVariantList{QStringLiteral("001"), Licitacao}
                                          : QVariantList{QStringLiteral("001"), corte, Licitacao, Licitacao};
            nvx::bench::exige(q, v);
            int linhas = 0;
            while (q.next())
                ++linhas;
            benchmark::DoNotOptimize(linhas);
        }
    });
}

// The list of quotes, from "&Filtrar" to the painted grid.
// The salesperson's 15 days; in those days a customer's name, and a name that
// half the customers share; a customer's name over a whole year.
enum class Lista { Vendedor, Nome, NomeAmplo, NomeAno };

void lista(benchmark::State& state, db::Backend backend, Lista tipo)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    core::contexto().Op = QStringLiteral("Orçamento");
    core::contexto().vTipoCF = QStringLiteral("CL");
    std::unique_ptr<orders::TFrmEdPed> f;
    const bool porNome = tipo != Lista::Vendedor;
    const char* const chaves[] = {"ListaVendedor", "ListaNome", "ListaNomeAmplo", "ListaNomeAno"};
    const char* chave = chaves[int(tipo)];
    mede(state, nome(chave, backend),
         [&] {
             f = std::make_unique<orders::TFrmEdPed>();
             f->resize(900, 560);
             f->show();
             nvx::testing::setText(*f, QStringLiteral("dtInicio"),
                                   Hoje.addDays(tipo == Lista::NomeAno ? -365 : -15).toString(QStringLiteral("dd/MM/yyyy")));
             nvx::testing::setText(*f, QStringLiteral("dtFim"), Hoje.toString(QStringLiteral("dd/MM/yyyy")));
             if (porNome) {
                 nvx::testing::setText(*f, QStringLiteral("DBVendedor"), QString());
                 const char* const nomes[] = {"", "CLIENTE 10005", "CLIENTE 1", "CLIENTE 1234"};
                 nvx::testing::setText(*f, QStringLiteral("EdtNome"), QString::fromLatin1(nomes[int(tipo)]));
             }
         },
         [&] {
             nvx::testing::click(*f, QStringLiteral("BtnFiltrar"));
             benchmark::DoNotOptimize(f->GrdManutencao->viewport()->grab());
         });
    state.counters["linhas"] = f && f->Pedidos().active() ? f->Pedidos().recordCount() : 0;
    f.reset();
}

#define NVX_RESULTADO(nome, chamada)                                                                             \
    void BM_##nome##_SQLite(benchmark::State& s) { chamada(s, db::Backend::SQLite); }                           \
    void BM_##nome##_PostgreSQL(benchmark::State& s) { chamada(s, db::Backend::PostgreSQL); }                   \
    BENCHMARK(BM_##nome##_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);                                 \
    BENCHMARK(BM_##nome##_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);

void listaVendedor(benchmark::State& s, db::Backend b) { lista(s, b, Lista::Vendedor); }
void listaNome(benchmark::State& s, db::Backend b) { lista(s, b, Lista::Nome); }
void listaNomeAmplo(benchmark::State& s, db::Backend b) { lista(s, b, Lista::NomeAmplo); }
void listaNomeAno(benchmark::State& s, db::Backend b) { lista(s, b, Lista::NomeAno); }

NVX_RESULTADO(Base, base)
NVX_RESULTADO(AbreLicitacao, abreLicitacao)
NVX_RESULTADO(FuraFila, furaFila)
NVX_RESULTADO(ListaVendedor, listaVendedor)
NVX_RESULTADO(ListaNome, listaNome)
NVX_RESULTADO(ListaNomeAmplo, listaNomeAmplo)
NVX_RESULTADO(ListaNomeAno, listaNomeAno)

void resumo()
{
    for (const char* motor : {"SQLite", "PostgreSQL"}) {
        const auto m = [&](const char* passo) {
            const auto it = medidas.find(std::string(passo) + "/" + motor);
            return it == medidas.end() ? -1.0 : it->second;
        };
        if (m("Base") < 0)
            continue;
        const double abre = m("AbreLicitacao"), base = m("Base");
        std::printf("%s: licitação de 500 itens %.1f ms, base %.1f ms, razão %.2f (meta <= 3 e < 1000 ms): %s\n", motor,
                    abre, base, abre / base, abre / base <= 3 && abre < 1000 ? "atingida" : "NÃO atingida");
        std::printf("%s: furar fila %.1f ms, razão à base %.2f\n", motor, m("FuraFila"), m("FuraFila") / base);
        for (const char* l : {"ListaVendedor", "ListaNome"})
            std::printf("%s: %s %.1f ms (meta < 200 ms): %s\n", motor, l, m(l), m(l) < 200 ? "atingida" : "NÃO atingida");
        std::printf("%s: ListaNomeAmplo (metade dos clientes, sem meta) %.1f ms\n", motor, m("ListaNomeAmplo"));
        std::printf("%s: ListaNomeAno (um ano, sem meta) %.1f ms\n", motor, m("ListaNomeAno"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resumo();
    core::DM = nullptr;
    for (auto& b : bases) {
        b.dm.reset();
        b.conn.reset();
        b.db.reset();
    }
    return 0;
}
