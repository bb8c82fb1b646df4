// Orders through their life over a large base: 1,000,000 products with their stock,
// 100,000 order headers and 1,000,000 item rows, on SQLite and, when the test server is
// configured, PostgreSQL. Timed where the user waits:
// - the read-only view of a 500-item reservation, from loading to the painted grid,
//   beside the same rows read by one joined statement through the driver;
// - cancelling a 500-item reserved quote with a to-order row per product (read,
//   group, the transaction with its event), beside the same changes made by set
//   statements through the driver.
// At the end each ratio and goal is printed.
#include "bench/basepedidos.h"
#include "core/principal/contextooperacao.h"
#include "orders/cancelamento.h"
#include "orders/tfrmvisresped.h"
#include "platform/db/query.h"

#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace nvx;

namespace {

const int Produtos = nvx::bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Cabecalhos = nvx::bench::tamanho("NVX_BENCH_PEDIDOS", 100000);
const int Itens = nvx::bench::tamanho("NVX_BENCH_ITENS", 1000000);
const int ItensPedido = 500;
const int Reserva = Cabecalhos + 1; // the 500-item reservation viewed

nvx::bench::BaseBench bases[2];
std::map<std::string, double> medidas;
// The next quote number generated for a cancellation.
int proximoOrcamento[2] = {Cabecalhos + 10, Cabecalhos + 10};

void preenche(db::Connection& c, const nvx::bench::Gerador& g)
{
    c.exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, VENDEDOR, VLPED, VLOUTROS, VLACESS, NSITE,"
                          " ALUNO, ENTREGA, NARQ, PRIORI, OBS) VALUES (?, 'R', 'E', 'C000001', '001', ?, 'V1', 5000, 0, 0, 0,"
                          " 0, 0, 0, 0, 'ENTREGAR NA LOJA')"),
           {Reserva, QDateTime(QDate(2025, 6, 30), QTime(8, 0))});
    g.insere(c, ItensPedido, QStringLiteral("INSERT INTO RESERVA (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL)"),
             QString::number(Reserva) + QStringLiteral(", ") + g.codigo(QStringLiteral("(x * 997 * 3 + 1) % ") + QString::number(Produtos))
                 + QStringLiteral(", 2, x % 2, CASE WHEN x % 3 = 0 THEN 'R' WHEN x % 3 = 1 THEN '' ELSE 'F' END, true, 8, 10, '001'"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBasePedidos(state, backend, bases, Produtos, Cabecalhos, Itens, preenche);
}

void visualiza(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    core::contexto().vNPED = Reserva;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Visualiza", backend), [] {}, [] {
        orders::TFrmVisResPed f;
        f.vNomeArq = QStringLiteral("RESERVA");
        f.resize(900, 560);
        f.Carrega();
        benchmark::DoNotOptimize(f.Grid->viewport()->grab());
    });
}

void visualizaBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("VisualizaBase", backend), [] {}, [] {
        QSqlQuery q(core::DM->connection().database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select r.*, lv.title, lv.author, lv.edition, lv.publisher from reserva r inner join livros lv"
                                 " on lv.nbook=r.nbook where r.nped=? order by r.nreg"));
        nvx::bench::exige(q, {Reserva});
        int linhas = 0;
        while (q.next())
            ++linhas;
        benchmark::DoNotOptimize(linhas);
    });
}

