// The salespeople's commissions and sales over a shop's real year, on SQLite and, when
// the test server is configured, PostgreSQL, in one run: 200,000 operations with
// 2,000,000 item rows, 400,000 receivables, 600,000 cash-book rows and 60 salespeople.
// Timed, as the median of a few runs, each beside the same selects straight through
// the driver: the three commission summaries and the store-credit summary over the
// year, the detail of the busiest salesperson, the commission statement, and the three
// sales reports. Goal: each within 1.5 times its baseline and, on SQLite, under 2 s.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "cash/comissoes/comissoes.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace nvx;
namespace com = nvx::cash::comissoes;

namespace {

// The counts depend on each other: instalments take order x / 2 + 1 and cash rows x / 3 + 1, so
// Parcelas must stay at twice Operacoes and Caixa at three times. With more, the extra rows would
// name orders that have no CTR row and the joins would drop them.
constexpr int Operacoes = 200000, ItensPorOperacao = 10, Parcelas = 400000, Caixa = 600000, Vendedores = 60,
              Clientes = 10000;

// Both days belong to the period. 2026 has 365 days, so the offsets x % 365 used below run from 0
// (1 January) to 364 (31 December) and no generated date leaves the year.
const QDate Inicio(2026, 1, 1), Fim(2026, 12, 31);

// Every value is computed from the row number x by division and remainder, with nothing random, so
// both engines hold the same data and repeated runs can be compared.
void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const bench::Gerador g{pg};
    // Gives the SQL for a date some days after 1 January: an offset of 31 is 2026-02-01.
    // PostgreSQL adds only an int to a date, hence the cast. SQLite takes a text modifier with the
    // plus sign already written, so expr must not be negative; the receipt date below subtracts 3
    // but starts at 30, so its lowest offset is 27.
    const auto dia = [pg](const char* expr) {
        return pg ? QStringLiteral("date '2026-01-01' + (%1)::int").arg(QLatin1String(expr))
                  : QStringLiteral("date('2026-01-01', '+' || (%1) || ' days')").arg(QLatin1String(expr));
    };
    // As dia, but at 10:00. The hour matters to the selects: an order of 31 December lies after
    // the bare date 2026-12-31, so a period closed with "<= Fim" would lose the last day.
    const auto momento = [pg](const char* expr) {
        return pg ? QStringLiteral("timestamp '2026-01-01 10:00' + (%1) * interval '1 day'").arg(QLatin1String(expr))
                  : QStringLiteral("datetime('2026-01-01 10:00', '+' || (%1) || ' days')").arg(QLatin1String(expr));
    };
    // V01 .. V60.
    const QString vendedor = pg ? QStringLiteral("'V' || lpad(((x % 60) + 1)::text, 2, '0')")
                                : QStringLiteral("'V' || printf('%02d', (x % 60) + 1)");
    // One transaction holds all the inserts, so the tables are filled whole or not at all and the
    // engine does not pay for a commit at each statement.
    c.beginTransaction();
    g.insere(c, Vendedores, QStringLiteral("INSERT INTO VENDEDOR (CODIGO, NOME, COMISSAO)"),
             vendedor + QStringLiteral(", 'VENDEDOR ' || x, 3 + x % 6"));
    g.insere(c, Clientes, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, TELRES)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'C', 'CLIENTE ' || x, '1130001000'"));
    // Sales mostly, store-credit sales, returns and future-delivery sales; one in fifty cancelled.
    g.insere(c, Operacoes, QStringLiteral("INSERT INTO CTR (NPED, OP, BX, VENDEDOR, COMISSAO, VLPED, DTPED, DT_DOCTO, "
                                          "CLIFORN, TIPO, NF, FILIAL)"),
             QStringLiteral("x + 1, CASE WHEN x % 20 < 14 THEN '2' WHEN x % 20 < 16 THEN 'N' WHEN x % 20 < 18 THEN '4'"
                            " WHEN x % 20 = 18 THEN 'I' ELSE 'L' END, CASE WHEN x % 50 = 7 THEN '0' END, ")
                 + vendedor + QStringLiteral(", 5, 50 + x % 100, ") + momento("x % 365") + QStringLiteral(", ")
                 + momento("x % 365") + QStringLiteral(", ") + g.codigo(QStringLiteral("x % %1").arg(Clientes))
                 + QStringLiteral(", 'C', CASE WHEN x % 3 = 0 THEN x + 1 ELSE 0 END, '001'"));
    // Ten consecutive x share an order: x = 25 gives order 25 / 10 + 1 = 3 and quantity 1 + 25 % 3
    // = 2. The product is widened to 64 bits before multiplying, so larger sizes do not overflow
    // an int.
    g.insere(c, qint64(Operacoes) * ItensPorOperacao,
             QStringLiteral("INSERT INTO MOVCLI (NPED, NBOOK, QTDE, QTBAIXA, PRUNIT, FILIAL)"),
             QStringLiteral("x / %1 + 1, ").arg(ItensPorOperacao) + g.codigo(QStringLiteral("x % 10000"))
                 + QStringLiteral(", 1 + x % 3, 0, 10, '001'"));
    // Two instalments for each of the first 200,000 operations; four in five received,
    // some before and some after their due date.
    g.insere(c, Parcelas,
             QStringLiteral("INSERT INTO MOVFIN (NPED, FILIAL, FPG, CLIFORN, TIPO, DC, DTLCTO, DTPGTO, DTBAIXA, BAIXA, "
                            "VLPGTO, COMISSAO, COMPL)"),
             QStringLiteral("x / 2 + 1, '001', CASE WHEN x % 4 = 0 THEN 'DC' ELSE 'BR' END, ")
                 + g.codigo(QStringLiteral("(x / 2) % %1").arg(Clientes)) + QStringLiteral(", 'C', 'C', ")
                 + dia("(x / 2) % 365") + QStringLiteral(", ") + dia("(x / 2 + 30) % 365")
                 + QStringLiteral(", CASE WHEN x % 5 = 0 THEN NULL ELSE ") + dia("(x / 2 + 30 + x % 7 - 3) % 365")
                 + QStringLiteral(" END, CASE WHEN x % 5 = 0 THEN 'N' ELSE 'S' END, 30, 5, CASE WHEN x % 2 = 0 THEN '1/2'"
                                  " ELSE '2/2' END"));
    // Three cash entries for each operation: money, cheque, card.
    g.insere(c, Caixa, QStringLiteral("INSERT INTO CAIXA (NPED, FILIAL, DC, FPG, VALOR, DATA, DTVENCTO, COMPL)"),
             QStringLiteral("x / 3 + 1, '001', 'C', CASE WHEN x % 3 = 0 THEN 'R$' WHEN x % 3 = 1 THEN 'CH' ELSE 'CC' END, "
                            "20, ")
                 + momento("(x / 3) % 365") + QStringLiteral(", ") + dia("(x / 3) % 365") + QStringLiteral(", '1'"));
    c.commit();
    // SQLite's planner knows the table sizes and index selectivity only from the last ANALYZE. It
    // has to come after the rows are in, or both the routines and the baselines would run on plans
    // chosen from default guesses.
    if (!pg)
        c.exec(QStringLiteral("ANALYZE"));
}

