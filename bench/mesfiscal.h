/*
 * Builds a fiscal month with inserts over a generated row number x, so keys, dates, codes and
 * amounts are plain arithmetic on x and the same sizes yield the same rows. Documents, order
 * headers and items meet on nped, the printer tables on the serial number. Those links exist only
 * in the formulas, so a changed key expression has to change in its counterparts too.
 */
#pragma once
// The month both fiscal-file benchmarks write: the documents of branch 001 (half sales
// to customers, half entries from suppliers) with their order headers and items, the
// products, and 3 fiscal printers with 10 reductions each and their coupon items, in
// November 2026. Runs inside the caller's transaction.
#include "bench/basebench.h"

namespace nvx::bench {

// Items draw their product codes from x % 5000, so with produtos below 5000 some items have no row
// in livros. notas is halved and itensCupom divided by 3 in integers, which drops a remainder.
inline void PreencheMesFiscal(db::Connection& c, int notas, int itens, int itensCupom, int produtos)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    // November has 30 days, so x % 30 covers the month without leaving it. PostgreSQL adds an
    // integer to a date; SQLite needs a text modifier such as '+29 days'.
    const QString dia = g.pg ? QStringLiteral("date '2026-11-01' + (x % 30)")
                             : QStringLiteral("date('2026-11-01', '+' || (x % 30) || ' days')");
    // PostgreSQL does not turn the integer 1 into a boolean on insert.
    const QString verdade = g.pg ? QStringLiteral("true") : QStringLiteral("1");
    c.exec(QStringLiteral("insert into empresa (filial, cgc, inscr, razsocial, cidade, estado, fax, endereco, num, bairro, cep,"
                          " contato, telres) values ('001', '12.345.678/0001-90', '110.042.490.114', 'LIVRARIA', 'SAO PAULO',"
                          " 'SP', '1133334444', 'RUA A', '1', 'CENTRO', '01001000', 'MARIA', '1133335555')"));
    // Customer and supplier share the code C00001 and differ by tipo, so every document can carry
    // the same cliforn.
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, fj, cgc, inscr, estado, endereco, bairro, cidade)"
                          " values ('C00001', 'C', 'CLIENTE', 'CLIENTE LTDA', 'J', '11222333000181', '110042490114', 'RJ',"
                          " 'RUA B', 'CENTRO', 'RIO'), ('C00001', 'F', 'EDITORA', 'EDITORA SA', 'J', '00123456000100',"
                          " 'ISENTO', 'MG', 'RUA C', 'CENTRO', 'BH')"));
    g.insere(c, produtos, QStringLiteral("insert into livros (nbook, title, tpprod, sellpr)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'LIVRO ' || x, 'L', 30"));
    c.exec(QStringLiteral("insert into tipo_produto (codigo, nome, classfisc, un) values ('L', 'LIVRO', '49019900', 'UN')"));
    // Even x gives a sale under an odd nped, odd x an entry under an even one: x = 0 is sale 1, x
    // = 1 is entry 2. The total is itens * 9 because each item below sells for 9.
    g.insere(c, notas,
             QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, tipocf, es, cliforn, filial, dtcad, dtemissao,"
                            " nossanf, statusnf, vlcontabil, natop, codfiscal, vlfrete, vlseg, vlacess, fretecta)"),
             QStringLiteral("x + 1, x + 1, '1', 'NE', case when x % 2 = 0 then 'CL' else 'FF' end,"
                            " case when x % 2 = 0 then 'S' else 'E' end, 'C00001', '001', ")
                 + dia + QStringLiteral(", ") + dia + QStringLiteral(", ") + verdade
                 + QStringLiteral(", 0, %1, 'VENDA', '5102', 0, 0, 0, '1'").arg(itens * 9));
    // Repeats the nped, parity and date formulas of nfiscal so that header and document agree.
    g.insere(c, notas, QStringLiteral("insert into ctr (nped, tipo, nf, serie, tpnf, cliforn, filial, es, op, dtped)"),
             QStringLiteral("x + 1, case when x % 2 = 0 then 'C' else 'F' end, x + 1, '1', 'NE', 'C00001', '001',"
                            " case when x % 2 = 0 then 'S' else 'E' end, '2', ")
                 + dia);
    for (const char* tabela : {"movcli", "movfor"}) {
        const int resto = QLatin1String(tabela) == QLatin1String("movcli") ? 0 : 1;
        // Each run of itens rows makes one document, and nped steps by 2 to keep the table's
        // parity. With itens = 10, x = 0..9 gives nped 1 and x = 10..19 gives 3 in movcli; movfor
        // gets 2 and 4. The ICMS of 1.62 is 18% of the base 9.
        g.insere(c, qint64(notas / 2) * itens,
                 QStringLiteral("insert into %1 (nped, nbook, un, qtde, prunit, prlista, vlvenda, cfop, aliqicms, baseicms,"
                                " vicms, baseipi, vipi, baseicmsst, vst, orig, cst, vfrete, vseg, voutro)")
                     .arg(QLatin1String(tabela)),
                 QStringLiteral("2 * (x / %1) + 1 + %2, ").arg(itens).arg(resto) + g.codigo(QStringLiteral("x % 5000"))
                     + QStringLiteral(", 'UN', 1, 9, 10, 9, case when x % 3 = 0 then '5405' else '5102' end, 18, 9, 1.62,"
                                      " 0, 0, 0, 0, '0', '000', 0, 0, 0"));
    }
    for (int e = 1; e <= 3; ++e) {
        // The serial carries its own SQL quotes because it is pasted into the statements as a
        // literal.
        const QString serie = QStringLiteral("'BE05000000000000000%1'").arg(e);
        c.exec(QStringLiteral("insert into r01 (filial, numerodefabricacao) values ('001', %1)").arg(serie));
        // Ten rows put crz 1 to 10 on the first ten days, one reduction a day.
        g.insere(c, 10, QStringLiteral("insert into r02 (nfabricacao, filial, crz, coo_inicial, coo, cro, data, gt)"),
                 serie + QStringLiteral(", '001', x + 1, 1, 2, 1, ") + dia + QStringLiteral(", 100000 * (x + 1)"));
        g.insere(c, 10, QStringLiteral("insert into r03 (numerodefabricacao, filial, crz, totalizadorparcial, data, valoracumulado)"),
                 serie + QStringLiteral(", '001', x + 1, '01T1800', ") + dia + QStringLiteral(", 1000"));
        // Ten items to a coupon: x = 23 is item 4 of coupon 3. The date uses x % 10, not x % 30,
        // so an item falls on a day with a reduction of its printer. Coupon numbers restart for
        // each printer; the serial tells them apart.
        g.insere(c, itensCupom / 3, QStringLiteral("insert into r05 (filial, nped, nitem, numerodefabricacao, nf, data, codigo,"
                                                   " unidade, qtde, vlvenda, totalizadorparcial, canc)"),
                 QStringLiteral("'001', x / 10 + 1, x % 10 + 1, ") + serie + QStringLiteral(", x / 10 + 1, ")
                     + (g.pg ? QStringLiteral("date '2026-11-01' + (x % 10)")
                             : QStringLiteral("date('2026-11-01', '+' || (x % 10) || ' days')"))
                     + QStringLiteral(", ") + g.codigo(QStringLiteral("x % 5000"))
                     + QStringLiteral(", 'UN', 1, 9, case when x % 2 = 0 then '01T1800' else 'F1' end, 'N'"));
    }
}

} // namespace nvx::bench
