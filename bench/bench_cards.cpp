// The customer history card of a customer with 20,000 movement rows, 5,000 cash
// entries and 500 reserved items, among other customers' rows, on SQLite and, when
// the test server is configured, PostgreSQL. Timed side by side: the card filled
// from the click on "&Filtrar", and its joined queries alone read through the raw
// driver.
#include "bench/basebench.h"
#include "core/sistema/principal.h"
#include "core/testing/esquemas.h"
#include "parties/tfrmfichacl.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace nvx;

namespace {

// The two products fix what the card must list: 2000 headers of 10 items give 20,000 movement rows
// and 100 reservations of 5 items give 500. The check in ficha compares against the same products,
// so changing a constant here keeps the data and the check in step.
constexpr int Cabecalhos = 2000, ItensPorCabecalho = 10, Caixa = 5000, Reservas = 100, ItensPorReserva = 5;
constexpr int Outros = 20000; // other customers' headers, five items each
// Earlier than the first generated date, 2020-06-01, so the strict "DTPED > :inicio" drops none of
// the customer's headers.
const QDate Inicio(2020, 1, 1);

using Base = nvx::bench::BaseBench;
// Slot 0 is SQLite and slot 1 PostgreSQL, the order ficha uses to pick its connection.
Base bases[2];

void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    // "x" runs from 0 to n - 1 in each generated insert.
    const auto gera = [&](int n, const QString& insercao, const QString& selecao) {
        // The generator supplies the text before and after the insert, both sized by n, so the
        // column list in "selecao" can use x whatever the engine.
        c.exec(g.com(n) + insercao + QStringLiteral(" SELECT ") + selecao + g.serie(n));
    };
    // 7919 shares no factor with 20000, so the first 20,000 values of x reach each book exactly
    // once in scattered order: x = 1, 2, 3 give 7919, 15838, 3757. Each result is a number LIVROS
    // was filled with, so the joins find their book.
    const QString livro = g.codigo(QStringLiteral("(x * 7919) % 20000"));
    // Codes O00000 to O04999, which can't collide with C00001. The other customers' rows therefore
    // add bulk to the tables without entering the card.
    const QString cliente = pg ? QStringLiteral("'O' || lpad((x % 5000)::text, 5, '0')")
                               : QStringLiteral("printf('O%05d', x % 5000)");
    // Spreads rows over 1500 days, 2020-06-01 to 2024-07-09, then starts again from the first day.
    const QString dia = pg ? QStringLiteral("date '2020-06-01' + (x % 1500)")
                           : QStringLiteral("date('2020-06-01', '+' || (x % 1500) || ' days')");
    c.beginTransaction();
    gera(20000, QStringLiteral("INSERT INTO LIVROS (NBOOK, AUTHOR, TITLE, EDITION)"),
         g.codigo(QStringLiteral("x")) + QStringLiteral(", 'AUTOR ' || x, 'TITULO ' || x, '1'"));
    c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, OBS) VALUES ('C00001', 'C', 'CLIENTE', 'obs'), "
                          "('F00001', 'F', 'EDITORA', NULL)"));
    // The customer's headers (1..2000) and the others' (2001..).
    gera(Cabecalhos, QStringLiteral("INSERT INTO CTR (NPED, DTPED, CLIFORN, TIPO, BX, NF, FILIAL, USUARIO)"),
         QStringLiteral("x + 1, ") + dia + QStringLiteral(", 'C00001', 'C', 'S', x, '001', 'MARIA'"));
    // Numbers run from 2001 to 22000, straight after the customer's own 1 to 2000, so the items
    // below can find their header by arithmetic.
    gera(Outros, QStringLiteral("INSERT INTO CTR (NPED, DTPED, CLIFORN, TIPO, BX, NF, FILIAL, USUARIO)"),
         QStringLiteral("x + %1, ").arg(Cabecalhos + 1) + dia + QStringLiteral(", ") + cliente +
             QStringLiteral(", 'C', 'S', x, '001', 'MARIA'"));
    // Integer division groups the items: x = 0..9 go to header 1 and x = 19990..19999 to header
    // 2000.
    gera(Cabecalhos * ItensPorCabecalho, QStringLiteral("INSERT INTO MOVCLI (NPED, NBOOK, OP, OPANT, QTDE, QTBAIXA, PRUNIT)"),
         QStringLiteral("x / %1 + 1, ").arg(ItensPorCabecalho) + livro + QStringLiteral(", '2', '', 3, 1, 10"));
    // The same grouping by five, shifted past the customer's headers: x = 99999 gives 19999 + 2001
    // = 22000, the last header inserted above.
    gera(Outros * 5, QStringLiteral("INSERT INTO MOVCLI (NPED, NBOOK, OP, OPANT, QTDE, QTBAIXA, PRUNIT)"),
         QStringLiteral("x / 5 + %1, ").arg(Cabecalhos + 1) + livro + QStringLiteral(", '1', '', 2, 0, 10"));
    // Even x gives 'C' and odd x 'D', so the customer has 2,500 entries of each kind.
    gera(Caixa, QStringLiteral("INSERT INTO CAIXA (DATA, CLIFORN, DC, VALOR, DESCRICAO, FILIAL, NPED)"),
         dia + QStringLiteral(", 'C00001', CASE WHEN x % 2 = 0 THEN 'C' ELSE 'D' END, 10, 'Lancamento', '001', x"));
    gera(Caixa * 10, QStringLiteral("INSERT INTO CAIXA (DATA, CLIFORN, DC, VALOR, DESCRICAO, FILIAL, NPED)"),
         dia + QStringLiteral(", ") + cliente + QStringLiteral(", 'C', 10, 'Outro', '001', x"));
    gera(Reservas, QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, CLIFORN, OP, FILIAL, USUARIO, ENV)"),
         QStringLiteral("x + 1, ") + dia + QStringLiteral(", 'C00001', 'R', '001', 'MARIA', ''"));
    // x / 5 + 1 places five items in each of headers 1 to 100. The empty BAIXA matters: the
    // reservation query takes just rows where it is null or empty.
    gera(Reservas * ItensPorReserva, QStringLiteral("INSERT INTO RESERVA (NPED, NBOOK, QTDE, QTBAIXA, PRUNIT, BAIXA)"),
         QStringLiteral("x / %1 + 1, ").arg(ItensPorReserva) + livro + QStringLiteral(", 2, 0, 10, ''"));
    // Supplier orders start at 1001 because they share CTRPED with reservations 1 to 100. ENV 'E'
    // and the 'F' supplier are what the reservation query asks of them.
    gera(200, QStringLiteral("INSERT INTO CTRPED (NPED, DTPED, CLIFORN, OP, FILIAL, USUARIO, ENV)"),
         QStringLiteral("x + 1001, ") + dia + QStringLiteral(", 'F00001', 'P', '001', 'MARIA', 'E'"));
    // Ten items per order, 1001 to 1200. Books follow the same formula as the reservations, so
    // reserved item x has its book in row x here and the supplier join has a match to find.
    gera(2000, QStringLiteral("INSERT INTO PEDFOR (NPED, NBOOK, QTDE, QTBAIXA, PRUNIT)"),
         QStringLiteral("x / 10 + 1001, ") + livro + QStringLiteral(", 5, 0, 7"));
    c.commit();
    // Refreshes the planner's statistics after the bulk load, so the timed queries are planned for
    // the real table sizes.
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