// The detail rows of a summary as the routines join them with their headers: summed per
// order first on SQLite, as they are on PostgreSQL.
QString porPedido(bool pg, const char* chave, const char* valor, const char* origem)
{
    // The outer select sums valor again, so both forms give the same totals. For an order with
    // three cash rows of 20, PostgreSQL joins three rows to CTR, while SQLite joins a single row
    // of 60. The key may list several columns, as it serves both the select and the group by.
    return pg ? QStringLiteral("(select %1, %2 as valor %3)").arg(QLatin1String(chave), QLatin1String(valor), QLatin1String(origem))
              : QStringLiteral("(select %1, sum(%2) as valor %3 group by %1)")
                    .arg(QLatin1String(chave), QLatin1String(valor), QLatin1String(origem));
}

// The cash side of a summary: credits whose payment form is not BR, RR or DC, by due date. The
// cliente text is an extra join that restricts the orders, or empty for none; it must bring no
// parameter of its own, since callers bind just the two dates.
QString caixa(bool pg, const QString& cliente)
{
    // The final arg applies to the last literal alone, because a member call binds tighter than +.
    // The %1 for the customer join must therefore stay in that literal.
    return QStringLiteral("select c.vendedor, c.comissao, sum(x.valor) from ")
           + porPedido(pg, "cx.nped", "cx.valor",
                       "from caixa cx where cx.dc = 'C' and coalesce(cx.fpg, '') not in ('BR','RR','DC')"
                       " and cx.dtvencto >= ? and cx.dtvencto < ?")
           + QStringLiteral(" x join ctr c on c.nped = x.nped %1 where c.op in ('2','I','L','N')"
                            " and (c.bx is null or c.bx <> '0') group by c.vendedor, c.comissao order by c.vendedor")
                 .arg(cliente);
}
// The type is part of the join, so an order whose customer code exists only under another type is
// left out.
const QString kClienteC = QStringLiteral("join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C'");
const QString kVendedores = QStringLiteral("select codigo, nome from vendedor");
// Ends with the list of operation codes, so a caller can append one more condition. The two dates
// are the first parameters, and whatever is appended binds after them. A null type counts as 'C'.
const QString kOndeVendas = QStringLiteral(
    "from ctr c join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C' where coalesce(c.tipo, 'C') = 'C'"
    " and c.dt_docto >= ? and c.dt_docto < ? and (c.bx is null or c.bx <> '0') and c.op in %1");
