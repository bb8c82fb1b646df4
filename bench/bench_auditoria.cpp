// The checks a clerk waits for before every fiscal file, on SQLite and, when the test
// server is configured, PostgreSQL: a month of 20,000 invoices of branch 001 (half
// NF-e, half entries from suppliers), each with its order header and ten items
// (200,000 rows; sizes from NVX_BENCH_NOTAS and NVX_BENCH_ITENS) over 2,000 product
// types in use, and a fiscal printer with its coupons and reductions. Timed: the
// product-type audit, the unauthorised-document, Z-reduction and SAT checks and the
// order audit of every invoice, as a SPED run makes them, beside the same checks
// written as plain grouped queries, one per check over the period. Goal: 2x.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "fiscal_export/screen/auditorias.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/tauditoriasped.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <cstdio>

using namespace nvx;

namespace {

// The default applies when the environment variable is absent. Keep the number even: orders
// alternate between the two item tables, and each table is filled for Notas / 2 orders.
const int Notas = bench::tamanho("NVX_BENCH_NOTAS", 20000);
const int Itens = bench::tamanho("NVX_BENCH_ITENS", 10);
// Type codes have three hexadecimal digits, so this must stay at or below 4096; beyond that lpad
// would cut the fourth digit on PostgreSQL and two types would share a code.
const int Tipos = 2000;

// Fills the base with data that passes the audits, since auditorias throws when one of them
// refuses the period. Changing a value here can therefore stop the benchmark instead of slowing
// it.
void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    // Spreads rows over 1 to 30 November: x = 29 falls on the 30th and x = 30 on the 1st again, so
    // no row leaves the period that periodo asks for.
    const QString dia = g.pg ? QStringLiteral("date '2026-11-01' + (x % 30)")
                             : QStringLiteral("date('2026-11-01', '+' || (x % 30) || ' days')");
    const QString verdade = g.pg ? QStringLiteral("true") : QStringLiteral("1");
    // 2,000 type codes of three hexadecimal digits.
    const QString tipo = g.pg ? QStringLiteral("upper(lpad(to_hex(x % %1), 3, '0'))").arg(Tipos)
                              : QStringLiteral("printf('%03X', x % %1)").arg(Tipos);
    g.insere(c, Tipos,
             QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, cstnac, csosn, un, origem, cstipis, cstcofins,"
                            " cstpis, cstipie, cstcofinse, cstpise)"),
             tipo + QStringLiteral(", 'TIPO ' || x, '49019900', '000', '102', 'UN', 0, '53', '07', '07', '03', '70', '70'"));
    // Five books for each type. Tipos divides Tipos * 5, so an item that takes book x % 10000 and
    // type x % 2000 agrees with its book: x = 12345 gives book 2345 and type 345, code 159, the
    // same type that book 2345 has here.
    g.insere(c, Tipos * 5, QStringLiteral("insert into livros (nbook, tpprod)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", ") + tipo);
    // Even orders are sales to customers, odd ones entries from suppliers.
    g.insere(c, Notas,
             QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, tipocf, es, cliforn, filial, dtcad, dtemissao,"
                            " nossanf, statusnf, xml, vlcontabil, natop)"),
             QStringLiteral("x + 1, x + 1, '1', 'NE', case when x % 2 = 0 then 'CL' else 'FF' end,"
                            " case when x % 2 = 0 then 'S' else 'E' end, 'C00001', '001', ")
                 + dia + QStringLiteral(", ") + dia + QStringLiteral(", ") + verdade
                 + QStringLiteral(", 0, '35261111222333000181550010000000011000000011', %1, '5102 VENDA'").arg(Itens * 9));
    // The order header repeats the invoice's nped, date, branch and direction for the same x, so
    // the joins on NPED find one header for each invoice.
    g.insere(c, Notas, QStringLiteral("insert into ctr (nped, tipo, nf, serie, tpnf, cliforn, filial, es, op, dtped)"),
             QStringLiteral("x + 1, case when x % 2 = 0 then 'C' else 'F' end, x + 1, '1', 'NE', 'C00001', '001',"
                            " case when x % 2 = 0 then 'S' else 'E' end, '1', ")
                 + dia);
    // An even x gave an outgoing order with an odd nped, so movcli takes the odd numbers and
    // movfor the even ones.
    for (const char* tabela : {"movcli", "movfor"}) {
        const int resto = QLatin1String(tabela) == QLatin1String("movcli") ? 0 : 1;
        // Integer division keeps Itens consecutive rows on one order: with 10 items, x = 25 gives
        // order 5 in movcli and 6 in movfor. Each item is worth 9 with no extras, so ten add up to
        // the 90 stored as the invoice's vlcontabil, and 9 equals qtde * prunit.
        g.insere(c, qint64(Notas / 2) * Itens,
                 QStringLiteral("insert into %1 (nped, nbook, tpprod, qtde, prunit, prlista, vlvenda, desconto, cst, ncm,"
                                " cfop, vfrete, vst, vipi, vseg, voutro)")
                     .arg(QLatin1String(tabela)),
                 QStringLiteral("2 * (x / %1) + 1 + %2, ").arg(Itens).arg(resto) + g.codigo(QStringLiteral("x % %1").arg(Tipos * 5))
                     + QStringLiteral(", ") + tipo
                     + QStringLiteral(", 1, 9, 10, 9, 10, '000', '49019900', '5102', 0, 0, 0, 0, 0"));
    }
    g.insere(c, 1, QStringLiteral("insert into r01 (filial, numerodefabricacao)"), QStringLiteral("'001', 'ECF-1'"));
    // 3000 coupons make 100 for each of the 30 days.
    g.insere(c, 3000, QStringLiteral("insert into r04 (filial, nped, numerodefabricacao, data)"),
             QStringLiteral("'001', x + 1, 'ECF-1', ") + dia);
    // One reduction for each day that has coupons, through the same date expression; a day without
    // one would be found by the Z-reduction check.
    g.insere(c, 30, QStringLiteral("insert into r02 (nfabricacao, filial, crz, data)"),
             QStringLiteral("'ECF-1', '001', x + 1, ") + dia);
    t.commit();
}

