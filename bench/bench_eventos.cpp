// The event lists and the event reset over a large branch, on SQLite and, when the
// test server is configured, PostgreSQL, in one run: 1,000,000 products, 300,000 of
// them in stock in the branch, and 200,000 open exam and event-send items (sizes from
// NVX_BENCH_PRODUTOS, NVX_BENCH_ESTOQUE, NVX_BENCH_ITENS). Timed, each beside its
// baseline: the "Lista de Preços do Estoque" statement beside the same statement on
// the raw driver, its report to PDF, its spreadsheet beside the workbook writer alone
// with the same cells, read beforehand (and the memory it took); the exam query's
// per-item and grouped lists beside their statements; "Zera Evento" over the stock
// rows beside the same inserts and updates as plain prepared statements in one
// transaction (rolled back).
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "consignment/events/zeraevento.h"
#include "consignment/produtosexame.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/sheet/escritorxlsx.h"
#include "stock/listas/listaprecos.h"
#include "stock/listas/planilhalpest.h"
#include "stock/listas/tfrmrlpest.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace nvx;

namespace {

// The three sizes are read once at start-up, and the rest of the code uses these constants, so the
// filled tables, the printed sizes and the book codes agree within a run.
const int Produtos = bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int EmEstoque = bench::tamanho("NVX_BENCH_ESTOQUE", 300000);
const int Itens = bench::tamanho("NVX_BENCH_ITENS", 200000);
// Divides items among headers: the default 200,000 items give 20,000 headers, and the same number
// turns an item's x into its header's nped.
constexpr int ItensPorCabecalho = 10;

// Fills the base in one transaction. The generated keys have to match between the inserts:
// publishers, subjects, customers, headers and books are all derived from x with the same prefixes
// and ranges, so changing one expression means changing its partner.
void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    const QString x = QStringLiteral("x");
    g.insere(c, Produtos,
             QStringLiteral("insert into livros (nbook, title, author, edition, isbn1, di, tpprod, list, sellpr, prcusto, moeda,"
                            " publisher, subj1)"),
             g.codigo(x) + QStringLiteral(", 'TITULO ' || x, 'AUTOR ' || (x % 997), '1', '9788500' || ") + g.codigo(x)
                 + QStringLiteral(", 'D', 'L', 50, 40, 20, 'R$', 'E' || (x % 500), 'S' || (x % 50)"));
    // The integer step spreads the stock over the catalogue: with the defaults 1,000,000 / 300,000
    // is 3, so x = 10 stocks book 30. The max keeps the step at 1 when the stock is larger than
    // the catalogue. DISP is 1 + x % 7, from 1 to 7 and never zero, so the reset has work on each
    // stock row.
    g.insere(c, EmEstoque,
             QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, qtsep, atualizar)"),
             g.codigo(QStringLiteral("x * %1").arg(std::max(1, Produtos / EmEstoque)))
                 + QStringLiteral(", '001', 'D', 1 + x % 7, x % 3, 0, 0, 0, 0, 0, 0, 'N'"));
    // 500 publishers, matching the 'E' || (x % 500) given to the products above.
    g.insere(c, 500, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn)"),
             QStringLiteral("'E' || x, 'F', 'EDITORA ' || x, 'ED' || x"));
    // These 2,000 codes are the ones the exam headers below pick with 100000 + x % 2000.
    g.insere(c, 2000, QStringLiteral("insert into cliforn (codigo, tipo, nome, contato, telres)"),
             QStringLiteral("'C' || (100000 + x), 'C', 'CLIENTE ' || x, 'CONTATO', '1133334444'"));
    g.insere(c, 50, QStringLiteral("insert into espec (codigo, nome)"), QStringLiteral("'S' || x, 'ESPECIALIDADE ' || x"));
    // Exam headers and, one in four, event sends, ten open items each.
    const int cabecalhos = std::max(1, Itens / ItensPorCabecalho);
    // Header x gets nped x + 1, and every fourth gets op 'E' instead of '1'. Dates run over 60
    // days from 1 January 2026, well before the end date the exam query is given later. PostgreSQL
    // adds an integer to a date, while SQLite needs a modifier string, hence the two forms.
    g.insere(c, cabecalhos, QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, es, dtped, vlped)"),
             QStringLiteral("x + 1, case when x % 4 = 0 then 'E' else '1' end, 'C' || (100000 + x % 2000), 'C', '001', 'S', ")
                 + (g.pg ? QStringLiteral("date '2026-01-01' + (x % 60)") : QStringLiteral("date('2026-01-01', '+' || (x % 60) || ' days')"))
                 + QStringLiteral(", 100"));
    // Integer division assigns the items: x = 0 to 9 go to nped 1, x = 25 to nped 3. Multiplying
    // by 7 scatters the books instead of reading them in order, and the modulo wraps back into the
    // catalogue. With qtde 3 and qtbaixa 0 or 1, each item still has 2 or 3 open.
    g.insere(c, Itens, QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prunit, shortn, filial, op, es)"),
             QStringLiteral("x / %1 + 1, ").arg(ItensPorCabecalho) + g.codigo(QStringLiteral("(x * 7) % %1").arg(Produtos))
                 + QStringLiteral(", 3, x % 2, 30, 'ED', '001', '1', 'S'"));
    // The table is emptied first so that the 'BENCH' row is the only one left in it.
    c.exec(QStringLiteral("delete from base"));
    c.exec(QStringLiteral("insert into base (codigo, evento) values ('BENCH', ?)"), {true});
    t.commit();
}