// A subquery and not a join: joining the ten items of an order would repeat its vlped ten times.
// An order without items gives 0 and not null.
const QString kItens = QStringLiteral("(select coalesce(sum(m.qtde), 0) from movcli m where m.nped = c.nped)");

void mede(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    bench::BaseMedida base(backend, preenche,
                           QStringLiteral("%1 operações, %2 itens, %3 parcelas, %4 lançamentos de caixa")
                               .arg(Operacoes)
                               .arg(qint64(Operacoes) * ItensPorOperacao)
                               .arg(Parcelas)
                               .arg(Caixa));
    db::Connection& c = base.c;
    // The values for each ">= ? and < ?" pair. The upper bound is 1 January 2027, excluded, which
    // keeps the 10:00 orders of 31 December.
    const QVariantList ano{Inicio, Fim.addDays(1)};
    // V01 gets the orders whose x is a multiple of 60. Those are also multiples of 20, so all have
    // OP '2', and none has x % 50 = 7, so none is cancelled.
    const QString busiest = QStringLiteral("V01");
    // Runs the statements one after another on the connection the routines use, each with its own
    // parameters, and reads their rows. A baseline can thus be several statements timed as one.
    const auto driver = [&](std::initializer_list<std::pair<QString, QVariantList>> passos) {
        int n = 0;
        for (const auto& [sql, p] : passos)
            n += bench::LinhasNoDriver(c, sql, p);
        return n;
    };
    // Joins parameter lists. Binding is by position, so the order of the lists must follow the
    // question marks in the SQL text.
    const auto par = [](const QVariantList& a, const QVariantList& b) { return a + b; };
    // Set again in every timed run, so the count reported is that of the routine's last run, not
    // the baseline's.
    int n = 0;

    // "Recebimento": the instalments received, then one grouped cash statement.
    const QString recebido =
        QStringLiteral("select c.vendedor, c.op, x.comissao, sum(x.valor) from ")
        + porPedido(!sqlite, "mf.nped, mf.comissao", "mf.vlpgto",
                    "from movfin mf join cliforn cl on cl.codigo = mf.cliforn and cl.tipo = 'C'"
                    " where mf.dtbaixa >= ? and mf.dtbaixa < ?")
        + QStringLiteral(" x join ctr c on c.nped = x.nped where (c.op in ('2','I','L','N') or c.bx in ('2','I','L')"
                         " or c.op = '4') and (c.bx is null or c.bx <> '0') group by c.vendedor, c.op, x.comissao"
                         " order by c.vendedor");
    double t = bench::mediana(3, [&] { n = int(com::ResumoComissoes(c, com::Base::Recebimento, Inicio, Fim).linhas.size()); });
    // Instalments are picked by receipt date and cash by due date, but each statement has one date
    // pair, so the same list serves both. Instalments not yet received have a null DTBAIXA and
    // fall out of the range.
    double b = bench::mediana(3, [&] { driver({{recebido, ano}, {caixa(!sqlite, kClienteC), ano}, {kVendedores, {}}}); });
    bench::ComparaComDriver(motor, "resumo por Recebimento", n, t, b, sqlite);

    // Sums the order values themselves, without detail rows. In this data x % 60 fixes both the
    // salesperson and the OP, and COMISSAO is 5 throughout, so the year gives 60 groups.
    const QString faturado = QStringLiteral(
        "select c.vendedor, c.op, c.comissao, sum(c.vlped) from ctr c where c.dtped >= ? and c.dtped < ? and %1"
        " group by c.vendedor, c.op, c.comissao order by c.vendedor");
    t = bench::mediana(3, [&] { n = int(com::ResumoComissoes(c, com::Base::Faturamento, Inicio, Fim).linhas.size()); });
    b = bench::mediana(3, [&] {
        // This condition does not look for bx = '0', so cancelled orders are summed too. The five
        // codes cover every OP generated, so all the orders of the year enter.
        driver({{faturado.arg(QStringLiteral("(c.op in ('2','I','L','4','N') or c.bx in ('2','I','L','N'))")), ano},
                {kVendedores, {}}});
    });
    bench::ComparaComDriver(motor, "resumo por Faturamento", n, t, b, sqlite);

    t = bench::mediana(3, [&] { n = int(com::ResumoComissoes(c, com::Base::EmissaoNF, Inicio, Fim).linhas.size()); });
    b = bench::mediana(3, [&] {
        // Needs an invoice number and leaves cancelled orders out: x = 21 enters with NF 22, x =
        // 20 has NF 0 and does not, and x = 57 has NF 58 but BX '0', so it stays out.
        driver({{faturado.arg(QStringLiteral("c.op in ('2','I','L','4','N') and c.nf > 0 and (c.bx is null or c.bx <> '0')")),
                 ano},
                {kVendedores, {}}});
    });
    bench::ComparaComDriver(motor, "resumo por Emissão NF", n, t, b, sqlite);

    const QString credito = QStringLiteral("select c.vendedor, x.comissao, sum(x.valor) from ")
                            + porPedido(!sqlite, "mf.nped, mf.comissao", "mf.vlpgto",
                                        "from movfin mf where mf.dtbaixa >= ? and mf.dtbaixa < ?"
                                        " and mf.fpg in ('BR','RR','DC') and mf.nominal is null")
                            + QStringLiteral(" x join ctr c on c.nped = x.nped group by c.vendedor, x.comissao"
                                             " order by c.vendedor");
    t = bench::mediana(3, [&] { n = int(com::ResumoComissoesCredito(c, Inicio, Fim).linhas.size()); });
    // The empty text removes the customer join from the cash select, matching the credit select,
    // which does not look at the customer either.
    b = bench::mediana(3, [&] { driver({{credito, ano}, {caixa(!sqlite, QString()), ano}, {kVendedores, {}}}); });
    bench::ComparaComDriver(motor, "resumo do crediário", n, t, b, sqlite);

    // The period here is on dtpgto, the due date, with baixa = 'S' required, while the summary's
    // instalment select goes by dtbaixa. The two can therefore differ for a period whose edge
    // falls between due date and receipt.
    const QString detalhe = QStringLiteral(
        "select mf.nped, mf.dtpgto, c.op, mf.vlpgto, mf.comissao, c.cliforn, cl.nome, mf.compl, mf.dtvencto, mf.nf,"
        " mf.nrobanco from movfin mf join cliforn cl on cl.codigo = mf.cliforn and cl.tipo = 'C'"
        " join ctr c on c.nped = mf.nped where mf.dtpgto >= ? and mf.dtpgto < ? and c.vendedor = ?"
        " and mf.baixa = 'S' and (c.op in ('2','I','L','N','4') or c.bx in ('2','I','L','4'))");
    t = bench::mediana(3, [&] { n = int(com::DetalheComissoes(c, com::Base::Recebimento, busiest, Inicio, Fim).size()); });
    b = bench::mediana(3, [&] { driver({{detalhe, par(ano, {busiest})}}); });
    bench::ComparaComDriver(motor, "detalhe do vendedor (Recebimento)", n, t, b, sqlite);

    // An instalment enters if it was received or fell due in the period, so the unpaid ones appear
    // as well. The coalesce keeps rows with a null baixa, which a bare comparison with 'E' would
    // drop.
    const QString extratoParcelas = QStringLiteral(
        "select mf.nped, mf.dtlcto, mf.compl, cl.nome, cl.telres, mf.dtbaixa, mf.dtpgto, mf.vlpgto, mf.comissao"
        " from movfin mf join cliforn cl on cl.codigo = mf.cliforn and cl.tipo = 'C' join ctr c on c.nped = mf.nped"
        " where c.vendedor = ? and ((mf.dtbaixa >= ? and mf.dtbaixa < ?) or (mf.dtpgto >= ? and mf.dtpgto < ?))"
        " and (c.bx is null or c.bx <> '0') and mf.fpg in ('BR','RR','DC') and coalesce(mf.baixa, '') <> 'E'"
        " and mf.nominal is null");
    const QString extratoCaixa = QStringLiteral(
        "select c.nped, c.dtped, cx.valor, cx.compl, cx.dtvencto, c.comissao, cl.nome, cl.telres from ctr c"
        " join caixa cx on cx.nped = c.nped join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C'"
        " where c.op in ('2','I','L','N') and cx.dc = 'C' and coalesce(cx.fpg, '') not in ('BR','RR','DC')"
        " and cx.dtvencto >= ? and cx.dtvencto < ? and c.vendedor = ? and (c.bx is null or c.bx <> '0')");
    t = bench::mediana(3, [&] { n = int(com::ExtratoComissao(c, busiest, Inicio, Fim).linhas.size()); });
    b = bench::mediana(3, [&] {
        // The instalment select asks for the salesperson and then two date pairs, five values in
        // all; the cash select asks for the dates first and the salesperson last.
        driver({{extratoParcelas, par({busiest}, par(ano, ano))}, {extratoCaixa, par(ano, {busiest})}});
    });
    bench::ComparaComDriver(motor, "extrato de comissão", n, t, b, sqlite);

    // Goes at the very end of the sales selects, so its parameter is the third, after the two
    // dates.
    const QString porVendedor = QStringLiteral(" and c.vendedor = ?");
    const QString analitico = QStringLiteral("select c.nped, c.dt_docto, cl.nome, c.vlped, c.comissao ") + kOndeVendas;
    t = bench::mediana(3, [&] { n = int(com::VendasAnaliticas(c, busiest, Inicio, Fim).size()); });
    b = bench::mediana(3, [&] {
        // Sales and returns are read by separate statements that differ only in the codes put in
        // %1. For V01 the second finds no rows, as all its orders are '2'.
        driver({{analitico.arg(QStringLiteral("('2','I','L','N')")) + porVendedor, par(ano, {busiest})},
                {analitico.arg(QStringLiteral("('4')")) + porVendedor, par(ano, {busiest})}});
    });
    bench::ComparaComDriver(motor, "vendas analítico do vendedor", n, t, b, sqlite);

    // The item subquery has no parameters, so standing before the where clause it does not shift
    // the binding of the dates.
    const QString mensal = QStringLiteral("select c.vendedor, c.dt_docto, c.vlped, c.comissao, ") + kItens
                           + QLatin1Char(' ') + kOndeVendas;
    t = bench::mediana(3, [&] { n = int(com::VendasMensais(c, busiest, Inicio, Fim).size()); });
    b = bench::mediana(3, [&] {
        driver({{mensal.arg(QStringLiteral("('2','I','L','N')")) + porVendedor, par(ano, {busiest})},
                {mensal.arg(QStringLiteral("('4')")) + porVendedor, par(ano, {busiest})}});
    });
    bench::ComparaComDriver(motor, "vendas sintético do vendedor", n, t, b, sqlite);

    t = bench::mediana(3, [&] { n = int(com::ResumoVendas(c, Inicio, Fim).size()); });
    b = bench::mediana(3, [&] {
        // Without the salesperson condition the two statements cover every order not cancelled:
        // 200,000 less the 4,000 with x % 50 = 7. The item subquery thus runs for 196,000 orders,
        // which makes this the widest read of the items here.
        driver({{mensal.arg(QStringLiteral("('2','I','L','N')")), ano}, {mensal.arg(QStringLiteral("('4')")), ano},
                {kVendedores, {}}});
    });
    bench::ComparaComDriver(motor, "resumo de vendas (todos)", n, t, b, sqlite);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    // The result of the runs becomes the exit code of the program.
    return bench::nosDoisMotores(mede);
}
