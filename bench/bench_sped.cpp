// The monthly SPED files on SQLite and, when the test server is configured, PostgreSQL:
// a month of 20,000 documents of branch 001 (half sales to customers, half entries
// from suppliers) with 200,000 items (sizes from NVX_BENCH_NOTAS and NVX_BENCH_ITENS),
// 3 fiscal printers with 30 reductions and 50,000 coupon items, 2,000 SAT coupons, a
// yearly inventory and a stock position of 30,000 products each (NVX_BENCH_PRODUTOS).
// Timed: the SPED Fiscal file (CONTMATIC G5, profile "A", with inventory and block K),
// the SPED Contribuições file and the Bloco K text file as the export screen writes
// them, each beside lines of the same records written through a plain QFile stream from
// rows read by plain queries. Goal: 2x.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "bench/mesfiscal.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/arqblocok.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "fiscal_export/sped_contribuicoes/spedcontribuicoes.h"
#include "platform/base/installsettings.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace nvx;

namespace {

// Measures the SPED export against a bare-bones writer of the same records on one prepared month.
// The run goes from main through mede, which fills a database with preenche, registers the writers
// and then takes the three cases in turn: a state from periodo goes through escreve, and the plain
// counterpart runs spedPlano or blocoKPlano. Both sides read through the same connection and write
// into the same temporary folder, so their times can be divided. The fixed November 2026 period
// ties the filled rows, the export state and the plain queries together, and must change in all of
// them at once.
const int Notas = bench::tamanho("NVX_BENCH_NOTAS", 20000);
const int Itens = bench::tamanho("NVX_BENCH_ITENS", 10);
const int Produtos = bench::tamanho("NVX_BENCH_PRODUTOS", 30000);
const int ItensCupom = 50000;
const int CuponsSAT = 2000;

// Fills the month in one transaction. PreencheMesFiscal goes first because the updates below
// change rows that must already be there; the later inserts add what it is not asked for here. The
// SQL fragments use x as the row counter of g.insere.
void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    bench::PreencheMesFiscal(c, Notas, Itens, ItensCupom, Produtos);
    // x % 30 gives 0 to 29, so the dates run from 1 to 30 November and stay inside the period
    // exported: x = 31 falls on 2 November.
    const QString dia = g.pg ? QStringLiteral("date '2026-11-01' + (x % 30)")
                             : QStringLiteral("date('2026-11-01', '+' || (x % 30) || ' days')");
    // PostgreSQL does not accept a bare integer for a boolean column, while SQLite stores the 1 as
    // it is.
    const QString verdade = g.pg ? QStringLiteral("true") : QStringLiteral("1");
    c.exec(QStringLiteral("update nfiscal set pis = 1 where es = 'E'"));
    c.exec(QStringLiteral("insert into contador (codigo, nome, cpf, crc) values ('CTD001', 'CONTADORA', '12345678901', 'SP1')"));
    // The second date is the last day of the exported period. There is no WHERE, so the dates go
    // to the rows of all branches.
    c.exec(QStringLiteral("update empresa set dt_inv_anual = '2025-12-31', dtinventario = '2026-11-30'"));
    c.exec(QStringLiteral("update r04 set vlped = 9"));
    // 50,000 / 10 = 5,000 coupons, all on one printer number and spread over the first ten days: x
    // = 23 becomes coupon 24 of 4 November.
    g.insere(c, ItensCupom / 10, QStringLiteral("insert into r04 (filial, nped, numerodefabricacao, nf, data, vlped, canc)"),
             QStringLiteral("'001', x + 1, 'BE050000000000000001', x + 1, ")
                 + (g.pg ? QStringLiteral("date '2026-11-01' + (x % 10)")
                         : QStringLiteral("date('2026-11-01', '+' || (x % 10) || ' days')"))
                 + QStringLiteral(", 9, 'N'"));
    // The key x + 900001 is repeated in the CTR and MOVCLI inserts that follow, which gives each
    // coupon its order and one item. The tax agrees with the item: 18% of 9 is 1.62.
    g.insere(c, CuponsSAT,
             QStringLiteral("insert into nfiscal (nped, nf, serie, tpnf, tipocf, es, cliforn, filial, dtcad, dtemissao, "
                            "nossanf, vlcontabil, totprod, impicms, xml, obs1)"),
             QStringLiteral("x + 900001, x + 1, '1', 'CE', 'CL', 'S', 'C00001', '001', ") + dia + QStringLiteral(", ") + dia
                 + QStringLiteral(", ") + verdade
                 + QStringLiteral(", 9, 9, 1.62, '3526111234567800019059000123456' || ") + g.codigo(QStringLiteral("x"))
                 + QStringLiteral(" || '1234567', 'A'"));
    // Without this row the item query in documentosPlanos would lose the coupon's item, as it
    // reaches the items from NFISCAL through CTR.
    g.insere(c, CuponsSAT, QStringLiteral("insert into ctr (nped, tipo, nf, serie, tpnf, cliforn, filial, es, op, dtped)"),
             QStringLiteral("x + 900001, 'C', x + 1, '1', 'CE', 'C00001', '001', 'S', '2', ") + dia);
    g.insere(c, CuponsSAT,
             QStringLiteral("insert into movcli (nped, nbook, un, qtde, prunit, vlvenda, cfop, aliqicms, baseicms, vicms, orig, cst)"),
             QStringLiteral("x + 900001, ") + g.codigo(QStringLiteral("x % 5000"))
                 + QStringLiteral(", 'UN', 1, 9, 9, '5102', 18, 9, 1.62, '0', '00'"));
    // Both tables get the same products and balances, the first read for the H010 lines and the
    // second for K200 and the Bloco K text. One product in ten has 2 units in exame.
    for (const char* tabela : {"est_anual", "movest"})
        g.insere(c, Produtos, QStringLiteral("insert into %1 (filial, nbook, sdant, preco, exame, consig)").arg(QLatin1String(tabela)),
                 QStringLiteral("'001', ") + g.codigo(QStringLiteral("x")) + QStringLiteral(", 5, 12.5, case when x % 10 = 0 then 2 else 0 end, 0"));
    // x * 10 picks the very products given exame = 2 above, and with the same quantity: x = 7
    // writes 2 units for product 70.
    g.insere(c, Produtos / 10, QStringLiteral("insert into movest_csg (filial, nbook, op, cliforn, qtde)"),
             QStringLiteral("'001', ") + g.codigo(QStringLiteral("x * 10")) + QStringLiteral(", '1', 'C00001', 2"));
    t.commit();
}