// Nanoseconds to milliseconds: 2,500,000 gives 2.5.
double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Peak resident memory of the whole process; on Linux ru_maxrss is in kilobytes. Being a peak it
// never goes down, so a difference between two calls shows only growth beyond the highest point
// reached before.
double memoriaMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

const char* meta(bool atingida)
{
    return atingida ? "atingida" : "não atingida";
}

// The statement of `q` (its named values bound) on the raw driver, every column of
// every row read.
int leCru(db::Connection& c, const db::Query& q, const QVariantMap& valores)
{
    QSqlQuery cru(c.database());
    // Set before the query runs, so the driver need not keep rows already passed.
    cru.setForwardOnly(true);
    cru.prepare(q.sql());
    // The map holds bare names and the placeholder's colon is added here, so callers pass
    // "filial", not ":filial".
    for (auto i = valores.begin(); i != valores.end(); ++i)
        cru.bindValue(QLatin1Char(':') + i.key(), i.value());
    // This is also where the prepared query is executed; the column count and the rows are read
    // only afterwards.
    bench::exige(cru);
    int n = 0;
    const int colunas = cru.record().count();
    while (cru.next())
        for (int i = 0; i < colunas; ++i)
            n += cru.value(i).isValid();
    return n;
}

// The writes of "Zera Evento" by plain prepared statements in one transaction,
// rolled back: the header, one item per stock row with available stock, DISP to 0.
double baselineZera(db::Connection& c)
{
    // The clock covers the read of the stock as well as the writes, but stops before the rollback.
    QElapsedTimer t;
    t.start();
    c.beginTransaction();
    QSqlQuery le(c.database()), cab(c.database()), item(c.database()), zera(c.database());
    le.setForwardOnly(true);
    // The filter on disp leaves out stock rows that have nothing to reset, and the inner join
    // those without a product.
    le.prepare(QStringLiteral("select e.nbook, e.disp, l.di, l.tpprod, l.prcusto, l.list from estoque e join livros l on"
                              " l.nbook = e.nbook where e.filial = '001' and e.disp <> 0 order by e.nbook"));
    bench::exige(le);
    // DISP comes second in the select but fifth in this struct, so the column indexes in the
    // push_back below are out of sequence on purpose. Reordering either side means renumbering
    // them.
    struct Linha {
        QVariant nbook, di, tpprod, custo;
        int disp;
        double preco;
    };
    // All rows are held in memory and the select is finished before the first write, so ESTOQUE is
    // not updated under an open cursor reading it.
    std::vector<Linha> linhas;
    while (le.next())
        linhas.push_back({le.value(0), le.value(2), le.value(3), le.value(4), le.value(1).toInt(), le.value(5).toDouble()});
    le.finish();
    cab.prepare(QStringLiteral("insert into ctr (nped, op, cliforn, tipo, filial, es, usuario, dtped, obs) values"
                               " (?, 'C', '001', 'X', '001', 'S', 'BENCH', ?, 'Zera Congresso')"));
    item.prepare(QStringLiteral("insert into movfil (nped, filial, nbook, di, tpprod, prcusto, qtde, prlista, prunit, vlvenda)"
                                " values (?, '001', ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Subtracts the quantity just read instead of writing zero; inside this transaction a DISP of
    // 4 becomes 4 - 4 = 0.
    zera.prepare(QStringLiteral("update estoque set disp = disp - ?, dtatu = ?, atualizar = 'S' where nbook = ? and filial = '001'"));
    const QDateTime agora = QDateTime::currentDateTime();
    // Next free order number, or 1 when CTR is empty. With the default sizes the headers end at
    // 20,000, so this gives 20,001.
    const int nped = c.scalar(QStringLiteral("select coalesce(max(nped), 0) + 1 from ctr")).toInt();
    bench::exige(cab, {nped, agora});
    for (const Linha& l : linhas) {
        // The last value is the line total: 4 copies at a list price of 50 give 200. The item is
        // written before the update for the same book.
        bench::exige(item, {nped, l.nbook, l.di, l.tpprod, l.custo, l.disp, l.preco, l.preco, l.disp * l.preco});
        bench::exige(zera, {l.disp, agora, l.nbook});
    }
    // Taken before the rollback, so undoing the writes is not counted. The rollback puts the stock
    // back, which lets the real reset that follows find the same rows.
    const double r = ms(t.nsecsElapsed());
    c.rollback();
    return r;
}

// Runs all the measurements on one engine, in an order that matters: the list opened first feeds
// the report and the spreadsheet, and the reset comes last because it changes the stock.
void mede(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const char* motor = pg ? "PostgreSQL" : "SQLite    ";
    bench::BaseMedida b(backend, preenche,
                        QStringLiteral("%1 produtos, %2 em estoque, %3 itens em exame e em eventos").arg(Produtos).arg(EmEstoque).arg(Itens));
    db::Connection& c = b.c;
    std::fflush(stdout);

    // The price list, beside its statement on the raw driver.
    stock::CriteriosListaPrecos k;
    k.filial = QStringLiteral("001");
    k.grupo = 1;
    // Stays open after the timing: the last of the three runs leaves the rows and the SQL that the
    // raw read, the PDF and the spreadsheet below use.
    db::Query lista(&c);
    const double tela = bench::mediana(3, [&] { stock::AbreListaPrecos(lista, c, k); lista.recordCount(); });
    const int linhas = lista.recordCount();
    // Takes the SQL from the opened list, so both sides run the same statement and cannot drift
    // apart.
    const double cru = bench::mediana(3, [&] { leCru(c, lista, {{QStringLiteral("filial"), k.filial}}); });
    std::printf("%s Lista de Preços do Estoque: %d linhas em %.0f ms; a instrução no driver %.0f ms (%.2fx); meta 1,5x: %s\n",
                motor, linhas, tela, cru, tela / cru, meta(tela <= 1.5 * cru));
    std::fflush(stdout);

    QTemporaryDir dir;
    {
        QElapsedTimer t;
        // Started before the report is built, so its construction counts along with the export.
        t.start();
        stock::TFrmRLpEst r(lista, k);
        r.titulo = QStringLiteral("Lista de Preços do Estoque");
        const bool ok = r.QR.exportPdf(dir.filePath(QStringLiteral("lista.pdf")));
        std::printf("%s relatório da lista em PDF: %d páginas em %.1f s%s\n", motor, r.QR.pageCount(), ms(t.nsecsElapsed()) / 1000,
                    ok ? "" : " (falhou)");
        std::fflush(stdout);
    }
    {
        const double antes = memoriaMb();
        QElapsedTimer t;
        t.start();
        const auto r = stock::GravaPlanilhaLpEst(lista, QStringLiteral("editora"), QStringLiteral("Lista de Preços do Estoque"),
                                                 dir.filePath(QStringLiteral("lista.xlsx")));
        const double planilha = ms(t.nsecsElapsed());
        const double depois = memoriaMb();
        // The same cells, read beforehand: the group rows and the nine columns of each product.
        struct Celula {
            int linha, coluna;
            QVariant valor;
            sheet::EscritorXlsx::Estilo estilo;
        };
        std::vector<Celula> celulas;
        {
            // The order of these names fixes the column numbers tested below: 6 to 8 (disp, dp,
            // sellpr) are written as numbers, and 1 and 5 (isbn1, edition) take the text style.
            const char* campos[] = {"nbook", "isbn1", "shortn", "author", "title", "edition", "disp", "dp", "sellpr"};
            // Rows 0 to 2 are left free, and l == 3 also marks that nothing has been written yet,
            // so the first group gets its heading even when its name is empty. Publishers A, A, B
            // give a heading on row 3, products on 4 and 5, a heading on 6 and a product on 7.
            int l = 3;
            QString grupo;
            for (lista.first(); !lista.eof(); lista.next()) {
                const QString deste = lista[QStringLiteral("editora")].asString().trimmed();
                if (l == 3 || deste != grupo)
                    celulas.push_back({l++, 0, deste, sheet::EscritorXlsx::Estilo::Negrito});
                grupo = deste;
                for (int c = 0; c < 9; ++c) {
                    const db::Field& f = lista[QString::fromLatin1(campos[c])];
                    celulas.push_back({l, c, f.isNull() ? QVariant() : c >= 6 ? QVariant(f.asFloat()) : QVariant(f.asString().trimmed()),
                                       c == 1 || c == 5 ? sheet::EscritorXlsx::Estilo::Texto : sheet::EscritorXlsx::Estilo::Normal});
                }
                ++l;
            }
        }
        // Restarted after the cells are collected, so only the writer's own work is timed.
        t.restart();
        {
            sheet::EscritorXlsx p(dir.filePath(QStringLiteral("so.xlsx")), true);
            p.novaPlanilha();
            for (const Celula& c : celulas)
                p.escreve(c.linha, c.coluna, c.valor, c.estilo);
            for (int c = 0; c < 9; ++c)
                p.larguraColuna(c, 12);
            // Closing the workbook is part of the timed work.
            p.fecha();
        }
        const double escritor = ms(t.nsecsElapsed());
        std::printf("%s planilha da lista: %.0f ms%s; o escritor sozinho %.0f ms (%.2fx); memória máxima %.0f -> %.0f MB; "
                    "meta 1,5x: %s\n",
                    motor, planilha, r.ok ? "" : " (falhou)", escritor, planilha / escritor, antes, depois,
                    meta(planilha <= 1.5 * escritor));
        std::fflush(stdout);
    }

    // The exam query's lists, beside their statements.
    consignment::CriteriosExame e;
    e.filial = QStringLiteral("001");
    e.fim = QDate(2026, 12, 31);
    for (bool agrupado : {false, true}) {
        db::Query q(&c);
        const double t = bench::mediana(3, [&] { consignment::AbreItensExame(q, c, e, agrupado); q.recordCount(); });
        // Runs the SQL left in q by the last timed opening, with its three named values. The end
        // is bound as midnight of the following day: 31 December 2026 becomes 1 January 2027 at
        // 00:00.
        const double s = bench::mediana(3, [&] {
            leCru(c, q, {{QStringLiteral("op"), QStringLiteral("1")}, {QStringLiteral("filial"), e.filial},
                         {QStringLiteral("depoisdofim"), QDateTime(e.fim.addDays(1), QTime(0, 0))}});
        });
        std::printf("%s produtos em exame, lista %s: %d linhas em %.0f ms; a instrução no driver %.0f ms (%.2fx); meta 1,5x: %s\n",
                    motor, agrupado ? "agrupada" : "por item", q.recordCount(), t, s, t / s, meta(t <= 1.5 * s));
        std::fflush(stdout);
    }

    // The event reset over the stock rows, beside its plain statements.
    const double plano = baselineZera(c);
    QElapsedTimer t;
    t.start();
    const consignment::ResultadoZeraEvento z = consignment::ZeraCongresso(c, QStringLiteral("001"), QStringLiteral("BENCH"));
    const double zera = ms(t.nsecsElapsed());
    std::printf("%s Zera Evento: %d itens em %.1f s; instruções preparadas %.1f s (%.2fx); meta 2x: %s\n", motor, z.itens,
                zera / 1000, plano / 1000, zera / plano, meta(zera <= 2 * plano));
    std::fflush(stdout);
}

} // namespace

int main()
{
    return bench::medeNosDoisMotores(mede);
}
