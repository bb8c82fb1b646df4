// The web-shop exchange over a large shop, on SQLite and, when the test server is
// configured, PostgreSQL, in one run. Timed, each beside its baseline:
// - an order file of 2,000 orders with 10 items each and 3,000 status lines imported
//   (NVX_BENCH_PEDIDOS, NVX_BENCH_STATUS), beside the same rows inserted and updated by
//   plain prepared statements in one transaction (rolled back): customers, headers,
//   items, status, and for the authorised orders (every fourth) their payment rows and
//   the reserve of their items;
// - the stock file of 200,000 changed products (NVX_BENCH_ESTOQUE), beside the same
//   selection read by one plain query and the same bytes written through QFile alone;
// - the status file of 50,000 rows (NVX_BENCH_LOG), beside the same.
// Goal: each within 2 times its baseline.
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "exchange/webshop/arquivossite.h"
#include "exchange/webshop/importacaopedidos.h"
#include "exchange/webshop/tests/linhassite.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace nvx;
using namespace nvx::testing::site;

namespace {

// The sizes can be changed through the environment variables named here; the second argument is
// the default. The texts and row counts below are derived from them, so both sides of a comparison
// change together.
const int Pedidos = bench::tamanho("NVX_BENCH_PEDIDOS", 2000);
const int Status = bench::tamanho("NVX_BENCH_STATUS", 3000);
const int Estoque = bench::tamanho("NVX_BENCH_ESTOQUE", 200000);
const int Log = bench::tamanho("NVX_BENCH_LOG", 50000);
constexpr int ItensPorPedido = 10;
// With 2,000 orders each customer comes back four times, so the import meets both new customers
// and ones it has already seen.
constexpr int Clientes = 500;

// A valid CPF for the number i.
QString cpfDe(int i)
{
    // Nine digits, then two check digits. Each is the sum of the digits times weights falling to
    // 2, modulo 11; a remainder under 2 gives 0, otherwise 11 minus it. For i = 0 the base is
    // 100000000: the sum 10 leaves 10 and gives 1; then 11 + 2 = 13 leaves 2 and gives 9, so the
    // result is 10000000019. The second pass includes the first digit because base has grown.
    QString base = QString::number(100000000 + i * 7919).right(9);
    for (int k = 0; k < 2; ++k) {
        int soma = 0;
        for (int j = 0; j < base.size(); ++j)
            soma += base.at(j).digitValue() * (base.size() + 1 - j);
        const int resto = soma % 11;
        base += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return base;
}

// Fills the shop through SQL expressions over x, the row number, so that rows are made by the
// database and not sent one by one. It is handed to bench::BaseMedida by mede.
void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    g.insere(c, Estoque, QStringLiteral("insert into livros (nbook, title, isbn1, di, list, sellpr, moeda, publisher)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", 'TITULO ' || x, '9788500' || ") + g.codigo(QStringLiteral("x"))
                 + QStringLiteral(", 'D', 50, 40, 'R$', 'E1'"));
    // Marks each stock row with atualizar 'S', the flag by which the stock file selects its
    // products.
    g.insere(c, Estoque, QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, atualizar)"),
             g.codigo(QStringLiteral("x")) + QStringLiteral(", '001', 1 + x % 7, x % 3, 0, 'S'"));
    // Every fifth row has status 5 and the others 2. The column arq is not filled, and the status
    // query picks the rows where it is null.
    g.insere(c, Log, QStringLiteral("insert into logsite (stsite, nsite, nped, vendedor, filial)"),
             QStringLiteral("case when x % 5 = 0 then 5 else 2 end, 100000 + x, x + 1, 'SITE', '001'"));
    c.exec(QStringLiteral("insert into empresa (filial, snv) values ('001', 0)"));
    // The orders pay with 'VI'; the account given here is the one the baseline writes into movfin.
    c.exec(QStringLiteral("insert into fpg (codigo, nome, conta) values ('VI', 'Visa', '1.03')"));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn) values ('E1', 'F', 'EDITORA', 'ED')"));
    t.commit();
}

