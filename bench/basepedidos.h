#pragma once
// The orders of a large generated base, shared by the order benchmarks: products with
// their stock in branch 001, 20,000 customers, order headers of every kind and their
// item rows.
#include "app/registro.h"
#include "bench/basebench.h"

namespace nvx::bench {

// Fills `produtos` products with stock, the customers, `cabecalhos` headers and
// `itens` item rows (ten a header by default) inside the caller's transaction.
inline void preenchePedidos(db::Connection& c, const Gerador& g, int produtos, int cabecalhos, int itens)
{
    // x days before the last day of the base, at nine in the morning.
    const QString dia = g.pg ? QStringLiteral("(DATE '2025-06-30' - (x % 400) * INTERVAL '1 day' + INTERVAL '9 hour')")
                             : QStringLiteral("datetime('2025-06-30 09:00:00', '-' || (x % 400) || ' days')");
    g.insere(c, produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, ISBN1, AUTHOR, TITLE, EDITION, ANO, PUBLISHER, TPPROD, PRCUSTO)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", '978' || ") + g.codigo(QStringLiteral("x"))
                 + QStringLiteral(", 'AUTOR ' || (x % 5000), 'TITULO ' || x, '1', '2001', 'ED0001', 'L', 10"));
    g.insere(c, produtos, QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, RESERVA)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", '001', x % 9, x % 2, 0"));
    g.insere(c, 20000, QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, CGC)"),
             QStringLiteral("'C' || ") + g.codigo(QStringLiteral("x")) + QStringLiteral(", 'C', 'CLIENTE ' || x, ")
                 + (g.pg ? QStringLiteral("x::text") : QStringLiteral("x")));
    // Kinds by x % 10: 0-5 quotes, 6-7 reservations, 8 branch orders, 9 supplier
    // orders; statuses by x % 5; a quarter in another branch; 400 days of them.
    const QString op = QStringLiteral("CASE WHEN x % 10 < 6 THEN 'O' WHEN x % 10 < 8 THEN 'R' WHEN x % 10 = 8 THEN 'X' ELSE 'P' END");
    const QString env = QStringLiteral("CASE x % 5 WHEN 0 THEN '' WHEN 1 THEN 'E' WHEN 2 THEN 'P' WHEN 3 THEN 'F' ELSE 'C' END");
    g.insere(c, cabecalhos,
             QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, VENDEDOR, VLPED, "
                            "VLOUTROS, VLACESS, NSITE, ALUNO, ENTREGA, NARQ, PRIORI)"),
             QStringLiteral("x + 1, ") + op + QStringLiteral(", ") + env
                 + QStringLiteral(", CASE WHEN x % 10 = 8 THEN '001' ELSE 'C' || ") + g.codigo(QStringLiteral("x % 20000"))
                 + QStringLiteral(" END, CASE WHEN x % 4 = 0 THEN '002' ELSE '001' END, ") + dia + QStringLiteral(", ") + dia
                 + QStringLiteral(", 'V' || (x % 50), 100, 0, 0, 0, 0, 0, 0, 0"));
    // Ten items a header, in the table of its kind; the products spread with a
    // multiplier that keeps x * 997 inside a 32-bit integer.
    const int porCabecalho = qMax(1, itens / cabecalhos);
    for (const auto& [tabela, resto] : {std::pair{"ORC", "(x / %1) % 10 < 6"}, std::pair{"RESERVA", "(x / %1) % 10 IN (6, 7)"},
                                        std::pair{"PEDFIL", "(x / %1) % 10 = 8"}, std::pair{"PEDFOR", "(x / %1) % 10 = 9"}})
        c.exec(g.com(itens) + QStringLiteral("INSERT INTO %1 (NPED, NBOOK, QTDE, QTBAIXA, BAIXA, ENV, PRUNIT, PRLISTA, FILIAL)"
                                             " SELECT x / %2 + 1, ")
                                  .arg(QString::fromLatin1(tabela))
                                  .arg(porCabecalho)
               + g.codigo(QStringLiteral("(x * 997) % ") + QString::number(produtos))
               + QStringLiteral(", 1 + x % 3, 0, CASE WHEN x % 3 = 0 THEN 'R' WHEN x % 3 = 1 THEN '' ELSE 'F' END, true, 10, 10, '001'")
               + g.serie(itens) + QStringLiteral(" WHERE ") + QString::fromLatin1(resto).arg(porCabecalho));
}

// The order base of `backend` opened at the workstation of user V1: made on first use
// with preenchePedidos and then `mais(c, g)` in one transaction.
template <class Mais>
bool abreBasePedidos(benchmark::State& state, db::Backend backend, std::span<BaseBench> bases, int produtos,
                     int cabecalhos, int itens, Mais&& mais)
{
    const Gerador g{backend == db::Backend::PostgreSQL};
    if (!abreBaseNaEstacao(state, backend, bases, esquemaCompleto(), [&](db::Connection& c) {
            c.beginTransaction();
            preenchePedidos(c, g, produtos, cabecalhos, itens);
            mais(c, g);
            c.commit();
            // The statistics the server's autovacuum keeps on a working base (SQLite
            // keeps none unless asked, and is measured without them).
            if (g.pg)
                c.exec(QStringLiteral("ANALYZE"));
        }))
        return false;
    core::principal().vUsuario = QStringLiteral("V1");
    return true;
}

} // namespace nvx::bench
