/*
 * Generates a year of shop sales inside the database, with the sizes derived from one operation
 * count read at start-up. preencheVendas fills the large tables with INSERT ... SELECT over x = 0
 * .. n-1 through Gerador, so the rows are formulas of x and come out the same on each run. The
 * tables join only because those formulas agree: item x belongs to operation x / 10 + 1, and the
 * customer, publisher and product codes are built by the same expressions on both sides. A change
 * to one size or formula has to be checked against the others.
 */
#pragma once
// The shop's year of the sales benchmarks: 200,000 operations with 2,000,000 item rows,
// 100,000 customers, 1,000,000 products of which 50,000 sell, 300,000 stock rows of
// the branch (sizes scaled by NVX_BENCH_OPERACOES).
#include "bench/basebench.h"

#include <QDate>

namespace nvx::bench::vendas {

inline int tamanhoOperacoes()
{
    // Unset, non-numeric, zero or negative values all fall back to the default.
    const int v = qEnvironmentVariableIntValue("NVX_BENCH_OPERACOES");
    return v > 0 ? v : 200000;
}

inline const int Operacoes = tamanhoOperacoes();
inline const int ItensPorOperacao = 10;
inline const int Clientes = Operacoes / 2;
inline const int Produtos = Operacoes * 5;
// With 50,000, item x sells product ((x % 50000) * 7919 % 50000) * 20, so x = 1 gives 158380; the
// largest product, 49,999 * 7919, still fits a 32-bit integer.
inline const int Vendidos = Operacoes / 4;      // the products that sell
inline const int Estoque = Operacoes * 3 / 2;    // stock rows of the branch
inline const int Editoras = 2000;
// The fill writes this start as a literal, and its x % 365 days end exactly on Fim, so the three
// move together.
inline const QDate Inicio(2025, 1, 1);
inline const QDate Fim(2025, 12, 31);

// The year: nine operations in ten of branch 001, one in twenty a return and one in
// fifty a sale's cancellation; ten items each over the products that sell.
inline void preencheVendas(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const bench::Gerador g{pg};
    const auto momento = [pg](const QString& dias, const QString& horas) {
        // Both arguments are SQL expressions, not numbers: x = 13 gives 13 days and 8 + 13 % 12 =
        // 9 hours, 2025-01-14 09:00.
        return pg ? QStringLiteral("timestamp '2025-01-01' + (%1) * interval '1 day' + (%2) * interval '1 hour'")
                        .arg(dias, horas)
                  : QStringLiteral("datetime('2025-01-01', '+' || (%1) || ' days', '+' || (%2) || ' hours')")
                        .arg(dias, horas);
    };
    const auto hora = [pg](const QString& horas) {
        return pg ? QStringLiteral("lpad((%1)::text, 2, '0') || ':15'").arg(horas)
                  : QStringLiteral("printf('%02d:15', %1)").arg(horas);
    };
    c.beginTransaction();
    c.exec(QStringLiteral("insert into empresa (filial, nome, cgc, razsocial, ordemped, descricaoped)"
                          " values ('001', 'LOJA', '00.000.000/0001-00', 'LIVRARIA BENCH', 'E', 'A')"));
    c.exec(g.com(20) + QStringLiteral("insert into vendedor (codigo, nome) select 'V' || x, 'VENDEDOR ' || x") + g.serie(20));
    g.insere(c, Clientes, QStringLiteral("insert into cliforn (codigo, tipo, nome, fj, tipo_cli)"),
             QStringLiteral("%1, 'C', 'CLIENTE ' || x, CASE WHEN x % 3 = 0 THEN 'J' ELSE 'F' END,"
                            " CASE WHEN x % 2 = 0 THEN '01' ELSE '02' END")
                 .arg(g.codigo(QStringLiteral("x"))));
    g.insere(c, Editoras, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn)"),
             QStringLiteral("%1, 'F', 'EDITORA ' || x, 'ED' || x").arg(g.codigo(QStringLiteral("900000 + x"))));
    g.insere(c, Produtos, QStringLiteral("insert into livros (nbook, publisher, isbn1, title, author, edition, statcd)"),
             QStringLiteral("%1, %2, '978' || %1, 'TITULO ' || x, 'AUTOR ' || (x % 5000), '', "
                            "CASE WHEN x % 10 = 0 THEN 'P' ELSE 'N' END")
                 .arg(g.codigo(QStringLiteral("x")), g.codigo(QStringLiteral("900000 + x % %1").arg(Editoras))));
    // 1,000,000 / 300,000 is 3 in whole numbers, so every third product has stock, codes 000000 to
    // 899997.
    g.insere(c, Estoque, QStringLiteral("insert into estoque (nbook, filial, disp)"),
             QStringLiteral("%1, '001', x % 50").arg(g.codigo(QStringLiteral("x * %1").arg(Produtos / Estoque))));
    // The returns (x % 20 = 0) and cancellations (x % 50 = 1) cannot overlap, and both fall in
    // branch 001, as only x % 10 = 9 goes to 002. The SQL pieces go in with one arg call, so
    // percent signs inside them are not read as place markers.
    g.insere(c, Operacoes,
             QStringLiteral("insert into ctr (nped, op, bx, filial, dtped, hora, vendedor, cliforn, vlped, vlfrete, vlipi,"
                            " vloutros, cgr)"),
             QStringLiteral("x + 1, CASE WHEN x % 20 = 0 THEN '4' WHEN x % 50 = 1 THEN '0' WHEN x % 7 = 0 THEN 'N' ELSE '2' END,"
                            " CASE WHEN x % 50 = 1 THEN '2' ELSE '' END, CASE WHEN x % 10 = 9 THEN '002' ELSE '001' END,"
                            " %1, %2, 'V' || (x % 20), %3, 80, 1.5, 0.25, 0.1, ''")
                 .arg(momento(QStringLiteral("x % 365"), QStringLiteral("8 + x % 12")), hora(QStringLiteral("8 + x % 12")),
                      g.codigo(QStringLiteral("x % %1").arg(Clientes))));
    // The products that sell are spread over the registry, one in every twenty.
    g.insere(c, qint64(Operacoes) * ItensPorOperacao,
             QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, op)"),
             QStringLiteral("x / %1 + 1, %2, 1 + x % 3, 10, 8.5, '001', '2'")
                 .arg(ItensPorOperacao)
                 .arg(g.codigo(QStringLiteral("(((x % %1) * 7919) % %1) * %2").arg(Vendidos).arg(Produtos / Vendidos))));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

} // namespace nvx::bench::vendas
