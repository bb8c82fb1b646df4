/*
 * Builds the month of invoices that the fiscal report tests share. SetUp fills the company,
 * states, operations and parties first, then the invoices through nota and their items through
 * itemVenda, and registers the screens last. Header and item amounts are given separately, because
 * the GIA summary adds up items while other reports also show invoices that have none. The tests
 * state exact lists and totals, so a changed amount, date or CFOP here must be followed through
 * their expected values.
 */
#pragma once
#include "core/forms/telas.h"
#include "core/sistema/tdm.h"
#include "core/testing/sistematest.h"
#include "fiscal_export/reports/registrorelatoriosfiscais.h"

#include <QDate>

namespace nvx::fiscal_export::reports::teste {

// A March of branch 001 (company in SP): sales in and out of the state with
// substitution, a Manaus free-zone sale, a cancelled sale, a loose invoice with two
// extra lines, a purchase, a supplier return and a branch transfer with the same item
// sums, a cancellation record, and another branch's and another month's invoices.
class MesFiscalTest : public nvx::testing::SistemaTest {
protected:
    // The base class comes first because it prepares the database that the inserts below go to.
    void SetUp() override
    {
        SistemaTest::SetUp();
        exec(QStringLiteral("insert into empresa (filial, nome, estado) values ('001', 'LIVRARIA', 'SP')"));
        // The company dataset is reopened so that it reads the row just inserted; the GIA test
        // expects the name LIVRARIA in its title.
        core::DM->Empr.close();
        core::DM->Empr.open();
        exec(QStringLiteral("insert into tabicms (codigo, nome) values ('SP', 'SAO PAULO'), ('RJ', 'RIO DE JANEIRO'), ('AM', 'AMAZONAS')"));
        exec(QStringLiteral("insert into tpop (codigo, nome, estado, fora) values ('2', 'VENDA', '5102', '6102'), ('6', 'COMPRA', '1102', '2102')"));
        // The dots in the state registrations and the empty company name of branch 002 are
        // deliberate test data: one test expects "123.456" to come out as 123456, another sorts
        // the nameless branch first.
        exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, fj, cgc, inscr) values"
                            " ('C00001', 'C', 'CLIENTE SP', 'CLIENTE SP LTDA', 'J', '11.111.111/0001-11', '123.456'),"
                            " ('C00003', 'C', 'CLIENTE RJ', 'CLIENTE RJ LTDA', 'J', '33.333.333/0001-33', '789'),"
                            " ('F00001', 'F', 'EDITORA', 'EDITORA SA', 'J', '44.444.444/0001-44', '111'),"
                            " ('002', 'X', 'FILIAL DOIS', '', 'J', '', '')"));
        const QDate marco(2026, 3, 5);
        // nped, op, ES of the header, party, type, invoice, CFOP, state, values, own
        nota(1, "2", "S", "C00001", "CL", 101, "5102", "SP", marco, 110, 10, 100, 18, 50, 5);
        // The item gives 50 * 2 = 100 of goods, plus 10 freight and 5 substitution: 115 in the GIA
        // summary, while the invoice header carries 110.
        itemVenda("movcli", 1, "5102", 50, 2, 10, 100, 18, 50, 5);
        nota(2, "2", "S", "C00003", "CL", 102, "6102", "RJ", marco, 197, 0, 190, 22.8, 70, 7);
        itemVenda("movcli", 2, "6102", 190, 1, 0, 190, 22.8, 70, 7);
        // Dated one day later than the rest of March, with no ICMS at all, so its 300 counts
        // wholly as untaxed in the summary.
        nota(3, "2", "S", "C00001", "CL", 103, "6110", "AM", marco.addDays(1), 300, 0, 0, 0, 0, 0);
        itemVenda("movcli", 3, "6110", 300, 1, 0, 0, 0, 0, 0);
        // The operation keeps es 'S' and the invoice gets 'C', so a filter has to look at the
        // invoice to find the cancellation.
        nota(4, "2", "S", "C00001", "CL", 104, "5102", "SP", marco, 50, 0, 50, 9, 0, 0, "C", "0");
        itemVenda("movcli", 4, "5102", 50, 1, 0, 50, 9, 0, 0);
        // An entry invoice issued by the supplier: propria is false, and the list of issued notes
        // ("NE") leaves it out.
        nota(5, "6", "E", "F00001", "FF", 501, "1102", "SP", marco, 400, 0, 400, 72, 0, 0, "E", "", false);
        itemVenda("movfor", 5, "1102", 400, 1, 0, 400, 72, 0, 0);
        // This transfer and the supplier return below share CFOP 5152 and the value 100 but sit in
        // movfil and movfor. Merging equal rows would give 100 instead of 200.
        nota(6, "X", "S", "002", "FI", 601, "5152", "SP", marco, 100, 0, 0, 0, 0, 0);
        itemVenda("movfil", 6, "5152", 100, 1, 0, 0, 0, 0, 0);
        nota(11, "7", "S", "F00001", "FF", 511, "5152", "SP", marco, 100, 0, 0, 0, 0, 0);
        itemVenda("movfor", 11, "5152", 100, 1, 0, 0, 0, 0, 0);
        // The cancellation record of 102: its items never count.
        exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, filial, dtped, nf, serie, tpnf) values"
                            " (12, '0', 'E', 'C00003', 'C', '001', ?, 102, '1', 'NE')"),
             {QDateTime(marco, QTime(10, 0))});
        itemVenda("movcli", 12, "6102", 190, 1, 0, 190, 22.8, 0, 0);
        // A loose invoice: no operation, two extra lines.
        nota(9, "", "S", "C00001", "CL", 109, "5949", "SP", marco, 30, 0, 0, 0, 0, 0, "S", "", true, false);
        exec(QStringLiteral("insert into outnf (nf, tpnf, cliforn, descricao) values (109, 'NE', 'C00001', 'A'), (109, 'NE', 'C00001', 'B')"));
        // Outside: another branch, another month.
        nota(21, "2", "S", "C00001", "CL", 701, "5102", "SP", marco, 999, 0, 0, 0, 0, 0, "S", "", true, true, "002");
        itemVenda("movcli", 21, "5102", 999, 1, 0, 0, 0, 0, 0);
        // The last day of February lies just before a period that starts on 1 March.
        nota(22, "2", "S", "C00001", "CL", 702, "5102", "SP", QDate(2026, 2, 28), 888, 0, 0, 0, 0, 0);
        itemVenda("movcli", 22, "5102", 888, 1, 0, 0, 0, 0, 0);
        // Tests open screens by command name, which needs them registered.
        registraTelas();
    }
    // The registered screens are removed before the base class takes down what it set up.
    void TearDown() override
    {
        core::limpaTelas();
        SistemaTest::TearDown();
    }
    // The invoice of an operation (with its header unless `comOperacao` is false).
    void nota(int nped, const char* op, const char* es, const char* cliforn, const char* tipocf, int nf, const char* cfop,
              const char* uf, const QDate& data, double vlcontabil, double vlfrete, double baseicms, double impicms,
              double baseicmsst, double impicmsst, const char* esNota = nullptr, const char* bx = "", bool propria = true,
              bool comOperacao = true, const char* filial = "001")
    {
        // The header uses one-letter party types: CL becomes C, FF becomes F, and other values,
        // such as FI, become X.
        const QString tipo = QString::fromLatin1(tipocf) == QLatin1String("CL") ? QStringLiteral("C")
                             : QString::fromLatin1(tipocf) == QLatin1String("FF") ? QStringLiteral("F")
                                                                                   : QStringLiteral("X");
        if (comOperacao)
            exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, filial, dtped, nf, serie, tpnf, bx)"
                                " values (?, ?, ?, ?, ?, ?, ?, ?, '1', 'NE', ?)"),
                 {nped, QString::fromLatin1(op), QString::fromLatin1(es), QString::fromLatin1(cliforn), tipo,
                  QString::fromLatin1(filial), QDateTime(data, QTime(10, 0)), nf, QString::fromLatin1(bx)});
        // The date serves as both entry and issue date. esNota overrides the header's es when
        // given, which is how a cancelled invoice arises; IPI is zero throughout.
        exec(QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, es, cliforn, tipocf, filial, dtcad, dtemissao,"
                            " codfiscal, natop, uf, vlcontabil, vlfrete, baseicms, impicms, baseicmsst, impicmsst, impipi,"
                            " nossanf, statusnf) values (?, ?, '1', 'NE', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0)"),
             {nped, nf, QString::fromLatin1(esNota ? esNota : es), QString::fromLatin1(cliforn), QString::fromLatin1(tipocf),
              QString::fromLatin1(filial), data, data, QString::fromLatin1(cfop),
              QString(QStringLiteral("NATUREZA ") + QString::fromLatin1(cfop)), QString::fromLatin1(uf), vlcontabil, vlfrete, baseicms,
              impicms, baseicmsst, impicmsst, propria});
    }
    void itemVenda(const char* tabela, int nped, const char* cfop, double prunit, int qtde, double vfrete, double baseicms,
                   double vicms, double baseicmsst, double vst)
    {
        // A table name cannot be bound as a value, so it is put into the text; the amounts are
        // bound. The book code is constant and IPI is zero.
        exec(QStringLiteral("insert into %1 (nped, nbook, cfop, prunit, qtde, vfrete, baseicms, vicms, vipi, baseicmsst, vst)"
                            " values (?, '000001', ?, ?, ?, ?, ?, ?, 0, ?, ?)")
                 .arg(QLatin1String(tabela)),
             {nped, QString::fromLatin1(cfop), prunit, qtde, vfrete, baseicms, vicms, baseicmsst, vst});
    }
};

} // namespace nvx::fiscal_export::reports::teste
