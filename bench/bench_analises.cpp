// The sales analyses over a shop's year (bench/basevendas.h), on SQLite and, when the
// test server is configured, PostgreSQL, in one run, each timed as the median of a
// few runs up to its report form holding the rows and set beside the same statement
// straight through the driver: the gross margin by product and by publisher, sales by
// salesperson, sales of the biggest customer, the company's five-year sales history,
// the customers of the busiest salesperson and the balance of an event that was sent
// 5,000 products. Goal: each within 1.5 times its baseline and, on SQLite, under 2 s.
#include "bench/basebench.h"
#include "bench/basevendas.h"
#include "bench/medicao.h"
#include "cash/analises/analiseevento.h"
#include "cash/analises/historicocliente.h"
#include "cash/analises/listagens.h"
#include "cash/analises/margem.h"
#include "cash/analises/vendascliente.h"
#include "cash/analises/vendasvendedor.h"
#include "cash/tfrmranalcgr.h"
#include "cash/tfrmravvend.h"
#include "cash/tfrmrclipvend.h"
#include "cash/tfrmrmargem.h"
#include "cash/tfrmrmargemres.h"
#include "cash/tfrmrvdprod.h"
#include "catalog/tfrmrhist.h"
#include "platform/db/dialect.h"
#include "platform/db/parallelread.h"
#include "platform/db/sqlparams.h"

#include <atomic>

using namespace nvx;
using namespace bench::vendas;
using cash::CriteriosVendas;
using cash::FiltroVendas;
using cash::FragmentoSql;
using cash::TipoFiltroVendas;

