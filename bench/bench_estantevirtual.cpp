// The used-book marketplace's three sheets on SQLite and, when the test server is
// configured, PostgreSQL, each beside a baseline: a sales sheet of NVX_BENCH_PEDIDOS
// orders (default 10,000; every other order of two copies; 3,000 buyers, beside 5,000
// customers already registered) imported as site orders, beside the same customers
// with their delivery rows, headers, items and payment rows (with the columns the
// import writes) inserted by prepared statements in one transaction, and again with a
// commit per order as the import commits; a collection check of NVX_BENCH_COPIAS
// copies (default 50,000) against a registry of as many, beside the same sheet read
// and one prepared update per copy (and the reading timed alone); and the product
// sheet of those copies, beside EscritorXlsx writing the same cells alone.
#include "bench/basebench.h"
#include "core/bib/dvs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/testing/esquemas.h"
#include "exchange/marketplace/checagemacervo.h"
#include "exchange/marketplace/exportacaoev.h"
#include "exchange/marketplace/importacaovendasev.h"
#include "platform/sheet/escritorxlsx.h"
#include "platform/testing/planilhateste.h"
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;
using namespace nvx::exchange::marketplace;

namespace {

// qEnvironmentVariableIntValue gives 0 for an unset or non-numeric variable, so those cases, zero
// and negative numbers all fall back to `padrao`; a size of 0 cannot be asked for.
int tamanho(const char* variavel, int padrao)
{
    const int v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : padrao;
}
// Both sizes are read while statics are initialised, before main runs, so the variables must be
// set before the process starts.
const int Pedidos = tamanho("NVX_BENCH_PEDIDOS", 10000);
// A multiple of kPorProduto keeps the registry as long as the sheet: 50,000 / 5 gives 10,000
// products of 5 copies, and cad_ev then holds 50,000 rows.
const int Copias = tamanho("NVX_BENCH_COPIAS", 50000);
// Copies per product. Copias / kPorProduto is therefore the number of products, and the sales rows
// use it as a modulus to stay inside the registered ones.
constexpr int kPorProduto = 5;
constexpr int Clientes = 5000;

using Base = nvx::bench::BaseBench;
using nvx::bench::exige;
// Slot 1 belongs to PostgreSQL and slot 0 to SQLite, the order prepara reads. The benchmarks share
// them, so rows written by one are still there for a later one on the same backend.
Base bases[2];
// Holds the generated sheets and the exported one. Being a static, it is removed with its files
// when the process ends, so the paths kept by planilhaVendas and planilhaAcervo stay good for the
// whole run.
QTemporaryDir pasta;

// Puts the check digits after a nine-digit base: i = 7 gives the base 100000007. Different values
// of i give different numbers, which is what keeps buyers (0 to 2,999) apart from the registered
// customers (100,001 to 105,000).
QString cpfDe(int i)
{
    const QString base = QStringLiteral("%1").arg(100000000 + i, 9, 10, QLatin1Char('0'));
    return base + DVs::DigitosCPF(base);
}

// Zero-padded to six digits, so product 42 is 000042. The registry, the sales sheet and the
// baseline's items all take their codes from here and so name the same products.
QString nbookDe(int produto)
{
    return QStringLiteral("%1").arg(produto, 6, 10, QLatin1Char('0'));
}

// The static's initialiser writes the workbook on the first call and later calls return the same
// path, so both backends import the same file.
const QString& planilhaVendas()
{
    static const QString arquivo = [] {
        const QString a = pasta.filePath(QStringLiteral("vendas.xlsx"));
        // The header is the layout's first column followed by the others. The cells of each row
        // below are positional and must keep that order.
        const QStringList colunas = QStringList{LayoutVendasEV().primeira} + LayoutVendasEV().colunas;
        QList<QVariantList> linhas;
        for (int p = 1; p <= Pedidos; ++p) {
            // Odd orders get two rows and even ones a single row, so 10,000 orders make 15,000
            // rows. vendasCru repeats this rule and the product formula below; change them
            // together.
            for (int k = 0; k < (p % 2 ? 2 : 1); ++k) {
                // The modulus wraps inside the registered products, 1 to 10,000 by default: order
                // 3 takes products 4 and 5, and the second copy of order 9,999 comes back to
                // product 1.
                const int produto = 1 + (p + k) % (Copias / kPorProduto);
                // The status goes on the first row of an order and is empty on the second, which
                // repeats the order number and the buyer. The explicit QString turns the
                // concatenation into a plain string before it becomes a QVariant.
                linhas << QVariantList{QStringLiteral("05/03/2026"), k == 0 ? QStringLiteral("Aguardando envio") : QString(),
                                       double(p), cpfDe(p % 3000), QStringLiteral("Comprador %1").arg(p % 3000),
                                       QStringLiteral("Destinatario %1").arg(p % 3000), QStringLiteral("Rua %1").arg(p % 3000),
                                       QStringLiteral("1"), QString(), QStringLiteral("Centro"), QStringLiteral("Recife"),
                                       QStringLiteral("50000-000"), QStringLiteral("PE"), 7.0, 57.0, 0.0,
                                       QString(QStringLiteral("COD ") + nbookDe(produto)), QString(), QString(), QString(), 25.0};
            }
        }
        nvx::testing::gravaPlanilhaDados(a, colunas, linhas);
        return a;
    }();
    return arquivo;
}

// Built once, like the sales sheet. Row i carries E<i> and the number i, the same pair that the
// baseline in checagem writes to id_estante and looks up in cod_ev.
const QString& planilhaAcervo()
{
    static const QString arquivo = [] {
        const QString a = pasta.filePath(QStringLiteral("acervo.xlsx"));
        const QStringList colunas = QStringList{LayoutAcervoEV().primeira} + LayoutAcervoEV().colunas;
        QList<QVariantList> linhas;
        // Counting from 1 matches the cod_ev numbers that preenche gives out, so with a multiple
        // of five copies each row has its registered copy.
        for (int i = 1; i <= Copias; ++i)
            linhas << QVariantList{QStringLiteral("E%1").arg(i), QString::number(i), QString(), QStringLiteral("Autor"),
                                   QStringLiteral("Titulo"), QStringLiteral("Editora"), QStringLiteral("2001"),
                                   QStringLiteral("Literatura"), 20.0, QStringLiteral("Bom"), 300.0, QStringLiteral("Usado"),
                                   QString(), QString(), QStringLiteral("Brochura"), QStringLiteral("A1"), QString()};
        nvx::testing::gravaPlanilhaDados(a, colunas, linhas);
        return a;
    }();
    return arquivo;
}

// Fills a new base for prepara with the products, stock, copies and customers that the three
// sheets work on.
void preenche(db::Connection& c)
{
    // One transaction for the whole load; without it each insert would be committed by itself,
    // which is very slow for tens of thousands of rows.
    c.beginTransaction();
    c.exec(QStringLiteral("insert into empresa (filial) values ('001')"));
    // The publisher's and the shelf's marketplace names, Editora and Literatura, are the words the
    // copies and the collection sheet carry, while livros refers to the codes ED0001 and LIT.
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, nome_ev) values ('ED0001', 'F', 'EDITORA', 'Editora')"));
    c.exec(QStringLiteral("insert into espec (codigo, nome, estante) values ('LIT', 'LITERATURA', 'Literatura')"));
    QSqlQuery lv(c.database()), est(c.database()), ev(c.database());
    lv.prepare(QStringLiteral("insert into livros (nbook, isbn1, autor, title, publisher, subj1, statcd, sellpr, list, tpprod, "
                              "di, moeda, ativo) values (?, ?, 'AUTOR', 'TITULO', 'ED0001', 'LIT', 'U', 25, 30, 'L', 'D', "
                              "'R$', ?)"));
    est.prepare(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, locest) values (?, '001', ?, 0, 0, 'A1')"));
    ev.prepare(QStringLiteral("insert into cad_ev (cod_ev, nbook, autor, titulo, editora, estante, preco, statcd, ativo, local) "
                              "values (?, ?, 'Autor', 'Titulo', 'Editora', 'Literatura', 20, 'U', ?, 'A1')"));
    // The customers a shop already has (of another branch's series, none a buyer), so
    // that the tables' statistics are a working installation's.
    QSqlQuery cli(c.database());
    cli.prepare(QStringLiteral("insert into cliforn (codigo, tipo, nome, contato, cgc, tipo_cli, ativo) "
                               "values (?, 'C', ?, ?, ?, 'N', 'S')"));
    // Codes run from 200001 to 205000 and the CPF numbers start from cpfDe(100001), so neither
    // meets those of the 3,000 buyers.
    for (int k = 1; k <= Clientes; ++k)
        exige(cli, {QString::number(200000 + k), QStringLiteral("CLIENTE %1").arg(k), QStringLiteral("CLIENTE %1").arg(k),
                    cpfDe(100000 + k)});
    for (int p = 1; p <= Copias / kPorProduto; ++p) {
        // The empty QVariant binds a null isbn1: the products have no ISBN.
        exige(lv, {nbookDe(p), QVariant(), true});
        exige(est, {nbookDe(p), kPorProduto});
        // Numbers the copies without gaps across products: product 3 gets cod_ev 11 to 15, and
        // product 10,000 gets 49,996 to 50,000.
        for (int k = 0; k < kPorProduto; ++k)
            exige(ev, {(p - 1) * kPorProduto + k + 1, nbookDe(p), true});
    }
    c.commit();
    // Run after the load, so that the planner's statistics count the rows just inserted instead of
    // empty tables.
    c.exec(QStringLiteral("ANALYZE"));
}

