// Cancelling an operation, on SQLite and, when the test server is configured,
// PostgreSQL, over a database of a shop's year (NVX_BENCH_CANC_OPERACOES operations of
// ten movement rows each, 200,000 by default):
// - the reversal (CancelaNF) of a 650-item sale with three instalments and one cash
//   row, beside the same writes as plain prepared statements in one transaction (650
//   counter-items, 650 item updates, 650 stock updates, the header, the cash and
//   receivable rows);
// - the checks (ChecaCancNF) of that order beside the two indexed lookups they need
//   (the items' written-off quantity, the items referring to them).
// Goals: the reversal within 3 times its baseline and under 1 s on PostgreSQL; the
// checks within 2 times their lookups. The sales are posted outside the timing.
#include "bench/basebench.h"
#include "core/principal/contextooperacao.h"
#include "core/testing/esquemas.h"
#include "invoicing/cancellation/cancelamentonf.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/utilpedidos.h"

#include <QDateTime>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

// Bound to other figures below: 650 items at 10 make 6,500, the sum of the payments in posta and
// the negative VLPED in baseline. It must also stay within the 2,000 books of the fill.
constexpr int Itens = 650;
using Base = nvx::bench::BaseBench;
using nvx::bench::exige;
Base bases[2];
// Mean times per engine: 0 is the reversal, 1 its baseline, 2 the checks, 3 their lookups. A slot
// stays 0 until its benchmark has run.
double medias[2][4] = {};

void preenche(db::Connection& c)
{
    const nvx::bench::Gerador g{c.dialect().isPostgres()};
    const int ops = nvx::bench::tamanho("NVX_BENCH_CANC_OPERACOES", 200000);
    c.exec(QStringLiteral("insert into empresa (filial, nfe) values ('001', true)"));
    c.exec(QStringLiteral("insert into base (codigo) values ('1')"));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('C00001', 'C', 'CLIENTE')"));
    g.insere(c, 2000, QStringLiteral("insert into livros (nbook, title, list, sellpr, prcusto, tpprod)"),
             g.codigo(QStringLiteral("x+1")) + QStringLiteral(", 'TITULO', 10, 10, 5, 'L'"));
    // Stock of 100,000 per book leaves room for the repeated sales, which take one unit of each of
    // the first 650 books.
    g.insere(c, 2000, QStringLiteral("insert into estoque (nbook, filial, disp, dp, exame, ev, consig, qtped, reserva, qtsep)"),
             g.codigo(QStringLiteral("x+1")) + QStringLiteral(", '001', 100000, 0, 0, 0, 0, 0, 0, 0"));
    g.insere(c, ops, QStringLiteral("insert into ctr (nped, op, cliforn, tipo, es, filial, vlped, dtped)"),
             QStringLiteral("x+1, '2', 'C00001', 'C', 'S', '001', 100, '2026-01-01'"));
    // Ten consecutive rows share an operation: x = 25 gives operation 3 and book 26. The product
    // is widened to 64 bits before multiplying, so a very large setting cannot overflow int.
    g.insere(c, qint64(ops) * 10, QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, filial)"),
             QStringLiteral("x/10+1, ") + g.codigo(QStringLiteral("x%2000+1")) + QStringLiteral(", 1, 0, 10, '001'"));
    g.insere(c, ops, QStringLiteral("insert into movfin (nped, cliforn, baixa, filial, vlpgto)"),
             QStringLiteral("x+1, 'C00001', 'N', '001', 100"));
}

// On false the caller must leave at once. AxPgto is opened only after the base is ready, and posta
// relies on being able to close and reopen it.
bool abre(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return false;
    core::DM->AxPgto.open();
    return true;
}

