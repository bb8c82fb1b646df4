// The follow-up lists of reservations and supplier orders over a large base, on
// SQLite and, when the test server is configured, PostgreSQL, in one run: 1,000,000
// products of which 200,000 carry a minimum stock, four branches with stock rows,
// 100,000 open reservation items, 50,000 open supplier-order items and one supplier
// with 5,000 consigned products over 50,000 entries (sizes scaled by
// NVX_BENCH_PRODUTOS). Timed, as the median of a few runs, each beside one set-based
// statement that computes the same rows straight through the driver: the
// replenishment list, the consignment settlement list, the reservations to serve and
// the supplier pendencies; and a write-off of 500 marked items beside the same
// updates as plain prepared statements in one transaction.
#include "bench/medicao.h"
#include "core/bib/bib_busca.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "core/testing/esquemas.h"
#include "orders/reservas/acertoconsignacao.h"
#include "orders/reservas/baixaitens.h"
#include "orders/reservas/tfrmatres.h"
#include "orders/reservas/tfrmcpendff.h"
#include "orders/reservas/tfrmrepest.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include "platform/testing/scriptedui.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace nvx;

namespace {

// Reads a size from the environment. A variable that is unset, is not a number, or is zero or
// negative gives the default, so a size is always positive.
int tamanhoPendencias(const char* variavel, int padrao)
{
    const int v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : padrao;
}

// Set during static initialization, before main runs. The sizes below derive from it in
// declaration order, so it has to stay above them. With the default, 1,000,000 products give
// 100,000 reservation items, 50,000 supplier-order items, 5,000 consigned products and 50,000
// consignment lines.
const int Produtos = tamanhoPendencias("NVX_BENCH_PRODUTOS", 1000000);
const int ComMinimo = Produtos / 5;
const int Reservas = Produtos / 10;
const int ItensPedido = Produtos / 20;
// The floor of 50 keeps the settlement from shrinking to nothing on a small base: 1,000 products
// would give 5 without it. The consigned codes are multiples of 11, so with 50 of them the highest
// is 539 and the base needs at least 540 products to hold them all.
const int Consignados = std::max(50, Produtos / 200);
const int Entradas = Consignados * 10;
// Items in one write-off batch. The filling adds three batches of supplier-order items after the
// regular ones, so changing this also changes how many orders and items are inserted.
const int Baixas = 500;
const char* const FiliaisPend[] = {"001", "002", "003", "004"};

// Pads the index with zeros to six digits, so 85 becomes "000085". Six is a minimum width: indexes
// from 1,000,000 up give seven digits. Every table filled below must build its product codes here
// for the joins to match.
QString codigoPend(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}


// Fills the whole base in one transaction. Each value comes from the row index and none is random,
// so apart from the date both engines hold the same rows. The number given to each batch insert is
// the count of columns, and the lambda must append exactly that many values, in column order.
void preenchePendencias(db::Connection& c)
{
    db::Transaction t(c);
    // Ten days back falls inside both date windows measured later, the 30 days of the pendencies
    // and the 183 days of the settlement.
    const QDateTime dia(QDate::currentDate().addDays(-10), QTime(9, 0));
    c.exec(QStringLiteral("insert into empresa (filial, nfe, estado) values ('001', true, 'SP')"));
    // Suppliers ED0000 to ED0299. Products and supplier orders pick theirs with i % 300, so this
    // count and that modulus go together.
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, descn, estado)"), 6, 300, [](int i, QVariantList& v) {
        v << QStringLiteral("ED%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("F") << QStringLiteral("EDITORA %1").arg(i)
          << QStringLiteral("ED%1").arg(i) << 10.0 << QStringLiteral("SP");
    });
    // Clients CL0000 to CL0999, matched by the i % 1000 of the reservation orders.
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, estado)"), 5, 1000, [](int i, QVariantList& v) {
        v << QStringLiteral("CL%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("C") << QStringLiteral("CLIENTE %1").arg(i)
          << QStringLiteral("CL%1").arg(i) << QStringLiteral("SP");
    });
    bench::insereEmLotes(c,
            QStringLiteral("insert into livros (nbook, isbn1, author, title, edition, ano, publisher, supplier, cst, sellpr, "
                           "list, disc, moeda, di, tpprod, estmin, statcd, prcusto)"),
            18, Produtos, [](int i, QVariantList& v) {
                const QString ed = QStringLiteral("ED%1").arg(i % 300, 4, 10, QLatin1Char('0'));
                // Every fifth product gets a minimum stock of 8 and the others 0, which keeps them
                // off the replenishment list. Every 97th is priced in currency D, so the list also
                // has prices to convert with the rate inserted below.
                v << codigoPend(i) << QStringLiteral("978%1").arg(i, 10, 10, QLatin1Char('0')) << QStringLiteral("AUTOR %1").arg(i)
                  << QStringLiteral("TITULO %1").arg(i) << QStringLiteral("1") << QStringLiteral("2020") << ed << ed
                  << QStringLiteral("1") << 12.0 << 12.0 << 10.0 << (i % 97 == 0 ? QStringLiteral("D") : QStringLiteral("R$"))
                  << QStringLiteral("D") << QStringLiteral("L") << (i % 5 == 0 ? 8 : 0) << QString() << 6.0;
            });
    c.exec(QStringLiteral("insert into moedas (codigo, nome, valor) values ('D', 'DOLAR', 5)"));
    for (const char* f : FiliaisPend)
        bench::insereEmLotes(c, QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, qtsep)"), 11,
                Produtos, [f](int i, QVariantList& v) {
                    // The different moduli vary the stock from product to product, so that only
                    // part of those with a minimum need replenishing. The row is the same in all
                    // four branches.
                    v << codigoPend(i) << QString::fromLatin1(f) << QStringLiteral("D") << i % 7 << i % 2 << i % 3 << i % 4
                      << 0 << 0 << 0 << 0;
                });
    // Reservations: 10 items an order; supplier orders: 10 items an order, sent.
    const int pedidosRes = Reservas / 10, pedidosFF = ItensPedido / 10 + Baixas * 3 / 10;
    // Both kinds of order share one numbering from 1. At the default size, reservations take 1 to
    // 10,000 and supplier orders 10,001 to 15,150, the last 150 being those of the write-off
    // batches. The items below compute their order number from the same split.
    bench::insereEmLotes(c, QStringLiteral("insert into ctrped (nped, op, env, cliforn, filial, dtped, entrega)"), 7, pedidosRes + pedidosFF,
            [&](int i, QVariantList& v) {
                const bool res = i < pedidosRes;
                v << i + 1 << (res ? QStringLiteral("R") : QStringLiteral("P")) << QStringLiteral("E")
                  << (res ? QStringLiteral("CL%1").arg(i % 1000, 4, 10, QLatin1Char('0'))
                          : QStringLiteral("ED%1").arg(i % 300, 4, 10, QLatin1Char('0')))
                  << QStringLiteral("001") << dia << 0;
            });
    bench::insereEmLotes(c, QStringLiteral("insert into reserva (nped, nbook, qtde, qtbaixa, prlista, prunit, di, filial, shortn)"), 9, Reservas,
            [](int i, QVariantList& v) {
                // Item 12 goes to order 2 with product 85. As 7 * i + 1 stays below the number of
                // products, no product repeats and the available stock (index % 7) is 1 for each.
                // Only the items asking for 1, one in three, can therefore be served.
                v << i / 10 + 1 << codigoPend((i * 7 + 1) % Produtos) << 1 + i % 3 << 0 << 12.0 << 11.0 << QStringLiteral("D")
                  << QStringLiteral("001") << QStringLiteral("ED1");
            });
    bench::insereEmLotes(c,
            QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, di, filial, filorigem, shortn)"),
            10, ItensPedido + Baixas * 3, [&](int i, QVariantList& v) {
                // Item 50,000, the first of the write-off batches at the default size, falls in
                // order 15,001. The batches are the last rows inserted, and the write-off finds
                // them by that position.
                v << pedidosRes + i / 10 + 1 << codigoPend((i * 13) % Produtos) << 2 + i % 3 << 0 << 12.0 << 10.0
                  << QStringLiteral("D") << QStringLiteral("001") << QStringLiteral("001") << QStringLiteral("ED1");
            });
    // One supplier's consignment: 5,000 products over 50,000 entries of ten items each.
    bench::insereEmLotes(c, QStringLiteral("insert into ctr (nped, op, tipo, cliforn, filial, dtped, nf)"), 7, Entradas / 10,
            [&](int i, QVariantList& v) {
                // Entry numbers start at 1,000,000, and the lines below repeat that base with i /
                // 10, ten lines to an entry.
                v << 1000000 + i << QStringLiteral("5") << QStringLiteral("F") << QStringLiteral("ED0007") << QStringLiteral("001")
                  << dia << 5000 + i;
            });
    bench::insereEmLotes(c, QStringLiteral("insert into movfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, filial)"), 8, Entradas,
            [](int i, QVariantList& v) {
                // The product index restarts every Consignados lines, so each product appears in
                // ten lines of 3 units, 30 open in all. All of them belong to supplier ED0007, the
                // one settled below.
                v << 1000000 + i / 10 << codigoPend((i % Consignados) * 11) << 3 << 0 << 12.0 << 7.0 << 0.0
                  << QStringLiteral("001");
            });
    t.commit();
}