// Opens the backend's base and lends its connection, which stays owned by `bases`. It returns null
// when the base cannot be used, and the callers must then leave before their timed loop.
db::Connection* prepara(benchmark::State& state, db::Backend backend)
{
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche))
        return nullptr;
    return bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn.get();
}

// The rows of the sales import through the driver, with the columns the import
// writes: each buyer's customer and delivery rows at her first order, then per order
// the header, its items, the sale and payment rows of the cash book and the
// receivable. In one transaction, or (`porPedido`) one per order as the import commits.
void vendasCru(db::Connection& c, int rodada, bool porPedido)
{
    // QSqlDatabase is a handle on the shared connection, so the six statements below all run
    // inside the transaction begun here.
    QSqlDatabase base = c.database();
    base.transaction();
    QSqlQuery cli(base), ent(base), ped(base), orc(base), cx(base), fin(base);
    cli.prepare(QStringLiteral("insert into cliforn (codigo, tipo, ativo, dtcad, fj, tipo_cli, obs, cadlocal, estrangeiro, dtatual, "
                               "nome, razsocial, endereco, num, contato, bairro, cidade, cep, estado, cgc, pais) "
                               "values (?, 'C', 'S', ?, 'F', 'S', 'Cliente Estante Virtual', 'S', ?, ?, ?, ?, ?, '1', ?, "
                               "'Centro', 'Recife', '50000-000', 'PE', ?, 0)"));
    // The generated nreg comes back from the insert itself, so the order header can point to its
    // delivery row without another query.
    ent.prepare(QStringLiteral("insert into entrega (codigo, tipo, contatoe, ende, nume, bairroe, cide, cepe, ufe, tele, paise) "
                               "values (?, 'C', ?, ?, '1', 'Centro', 'Recife', '50000-000', 'PE', '', 0) returning nreg"));
    // The seller EV marks these headers as marketplace orders; the delete in vendas finds them by
    // it.
    ped.prepare(QStringLiteral("insert into ctrped (nped, filial, op, cliforn, usuario, dtped, dtautoriza, vendedor, nsite, fpg, "
                               "parc, ndocto, autoriza, vloutros, vlped, env, stsite, entrega) values (?, '001', 'O', ?, 'SITE', "
                               "?, ?, 'EV', ?, 'ES', 1, ?, ?, 7, ?, 'P', 2, ?)"));
    orc.prepare(QStringLiteral("insert into orc (nped, filial, nbook, di, qtde, qtbaixa, qtsep, prunit, prlista, shortn, env, baixa) "
                               "values (?, '001', ?, 'D', 1, 0, 0, 25, 25, '', ?, 'R')"));
    cx.prepare(QStringLiteral("insert into caixa (nped, dc, data, dtvencto, fpg, descricao, valor, cliforn, caixa, cgr, filial, "
                              "nsite, ndocto) values (?, ?, ?, ?, 'ES', ?, 57, ?, '01', null, '001', ?, ?)"));
    fin.prepare(QStringLiteral("insert into movfin (nped, norc, nsite, tipo, dc, cliforn, filial, dtlcto, fpg, vlpgto, dtvencto, "
                               "dtpgto, baixa, nrobanco, conta, ccusto, caixa, cgr, rem, vendedor, ndocto, vlvencto, descricao) "
                               "values (0, 0, ?, 'C', 'C', ?, '001', ?, 'ES', 57, ?, ?, 'N', '', '99', '00.01', '01', null, 0, "
                               "'SITE', ?, 57, ?)"));
    const QDateTime agora = QDateTime::currentDateTime();
    const QDate hoje = agora.date(), vencto = hoje.addDays(15);
    // Stands in for a lookup in the database: a buyer's later orders reuse the code and delivery
    // row kept here. It starts empty in each round, so each round inserts its own customers.
    QHash<int, std::pair<QString, int>> clientes; // by buyer: code and delivery row
    for (int p = 1; p <= Pedidos; ++p) {
        // Gives each round its own range of numbers: order 15 of round 2 is 2000015. The ranges
        // stay apart while a round has fewer than 1,000,000 orders.
        const int nped = rodada * 1000000 + p;
        // The same buyer the sheet gives to order p: orders 1, 3001, 6001 and 9001 all belong to
        // buyer 1.
        const int k = p % 3000;
        auto cliente = clientes.constFind(k);
        if (cliente == clientes.constEnd()) {
            // Keeps the code within eight characters. Order 1 of round 1 gives R1000001; with a
            // round of two digits the R would be the character dropped.
            const QString codigo = QStringLiteral("R%1").arg(nped).right(8);
            const QString nome = QStringLiteral("COMPRADOR %1").arg(k);
            exige(cli, {codigo, hoje, false, hoje, nome, nome, QStringLiteral("Rua %1").arg(k),
                        QStringLiteral("DESTINATARIO %1").arg(k), cpfDe(k)});
            exige(ent, {codigo, QStringLiteral("DESTINATARIO %1").arg(k), QStringLiteral("Rua %1").arg(k)});
            // The returned row has to be fetched before its nreg can be read; 0 stands for no row
            // returned.
            const int entrega = ent.next() ? ent.value(0).toInt() : 0;
            // Releases the statement, which has been read but not run to its end, so that it does
            // not stay active through the later inserts and the commit.
            ent.finish();
            cliente = clientes.insert(k, {codigo, entrega});
        }
        // The reference points into the hash and is good for this pass, since nothing more is
        // inserted until the next order.
        const QString& codigo = cliente->first;
        const QString pedido = QString::number(nped);
        exige(ped, {nped, codigo, agora, agora, nped, pedido, pedido, 57.0, cliente->second});
        // Parity and product formula are those of planilhaVendas, so the baseline writes items for
        // the same copies the import reads.
        for (int i = 0; i < (p % 2 ? 2 : 1); ++i)
            exige(orc, {nped, nbookDe(1 + (p + i) % (Copias / kPorProduto)), true});
        // Two cash-book rows per order: the sale as D, due today, and the payment as C, due in 15
        // days. The receivable that follows uses the same due date.
        exige(cx, {0, QStringLiteral("D"), agora, hoje, QStringLiteral("Venda Estante Virtual"), codigo, nped, pedido});
        exige(cx, {0, QStringLiteral("C"), agora, vencto, QString(QStringLiteral("Pgto Estante Virtual PedSite ") + pedido),
                   codigo, nped, pedido});
        exige(fin, {nped, codigo, hoje, vencto, vencto, pedido, QString(QStringLiteral("PedSite ") + pedido)});
        // Commits this order and opens the transaction of the next one.
        if (porPedido) {
            base.commit();
            base.transaction();
        }
    }
    // Commits the whole round in the single-transaction mode. With a commit per order it closes
    // the empty transaction opened after the last one.
    base.commit();
}