fiscal_export::EstadoExportacao periodo(db::Connection& c)
{
    fiscal_export::EstadoExportacao e(c);
    e.inicio = QDate(2026, 11, 1);
    e.fim = QDate(2026, 11, 30);
    e.filial = QStringLiteral("001");
    return e;
}

// The checks as the export screen makes them before a SPED file.
void auditorias(db::Connection& c)
{
    // The state is built anew on each run, so nothing stored in it passes from one timed run to
    // the next.
    fiscal_export::EstadoExportacao e = periodo(c);
    const fiscal_export::ResultadoAuditoria tipos = fiscal_export::AuditaTpProd(c, e, 3);
    // A refusal throws, so a run that stopped early is not timed as if it had done all the work.
    if (!tipos.podeSeguir)
        throw std::runtime_error(tipos.mensagens.join(QLatin1Char('|')).toStdString());
    if (!fiscal_export::AuditaNFNaoAutorizada(c, e).podeSeguir || !fiscal_export::ChecaNVCASH(c, e).podeSeguir)
        throw std::runtime_error("auditoria recusou o período");
    fiscal_export::ChecaSAT(c, e);
    fiscal_export::TAuditoriaSPED pedidos(c, false);
    // The critical errors are read only after the period has been audited; the first one is enough
    // to abort.
    pedidos.AuditaPeriodo(e);
    if (!pedidos.ErrosCriticos().isEmpty())
        throw std::runtime_error(pedidos.ErrosCriticos().first().toStdString());
}