fiscal_export::EstadoExportacao periodo(db::Connection& c, const QString& layout)
{
    fiscal_export::EstadoExportacao e(c);
    e.layout = layout;
    // The dates and the branch repeat kPeriodo; if they differ, the two sides read different rows
    // and the ratio loses its meaning.
    e.inicio = QDate(2026, 11, 1);
    e.fim = QDate(2026, 11, 30);
    e.filial = QStringLiteral("001");
    e.vTemNVCASH = true;
    e.vTemSAT = true;
    e.ChkInventario = true;
    e.ChkBlocoK = true;
    return e;
}

// Runs the real export and returns the size of the file on disk. A file not written becomes an
// exception carrying the last text shown on the scripted screen and the result's own message, so a
// failed run cannot pass for a fast one.
qint64 escreve(fiscal_export::EstadoExportacao& e, const QString& nome, const nvx::testing::ScopedUi& tela)
{
    const fiscal_export::ResultadoArquivo r = fiscal_export::CriaArqCtbl(e, nome);
    if (!r.gravado)
        throw std::runtime_error(QString(QStringLiteral("o escritor parou: ") + tela.lastText() + r.mensagem).toStdString());
    return QFile(nome).size();
}

// The file's digest, by which runs of the writer are compared byte for byte.
QByteArray resumo(const QString& nome)
{
    QFile f(nome);
    QCryptographicHash h(QCryptographicHash::Md5);
    // A file that does not open adds nothing to the hash, and the result is then the digest of
    // empty data.
    if (f.open(QIODevice::ReadOnly))
        h.addData(&f);
    return h.result().toHex();
}