// The import beside its baseline: `cru` 0 the import, 1 the rows in one transaction,
// 2 the rows with a commit per order.
void vendas(benchmark::State& state, db::Backend backend, int cru)
{
    db::Connection* c = prepara(state, backend);
    if (!c)
        return;
    // Static, so the count goes on across both driver modes and both backends and no round reuses
    // the order numbers of an earlier one.
    static int rodada = 1;
    for (auto _ : state) {
        if (cru) {
            vendasCru(*c, rodada++, cru == 2);
            continue;
        }
        // The sheet is read inside the timed loop, so the import's time includes the reading,
        // while the driver rounds read no sheet.
        PlanilhaEV p;
        QString erro;
        if (!LePlanilhaEV(planilhaVendas(), LayoutVendasEV(), p, &erro))
            throw std::runtime_error(erro.toStdString());
        // The sheet's order numbers are the same in each pass, so headers already in the base with
        // seller EV are removed first, those of driver rounds included. Only ctrped is cleared,
        // and the delete counts in the import's time.
        c->exec(QStringLiteral("delete from ctrped where vendedor = 'EV'"));
        const auto r = ImportacaoVendasEV(*c).importa(p, {}, {});
        // Reported beside the time, so that a run which included fewer orders than expected can be
        // told from a fast one.
        state.counters["pedidos"] = r.incluidos;
    }
}