// A fresh open quote of 500 reserved items, each product also on the branch's
// to-order list and reserved in stock; its number.
int novoOrcamento(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    db::Connection& c = core::DM->connection();
    const int nped = proximoOrcamento[nvx::bench::motor(backend)]++;
    const QString produto = g.codigo(QStringLiteral("(x * 1999 + %1) % %2").arg(nped % 1000).arg(Produtos));
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, VENDEDOR, VLPED, VLOUTROS, VLACESS, NSITE,"
                          " ALUNO, ENTREGA, NARQ, PRIORI, NDOCTO) VALUES (?, 'O', 'P', 'C000001', '001', ?, 'V1', 10000, 0, 0,"
                          " 0, 0, 0, 0, 0, '')"),
           {nped, QDateTime(QDate(2025, 6, 30), QTime(9, 0))});
    g.insere(c, ItensPedido, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, QTDE, QTBAIXA, QTSEP, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL)"),
             QString::number(nped) + QStringLiteral(", ") + produto + QStringLiteral(", 2, 0, 0, 'R', true, 10, 10, '001'"));
    g.insere(c, ItensPedido, QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, FILIAL, PRLISTA, PRUNIT)"),
             QStringLiteral("0, ") + produto + QStringLiteral(", 1, 0, '001', 10, 10"));
    c.exec(QStringLiteral("UPDATE ESTOQUE SET RESERVA=RESERVA+2 WHERE FILIAL='001' AND NBOOK IN (SELECT NBOOK FROM ORC WHERE NPED=?)"),
           {nped});
    c.commit();
    return nped;
}

void cancela(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    int nped = 0;
    const auto novo = [&] { nped = novoOrcamento(backend); };
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("Cancela", backend), novo, [&] {
        std::optional<orders::Cancelamento> k = orders::LeCancelamento(QStringLiteral("O"), nped);
        if (!k)
            throw std::runtime_error("orçamento não lido");
        k->motivo = QStringLiteral("Cliente desistiu da compra");
        k->orcamentos = orders::OrcamentosRelacionados(nped, k->pedido.ndocto, k->pedido.cliforn, QStringLiteral("001"));
        orders::CancelaPedido(*k);
    });
    state.counters["itens"] = ItensPedido;
}

// The same changes by set statements: the header's status, the stock's reserve, the
// items' mark, the to-order rows and the event.
void cancelaBase(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    int nped = 0;
    const auto novo = [&] { nped = novoOrcamento(backend); };
    nvx::bench::medeAquecido(state, medidas, nvx::bench::comMotor("CancelaBase", backend), novo, [&] {
        QSqlDatabase d = core::DM->connection().database();
        d.transaction();
        const QStringList sqls{
            QStringLiteral("update ctrped set env='C' where nped=?"),
            QStringLiteral("update estoque set reserva=reserva-2 where filial='001' and nbook in (select nbook from orc where nped=?"
                           " and baixa='R')"),
            QStringLiteral("delete from pedfor where nped=0 and filial='001' and nbook in (select nbook from orc where nped=?)"),
            QStringLiteral("update orc set baixa='C' where nped=? and baixa='R'"),
            QStringLiteral("insert into auditoria (tpev, tipo, usuario, filial, nped) values ('CANCORC', 'C', 'V1', '001', ?)"),
        };
        for (const QString& s : sqls) {
            QSqlQuery q(d);
            q.prepare(s);
            nvx::bench::exige(q, {nped});
        }
        d.commit();
    });
}

NVX_BENCH_MOTORES(VisualizaBase, visualizaBase);
NVX_BENCH_MOTORES(Visualiza, visualiza);
NVX_BENCH_MOTORES(CancelaBase, cancelaBase);
NVX_BENCH_MOTORES(Cancela, cancela);

void resumo()
{
    for (const char* motor : {"SQLite", "PostgreSQL"}) {
        const auto m = [&](const char* passo) {
            const auto it = medidas.find(std::string(passo) + "/" + motor);
            return it == medidas.end() ? -1.0 : it->second;
        };
        if (m("VisualizaBase") < 0)
            continue;
        const double v = m("Visualiza"), vb = m("VisualizaBase"), k = m("Cancela"), kb = m("CancelaBase");
        std::printf("%s: visualização de 500 itens %.1f ms, base %.1f ms, razão %.2f (meta < 500 ms): %s\n", motor, v, vb,
                    v / vb, v < 500 ? "atingida" : "NÃO atingida");
        std::printf("%s: cancelamento de 500 itens %.1f ms, base %.1f ms, razão %.2f (meta < 1000 ms): %s\n", motor, k, kb,
                    k / kb, k < 1000 ? "atingida" : "NÃO atingida");
    }
}

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases, resumo);
}