// Posts a sale of 650 items paid with a cash row and three instalments; its number.
int posta()
{
    // The operation's kind is passed through this shared context rather than as arguments, and the
    // posted number comes back in its vNPED.
    core::ContextoOperacao& ctx = core::contexto();
    ctx.Op = QStringLiteral("Venda");
    ctx.vES = QStringLiteral("S");
    ctx.vTipoCF = QStringLiteral("CL");
    core::DM->AuxPed.createDataSet();
    sales::IniciaAuxCtr();
    sales::DefineAuxCtr(QStringLiteral("2"), QStringLiteral("C00001"), QStringLiteral("CL"));
    sales::GravaCampoAuxCtr(QStringLiteral("FPG"), QStringLiteral("BR"), QStringLiteral("T"));
    db::DataSet& i = core::DM->AuxPed;
    for (int n = 0; n < Itens; ++n) {
        i.append();
        // Six digits padded with zeros, from "000001" to "000650"; they have to match the codes
        // the fill put in livros and estoque.
        i[QStringLiteral("NBOOK")] = QStringLiteral("%1").arg(n + 1, 6, 10, QLatin1Char('0'));
        i[QStringLiteral("QTDE")] = 1;
        i[QStringLiteral("PRLISTA")] = 10.0;
        i[QStringLiteral("PRUNIT")] = 10.0;
        i[QStringLiteral("VALOR")] = 10.0;
        i[QStringLiteral("ST")] = QStringLiteral("I");
        i.post();
        sales::SomaItemAuxCtr();
    }
    db::Connection& c = core::DM->connection();
    // Removes the payments of the previous sale, which would otherwise be added to this one's.
    c.exec(QStringLiteral("delete from axpgto"));
    const QDateTime agora = QDateTime::currentDateTime();
    // One cash row of 500 and three instalments of 2,000 add up to 6,500, the exact value of the
    // items. The instalments fall due after 30, 60 and 90 days.
    c.exec(QStringLiteral("insert into axpgto (tipo, valor, data) values ('R$', 500, ?), ('BR', 2000, ?), ('BR', 2000, ?),"
                          " ('BR', 2000, ?)"),
           {agora, agora.addDays(30), agora.addDays(60), agora.addDays(90)});
    // The rows were written by plain SQL, past the data set, so it is reopened to read them.
    core::DM->AxPgto.close();
    core::DM->AxPgto.open();
    sales::ArgumentosLancamento a;
    a.op = QStringLiteral("2");
    a.tabelaMov = QStringLiteral("movcli");
    // Zero stands for a failed posting; reversao turns it into an error message.
    return sales::PostaOperacao(a) ? ctx.vNPED : 0;
}

// The reversal's writes as plain prepared statements in one transaction.
QString baseline(int nped)
{
    // Everything runs on one connection and in one transaction, with each statement prepared once
    // and the three item statements run 650 times. The empty string returned means success to
    // mede.
    db::Connection& c = core::DM->connection();
    c.beginTransaction();
    QSqlQuery ctr(c.database()), item(c.database()), baixa(c.database()), est(c.database()), caixa(c.database()),
        fin(c.database()), bx(c.database());
    ctr.prepare(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, es, bx, vlped, filial, atualizar) values"
                               " (?, '0', 'C00001', 'C', 'S', '2', -6500, '001', 'S')"));
    item.prepare(QStringLiteral("insert into movcli (nped, nbook, qtde, nregant, opant, prunit, vlvenda, baixa, filial)"
                                " values (?, ?, -1, ?, '2', 10, -10, '0', '001')"));
    // Writes off the original line in full, found by its own key rather than by order and book.
    baixa.prepare(QStringLiteral("update movcli set baixa='0', qtbaixa=qtde where nreg=?"));
    est.prepare(QStringLiteral("update estoque set disp=disp+1, dtatu=?, atualizar='S' where nbook=? and filial='001'"));
    // Copies the sale's cash rows with the sign turned, so 500 in becomes -500 under the new
    // number.
    caixa.prepare(QStringLiteral("insert into caixa (nped, valor, descricao, filial, data) select ?, -valor, 'Cancelamento',"
                                 " '001', ? from caixa where nped=?"));
    fin.prepare(QStringLiteral("update movfin set baixa='E', rem=0 where nped=? and filial='001'"));
    bx.prepare(QStringLiteral("update ctr set bx='0', atualizar='S' where nped=?"));
    // The reversal's number is the highest one plus one, read before its header is inserted.
    const int novo = int(c.scalar(QStringLiteral("select max(nped) from ctr")).toInt()) + 1;
    exige(ctr, {novo});
    QSqlQuery itens(c.database());
    // The loop writes to the table it is reading, but the new lines carry the new number, so this
    // cursor does not select them.
    itens.prepare(QStringLiteral("select nreg, nbook from movcli where nped=? order by nreg"));
    exige(itens, {nped});
    while (itens.next()) {
        // The new line keeps the original's nreg in nregant, with '2' in opant; that pair is what
        // the second lookup in checagem searches for.
        exige(item, {novo, itens.value(1), itens.value(0)});
        exige(baixa, {itens.value(0)});
        exige(est, {QDateTime::currentDateTime(), itens.value(1)});
    }
    exige(caixa, {novo, QDateTime::currentDateTime(), nped});
    exige(fin, {nped});
    exige(bx, {nped});
    c.commit();
    return {};
}