// Times one of three things: the baseline updates when `cru` is set, the reading alone when
// `soLeitura` is, or else the reading and the check. `soLeitura` has no effect together with
// `cru`.
void checagem(benchmark::State& state, db::Backend backend, bool cru, bool soLeitura = false)
{
    db::Connection* c = prepara(state, backend);
    if (!c)
        return;
    for (auto _ : state) {
        if (cru) {
            // The same sheet read, then one update per copy.
            PlanilhaEV p;
            QString erro;
            if (!LePlanilhaEV(planilhaAcervo(), LayoutAcervoEV(), p, &erro))
                throw std::runtime_error(erro.toStdString());
            QSqlDatabase base = c->database();
            // All the updates share one transaction, so the baseline pays for a single commit.
            base.transaction();
            QSqlQuery q(base);
            q.prepare(QStringLiteral("update cad_ev set id_estante = ?, ativo = ?, dtatual = ? where cod_ev = ?"));
            const QDateTime agora = QDateTime::currentDateTime();
            for (int i = 1; i <= Copias; ++i)
                exige(q, {QStringLiteral("E%1").arg(i), true, agora, i});
            base.commit();
            continue;
        }
        PlanilhaEV p;
        QString erro;
        if (!LePlanilhaEV(planilhaAcervo(), LayoutAcervoEV(), p, &erro))
            throw std::runtime_error(erro.toStdString());
        // Stops after the reading, so that this time can be subtracted from those of the check and
        // its baseline.
        if (soLeitura)
            continue;
        state.counters["copias"] = ChecagemAcervo(*c).importa(p, false).lidos;
    }
}