// Each order brings its customer line, its header and ten item lines, and every fourth one is
// marked AUT. Items walk through the products: order index 3 takes 30 to 39, wrapping round when
// the stock is smaller than the number of items.
QByteArray arquivoPedidos()
{
    QStringList l{cabecalho(Pedidos)};
    for (int p = 0; p < Pedidos; ++p) {
        const int cliente = p % Clientes;
        l << cli(QStringLiteral("S%1").arg(cliente), QStringLiteral("CLIENTE %1").arg(cliente), cpfDe(cliente),
                 QStringLiteral("RUA %1").arg(cliente))
          << ped(p + 1, 100, 10, QStringLiteral("VI"), 2, p % 4 == 0 ? QStringLiteral("AUT") : QString());
        for (int i = 0; i < ItensPorPedido; ++i)
            l << itp(zeros((p * ItensPorPedido + i) % Estoque, 6), 10, 1);
    }
    l << QStringLiteral("STATUS");
    for (int s = 0; s < Status; ++s)
        l << status(s % 3 == 0 ? 8 : 6, s % Pedidos + 1) + dinheiro(90) + dinheiro(10);
    l << QStringLiteral("FIM");
    return arquivo(l);
}

// The import's rows by plain prepared statements in one transaction, rolled back.
double baselineImportacao(db::Connection& c)
{
    // The clock starts before the statements are prepared, so their preparation counts in the
    // baseline.
    QElapsedTimer t;
    t.start();
    c.beginTransaction();
    QSqlQuery cli(c.database()), cab(c.database()), item(c.database()), st(c.database());
    cli.prepare(QStringLiteral("insert into cliforn (codigo, tipo, nome, razsocial, endereco, cidade, estado, cgc, tipo_cli) "
                               "values (?, 'C', ?, ?, ?, 'SAO PAULO', 'SP', ?, 'S')"));
    cab.prepare(QStringLiteral("insert into ctrped (nped, filial, op, cliforn, usuario, dtped, hora, vendedor, narq, nsite, fpg, "
                               "parc, vloutros, vlped, stsite) values (?, '001', 'O', ?, 'SITE', ?, '10:15', 'SITE', 1, ?, 'VI', 2, 10, ?, 1)"));
    item.prepare(QStringLiteral("insert into orc (nped, filial, nbook, di, qtde, qtbaixa, qtsep, prunit, prlista, shortn, env) "
                                "values (?, '001', ?, 'D', 1, 0, 0, 10, 40, 'ED', ?)"));
    st.prepare(QStringLiteral("update ctrped set stsite=? where nsite=?"));
    QSqlQuery caixa(c.database()), movfin(c.database()), reserva(c.database());
    caixa.prepare(QStringLiteral("insert into caixa (nped, dc, data, dtvencto, fpg, ndocto, valor, cliforn, caixa, filial, nsite, "
                                 "descricao) values (?, ?, ?, ?, 'VI', ?, ?, ?, '01', '001', ?, 'Pgto Visa')"));
    movfin.prepare(QStringLiteral("insert into movfin (nped, nsite, tipo, dc, cliforn, filial, dtlcto, fpg, vlpgto, dtvencto, "
                                  "baixa, conta) values (0, ?, 'C', 'C', ?, '001', ?, 'VI', ?, ?, 'N', '1.03')"));
    reserva.prepare(QStringLiteral("update estoque set reserva=coalesce(reserva, 0)+1, atualizar='S', dtatu=? "
                                   "where nbook=? and filial='001'"));
    // One moment is used for all the rows, so reading the clock adds nothing per row.
    const QDateTime agora = QDateTime::currentDateTime();
    // Customers are coded B0, B1 and so on, apart from the S codes of the order file.
    for (int k = 0; k < Clientes; ++k)
        bench::exige(cli, {QStringLiteral("B%1").arg(k), QStringLiteral("CLIENTE %1").arg(k), QStringLiteral("CLIENTE %1").arg(k),
                           QStringLiteral("RUA %1").arg(k), cpfDe(k)});
    // Order and site numbers start at 900000, away from the file's numbers, which start at 1.
    for (int p = 0; p < Pedidos; ++p) {
        const QString cliente = QStringLiteral("B%1").arg(p % Clientes);
        const bool autorizado = p % 4 == 0;
        // The total of 110 is the 100 of goods plus the 10 of other charges (vloutros).
        bench::exige(cab, {900000 + p, cliente, agora, 900000 + p, 110});
        for (int i = 0; i < ItensPorPedido; ++i)
            bench::exige(item, {900000 + p, zeros((p * ItensPorPedido + i) % Estoque, 6), autorizado});
        if (!autorizado)
            continue;
        // The payment of 110 in two instalments: the debit and its two cash rows, the two
        // receivables; the reserve of each item.
        bench::exige(caixa, {900000 + p, QStringLiteral("D"), agora, agora, 900000 + p, 110, cliente, 900000 + p});
        // Two instalments of 55 make up the 110, the first due now and the second a month later.
        // Each one writes a cash row and a receivable.
        for (int k = 0; k < 2; ++k) {
            bench::exige(caixa, {900000 + p, QStringLiteral("C"), agora, agora.addMonths(k), 900000 + p, 55, cliente, 900000 + p});
            bench::exige(movfin, {900000 + p, cliente, agora, 55, agora.addMonths(k)});
        }
        for (int i = 0; i < ItensPorPedido; ++i)
            bench::exige(reserva, {agora, zeros((p * ItensPorPedido + i) % Estoque, 6)});
    }
    // The same codes and the same round of orders as the file's status lines, found through nsite.
    for (int s = 0; s < Status; ++s)
        bench::exige(st, {s % 3 == 0 ? 8 : 6, 900000 + s % Pedidos});
    // Read before the rollback, so undoing the rows is not counted. The rollback then leaves the
    // tables as they were filled, and the real import starts from the same state.
    const double r = double(t.nsecsElapsed()) / 1e6;
    c.rollback();
    return r;
}

