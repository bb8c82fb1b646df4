// The state's monthly files on SQLite and, when the test server is configured,
// PostgreSQL: a month of 20,000 documents of branch 001 (half sales to customers, half
// entries from suppliers) with 200,000 items (sizes from NVX_BENCH_NOTAS and
// NVX_BENCH_ITENS), 3 fiscal printers with 30 reductions and 50,000 coupon items.
// Timed: the Sintegra file and the NFP file as the export screen writes them, beside
// records of the same bytes written through a plain QFile stream from rows read by
// plain queries (one per record type over the period). Goal: 2x.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "bench/mesfiscal.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/arqsintegra.h"
#include "fiscal_export/sintegra/nfpmodelo1.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace nvx;

namespace {

// Read from the environment during static initialisation, with the second argument as the default.
const int Notas = bench::tamanho("NVX_BENCH_NOTAS", 20000);
// Items per document, not the total: the default 10 on 20,000 documents gives 200,000 items.
const int Itens = bench::tamanho("NVX_BENCH_ITENS", 10);
const int ItensCupom = 50000;

// The month is loaded in one transaction; an exception on the way leaves before the commit.
void preenche(db::Connection& c)
{
    db::Transaction t(c);
    bench::PreencheMesFiscal(c, Notas, Itens, ItensCupom, 5000);
    t.commit();
}

// Builds a new state for each run, so nothing a writer changes in it reaches the next one. The
// period and branch must match the literals bound in planos and planoNFP, or the two sides would
// cover different documents.
fiscal_export::EstadoExportacao periodo(db::Connection& c)
{
    fiscal_export::EstadoExportacao e(c);
    e.inicio = QDate(2026, 11, 1);
    e.fim = QDate(2026, 11, 30);
    e.filial = QStringLiteral("001");
    e.vTemNVCASH = true;
    return e;
}

// Runs one writer over a text stream and returns the size of the finished file. A writer that
// returns false raises an exception before the commit, so an incomplete file does not replace the
// target.
template <class Escritor>
qint64 escreve(const QString& nome, Escritor&& escritor)
{
    QSaveFile f(nome);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("arquivo");
    QTextStream s(&f);
    if (!escritor(s))
        throw std::runtime_error("o escritor parou");
    f.commit();
    // Asked by name after the commit, because QSaveFile writes to a temporary file and the target
    // receives the contents only then.
    return QFile(nome).size();
}

// The same records from rows read by plain queries and written by a plain stream.
qint64 planos(db::Connection& c, const QString& nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("arquivo");
    // Start, end and branch, in the order of the placeholders of every period query below. Both
    // dates are inclusive because the queries use BETWEEN.
    const QVariantList p{QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral("001")};
    // Pads or cuts each record to 126 characters; Latin-1 uses one byte for each, so with the line
    // end every record has 128 bytes.
    auto linha = [&](const QString& s) { f.write(s.leftJustified(126, QLatin1Char(' '), true).toLatin1() + "\r\n"); };
    // Writes an amount in hundredths, without a separator and filled with zeros: 12.34 at width 13
    // becomes 0000000001234. Adding 0.5 before the cast rounds instead of truncating. A number
    // wider than the field is not cut and would push the rest of the record to the right.
    auto numero = [](double v, int largura) { return QString::number(qint64(v * 100 + 0.5)).rightJustified(largura, '0'); };
    // The same two queries run for customer and then supplier movements. A table name cannot be a
    // bound value, so it is put into the text.
    for (const char* t : {"MOVCLI", "MOVFOR"}) {
        // One record per document, date, CFOP and tax rate: the database adds up the items, so a
        // document with two rates gives two records.
        QSqlQuery& q = c.select(QStringLiteral("SELECT N.NF, N.DTEMISSAO, M.CFOP, M.ALIQICMS, SUM(M.QTDE * M.PRUNIT), "
                                               "SUM(M.BASEICMS), SUM(M.VICMS), SUM(M.VST), SUM(M.VIPI), SUM(M.BASEIPI), "
                                               "SUM(M.BASEICMSST) FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED JOIN %1 M ON "
                                               "M.NPED = C.NPED WHERE N.DTCAD BETWEEN ? AND ? AND N.FILIAL = ? "
                                               "GROUP BY N.NF, N.DTEMISSAO, M.CFOP, M.ALIQICMS ORDER BY N.NF")
                                    .arg(QLatin1String(t)),
                                p);
        while (q.next())
            linha(QStringLiteral("50") + q.value(0).toString().rightJustified(6, '0') + q.value(2).toString()
                  + numero(q.value(4).toDouble(), 13) + numero(q.value(5).toDouble(), 13) + numero(q.value(6).toDouble(), 13)
                  + numero(q.value(3).toDouble(), 4));
        // Ends the active result on the query that select returned by reference, before the
        // connection is used for the next one.
        q.finish();
        // One record per item. The quantity is multiplied by 10 before numero, which yields three
        // decimals: 2 units become 00000002000.
        QSqlQuery& i = c.select(QStringLiteral("SELECT N.NF, M.CFOP, M.NBOOK, M.QTDE, M.VLVENDA, M.PRLISTA, M.BASEICMS, "
                                               "M.BASEICMSST, M.VIPI, M.ALIQICMS FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED "
                                               "JOIN %1 M ON M.NPED = C.NPED WHERE N.DTCAD BETWEEN ? AND ? AND N.FILIAL = ? "
                                               "ORDER BY N.NF, M.NREG")
                                    .arg(QLatin1String(t)),
                                p);
        while (i.next())
            linha(QStringLiteral("54") + i.value(0).toString().rightJustified(6, '0') + i.value(1).toString()
                  + i.value(2).toString().leftJustified(14) + numero(i.value(3).toDouble() * 10, 11)
                  + numero(i.value(4).toDouble(), 12) + numero(i.value(5).toDouble(), 12) + numero(i.value(6).toDouble(), 12)
                  + numero(i.value(7).toDouble(), 12) + numero(i.value(8).toDouble(), 12) + numero(i.value(9).toDouble(), 4));
        i.finish();
    }
    // Coupon items one by one, in the order of printer, date and product.
    QSqlQuery& cupons = c.select(QStringLiteral("SELECT DATA, NUMERODEFABRICACAO, NF, NITEM, CODIGO, QTDE, VLVENDA, "
                                                "TOTALIZADORPARCIAL FROM R05 WHERE DATA BETWEEN ? AND ? AND FILIAL = ? "
                                                "ORDER BY NUMERODEFABRICACAO, DATA, CODIGO"),
                                 p);
    while (cupons.next())
        linha(QStringLiteral("60I") + cupons.value(0).toDate().toString(QStringLiteral("yyyyMMdd")) + cupons.value(1).toString()
              + cupons.value(2).toString().rightJustified(6, '0') + cupons.value(4).toString().leftJustified(14)
              + numero(cupons.value(5).toDouble() * 10, 13) + numero(cupons.value(6).toDouble(), 13)
              + cupons.value(7).toString());
    cupons.finish();
    // The same coupon items again, now summed by printer, product and partial totaliser; ORDER BY
    // 1, 2, 3 refers to those three columns.
    QSqlQuery& r = c.select(QStringLiteral("SELECT NUMERODEFABRICACAO, CODIGO, TOTALIZADORPARCIAL, SUM(QTDE), SUM(VLVENDA) "
                                           "FROM R05 WHERE DATA BETWEEN ? AND ? AND FILIAL = ? GROUP BY NUMERODEFABRICACAO, "
                                           "CODIGO, TOTALIZADORPARCIAL ORDER BY 1, 2, 3"),
                            p);
    while (r.next())
        linha(QStringLiteral("60R") + r.value(1).toString().leftJustified(14) + numero(r.value(3).toDouble() * 10, 13)
              + numero(r.value(4).toDouble(), 16) + r.value(2).toString());
    r.finish();
    // Has no period filter, so it writes a record for each product of the catalogue. The left join
    // keeps products without a type, whose unit and classification come out empty.
    QSqlQuery& prod = c.select(QStringLiteral("SELECT L.NBOOK, L.TITLE, T.UN, T.CLASSFISC FROM LIVROS L LEFT JOIN TIPO_PRODUTO T "
                                              "ON T.CODIGO = L.TPPROD ORDER BY L.NBOOK"));
    while (prod.next())
        linha(QStringLiteral("75") + prod.value(0).toString().leftJustified(14) + prod.value(3).toString()
              + prod.value(1).toString().leftJustified(53) + prod.value(2).toString());
    prod.finish();
    // QFile flushes its buffer before it reports the size, so the total is complete although the
    // file is still open.
    return f.size();
}

// Writes one block per document: the header, three fixed lines and then one line per item, all
// from a single joined query for each movement table.
qint64 planoNFP(db::Connection& c, const QString& nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("arquivo");
    const QVariantList p{QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral("001")};
    for (const char* t : {"MOVCLI", "MOVFOR"}) {
        // The first argument names the movement table and the second the matching kind of party,
        // 'C' for MOVCLI and 'F' for MOVFOR, so that a code present in both kinds joins only the
        // right one.
        QSqlQuery& q = c.select(QStringLiteral("SELECT N.NF, N.NATOP, N.DTEMISSAO, P.CGC, P.RAZSOCIAL, P.ENDERECO, M.NBOOK, "
                                               "L.TITLE, M.QTDE, M.PRUNIT FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED "
                                               "JOIN CLIFORN P ON P.CODIGO = N.CLIFORN AND P.TIPO = '%2' JOIN %1 M ON "
                                               "M.NPED = C.NPED LEFT JOIN LIVROS L ON L.NBOOK = M.NBOOK WHERE N.DTCAD "
                                               "BETWEEN ? AND ? AND N.FILIAL = ? ORDER BY N.NF, M.NREG")
                                    .arg(QLatin1String(t), QLatin1String(QLatin1String(t) == QLatin1String("MOVCLI") ? "C" : "F")),
                                p);
        // Holds the document being written. The header appears when the number changes, which
        // relies on the ORDER BY keeping a document's items together. Declared inside the loop, it
        // starts empty for the second table too.
        QString atual;
        while (q.next()) {
            if (q.value(0).toString() != atual) {
                atual = q.value(0).toString();
                f.write((QStringLiteral("20|I||") + q.value(1).toString() + QStringLiteral("|1|") + atual + QLatin1Char('|')
                         + q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00:00||1|5102|||")
                         + q.value(3).toString() + QLatin1Char('|') + q.value(4).toString() + QLatin1Char('|')
                         + q.value(5).toString() + QStringLiteral("|0||CENTRO|RIO|RJ|00000000|||\r\n"))
                            .toLatin1());
                // These lines are constants: the comparison needs their volume of text, not
                // amounts computed from the document.
                f.write("40|0,00|0,00|0,00|0,00|000000000090,00|000000000000,00|000000000000,00|0,00|0,00|000000000000,00|"
                        "000000000090,00|0,00|0,00|0,00\r\n50|0||||||||||||||\r\n60|||\r\n");
            }
            // Quantity and price have four decimals and the total two, each filled with zeros: a
            // quantity of 2.5 becomes 0000002.5000, and 2 units at 45 give 000000000090.00.
            f.write((QStringLiteral("30|") + q.value(6).toString() + QLatin1Char('|') + q.value(7).toString()
                     + QStringLiteral("||UN|") + QString::number(q.value(8).toDouble(), 'f', 4).rightJustified(12, '0')
                     + QLatin1Char('|') + QString::number(q.value(9).toDouble(), 'f', 4).rightJustified(16, '0')
                     + QLatin1Char('|') + QString::number(q.value(8).toDouble() * q.value(9).toDouble(), 'f', 2).rightJustified(15, '0')
                     + QStringLiteral("|041|0,00|0,00|0,00\r\n"))
                        .toLatin1());
        }
        q.finish();
    }
    return f.size();
}

// Measures one engine: each export is timed three times, then its plain counterpart, and the ratio
// of the medians is compared with the goal.
void mede(db::Backend backend)
{
    bench::BaseMedida base(backend, preenche,
                           QStringLiteral("%1 notas, %2 itens, 3 ECF, 30 reduções, %3 itens de cupom")
                               .arg(Notas)
                               .arg(qint64(Notas) * Itens)
                               .arg(ItensCupom));
    db::Connection& c = base.c;
    // Answers the writer's questions from a script, so the run does not wait for a person.
    nvx::testing::ScopedUi tela;
    // The directory and the files written into it are removed when the function ends.
    QTemporaryDir pasta;
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    // Each lambda overwrites these, so after a median they hold the size from its last run.
    qint64 bytes = 0, bytesPlanos = 0;
    auto sintegra = [&] {
        fiscal_export::EstadoExportacao e = periodo(c);
        bytes = escreve(pasta.filePath(QStringLiteral("SINTEGRA.TXT")),
                        [&](QTextStream& s) { return fiscal_export::sintegra::ARQ_SINTEGRA(c, e, s); });
    };
    auto nfp = [&] {
        fiscal_export::EstadoExportacao e = periodo(c);
        // The answer is supplied again before each of the three timed runs, ahead of the writer
        // that may ask for it.
        tela.answer(nvx::ui::Yes);
        bytes = escreve(pasta.filePath(QStringLiteral("NFP.TXT")),
                        [&](QTextStream& s) { return fiscal_export::sintegra::NFP_MODELO_1_OU_1A(c, e, s); });
    };
    sintegra(); // read once into the caches, as a working server holds the month
    const double tSintegra = bench::mediana(3, sintegra);
    // Saved now, because the NFP runs below store their size in the same variable.
    const qint64 bSintegra = bytes;
    const double tPlano = bench::mediana(3, [&] { bytesPlanos = planos(c, pasta.filePath(QStringLiteral("PLANO.TXT"))); });
    // The lower bound avoids a division by zero. 300 ms against 200 ms gives 1.50, which meets the
    // goal; exactly 2 still does.
    const double r1 = tSintegra / std::max(tPlano, 1e-9);
    std::printf("%-10s Sintegra: %.0f ms (%lld bytes); fluxo simples: %.0f ms (%lld bytes) (%.2fx); meta 2x: %s\n", motor,
                tSintegra, bSintegra, tPlano, bytesPlanos, r1, r1 <= 2 ? "atingida" : "não atingida");
    const double tNfp = bench::mediana(3, nfp);
    const qint64 bNfp = bytes;
    const double tPlanoNfp = bench::mediana(3, [&] { bytesPlanos = planoNFP(c, pasta.filePath(QStringLiteral("PLANO2.TXT"))); });
    const double r2 = tNfp / std::max(tPlanoNfp, 1e-9);
    std::printf("%-10s NFP: %.0f ms (%lld bytes no primeiro arquivo); fluxo simples: %.0f ms (%lld bytes) (%.2fx); meta 2x: %s\n",
                motor, tNfp, bNfp, tPlanoNfp, bytesPlanos, r2, r2 <= 2 ? "atingida" : "não atingida");
    // Pushes out this engine's results before anything else runs, so they are not lost in the
    // buffer if a later step ends the process abnormally.
    std::fflush(stdout);
}

} // namespace

// The arguments are ignored; the sizes come from the environment.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    // Database errors are caught first, to print their detail as well. The exceptions thrown by
    // the file writers reach the second handler, and both paths return 1.
    try {
        return bench::nosDoisMotores(mede);
    } catch (const db::DbError& e) {
        std::printf("falha: %s\n", qPrintable(e.messageWithDetail()));
        return 1;
    } catch (const std::exception& e) {
        std::printf("falha: %s\n", e.what());
        return 1;
    }
}
