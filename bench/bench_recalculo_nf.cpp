// The period recalculation of invoice totals on SQLite and, when the test server is
// configured, PostgreSQL: 20,000 notes of branch 001 in a month, each with one
// header and ten items in MOVCLI (200,000 rows; sizes from NVX_BENCH_NOTAS and
// NVX_BENCH_ITENS). Timed: the recalculation as the screen runs it (blocks of notes,
// each locked, read and rewritten in its own transaction, the gauge told before each
// note and between the steps), beside the baseline of one aggregate query summing the same eight values per
// note plus the plain updates of every note in one transaction. The gauge's longest
// gap between two repaints is printed with its goal of 200 ms.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "invoicing/recalculation/recalculonf.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

using namespace nvx;

namespace {

const int Notas = bench::tamanho("NVX_BENCH_NOTAS", 20000);
const int Itens = bench::tamanho("NVX_BENCH_ITENS", 10);

void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    const QString dia = g.pg ? QStringLiteral("date '2026-03-01' + (x % 28)")
                             : QStringLiteral("date('2026-03-01', '+' || (x % 28) || ' days')");
    const QString verdade = g.pg ? QStringLiteral("true") : QStringLiteral("1");
    g.insere(c, Notas,
             QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, tipocf, es, cliforn, filial, dtemissao, nossanf)"),
             QStringLiteral("x + 1, x + 1, '1', 'NE', 'CL', 'S', 'C00001', '001', ") + dia + QStringLiteral(", ") + verdade);
    g.insere(c, Notas, QStringLiteral("insert into ctr (nped, nf, serie, tpnf, cliforn, filial, es, op)"),
             QStringLiteral("x + 1, x + 1, '1', 'NE', 'C00001', '001', 'S', '2'"));
    g.insere(c, qint64(Notas) * Itens,
             QStringLiteral("insert into movcli (nped, nbook, tpprod, prlista, qtde, vlvenda, vpis, vcofins, baseicms, vicms,"
                            " baseicmsst, vst, cfop)"),
             QStringLiteral("(x / %1) + 1, '000010', case when x % 2 = 0 then 'L' else 'X' end, 10, 1 + (x % 3), 9, 0.1, 0.2,"
                            " 9, 1.08, 0, 0, '5102'")
                 .arg(Itens));
    t.commit();
}

void mede(db::Backend backend)
{
    bench::BaseMedida base(backend, preenche, QStringLiteral("%1 notas, %2 itens").arg(Notas).arg(qint64(Notas) * Itens));
    db::Connection& c = base.c;
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    invoicing::FiltroRecalculo f;
    f.inicio = QDate(2026, 3, 1);
    f.fim = QDate(2026, 3, 31);
    f.filial = QStringLiteral("001");

    qint64 maiorIntervalo = 0;
    const double recalculo = bench::mediana(3, [&] {
        QElapsedTimer pintura;
        pintura.start();
        const invoicing::ResultadoPeriodo r = invoicing::RecalculaPeriodo(c, f, [&](int, int, const QString&) {
            // What the screen does when told: repaint when 100 ms went by.
            if (pintura.elapsed() >= 100) {
                maiorIntervalo = std::max(maiorIntervalo, pintura.elapsed());
                pintura.restart();
            }
        });
        maiorIntervalo = std::max(maiorIntervalo, pintura.elapsed());
        if (r.notas != Notas || r.falhas != 0)
            throw std::runtime_error("recálculo incompleto");
    });
    const double plano = bench::mediana(3, [&] {
        db::Query q(&c);
        q.setSql(QStringLiteral(
            "select n.nped, sum(case when m.tpprod='L' or not n.nossanf then abs(round(m.prlista*m.qtde, 2)) else"
            " abs(m.vlvenda) end), sum(case when m.tpprod='L' or not n.nossanf then abs(m.prlista*m.qtde) - abs(m.vlvenda)"
            " else 0 end), sum(m.vpis), sum(m.vcofins), sum(m.baseicms), sum(m.vicms), sum(m.baseicmsst), sum(m.vst)"
            " from nfiscal n join ctr h on h.nf=n.nf and h.tpnf=n.tpnf and h.cliforn=n.cliforn and h.filial=n.filial"
            " and h.serie=n.serie join movcli m on m.nped=h.nped where n.dtemissao between :ini and :fim and"
            " n.filial=:filial group by n.nped"));
        q.setParam(QStringLiteral("ini"), f.inicio);
        q.setParam(QStringLiteral("fim"), f.fim);
        q.setParam(QStringLiteral("filial"), f.filial);
        q.open();
        db::Transaction t(c);
        for (q.first(); !q.eof(); q.next()) {
            QVariantList v;
            for (int k = 1; k <= 8; ++k)
                v << q.field(k).asFloat();
            v << q.field(0).asInteger();
            c.exec(QStringLiteral("update nfiscal set totprod=?, desconto=?, pis=?, cofins=?, baseicms=?, impicms=?,"
                                  " baseicmsst=?, impicmsst=? where nped=?"),
                   v);
        }
        t.commit();
    });
    const double razao = recalculo / std::max(plano, 1e-9);
    std::printf("%-10s recálculo do período: %.0f ms; consulta agregada e atualizações numa transação: %.0f ms (%.2fx);"
                " maior intervalo do medidor %lld ms; meta 2x e 200 ms: %s\n",
                motor, recalculo, plano, razao, qlonglong(maiorIntervalo),
                razao <= 2 && maiorIntervalo <= 200 ? "atingida" : "não atingida");
    std::fflush(stdout);
}

} // namespace

int main()
{
    return bench::nosDoisMotores(mede);
}