// Runs a statement straight through the driver and walks every row, so that the time covers
// fetching the whole result and not just its start. The callers here use only the time.
int linhasDriver(db::Connection& c, const QString& sql, const QVariantList& params)
{
    QSqlQuery r(c.database());
    // Forward-only has to be set before the statement is prepared and run. It spares the driver
    // from keeping rows for moving backwards, which this loop never does.
    r.setForwardOnly(true);
    r.prepare(sql);
    // Values are bound by position from 0, so the list must follow the order of the question marks
    // in the text.
    for (int i = 0; i < params.size(); ++i)
        r.bindValue(i, c.toDb(params[i]));
    r.exec();
    int n = 0;
    while (r.next())
        ++n;
    return n;
}

// Prints one result line, with both times in milliseconds. The verdict goes only to the output:
// nothing is returned or stored.
void comparacao(const char* motor, const char* medida, int linhas, double programa, double base, double meta, bool pg)
{
    // The floor of 0.001 ms avoids dividing by zero when the reference is too quick to measure.
    const double razao = programa / std::max(base, 0.001);
    // With a goal of 2, 300 ms against 200 ms is 1.5 and passes. With pg set, 2,100 ms against
    // 1,500 ms is only 1.4 but still misses, because it is over two seconds.
    const bool ok = razao <= meta && (!pg || programa < 2000);
    std::printf("%-10s %-34s %7d linhas %9.1f ms  (conjunto %8.1f ms)  razão %5.2f <= %.0f%s  %s\n", motor, medida, linhas,
                programa, base, razao, meta, pg ? " e < 2 s" : "", ok ? "atendida" : "NAO atendida");
}