// The same checks as one plain grouped query each, every row read.
void consultasPlanas(db::Connection& c)
{
    // Orders use a half-open range, up to but not including 1 December, while invoices use BETWEEN
    // with both ends included. Both lists follow the order of the placeholders: start, end,
    // branch.
    const QVariantList pedidos{QDate(2026, 11, 1), QDate(2026, 12, 1), QStringLiteral("001")};
    const QVariantList notas{QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral("001")};
    // Walks through the whole result, so that fetching the rows counts in the time, then releases
    // the query before the next one.
    auto le = [&](const QString& sql, const QVariantList& v) {
        QSqlQuery& q = c.select(sql, v);
        while (q.next()) {
        }
        q.finish();
    };
    QStringList uniao;
    QVariantList v3;
    for (const char* t : {"MOVCLI", "MOVFOR", "MOVFIL"}) {
        le(QStringLiteral("SELECT DISTINCT M.NBOOK, L.TPPROD, T.CODIGO FROM %1 M JOIN CTR C ON C.NPED = M.NPED LEFT JOIN "
                          "LIVROS L ON L.NBOOK = M.NBOOK LEFT JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD WHERE C.DTPED >= ? "
                          "AND C.DTPED < ? AND C.OP > '0' AND C.FILIAL = ? AND (M.TPPROD IS NULL OR TRIM(M.TPPROD) = '')")
               .arg(QLatin1String(t)),
           pedidos);
        // Each arm of the union brings three placeholders, so v3 must grow by the same three
        // values on each turn, nine in all.
        uniao << QStringLiteral("SELECT M.TPPROD FROM %1 M JOIN CTR C ON C.NPED = M.NPED WHERE C.DTPED >= ? AND C.DTPED < ? "
                                "AND C.OP > '0' AND C.FILIAL = ?")
                     .arg(QLatin1String(t));
        v3 << pedidos;
    }
    // The left join keeps a type that is used but not registered, with nulls in the registry
    // columns.
    le(QStringLiteral("SELECT U.TPPROD, T.NOME, T.CLASSFISC, T.CSTNAC, T.UN, T.ORIGEM, T.CSTIPIS FROM (SELECT DISTINCT TPPROD "
                      "FROM (")
           + uniao.join(QStringLiteral(" UNION ")) + QStringLiteral(") X) U LEFT JOIN TIPO_PRODUTO T ON T.CODIGO = U.TPPROD"),
       v3);
    le(QStringLiteral("SELECT COUNT(*) FROM NFISCAL WHERE DTCAD BETWEEN ? AND ? AND FILIAL = ? AND STATUSNF IN (1, 2, 9)"), notas);
    le(QStringLiteral("SELECT COUNT(*) FROM NFISCAL WHERE DTCAD BETWEEN ? AND ? AND FILIAL = ? AND TPNF = 'CE'"), notas);
    // Counts, by printer, the coupons on days that have no reduction.
    le(QStringLiteral("SELECT E.NUMERODEFABRICACAO, COUNT(*) FROM R01 E JOIN R04 C ON C.NUMERODEFABRICACAO = "
                      "E.NUMERODEFABRICACAO WHERE C.DATA BETWEEN ? AND ? AND E.FILIAL = ? AND NOT EXISTS (SELECT 1 FROM R02 Z "
                      "WHERE Z.NFABRICACAO = C.NUMERODEFABRICACAO AND Z.DATA = C.DATA) GROUP BY E.NUMERODEFABRICACAO"),
       notas);
    // Expects NFISCAL under the alias N and takes its three values from notas.
    const QString docs = QStringLiteral("N.DTCAD BETWEEN ? AND ? AND N.FILIAL = ? AND N.TPNF IN ('NE', 'NC', 'NF') AND N.ES IN "
                                        "('E', 'S')");
    le(QStringLiteral("SELECT C.*, N.* FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED WHERE ") + docs, notas);
    for (const char* t : {"MOVCLI", "MOVFOR"}) {
        const QString tabela = QLatin1String(t);
        // Puts the invoice total beside the sum of its items and counts the lines with a negative
        // value or more than 0.1 above quantity times price.
        le(QStringLiteral("SELECT C.NPED, N.VLCONTABIL, COUNT(*), SUM(M.VLVENDA + M.VFRETE + M.VST + M.VIPI + M.VSEG + "
                          "M.VOUTRO), SUM(CASE WHEN M.VLVENDA < 0 OR M.VLVENDA - M.QTDE * M.PRUNIT > 0.1 THEN 1 ELSE 0 END) "
                          "FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED JOIN %1 M ON M.NPED = C.NPED WHERE ")
               .arg(tabela)
               + docs + QStringLiteral(" GROUP BY C.NPED, N.VLCONTABIL"),
           notas);
        le(QStringLiteral("SELECT M.NBOOK, M.CST, M.NCM, M.CFOP FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED JOIN %1 M ON "
                          "M.NPED = C.NPED WHERE ")
               .arg(tabela)
               + docs + QStringLiteral(" AND (M.CST IS NULL OR M.CST = '' OR M.NCM IS NULL OR M.NCM = '' OR M.CFOP IS NULL "
                                       "OR M.CFOP = '')"),
           notas);
        le(QStringLiteral("SELECT M.NPED, COUNT(*) FROM NFISCAL N JOIN %1 M ON M.NPED = N.NPED WHERE ").arg(tabela) + docs
               + QStringLiteral(" AND N.ES = 'E' AND M.PRLISTA = M.PRUNIT AND M.DESCONTO > 0 AND M.QTDE <> 0 GROUP BY M.NPED"),
           notas);
    }
}

void mede(db::Backend backend)
{
    bench::BaseMedida base(backend, preenche,
                           QStringLiteral("%1 notas, %2 itens, %3 tipos").arg(Notas).arg(qint64(Notas) * Itens).arg(Tipos));
    db::Connection& c = base.c;
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    // Unlike the runs below, this one is not timed.
    auditorias(c); // read once into the caches, as a working server holds the month
    const double auditoria = bench::mediana(3, [&] { auditorias(c); });
    const double plano = bench::mediana(3, [&] { consultasPlanas(c); });
    // The floor avoids a division by zero if the plain queries measure as 0 ms. A ratio of exactly
    // 2 still meets the goal; the test uses the unrounded value, so 2.004 prints as 2.00x and
    // misses it.
    const double razao = auditoria / std::max(plano, 1e-9);
    std::printf("%-10s auditorias antes do arquivo: %.0f ms; consultas agrupadas: %.0f ms (%.2fx); meta 2x: %s\n", motor,
                auditoria, plano, razao, razao <= 2 ? "atingida" : "não atingida");
    // Shows this engine's line before the next one starts its long fill.
    std::fflush(stdout);
}

} // namespace

int main()
{
    // mede only prints whether the goal was met, so a missed goal does not reach the exit code.
    return bench::nosDoisMotores(mede);
}