namespace {

const int Enviados = 5000; // the products sent to the event

// The year, with costs and list prices, the customers of the salespeople, a quote
// each, and an event: its send, a return, its sales and an adjustment.
void preencheAnalises(db::Connection& c)
{
    preencheVendas(c);
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const bench::Gerador g{pg};
    c.beginTransaction();
    c.exec(QStringLiteral("update livros set list = 20, prcusto = CASE WHEN nbook < '000500' THEN 0 ELSE 9 END"));
    c.exec(QStringLiteral("update cliforn set vendedor = 'V1', ativo = 'S' where tipo = 'C' and codigo < '010000'"));
    g.insere(c, Clientes / 10, QStringLiteral("insert into ctrped (nped, op, cliforn, dtped)"),
             QStringLiteral("x + 1, 'O', %1, %2")
                 .arg(g.codigo(QStringLiteral("x")),
                      pg ? QStringLiteral("timestamp '2025-03-01 10:00:00'") : QStringLiteral("'2025-03-01 10:00:00'")));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('EV0001', 'C', 'FEIRA')"));
    const int base = Operacoes + 10;
    for (const char* op : {"E", "F", "H"})
        c.exec(QStringLiteral("insert into ctr (nped, op, bx, filial, cliforn, cgr, dtped) values (?, ?, '', '001', 'EV0001',"
                              " 'EV0001', ?)"),
               {base + int(op[0]), QString::fromLatin1(op), QDateTime(QDate(2025, 5, 1), QTime(9, 0))});
    for (const char* op : {"E", "F", "H"})
        g.insere(c, Enviados, QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, op)"),
                 QStringLiteral("%1, %2, %3, 10, 10, '001', '2'")
                     .arg(base + int(op[0]))
                     .arg(g.codigo(QStringLiteral("x * %1").arg(Produtos / Vendidos)))
                     .arg(op[0] == 'E' ? 10 : 1));
    c.exec(QStringLiteral("update ctr set cgr = 'EV0001' where nped <= %1 and nped % 100 = 0").arg(Operacoes));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

int driver(db::Connection& c, const QString& sql, const QVariantList& porNome)
{
    const db::ParsedSql p = db::ParsedSql::parse(sql);
    QVariantList valores;
    for (int i : p.bindOrder())
        valores << porNome.value(i);
    return bench::LinhasNoDriver(c, p.text, valores);
}

int driver(db::Connection& c, const QString& sql, const FragmentoSql& w)
{
    return driver(c, sql, w.valoresPara(sql));
}

void medeAnalises(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    bench::BaseMedida base(backend, preencheAnalises,
                           QStringLiteral("%1 operações, %2 itens, %3 produtos")
                               .arg(Operacoes)
                               .arg(qint64(Operacoes) * ItensPorOperacao)
                               .arg(Produtos));
    db::Connection& c = base.c;
    CriteriosVendas k;
    k.inicio = Inicio;
    k.fim = Fim;
    k.filial = QStringLiteral("001");
    int n = 0;
    const int vezes = 3;

    // The gross margin, by product and by publisher.
    const FiltroVendas margem(TipoFiltroVendas::Margem, k);
    for (bool resumo : {false, true}) {
        const double programa = bench::mediana(vezes, [&] {
            const cash::Margem m = cash::consultaMargem(c, k, resumo, false);
            n = int(m.linhas.size());
            if (resumo)
                cash::TFrmRMargemRes r(m);
            else
                cash::TFrmRMargem r(m);
        });
        const double baseline = bench::mediana(vezes, [&] {
            driver(c, cash::SqlMargem(margem, resumo, false), margem.completo());
            driver(c, cash::SqlOutrosValores(margem.ctr()), margem.ctr());
        });
        bench::ComparaComDriver(motor, resumo ? "margem por editora" : "margem por produto", n, programa, baseline, sqlite);
    }

    // On PostgreSQL, whether reading in parts would pay: the margin's item sums per
    // product grouped by the server in four ranges of order number read at once, each
    // on a connection of its own, beside the same sums in one statement.
    if (!sqlite) {
        const FragmentoSql w = margem.ctr();
        const QString primeiro = QStringLiteral("SELECT MIN(CTR.NPED) FROM CTR WHERE ") + w.sql;
        const QString ultimo = QStringLiteral("SELECT MAX(CTR.NPED) FROM CTR WHERE ") + w.sql;
        const qint64 de = c.scalar(primeiro, w.valoresPara(primeiro)).toLongLong();
        const qint64 largura = c.scalar(ultimo, w.valoresPara(ultimo)).toLongLong() - de + 1;
        const int partes = 4;
        std::atomic<int> linhas{0};
        const double emPartes = bench::mediana(vezes, [&] {
            linhas = 0;
            db::readInParallel(c, partes, [&](db::Connection& pc, int i) {
                FragmentoSql p;
                p.sql = QStringLiteral("CTR.NPED >= :PP_DE AND CTR.NPED < :PP_ATE");
                p.valores = {{QStringLiteral("PP_DE"), de + largura * i / partes},
                             {QStringLiteral("PP_ATE"), de + largura * (i + 1) / partes}};
                const FragmentoSql pw = p.e(w);
                linhas += driver(pc, cash::SqlSomasPorProduto(pw), pw);
            });
        });
        const double inteira = bench::mediana(vezes, [&] { n = driver(c, cash::SqlSomasPorProduto(w), w); });
        bench::ComparaComDriver(motor, "somas da margem em 4 partes", linhas, emPartes, inteira, false);
    }

    // Sales by salesperson.
    const FiltroVendas vendedor(TipoFiltroVendas::VdVendedor, k);
    const double vend = bench::mediana(vezes, [&] {
        const auto l = cash::consultaVendasVendedor(c, k);
        cash::TFrmRAVVend r(l, false);
        n = int(l.size());
    });
    const double vendBase =
        bench::mediana(vezes, [&] { driver(c, cash::SqlVendasVendedor(vendedor), vendedor.ctr()); });
    bench::ComparaComDriver(motor, "vendas por vendedor", n, vend, vendBase, sqlite);

    // Sales of the biggest customer, every branch.
    CriteriosVendas cl = k;
    cl.cliente = c.scalar(QStringLiteral("select cliforn from ctr where op in ('2','N') group by cliforn order by count(*) desc, cliforn limit 1"))
                     .toString();
    const FiltroVendas cliente(TipoFiltroVendas::VdCliente, cl);
    const double vdcli = bench::mediana(vezes, [&] {
        const cash::VendasProduto v = cash::consultaVendasCliente(c, cl);
        cash::TFrmRVdProd r(v, false);
        n = int(v.linhas.size());
    });
    const double vdcliBase =
        bench::mediana(vezes, [&] { driver(c, cash::SqlVendasCliente(cliente.ctr()), cliente.ctr()); });
    bench::ComparaComDriver(motor, "vendas por cliente", n, vdcli, vdcliBase, sqlite);

    // The company's five-year history.
    const double hist = bench::mediana(vezes, [&] {
        const catalog::HistoricoVendas h = cash::LeHistoricoCliente(c, QString(), 2025);
        catalog::TFrmRHist r(h, {[](int, double) { return true; }, [](int, double) { return true; }, "###,##0.00"},
                             QStringLiteral(" "), QString(), QStringLiteral("Histórico de Vendas"));
        n = 12;
    });
    CriteriosVendas hk;
    hk.inicio = QDate(2021, 1, 1);
    hk.fim = QDate(2025, 12, 31);
    const FragmentoSql wh = FiltroVendas(TipoFiltroVendas::HistoricoCliente, hk).ctr();
    const QString ano = c.dialect().yearOf(QStringLiteral("CTR.DTPED")), mes = c.dialect().monthOf(QStringLiteral("CTR.DTPED"));
    const double histBase = bench::mediana(vezes, [&] {
        driver(c, QStringLiteral("SELECT %1, %2, SUM(CTR.VLPED) FROM CTR WHERE %3 GROUP BY %1, %2").arg(ano, mes, wh.sql), wh);
    });
    bench::ComparaComDriver(motor, "histórico de vendas da empresa", n, hist, histBase, sqlite);

    // The customers of the busiest salesperson.
    const double clientes = bench::mediana(vezes, [&] {
        const auto l = cash::consultaClientesVendedor(c, QStringLiteral("V1"), cash::Situacao::Ambos);
        cash::TFrmRClipVend r(l, true);
        n = int(l.size());
    });
    const double clientesBase = bench::mediana(vezes, [&] {
        driver(c, cash::SqlClientesVendedor(cash::Situacao::Ambos), QVariantList{QStringLiteral("V1")});
    });
    bench::ComparaComDriver(motor, "clientes por vendedor", n, clientes, clientesBase, sqlite);

    // The balance of the event.
    const cash::CriteriosAnaliseEvento ev{QStringLiteral("EV0001"), QString(), QDate(), QDate()};
    const double evento = bench::mediana(vezes, [&] {
        const auto l = cash::consultaAnaliseEvento(c, ev);
        cash::TFrmRAnalCgr r(l);
        n = int(l.size());
    });
    const double eventoBase = bench::mediana(vezes, [&] {
        const QString sql = cash::SqlAnaliseEvento(ev);
        driver(c, sql, cash::ValoresAnaliseEvento(ev, sql));
    });
    bench::ComparaComDriver(motor, "análise do evento", n, evento, eventoBase, sqlite);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::nosDoisMotores(medeAnalises);
}