// Each pass posts a new sale in the untimed first step, because the timed step uses it up. With
// plano the writes of baseline are timed, otherwise CancelamentoNF.
void reversao(benchmark::State& state, db::Backend backend, bool plano)
{
    if (!abre(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    int nped = 0;
    // The timed step returns an error text, and an empty one when it succeeded.
    const double m = nvx::bench::mede(
        state, [&] { nped = posta(); },
        [&]() -> QString {
            if (nped == 0)
                return QStringLiteral("falha ao lançar a venda");
            if (plano)
                return baseline(nped);
            invoicing::CancelamentoNF canc;
            // The order matters: the operation is opened first, its headers are then taken into
            // AxNF, the reason is set, and only then is the reversal run.
            canc.AbreOperacao(nped, QStringLiteral("C"));
            canc.AxNF = canc.CabecalhosDaNota();
            canc.Memo = QStringLiteral("BENCHMARK DO CANCELAMENTO");
            const auto falha = canc.Estorna();
            return falha ? invoicing::CancelamentoNF::MensagemFalha(*falha) : QString();
        });
    medias[nvx::bench::motor(backend)][plano ? 1 : 0] = m;
    // Divides the reversal's mean by the baseline's, so the baseline must already have run for the
    // ratio to mean anything.
    nvx::bench::razao(state, "x_baseline", medias[nvx::bench::motor(backend)][0], medias[nvx::bench::motor(backend)][1]);
}

void checagem(benchmark::State& state, db::Backend backend, bool plano)
{
    if (!abre(state, backend))
        return;
    // Must outlive the call to mede, since the timed step reads the last message from it when a
    // check refuses.
    nvx::testing::ScopedUi ui;
    // One sale per engine, posted on first use and kept for later calls, so that the lookups and
    // the checks work on the same order. It can be reused because neither branch reverses it.
    static int nped[2] = {};
    if (nped[nvx::bench::motor(backend)] == 0)
        nped[nvx::bench::motor(backend)] = posta();
    const int n = nped[nvx::bench::motor(backend)];
    db::Connection& c = core::DM->connection();
    const double m = nvx::bench::mede(
        state, [] {},
        [&]() -> QString {
            if (plano) {
                c.scalar(QStringLiteral("select count(*) from movcli where nped=? and qtbaixa>0"), {n});
                // Looks for lines that refer back to this order's items, the kind that baseline
                // writes with opant and nregant.
                c.scalar(QStringLiteral("select count(*) from movcli m where m.opant='2' and m.nregant in"
                                        " (select a.nreg from movcli a where a.nped=?)"),
                         {n});
                return {};
            }
            // A new object per pass, so opening the operation is timed along with the checks.
            invoicing::CancelamentoNF canc;
            canc.AbreOperacao(n, QStringLiteral("C"));
            return canc.ChecaCancNF() ? QString() : ui.lastText();
        });
    medias[nvx::bench::motor(backend)][plano ? 3 : 2] = m;
    nvx::bench::razao(state, "x_lookups", medias[nvx::bench::motor(backend)][2], medias[nvx::bench::motor(backend)][3]);
}

// The plain version comes first in each pair because the ratio needs its mean. Times are manual,
// which keeps the posting out. The iterations are fixed, and five are enough for the reversal,
// where each one costs a whole posted sale.
#define NVX_BENCH_CANCELAMENTO(motor, backend)                                                                       \
    BENCHMARK_CAPTURE(reversao, motor##_baseline, backend, true)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(reversao, motor##_CancelaNF, backend, false)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(checagem, motor##_lookups, backend, true)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(checagem, motor##_ChecaCancNF, backend, false)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
// The macro already ends in a semicolon, so none follows here.
NVX_BENCH_CANCELAMENTO(sqlite, db::Backend::SQLite)
NVX_BENCH_CANCELAMENTO(pg, db::Backend::PostgreSQL)
#undef NVX_BENCH_CANCELAMENTO

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