// The same selection by one plain query and the same bytes through QFile alone.
double baselineArquivo(db::Connection& c, const QString& sql, const QString& caminho,
                       const std::function<QByteArray(const QSqlQuery&)>& linha)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(c.database());
    // Rows are read once from first to last, so Qt does not have to keep those already passed.
    q.setForwardOnly(true);
    q.prepare(sql);
    bench::exige(q);
    QByteArray bytes;
    // The whole file is built in memory and written in one call. A short write throws, because a
    // truncated file would make the baseline look faster than it is.
    while (q.next())
        bytes += linha(q);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("QFile");
    // Closed before the time is read, so flushing the buffered bytes counts.
    f.close();
    return double(t.nsecsElapsed()) / 1e6;
}

// Prints the program's time beside its baseline and the ratio: 300 ms over 200 ms is 1.50 and
// meets the goal. The floor of 0.001 avoids a division by zero.
void linhaFigura(const char* motor, const char* medida, double programa, double base)
{
    const double razao = programa / std::max(base, 0.001);
    std::printf("%-10s %-44s %10.1f ms  (base %9.1f ms)  razão %5.2f <= 2  %s\n", motor, medida, programa, base, razao,
                razao <= 2 ? "atendida" : "NAO atendida");
    std::fflush(stdout);
}