// Measures one engine from a freshly filled base. The lists come first and the write-off last,
// because it closes items and changes orders that the pendencies list reads.
void medePendencias(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const char* motor = pg ? "PostgreSQL" : "SQLite";
    bench::BaseMedida base(backend, preenchePendencias, QStringLiteral("%1 produtos").arg(Produtos));
    db::Connection& c = base.c;
    nvx::testing::ScriptedUi ui;
    // The screens opened below find this scripted interface through the global pointer, so it must
    // be set before the first of them is built.
    nvx::ui::setUi(&ui);
    const QString filial = QStringLiteral("001");

    // Replenishment: the screen's list against the need computed in one statement.
    int n = 0;
    // The constructor already loads the list, so the time covers building the screen and
    // destroying it as well as the query. Each run builds a new one.
    const double repEst = bench::mediana(3, [&] {
        orders::TFrmRepEst f;
        n = f.Lista->Lista.recordCount();
    });
    // The branch is tested in the join and not in the where clause, so a product without a stock
    // row there stays in, counted as zero. Product 5 needs 8 - 1 - 5 - 1 = 1 and is kept; product
    // 55 needs 8 - 3 - 6 - 1 = -2 and is left out.
    const double repEstBase = bench::mediana(3, [&] {
        linhasDriver(c,
                     QStringLiteral("select l.nbook, l.title, l.list * (1 - l.disc / 100) * coalesce(m.valor, 1), "
                                    "coalesce(e.disp, 0) + coalesce(e.exame, 0) + coalesce(e.ev, 0), "
                                    "l.estmin - coalesce(e.qtped, 0) - coalesce(e.disp, 0) - coalesce(e.dp, 0) - "
                                    "coalesce(e.exame, 0) - coalesce(e.ev, 0), f.shortn, g.shortn "
                                    "from livros l left join estoque e on ")
                         + Bib::CodigoIgual(c.dialect(), QStringLiteral("e.nbook"), QStringLiteral("l.nbook")) + QStringLiteral(" and ")
                         + Bib::CodigoIgual(c.dialect(), QStringLiteral("e.filial"), QStringLiteral("?"))
                         + QStringLiteral(" "
                                    "left join moedas m on m.codigo = l.moeda and l.moeda <> 'R$' "
                                    "left join cliforn f on f.codigo = l.publisher and f.tipo = 'F' "
                                    "left join cliforn g on g.codigo = l.supplier and g.tipo = 'F' "
                                    "where l.estmin > 0 and l.estmin - coalesce(e.qtped, 0) - coalesce(e.disp, 0) - "
                                    "coalesce(e.dp, 0) - coalesce(e.exame, 0) - coalesce(e.ev, 0) >= 1"),
                     {filial});
    });
    comparacao(motor, "reposição de estoque", n, repEst, repEstBase, 2, pg);

    // Consignment settlement of the supplier with 5,000 products.
    orders::CriteriosAcerto k;
    k.fornecedor = QStringLiteral("ED0007");
    k.filial = filial;
    k.desde = QDate::currentDate().addDays(-183);
    k.acertoTotal = true;
    const double acerto = bench::mediana(3, [&] {
        // The pending symbolic returns are looked up again in each run, so their cost is part of
        // the settlement's time.
        n = int(orders::MontaAcerto(c, k, orders::DevolucoesSimbolicasPendentes(c, k)).linhas.size());
    });
    // The reference counts entries from midnight of the day after the criterion's date.
    const QDateTime desde(k.desde.addDays(1), QTime(0, 0));
    // Three groupings are joined by product: the supplier's open consignment since the date, the
    // branch's open consignment from any supplier and date, and the stock summed over all
    // branches. The branch is therefore bound twice, second and fourth.
    const double acertoBase = bench::mediana(3, [&] {
        linhasDriver(c,
                     QStringLiteral(
                         "select x.nbook, x.csg, x.pr, t.tc, s.d, s.dp, s.ex, s.ev, s.qp, l.title from "
                         "(select i.nbook, sum(i.qtde - i.qtbaixa) as csg, max(i.prunit) as pr from ctr h join movfor i on "
                         "i.nped = h.nped where h.op = '5' and h.cliforn = ? and h.filial = ? and coalesce(i.baixa, '') = '' "
                         "and h.dtped >= ? group by i.nbook) x "
                         "join (select i.nbook, sum(i.qtde - i.qtbaixa) as tc from ctr h join movfor i on i.nped = h.nped "
                         "where h.op = '5' and h.filial = ? and coalesce(i.baixa, '') = '' group by i.nbook) t on t.nbook = x.nbook "
                         "left join (select nbook, sum(disp) as d, sum(dp) as dp, sum(exame) as ex, sum(ev) as ev, sum(qtped) as qp "
                         "from estoque group by nbook) s on s.nbook = x.nbook join livros l on l.nbook = x.nbook"),
                     {k.fornecedor, filial, desde, filial});
    });
    comparacao(motor, "acerto de consignação", n, acerto, acertoBase, 2, pg);

    // Reservations to serve.
    const double atRes = bench::mediana(3, [&] {
        orders::TFrmAtRes f;
        n = f.Ped.recordCount();
    });
    // Keeps only items whose whole open quantity is available in the branch: 33,334 of the 100,000
    // at the default size. The first parameter is the branch of the stock, the second that of the
    // order.
    const double atResBase = bench::mediana(3, [&] {
        linhasDriver(c,
                     QStringLiteral("select h.dtped, h.cliforn, r.nreg, r.nbook, r.prunit, r.qtde - r.qtbaixa, l.title, e.disp "
                                    "from ctrped h join reserva r on r.nped = h.nped join livros l on l.nbook = r.nbook "
                                    "join estoque e on e.nbook = r.nbook and e.filial = ? where h.op = 'R' and h.filial = ? "
                                    "and coalesce(r.baixa, '') = '' and e.disp >= r.qtde - r.qtbaixa order by h.nped, r.nreg"),
                     {filial, filial});
    });
    comparacao(motor, "atendimento de reservas", n, atRes, atResBase, 2, pg);

    // Supplier pendencies of the last 30 days.
    const double pend = bench::mediana(3, [&] {
        orders::TFrmCPendFF f;
        // Unlike the two screens above, this one is filtered explicitly before its rows are
        // counted, and that click is part of the time.
        f.BtnFiltrarClick();
        n = f.Lista->Lista.recordCount();
    });
    const QDate hoje = QDate::currentDate();
    // The period runs from midnight 30 days ago up to, but not including, midnight tomorrow, so
    // orders of any hour today are in.
    const double pendBase = bench::mediana(3, [&] {
        linhasDriver(c,
                     QStringLiteral("select h.dtped, h.nped, i.nreg, i.nbook, i.qtde - i.qtbaixa, l.title, f.nome, e.disp "
                                    "from ctrped h join pedfor i on i.nped = h.nped join livros l on l.nbook = i.nbook "
                                    "left join cliforn f on f.codigo = h.cliforn and f.tipo = 'F' "
                                    "left join estoque e on ")
                         + Bib::CodigoIgual(c.dialect(), QStringLiteral("e.nbook"), QStringLiteral("i.nbook")) + QStringLiteral(" and ")
                         + Bib::CodigoIgual(c.dialect(), QStringLiteral("e.filial"), QStringLiteral("h.filial"))
                         + QStringLiteral(" "
                                    "where h.op = 'P' and h.env = 'E' and h.filial = ? and (i.baixa is null or i.baixa = '') "
                                    "and h.dtped >= ? and h.dtped < ? order by h.nped, l.title, l.author"),
                     {filial, QDateTime(hoje.addDays(-30), QTime(0, 0)), QDateTime(hoje.addDays(1), QTime(0, 0))});
    });
    comparacao(motor, "pendências de fornecedor", n, pend, pendBase, 2, pg);

    // 500 items written off, three times each way on rows of their own.
    const qint64 primeiro = c.scalar(QStringLiteral("select max(nreg) from pedfor")).toLongLong() - Baixas * 3 + 1;
    int rodada = 0;
    // Batch r of consecutive item numbers, counted from the start of the last three batches. If
    // the highest number is 51,500, batch 0 is 50,001 to 50,500 and batch 1 starts at 50,501. This
    // relies on the numbers having been given in insertion order without gaps.
    const auto lote = [&](int r) {
        QList<qint64> l;
        for (int i = 0; i < Baixas; ++i)
            l << primeiro + r * Baixas + i;
        return l;
    };
    const double baixa = bench::mediana(1, [&] {
        // Advancing the round here leaves the next batch, still open, for the reference below.
        n = orders::CancelaItensPedido(c, orders::TipoBaixa::Fornecedor, lote(rodada++)).cancelados;
    });
    const double baixaBase = bench::mediana(1, [&] {
        db::Transaction t(c);
        QList<int> pedidos;
        // The round is not advanced here, which fits a run count of 1: a further run would take
        // the same items, already written off, and find nothing open.
        for (qint64 nreg : lote(rodada)) {
            QSqlQuery& q = c.select(QStringLiteral("select i.nbook, i.qtde - i.qtbaixa, i.nped from pedfor i where i.nreg = ?"),
                                    {nreg});
            q.next();
            // The query is a reference to one obtained from the connection, so its values are
            // copied out and the result is finished before the writes start.
            const QString nbook = q.value(0).toString();
            // Has to be read before the update below, which makes the written-off quantity equal
            // to the ordered one. An item of 3 with none written off takes 3 from the stock's
            // ordered quantity; read afterwards, it would take 0.
            const int aberto = q.value(1).toInt();
            const int nped = q.value(2).toInt();
            q.finish();
            c.exec(QStringLiteral("update pedfor set baixa = '0', qtbaixa = qtde where nreg = ?"), {nreg});
            c.exec(QStringLiteral("update estoque set qtped = qtped - ? where nbook = ? and filial = ?"), {aberto, nbook, filial});
            c.exec(QStringLiteral("insert into logus (dtop, usuario, op, nped, nbook, cliforn) values (?,?,?,?,?,?)"),
                   {QDateTime::currentDateTime(), QStringLiteral("BENCH"), QStringLiteral("ExcItPedFF"), nped, nbook, QString()});
            // Ten items share an order, so a batch of 500 collects 50 orders and the linear search
            // stays short.
            if (!pedidos.contains(nped))
                pedidos << nped;
        }
        // Each order is updated once, after its items. Batches start and end on order boundaries,
        // so no order marked here keeps an open item.
        for (int nped : pedidos)
            c.exec(QStringLiteral("update ctrped set env = 'C', dtatual = ? where nped = ?"), {QDateTime::currentDateTime(), nped});
        // Inside the timed block, so the reference pays for its commit too.
        t.commit();
    });
    // The last argument is false on both engines: the write-off is judged by its ratio alone,
    // without the two-second limit.
    comparacao(motor, "baixa de 500 itens", n, baixa, baixaBase, 2, false);

    // The interface is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    nvx::ui::setUi(nullptr);
}

} // namespace

// Goals that are missed show only in the printed lines; medePendencias returns nothing that could
// carry them into the exit code.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::nosDoisMotores(medePendencias);
}