// Runs one statement to its last row. The bindings follow the text, so a statement given here may
// use :cod and :inicio and no other placeholder.
void le(QSqlQuery& q, const QString& sql)
{
    // Has to be set before the query runs; it spares Qt from caching rows for backward moves,
    // which this single pass doesn't need.
    q.setForwardOnly(true);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":cod"), QStringLiteral("C00001"));
    // Of the five statements, just the movement query names :inicio.
    if (sql.contains(QLatin1String(":inicio")))
        q.bindValue(QStringLiteral(":inicio"), Inicio);
    nvx::bench::exige(q);
    int n = 0;
    while (q.next())
        n += q.value(0).isValid();
    // Keeps the compiler from treating the count, and the reads behind it, as unused.
    benchmark::DoNotOptimize(n);
}

// The card's own statements, every row read through the raw driver.
void consultasCruas(db::Connection& c)
{
    QSqlQuery q(c.database());
    le(q, QStringLiteral("select c.DTPED, c.FILIAL, c.NPED, c.USUARIO, c.VENDEDOR, c.OBS, c.BX, c.NF, m.NBOOK, m.QTDE, "
                         "m.OP, m.OPANT, m.PRUNIT, m.QTBAIXA, m.BAIXA, l.AUTHOR, l.TITLE, l.EDITION from CTR c join "
                         "MOVCLI m on m.NPED = c.NPED left join LIVROS l on l.NBOOK = m.NBOOK where (c.CLIFORN = :cod or "
                         "c.CGR = :cod) and c.DTPED > :inicio and c.TIPO = 'C' order by c.NPED, m.NREG"));
    le(q, QStringLiteral("select DATA, FILIAL, NPED, NREG, DESCRICAO, NDOCTO, DC, DTVENCTO, VALOR from CAIXA where "
                         "CLIFORN = :cod order by DATA, NREG"));
    // row_number keeps the earliest supplier order of each book (ORDEM = 1), so the left join
    // can't multiply the reserved rows. preenche inserts nothing into ORC, so the rows come from
    // the RESERVA half.
    le(q, QStringLiteral("select r.*, l.AUTHOR, l.TITLE, l.EDITION, ff.DTPED as DTPEDFF, ff.SHORTN as FORNEC from ("
                         "select h.DTPED, h.FILIAL, h.NPED, h.OP, h.USUARIO, i.NREG, i.NBOOK, i.QTDE - coalesce(i.QTBAIXA, "
                         "0) as ABERTA, i.PRUNIT from CTRPED h join RESERVA i on i.NPED = h.NPED where h.CLIFORN = :cod "
                         "and h.OP = 'R' and (i.BAIXA is null or i.BAIXA = '') union all select h.DTPED, h.FILIAL, "
                         "h.NPED, h.OP, h.USUARIO, i.NREG, i.NBOOK, i.QTDE - coalesce(i.QTBAIXA, 0) as ABERTA, i.PRUNIT "
                         "from CTRPED h join ORC i on i.NPED = h.NPED where h.CLIFORN = :cod and h.OP = 'O' and "
                         "i.BAIXA = 'R') r left join LIVROS l on l.NBOOK = r.NBOOK left join (select p.NBOOK, h.DTPED, "
                         "f.SHORTN, row_number() over (partition by p.NBOOK order by h.DTPED, h.NPED) as ORDEM from "
                         "CTRPED h join PEDFOR p on p.NPED = h.NPED join CLIFORN f on f.CODIGO = h.CLIFORN and f.TIPO = "
                         "'F' where h.ENV = 'E' and (p.BAIXA is null or p.BAIXA = '')) ff on ff.NBOOK = r.NBOOK and "
                         "ff.ORDEM = 1 order by r.DTPED, r.NPED, r.NREG"));
    // preenche adds no rows to MOVFIN or CREDCL, so this query and the next contribute the cost of
    // the statement itself.
    le(q, QStringLiteral("select * from MOVFIN where CLIFORN = :cod and TIPO = 'C' and BAIXA = 'N' and FPG in ('BR', "
                         "'DC', 'BS', 'RR') order by DTPGTO"));
    le(q, QStringLiteral("select * from CREDCL where CLIFORN = :cod and BAIXA = 'N' order by DTPED, NREG"));
}

// With "cru" set it times the five statements alone, otherwise the form; both use the same base,
// customer and start date, which makes the two times comparable.
void ficha(benchmark::State& state, db::Backend backend, bool cru)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
    if (cru) {
        for (auto _ : state)
            consultasCruas(c);
        return;
    }
    // Built and given its customer and date before the loop, so the time covers the click and not
    // the construction of the form.
    parties::TFrmFichacl f;
    f.DBCF->setText(QStringLiteral("C00001"));
    f.EdtInicio->setDate(Inicio);
    for (auto _ : state) {
        f.BtnFiltrar->click();
        // A card that lists too few rows would look fast; comparing with 20,000 movements and 500
        // reserved items turns that into a reported error.
        if (f.FichaLv.recordCount() != Cabecalhos * ItensPorCabecalho || f.AxReserva.recordCount() != Reservas * ItensPorReserva)
            state.SkipWithError("the card did not list every row");
    }
}

BENCHMARK_CAPTURE(ficha, SQLite_card, db::Backend::SQLite, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ficha, SQLite_queries, db::Backend::SQLite, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ficha, PostgreSQL_card, db::Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ficha, PostgreSQL_queries, db::Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