// Both modes write to the same path, one through ExportacaoEV and the database, the other with the
// workbook writer and made-up cells.
void exportacao(benchmark::State& state, db::Backend backend, bool cru)
{
    db::Connection* c = prepara(state, backend);
    if (!c)
        return;
    const QString arquivo = pasta.filePath(QStringLiteral("exportacao.xlsx"));
    for (auto _ : state) {
        if (cru) {
            sheet::EscritorXlsx x(arquivo, true);
            for (int col = 0; col < 30; ++col)
                x.escreve(0, col, QStringLiteral("Coluna %1").arg(col));
            for (int l = 1; l <= Copias; ++l) {
                // Fills 14 of the 30 columns, these 11 texts and the three numbers below, or
                // 700,000 cells for 50,000 copies. The other columns are left unwritten.
                for (const int col : {2, 3, 4, 5, 6, 7, 9, 12, 15, 17, 29})
                    x.escreve(l, col, QStringLiteral("Texto %1").arg(col));
                x.escreve(l, 8, 25.0);
                x.escreve(l, 10, 300);
                x.escreve(l, 27, l);
            }
            // Closing stays inside the loop, so that finishing the workbook counts in the writer's
            // time.
            x.fecha();
            continue;
        }
        // A new object for each pass, so the filter's queries are timed along with the writing.
        ExportacaoEV exp(*c);
        exp.filtra({});
        QString recusados;
        if (!exp.grava(arquivo, {}, {}, recusados))
            throw std::runtime_error("a planilha não foi gravada");
    }
}

// A single iteration, because the sales and the check write to the base and a second pass would
// meet what the first left. Benchmarks run in the order registered, so on each backend the import
// comes before the driver rounds.
BENCHMARK_CAPTURE(vendas, SQLite_importacao, db::Backend::SQLite, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vendas, SQLite_driver, db::Backend::SQLite, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vendas, SQLite_driver_por_pedido, db::Backend::SQLite, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checagem, SQLite_checagem, db::Backend::SQLite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checagem, SQLite_driver, db::Backend::SQLite, true)->Iterations(1)->Unit(benchmark::kMillisecond);
// The sheet's reading alone, which the check and its baseline include.
BENCHMARK_CAPTURE(checagem, leitura, db::Backend::SQLite, false, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportacao, SQLite_exportacao, db::Backend::SQLite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportacao, SQLite_escritor, db::Backend::SQLite, true)->Iterations(1)->Unit(benchmark::kMillisecond);
// The same pairs as on SQLite, under names that differ in the prefix, so a name filter can pick
// one backend.
BENCHMARK_CAPTURE(vendas, PostgreSQL_importacao, db::Backend::PostgreSQL, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vendas, PostgreSQL_driver, db::Backend::PostgreSQL, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vendas, PostgreSQL_driver_por_pedido, db::Backend::PostgreSQL, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checagem, PostgreSQL_checagem, db::Backend::PostgreSQL, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(checagem, PostgreSQL_driver, db::Backend::PostgreSQL, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportacao, PostgreSQL_exportacao, db::Backend::PostgreSQL, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportacao, PostgreSQL_escritor, db::Backend::PostgreSQL, true)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The runner receives both slots, and its result becomes the exit code.
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
