// The quote result and the quote list over a large base: 1,000,000 products,
// 200,000 order headers and 2,000,000 item rows (quotes, reservations and branch
// orders), on SQLite and, when the test server is configured, PostgreSQL. Timed
// where the user waits: opening a 500-item bid on the result screen (header, list,
// availability against the queue, counters, painted), the queue jump, the list of 15
// days of one salesperson and name searches (in those 15 days and over a year), each from the click to the filled list.
// The baseline is the same rows read by one joined statement and the three committed
// sums as plain statements, straight through the driver. At the end each ratio and
// goal is printed.
#include "bench/basepedidos.h"
#include "core/principal/contextooperacao.h"
#include "orders/resultadoorcamento.h"
#include "orders/tfrmatorc.h"
#include "orders/tfrmedped.h"
#include "platform/db/query.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QDialog>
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

void preenche(db::Connection& c, const nvx::bench::Gerador& g)
{
    // The bid: 500 books that other orders also wait for.
    c.exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, VENDEDOR, VLPED, VLOUTROS,"
                          " VLACESS, NSITE, ALUNO, ENTREGA, NARQ, PRIORI) VALUES (?, 'O', 'P', 'C000001', '001', ?, ?,"
                          " 'V1', 5000, 10, 0, 0, 0, 0, 0, 0)"),
           {Licitacao, QDateTime(Hoje, QTime(8, 0)), QDateTime(Hoje, QTime(8, 0))});
    g.insere(c, 500, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL)"),
             QString::number(Licitacao) + QStringLiteral(", ")
                 + g.codigo(QStringLiteral("(x * 997 * 3 + 1) % ") + QString::number(Produtos))
                 + QStringLiteral(", 2, 0, 'R', true, 10, 10, '001'"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBasePedidos(state, backend, bases, Produtos, Cabecalhos, Itens, preenche))
        return false;
    core::DM->Empr.close();
    core::DM->Empr.open();
    return true;
}

void abreLicitacao(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("AbreLicitacao", backend), [] {}, [&ui] {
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
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("FuraFila", backend),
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
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Base", backend), [] {}, [&] {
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
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor(chave, backend),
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

void listaVendedor(benchmark::State& s, db::Backend b) { lista(s, b, Lista::Vendedor); }
void listaNome(benchmark::State& s, db::Backend b) { lista(s, b, Lista::Nome); }
void listaNomeAmplo(benchmark::State& s, db::Backend b) { lista(s, b, Lista::NomeAmplo); }
void listaNomeAno(benchmark::State& s, db::Backend b) { lista(s, b, Lista::NomeAno); }

NVX_BENCH_MOTORES(Base, base);
NVX_BENCH_MOTORES(AbreLicitacao, abreLicitacao);
NVX_BENCH_MOTORES(FuraFila, furaFila);
NVX_BENCH_MOTORES(ListaVendedor, listaVendedor);
NVX_BENCH_MOTORES(ListaNome, listaNome);
NVX_BENCH_MOTORES(ListaNomeAmplo, listaNomeAmplo);
NVX_BENCH_MOTORES(ListaNomeAno, listaNomeAno);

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
    return nvx::bench::rodaBenchmarks(argc, argv, bases, resumo);
}