// Lines of the same registers from rows read by plain queries, written by a plain stream.
class Plano {
public:
    // WriteOnly truncates, so a repeated run starts again from an empty file. Text mode is not
    // asked for, which keeps the \r\n of linha as written on any platform.
    explicit Plano(const QString& nome) : f_(nome)
    {
        if (!f_.open(QIODevice::WriteOnly))
            throw std::runtime_error("arquivo");
    }
    // The fields K200 and 30112026 become |K200|30112026| and a line end; an empty field leaves
    // two bars together. Latin-1 takes one byte per character.
    void linha(const QStringList& campos) { f_.write(("|" + campos.join(QLatin1Char('|')) + "|\r\n").toLatin1()); }
    // Asking an open QFile for its size flushes its buffer first, so the count includes the last
    // lines and their writing falls within the measured time.
    qint64 tamanho() const { return f_.size(); }

private:
    QFile f_;
};

// Two decimals with a comma: 12.5 gives 12,50. A null converts to zero and gives 0,00.
QString v2(const QVariant& v)
{
    return QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Bound by position to the three marks of the queries: first day, last day, branch. A query using
// it must keep that order.
const QVariantList kPeriodo{QDate(2026, 11, 1), QDate(2026, 11, 30), QStringLiteral("001")};

// Writes the lines shared by both SPED cases, grouped by register: C100, C170, C470 and 0200.
// camposItem is the number of fields of a C170 line, counting the register's name. Each query is
// finished before the next one starts.
void documentosPlanos(db::Connection& c, Plano& p, int camposItem)
{
    // The TPNF filter leaves the SAT coupons, filled as 'CE', without a C100 line; the item query
    // below has no such filter and does write their items.
    QSqlQuery& d = c.select(QStringLiteral("SELECT NF, SERIE, ES, CLIFORN, DTEMISSAO, DTCAD, VLCONTABIL, XML FROM NFISCAL WHERE "
                                           "DTCAD BETWEEN ? AND ? AND FILIAL = ? AND TPNF = 'NE' ORDER BY NF"),
                            kPeriodo);
    while (d.next()) {
        QStringList l{QStringLiteral("C100"), d.value(2).toString(), QStringLiteral("0"), d.value(3).toString(),
                      QStringLiteral("55"), QStringLiteral("00"), d.value(1).toString(), d.value(0).toString(),
                      d.value(7).toString(), d.value(4).toDate().toString("ddMMyyyy"), d.value(5).toDate().toString("ddMMyyyy")};
        // Eleven fields are set above; the document's value is repeated in the other 18 to give
        // the line its 29 fields and a realistic length.
        while (l.size() < 29)
            l << v2(d.value(6));
        p.linha(l);
    }
    d.finish();
    for (const char* t : {"MOVCLI", "MOVFOR"}) {
        // The table name is put into the text because a bound parameter cannot stand for an
        // identifier. The two passes differ in nothing else.
        QSqlQuery& i = c.select(QStringLiteral("SELECT M.NREG, M.NBOOK, M.QTDE, M.UN, M.VLVENDA, M.CST, M.CFOP, M.BASEICMS, "
                                               "M.ALIQICMS, M.VICMS FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED JOIN %1 M ON "
                                               "M.NPED = C.NPED WHERE N.DTCAD BETWEEN ? AND ? AND N.FILIAL = ? ORDER BY N.NF, "
                                               "M.NREG")
                                    .arg(QLatin1String(t)),
                                kPeriodo);
        while (i.next()) {
            QStringList l{QStringLiteral("C170"), QStringLiteral("001"), i.value(1).toString(), QString(),
                          QString::number(i.value(2).toDouble(), 'f', 5), i.value(3).toString(), v2(i.value(4))};
            // Seven fields are set above, so 57 adds 50 repeated values and 37 adds 30.
            while (l.size() < camposItem)
                l << v2(i.value(7));
            p.linha(l);
        }
        i.finish();
    }
    QSqlQuery& r = c.select(QStringLiteral("SELECT CODIGO, QTDE, UNIDADE, VLVENDA, TOTALIZADORPARCIAL FROM R05 WHERE DATA "
                                           "BETWEEN ? AND ? AND FILIAL = ? ORDER BY NUMERODEFABRICACAO, DATA, NF, NITEM"),
                            kPeriodo);
    while (r.next())
        p.linha({QStringLiteral("C470"), r.value(0).toString(), v2(r.value(1)), QStringLiteral("0"), r.value(2).toString(),
                 v2(r.value(3)), QStringLiteral("000"), QStringLiteral("5102"), QStringLiteral("000018"), QStringLiteral("0"),
                 QStringLiteral("0")});
    r.finish();
    // The whole product table is read, not just what moved in the month. The LEFT JOIN keeps
    // products without a matching type, whose unit and classification come out empty.
    QSqlQuery& prod = c.select(QStringLiteral("SELECT L.NBOOK, L.TITLE, T.UN, T.CLASSFISC FROM LIVROS L LEFT JOIN TIPO_PRODUTO T "
                                              "ON T.CODIGO = L.TPPROD ORDER BY L.NBOOK"));
    while (prod.next())
        p.linha({QStringLiteral("0200"), prod.value(0).toString(), prod.value(1).toString(), QString(), QString(),
                 prod.value(2).toString(), QStringLiteral("00"), prod.value(3).toString(), QString(), QStringLiteral("49"),
                 QString(), QStringLiteral("0,00")});
    prod.finish();
}

// Plain counterpart of the two SPED cases. With fiscal the item lines have 57 fields and the
// inventory and stock lines follow; without it they have 37 and the file ends after the products.
qint64 spedPlano(db::Connection& c, const QString& nome, bool fiscal)
{
    Plano p(nome);
    documentosPlanos(c, p, fiscal ? 57 : 37);
    if (!fiscal)
        return p.tamanho();
    QSqlQuery& h = c.select(QStringLiteral("SELECT NBOOK, SDANT, PRECO FROM EST_ANUAL WHERE FILIAL = ? ORDER BY NBOOK"),
                            {QStringLiteral("001")});
    // The total is worked out here from the row: 5 units at 12.5 give 62,50.
    while (h.next())
        p.linha({QStringLiteral("H010"), h.value(0).toString(), QStringLiteral("UN"), v2(h.value(1)), v2(h.value(2)),
                 v2(h.value(1).toDouble() * h.value(2).toDouble()), QStringLiteral("0"), QString(), QString(),
                 QStringLiteral("A"), QStringLiteral("0,00")});
    h.finish();
    QSqlQuery& k = c.select(QStringLiteral("SELECT NBOOK, SDANT FROM MOVEST WHERE FILIAL = ? ORDER BY NBOOK"),
                            {QStringLiteral("001")});
    while (k.next())
        p.linha({QStringLiteral("K200"), QStringLiteral("30112026"), k.value(0).toString(), v2(k.value(1)), QStringLiteral("0"),
                 QString()});
    k.finish();
    return p.tamanho();
}

// Writes fixed-width lines of 11 + 10 + 30 + 12 + 1 + 230 + 6 = 300 characters plus the line end,
// as long as the product code fits in 10: leftJustified pads the code but cuts only the title,
// where truncation is asked for.
qint64 blocoKPlano(db::Connection& c, const QString& nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("arquivo");
    QSqlQuery& k = c.select(QStringLiteral("SELECT M.NBOOK, L.TITLE, M.SDANT FROM MOVEST M LEFT JOIN LIVROS L ON L.NBOOK = "
                                           "M.NBOOK WHERE M.FILIAL = ? ORDER BY M.NBOOK"),
                            {QStringLiteral("001")});
    int seq = 1;
    // The quantity is in thousandths, so 5 becomes 000000005000. The counter is raised before it
    // is written, and the first line is number 000002.
    while (k.next())
        f.write((QStringLiteral("20030112026") + k.value(0).toString().leftJustified(10) + k.value(1).toString().leftJustified(30, ' ', true)
                 + QString::number(k.value(2).toLongLong() * 1000).rightJustified(12, '0') + QStringLiteral("0")
                 + QString(230, ' ') + QString::number(++seq).rightJustified(6, '0') + QStringLiteral("\r\n"))
                    .toLatin1());
    k.finish();
    return f.size();
}

void mede(db::Backend backend)
{
    bench::BaseMedida base(backend, preenche,
                           QStringLiteral("%1 notas, %2 itens, 3 ECF, 30 reduções, %3 itens de cupom, %4 cupons SAT, "
                                          "%5 produtos em inventário e estoque")
                               .arg(Notas)
                               .arg(qint64(Notas) * Itens)
                               .arg(ItensCupom)
                               .arg(CuponsSAT)
                               .arg(Produtos));
    db::Connection& c = base.c;
    // Must be in place before the writers run: escreve takes from it the text that explains a
    // failure.
    nvx::testing::ScopedUi tela;
    QTemporaryDir pasta;
    fiscal_export::sped::registraEscritores();
    fiscal_export::sped_contribuicoes::registraEscritores();
    // The month's year is past the published tables: the installation gives its codes.
    installSettings().set(QStringLiteral("SPED/VersaoLeiaute2026"), QStringLiteral("020"));
    installSettings().set(QStringLiteral("SPEDContribuicoes/VersaoLeiaute2026"), QStringLiteral("006"));
    const char* motor = backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    // layout chooses the real writer through the state; plano writes the plain file to the path
    // given and returns its size in bytes. The lambdas hold the connection by reference and must
    // not outlive base.
    struct Caso {
        const char* nome;
        QString layout;
        std::function<qint64(const QString&)> plano;
    };
    const Caso casos[] = {
        {"SPED Fiscal", fiscal_export::sped::kSpedContmatic, [&](const QString& n) { return spedPlano(c, n, true); }},
        {"SPED Contribuições", fiscal_export::sped_contribuicoes::kSpedContribuicoes,
         [&](const QString& n) { return spedPlano(c, n, false); }},
        {"Bloco K", fiscal_export::sped::kBlocoKTexto, [&](const QString& n) { return blocoKPlano(c, n); }},
    };
    for (const Caso& k : casos) {
        qint64 bytes = 0, bytesPlanos = 0;
        // Builds a new state on each run, so nothing an export changes in it reaches the next. The
        // size is kept outside because mediana repeats the call; the last run's value remains.
        auto roda = [&] {
            fiscal_export::EstadoExportacao e = periodo(c, k.layout);
            bytes = escreve(e, pasta.filePath(QStringLiteral("SPED.TXT")), tela);
        };
        roda(); // read once into the caches, as a working server holds the month
        const double t = bench::mediana(3, roda);
        const double tPlano = bench::mediana(3, [&] { bytesPlanos = k.plano(pasta.filePath(QStringLiteral("PLANO.TXT"))); });
        // The lower bound avoids a division by zero when the plain time is too small to measure.
        // Times of 300 and 200 give 1.50x, and exactly 2 still meets the goal.
        const double r = t / std::max(tPlano, 1e-9);
        // The digest is taken here, after both measurements, so reading the file back is not
        // counted.
        std::printf("%-10s %s: %.0f ms (%lld bytes, md5 %s); fluxo simples: %.0f ms (%lld bytes) (%.2fx); meta 2x: %s\n", motor,
                    k.nome, t, bytes, resumo(pasta.filePath(QStringLiteral("SPED.TXT"))).constData(), tPlano, bytesPlanos, r,
                    r <= 2 ? "atingida" : "não atingida");
        // Output to a pipe or file is buffered; flushing shows each case as soon as it ends.
        std::fflush(stdout);
    }
}

} // namespace

int main()
{
    return bench::medeNosDoisMotores(mede);
}