// Takes the three exchanges in turn on one base, each baseline before the program's own run. The
// order matters for the files: both baselines select by marks in the tables, so they must read
// them before the export runs.
void mede(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const char* motor = pg ? "PostgreSQL" : "SQLite    ";
    bench::BaseMedida b(backend, preenche,
                        QStringLiteral("%1 produtos alterados, %2 linhas de status").arg(Estoque).arg(Log));
    db::Connection& c = b.c;
    // Holds the baseline files and the exported ones, and is removed with its contents at the end
    // of the function.
    QTemporaryDir pasta;
    const QString dir = pasta.path() + QLatin1Char('/');

    // Built before either clock starts, so making the order file costs neither side.
    const QByteArray bytes = arquivoPedidos();
    const double base = baselineImportacao(c);
    QElapsedTimer t;
    t.start();
    const exchange::webshop::ResultadoArquivoSite r = exchange::webshop::ImportaArquivoPedidos(c, bytes, 1);
    const double importacao = double(t.nsecsElapsed()) / 1e6;
    // A refused file stops the benchmark, since the time of a partial import would mean nothing
    // beside the full baseline.
    if (r.estado != exchange::webshop::ResultadoArquivoSite::Importado)
        throw std::runtime_error(r.mensagem.toStdString());
    char medida[96];
    std::snprintf(medida, sizeof medida, "importação %d pedidos, %d itens, %d status", Pedidos, Pedidos * ItensPorPedido, Status);
    linhaFigura(motor, medida, importacao, base);

    bench::imprimeAtualizacoes(c, "estoque", "da importação");
    // The import reserved some products: every row is marked again for the stock file.
    c.exec(QStringLiteral("update estoque set atualizar='S'"));
    bench::imprimeAtualizacoes(c, "estoque", "da marca de todos");
    const double baseEstoque = baselineArquivo(
        c,
        QStringLiteral("select e.nbook, coalesce(e.disp,0)+coalesce(e.dp,0)-coalesce(e.reserva,0)+coalesce(e.disp_ff,0), l.isbn1 "
                       "from estoque e join livros l on l.nbook=e.nbook where e.filial='001' and e.atualizar='S' order by e.nbook"),
        dir + QStringLiteral("base_est.txt"), [](const QSqlQuery& q) -> QByteArray {
            // One line per product: quoted code, quantity, ISBN. A product with more reserved than
            // available comes out as 0, not as a negative number.
            return QByteArray("'") + q.value(0).toString().toLatin1() + "'," + QByteArray::number(std::max(0, q.value(1).toInt()))
                   + ',' + q.value(2).toString().toLatin1() + "\r\n";
        });
    exchange::webshop::EstoqueSite estoque(c, dir);
    // The same timer is restarted after the exporter is built, so its construction is not counted.
    t.restart();
    if (!estoque.GeraExportEstoque())
        throw std::runtime_error("arquivo de estoque");
    std::snprintf(medida, sizeof medida, "arquivo de estoque de %d produtos", Estoque);
    linhaFigura(motor, medida, double(t.nsecsElapsed()) / 1e6, baseEstoque);
    bench::imprimeAtualizacoes(c, "estoque", "do arquivo de estoque");

    // Each line has three digits of status, eight of the site's order number and 24 blanks, 35
    // characters before the line end.
    const double baseLog = baselineArquivo(c, QStringLiteral("select stsite, nsite from logsite where arq is null order by nreg"),
                                           dir + QStringLiteral("base_log.txt"), [](const QSqlQuery& q) -> QByteArray {
                                               return (zeros(q.value(0).toInt(), 3) + zeros(q.value(1).toInt(), 8)
                                                       + QString(24, QLatin1Char(' ')) + QStringLiteral("\r\n"))
                                                   .toLatin1();
                                           });
    exchange::webshop::LogSiteArquivo log(c, dir, false);
    t.restart();
    if (!log.GeraLogSite())
        throw std::runtime_error("arquivo de status");
    std::snprintf(medida, sizeof medida, "arquivo de status de %d linhas", Log);
    linhaFigura(motor, medida, double(t.nsecsElapsed()) / 1e6, baseLog);
    log.Desiste();
}

} // namespace

// Hands mede over as the callback for each database and returns the helper's result as the exit
// code.
int main()
{
    return bench::medeNosDoisMotores(mede);
}
