// The follow-up of quotes, reservations, future deliveries and exam books over a large
// base, on SQLite and, when the test server is configured, PostgreSQL, in one run:
// 1,000,000 products, 200,000 open quote and reservation headers with 1,000,000 items,
// 20,000 future-delivery sales with 100,000 items, 10,000 branch orders with 50,000
// items both ways, 10,000 supplier orders with 50,000 items, and 200 salespeople per
// branch holding 50,000 exam items (sizes scaled by NVX_BENCH_PRODUTOS). Timed: the
// re-pricing screen's list and its "&Atualizar" of 10,000 marked orders beside the same updates as plain prepared
// statements in one transaction per order; the exam returns of every salesperson of a
// branch through the hidden order screen beside plain postings of the same buffers (in
// the other branch); and each report statement beside its statement on the raw driver.
#include "bench/medicao.h"
#include "consignment/devolucaoexame.h"
#include "consignment/tfrmdevexkw.h"
#include "core/bib/bib_lookups.h"
#include "core/forms/listamarcacao.h"
#include "core/forms/telas.h"
#include "core/principal/contextooperacao.h"
#include "core/principal/pendencias.h"
#include "orders/reservas/atualizaprecos.h"
#include "orders/reservas/produtosorcados.h"
#include "orders/reservas/relatoriospedidos.h"
#include "orders/reservas/tfrmatualizaprorc.h"
#include "platform/base/installsettings.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"
#include "sales/pedido/lancamento.h"
#include "sales/registrovendas.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <cstdio>

using namespace nvx;

namespace {

// The file's constants are initialised through this before main runs; anything but a positive
// number gives the default.
int tamanhoAcomp(const char* variavel, int padrao)
{
    const int v = qEnvironmentVariableIntValue(variavel);
    return v > 0 ? v : padrao;
}

const int Produtos = tamanhoAcomp("NVX_BENCH_PRODUTOS", 1000000);
const int Cabecalhos = Produtos / 5;       // quotes and reservations
const int ItensOrc = Produtos;             // five an order
const int ItensEF = Produtos / 10;         // five a sale
const int ItensFil = Produtos / 20;        // five an order
const int ItensForn = Produtos / 20;       // five an order
// At the default size this is 200; the minimum keeps a few salespeople in a small base, and the
// headers are dealt out with i % Vendedores, which must not be a division by zero.
const int Vendedores = std::max(4, Produtos / 5000);
const int ItensExame = Produtos / 20;      // per branch, ten a header
// The re-pricing uses twice this many orders: the first block goes through the screen, the next
// through plain statements.
const int Atualizados = std::max(10, Produtos / 100);
const int Estoques = Produtos / 10;
const char* const FiliaisAcomp[] = {"001", "002"};

// Wraps around the registry, so callers can spread items with a multiplier: k = 200000 times 7 is
// 1,400,000, which becomes product 400000.
QString codigoAcomp(int i)
{
    return QStringLiteral("%1").arg(i % Produtos, 6, 10, QLatin1Char('0'));
}
// The branch digit keeps the two groups apart: salesperson 7 is E10007 in branch 1 and E20007 in
// branch 2.
QString vendedorAcomp(int filial, int v)
{
    return QStringLiteral("E%1%2").arg(filial).arg(v, 4, 10, QLatin1Char('0'));
}

void preencheAcompanhamento(db::Connection& c)
{
    db::Transaction t(c);
    // The header dates count back from this morning, and the report periods below end on the same
    // day, so moving it means moving them too.
    const QDateTime dia(QDate(2026, 3, 2), QTime(9, 0));
    for (const char* f : FiliaisAcomp)
        c.exec(QStringLiteral("insert into empresa (filial, nome, estado, vlnf, descnf, pedff, ordemped) "
                              "values (?, 'Livraria', 'SP', 'N', 'N', 'N', 'T')"),
               {QString::fromLatin1(f)});
    c.exec(QStringLiteral("insert into base (codigo, imp_localizador) values ('NV', ?)"), {false});
    c.exec(QStringLiteral("insert into cfg (nrohd, filial, largura, pagped) values ('1', '001', '95', '1'), ('1', '002', '95', '1')"));
    c.exec(QStringLiteral("insert into vendedor (codigo, nome, comissao) values ('V1', 'VENDEDOR', 5)"));
    c.exec(QStringLiteral("insert into moedas (codigo, nome, valor) values ('D', 'DOLAR', 5)"));
    // Codes ED0000 to ED0499; the products and the supplier orders pick theirs with i % 500, so
    // this count and that modulus must agree.
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, estado, contato, telres, telcom)"), 8, 500,
                         [](int i, QVariantList& v) {
                             v << QStringLiteral("ED%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("F")
                               << QStringLiteral("EDITORA %1").arg(i) << QStringLiteral("ED%1").arg(i) << QStringLiteral("SP")
                               << QString() << QString() << QStringLiteral("1111");
                         });
    // Codes CL0000 to CL4999, matched by the i % 5000 of the order and sale headers. The count
    // does not scale with NVX_BENCH_PRODUTOS.
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, estado, contato, telres, telcom)"), 8, 5000,
                         [](int i, QVariantList& v) {
                             v << QStringLiteral("CL%1").arg(i, 4, 10, QLatin1Char('0')) << QStringLiteral("C")
                               << QStringLiteral("CLIENTE %1").arg(i) << QStringLiteral("CL%1").arg(i) << QStringLiteral("SP")
                               << QStringLiteral("ANA") << QStringLiteral("3333") << QStringLiteral("4444");
                         });
    // The exam headers name salespeople as customers, so they need CLIFORN rows of type C under
    // the codes of vendedorAcomp, besides the single VENDEDOR row V1.
    for (int f = 1; f <= 2; ++f)
        bench::insereEmLotes(c,
                             QStringLiteral("insert into cliforn (codigo, tipo, nome, endereco, num, bairro, cep, cidade, estado, "
                                            "cgc, vendedor, fj, razsocial)"),
                             13, Vendedores, [f](int i, QVariantList& v) {
                                 v << vendedorAcomp(f, i) << QStringLiteral("C") << QStringLiteral("VENDEDOR %1").arg(i)
                                   << QStringLiteral("Rua Um") << QStringLiteral("1") << QStringLiteral("Centro")
                                   << QStringLiteral("01001-000") << QStringLiteral("Sao Paulo") << QStringLiteral("SP")
                                   << QStringLiteral("98.765.432/0001-10") << QStringLiteral("V1") << QStringLiteral("J")
                                   << QStringLiteral("Vendedor ME");
                             });
    // Type X is what the branch half of the ordered-products report joins on to find a name;
    // orders placed with branch 002 find this row.
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn, estado) values ('002', 'X', 'FILIAL', 'FIL', 'SP')"));
    // Every hundredth product is priced in dollars; the list price rose on every other one.
    bench::insereEmLotes(c,
                         QStringLiteral("insert into livros (nbook, isbn1, author, title, edition, ano, publisher, supplier, "
                                        "sellpr, list, moeda, di, tpprod, prcusto)"),
                         14, Produtos, [](int i, QVariantList& v) {
                             const QString ed = QStringLiteral("ED%1").arg(i % 500, 4, 10, QLatin1Char('0'));
                             // A dollar product sells at 2.4, and at the rate of 5 in MOEDAS that
                             // makes 12, the same risen price as the odd products. The even ones
                             // stay at 10, the list price written in the order items, and so must
                             // not be updated.
                             const bool dolar = i % 100 == 0;
                             v << codigoAcomp(i) << QStringLiteral("978%1").arg(i, 10, 10, QLatin1Char('0'))
                               << QStringLiteral("AUTOR %1").arg(i) << QStringLiteral("TITULO %1").arg(i) << QStringLiteral("1")
                               << QStringLiteral("2020") << ed << ed << (dolar ? 2.4 : (i % 2 ? 12.0 : 10.0)) << 10.0
                               << (dolar ? QStringLiteral("D") : QStringLiteral("R$")) << QStringLiteral("D")
                               << QStringLiteral("L") << 5.0;
                         });
    for (const char* f : FiliaisAcomp)
        bench::insereEmLotes(c, QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, qtsep)"),
                             11, Estoques, [f](int i, QVariantList& v) {
                                 // The 1000 goes to EXAME, far more than the one or two units of a
                                 // product that a branch's exam items hold, so the returns have a
                                 // balance to draw from.
                                 v << codigoAcomp(i) << QString::fromLatin1(f) << QStringLiteral("D") << i % 7 << 0 << 0 << 0
                                   << 1000 << 0 << 0 << 0;
                             });
    // Quotes and reservations, half each, five items an order at list 10 and unit 9.
    bench::insereEmLotes(c, QStringLiteral("insert into ctrped (nped, op, env, cliforn, filial, dtped, vendedor, vlped, vloutros, travapr)"),
                         10, Cabecalhos, [&](int i, QVariantList& v) {
                             // An empty ENV, a null NSITE and TRAVAPR false keep these orders
                             // open, so the re-pricing list finds them. Numbers start at 1 while i
                             // starts at 0: odd numbers are quotes, even ones reservations. The 45
                             // is five items at 9.
                             v << i + 1 << (i % 2 ? QStringLiteral("R") : QStringLiteral("O")) << QString()
                               << QStringLiteral("CL%1").arg(i % 5000, 4, 10, QLatin1Char('0')) << QStringLiteral("001")
                               << dia.addDays(-(i % 60)) << QStringLiteral("V1") << 45.0 << 0.0 << false;
                         });
    for (const char* tabela : {"orc", "reserva"})
        bench::insereEmLotes(c,
                             QStringLiteral("insert into %1 (nped, nbook, qtde, qtbaixa, baixa, prlista, prunit, desconto, vlvenda, "
                                            "di, filial)")
                                 .arg(QLatin1String(tabela)),
                             11, ItensOrc / 2, [tabela](int k, QVariantList& v) {
                                 // Quote items on the even orders, reservation items on the odd ones.
                                 const int pedido = (k / 5) * 2 + (QByteArray(tabela) == "orc" ? 0 : 1);
                                 // Five statuses for five items, so each quote has exactly one
                                 // item in status 2, the one the first report selects: 100,000
                                 // rows at the default size.
                                 const char* estados[] = {"", "R", "2", "C", ""};
                                 v << pedido + 1 << codigoAcomp(k * 7) << 1 << 0
                                   << (QByteArray(tabela) == "orc" ? QVariant(QString::fromLatin1(estados[k % 5])) : QVariant())
                                   << 10.0 << 9.0 << 10.0 << 9.0 << QStringLiteral("D") << QStringLiteral("001");
                             });
    // Future-delivery sales, part delivered.
    const int vendasEF = ItensEF / 5;
    // The sale numbers start at 3,000,000, clear of the other header blocks that go into CTR.
    bench::insereEmLotes(c, QStringLiteral("insert into ctr (nped, op, tipo, cliforn, vendedor, filial, dtped, nf)"), 8, vendasEF,
                         [&](int i, QVariantList& v) {
                             v << 3000000 + i << QStringLiteral("I") << QStringLiteral("C")
                               << QStringLiteral("CL%1").arg(i % 5000, 4, 10, QLatin1Char('0')) << QStringLiteral("V1")
                               << QStringLiteral("001") << dia.addDays(-(i % 90)) << 10000 + i;
                         });
    bench::insereEmLotes(c, QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, baixa, prunit, prlista, filial)"), 8, ItensEF,
                         [](int k, QVariantList& v) {
                             // The quantity is 4 and at most 2 are delivered, so something is
                             // still due on each item. One in ten is closed with B, which leaves
                             // 90,000 rows for the listing at the default size.
                             v << 3000000 + k / 5 << codigoAcomp(k * 11) << 4 << k % 3 << (k % 10 == 0 ? QVariant(QStringLiteral("B")) : QVariant())
                               << 9.0 << 10.0 << QStringLiteral("001");
                         });
    // Branch orders both ways and supplier orders, sent.
    const int pedidosFil = ItensFil / 5, pedidosForn = ItensForn / 5;
    bench::insereEmLotes(c, QStringLiteral("insert into ctrped (nped, op, env, cliforn, filial, dtped, vendedor, travapr)"), 8,
                         pedidosFil + pedidosForn, [&](int i, QVariantList& v) {
                             // Branch orders come first, then supplier orders; the item inserts
                             // below rely on that split. Even branch orders go from 002 to 001 and
                             // odd ones from 001 to 002, so a report on one direction reads half
                             // of them.
                             const bool fil = i < pedidosFil;
                             v << 4000000 + i << (fil ? QStringLiteral("X") : QStringLiteral("P")) << QStringLiteral("E")
                               << (fil ? (i % 2 ? QStringLiteral("002") : QStringLiteral("001"))
                                       : QStringLiteral("ED%1").arg(i % 500, 4, 10, QLatin1Char('0')))
                               << (fil && i % 2 == 0 ? QStringLiteral("002") : QStringLiteral("001")) << dia.addDays(-(i % 90))
                               << QStringLiteral("V1") << false;
                         });
    bench::insereEmLotes(c, QStringLiteral("insert into pedfil (nped, nbook, qtde, qtbaixa, prlista, prunit, di, filial, env)"), 9,
                         ItensFil, [](int k, QVariantList& v) {
                             // ENV false marks the item as not yet sent, one of the conditions of
                             // the branch report.
                             v << 4000000 + k / 5 << codigoAcomp(k * 13) << 3 << 0 << 10.0 << 9.0 << QStringLiteral("D")
                               << QStringLiteral("001") << false;
                         });
    bench::insereEmLotes(c, QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, di, filial, filorigem)"), 9,
                         ItensForn, [&](int k, QVariantList& v) {
                             // The offset pedidosFil skips the branch orders; without it these
                             // items would hang on headers of the wrong kind.
                             v << 4000000 + pedidosFil + k / 5 << codigoAcomp(k * 17) << 3 << 0 << 10.0 << 9.0 << QStringLiteral("D")
                               << QStringLiteral("001") << QStringLiteral("001");
                         });
    // The salespeople's exam in each branch, ten items a header.
    const int examesFilial = ItensExame / 10;
    for (int f = 1; f <= 2; ++f) {
        // Branch 1 starts at 6,000,000 and branch 2 at 7,000,000, below the 8,000,000 and
        // 9,000,000 from which the returns are numbered later.
        const int base = 5000000 + f * 1000000;
        bench::insereEmLotes(c, QStringLiteral("insert into ctr (nped, op, tipo, cliforn, vendedor, filial, dtped, nf, serie, es, tpnf)"),
                             11, examesFilial, [&](int i, QVariantList& v) {
                                 // With 5,000 headers over 200 salespeople, each one gets 25
                                 // headers, and so 250 items to return.
                                 v << base + i << QStringLiteral("1") << QStringLiteral("C") << vendedorAcomp(f, i % Vendedores)
                                   << QStringLiteral("V1") << QStringLiteral("00%1").arg(f) << dia << 0 << QStringLiteral("1")
                                   << QStringLiteral("S") << QStringLiteral("NE");
                             });
        bench::insereEmLotes(c, QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, di, filial)"), 8,
                             ItensExame, [&](int k, QVariantList& v) {
                                 // There are half as many exam items as stocked products, so at
                                 // the default size k never wraps and no product repeats within a
                                 // branch.
                                 v << base + k / 10 << codigoAcomp(k % Estoques) << 1 + k % 2 << 0 << 10.0 << 9.0
                                   << QStringLiteral("D") << QStringLiteral("00%1").arg(f);
                             });
    }
    t.commit();
}

// The re-pricing of one order as plain statements: the items with their products read
// at once, each risen item updated, the header set to the sum.
void reprecoSimples(db::Connection& c, int nped, const QString& tabela)
{
    db::Transaction t(c);
    // The assignment changes nothing; its row count tells whether the order exists and is not
    // locked by TRAVAPR, and the write holds the header row for this transaction on PostgreSQL.
    // Zero rows means the order is left alone.
    if (c.exec(QStringLiteral("update ctrped set travapr = travapr where nped = ? and (travapr is null or travapr = ?)"),
               {nped, false})
        == 0)
        return;
    // Prices in R$ find no MOEDAS row because of the join condition, so the rate becomes 1; a
    // price of 2.4 in currency D becomes 12. A missing product reads as price 0 and counts as not
    // risen.
    QSqlQuery& q = c.select(QStringLiteral("select i.nreg, i.qtde, i.prlista, i.prunit, i.vlvenda, l.sellpr * coalesce(m.valor, 1) "
                                           "from %1 i left join livros l on l.nbook = i.nbook "
                                           "left join moedas m on m.codigo = l.moeda and l.moeda <> 'R$' where i.nped = ?")
                                .arg(tabela),
                            {nped});
    struct Linha {
        qint64 nreg;
        int qtde;
        double lista, unit, valor, atual;
    };
    // The rows are copied out and the query finished before the updates go through the same
    // connection.
    std::vector<Linha> linhas;
    while (q.next())
        linhas.push_back({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                          q.value(4).toDouble(), q.value(5).toDouble()});
    q.finish();
    double soma = 0;
    for (const Linha& l : linhas) {
        double valor = l.valor;
        // Only a rise of more than a cent re-prices the item; an equal or lower price keeps the
        // old value, which still counts in the sum.
        if (l.atual - l.lista > 0.01) {
            // Keeps the discount ratio: unit 9 on list 10 with a new price of 12 gives 10.8, and
            // the discount written is (12 - 10.8) / 12 * 100 = 10. A zero list price has no ratio,
            // so the unit price becomes the new price.
            const double unit = l.lista != 0 ? l.unit / l.lista * l.atual : l.atual;
            valor = std::round(unit * l.qtde * 100) / 100;
            c.exec(QStringLiteral("update %1 set prunit = ?, prlista = ?, vlvenda = ?, desconto = ? where nreg = ?").arg(tabela),
                   {unit, l.atual, valor, (l.atual - unit) / l.atual * 100, l.nreg});
        }
        // Order 1 holds products 0, 7, 14, 21 and 28; three of them rose, so its total goes from
        // 45 to 3 * 10.8 + 2 * 9 = 50.40.
        soma += valor;
    }
    c.exec(QStringLiteral("update ctrped set vlped = ? + coalesce(vloutros, 0) where nped = ?"), {soma, nped});
    t.commit();
}

// Reads every field of every row, as a report would, so the time covers fetching the values and
// not just opening the statement. Closing at the end leaves the query free for the next statement,
// since the reports share one.
int linhasDaConsulta(db::Query& q)
{
    int n = 0;
    const int colunas = q.fieldCount();
    for (q.first(); !q.eof(); q.next()) {
        for (int i = 0; i < colunas; ++i)
            q.field(i).value();
        ++n;
    }
    q.close();
    return n;
}

void comparaAcomp(const char* motor, const char* medida, int linhas, double programa, double base, double meta, bool pg)
{
    // The floor of 0.001 ms avoids dividing by zero when the base is too quick to measure.
    const double razao = programa / std::max(base, 0.001);
    // The absolute limit of two seconds holds only on PostgreSQL and only for targets up to 1.5,
    // that is, the report statements. So 2400 ms against 2000 ms is a ratio of 1.2 that passes on
    // SQLite and fails on PostgreSQL.
    const bool ok = razao <= meta && (meta > 1.5 || !pg || programa < 2000);
    std::printf("%-10s %-34s %7d linhas %9.1f ms  (base %8.1f ms)  razão %5.2f <= %.1f%s  %s\n", motor, medida, linhas, programa,
                base, razao, meta, meta <= 1.5 && pg ? " e < 2 s" : "", ok ? "atendida" : "NAO atendida");
    // Shows each result as soon as it is known, even when the output goes to a file or pipe.
    std::fflush(stdout);
}

// Fills a base for one engine and measures on it in a fixed order: the statements that only read
// come first, then the re-pricing and the exam returns, which change the data. It replaces global
// state (the user interface, the screens, the branch, the operation context), so runs must follow
// one another and not overlap.
void medeAcompanhamento(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const char* motor = pg ? "PostgreSQL" : "SQLite";
    bench::BaseMedida base(backend, preencheAcompanhamento, QStringLiteral("%1 produtos").arg(Produtos));
    db::Connection& c = base.c;
    // The screens talk to this scripted interface instead of a person. It is a local object behind
    // a global pointer, so the pointer is cleared before the function ends.
    nvx::testing::ScriptedUi ui;
    nvx::ui::setUi(&ui);
    core::InstalaPendencias(*base.dm);
    // Cleared before registering, because this function runs again for the second engine in the
    // same process.
    core::limpaTelas();
    sales::registraTelas();
    nvx::installSettings().set(QStringLiteral("Inventario/ContaExameCliente"), QString());
    core::principal().vFilial = QStringLiteral("001");
    db::Query q(&c);
    int n = 0;

    // Reports, each statement beside the same read on the raw driver.
    orders::CriteriosOrcados orc;
    // Status 2 here corresponds to BAIXA = '2' in the raw statement. The quotes go back 59 days at
    // most, to 2 January 2026, so the period takes in all of them.
    orc.status = 2;
    orc.inicio = QDate(2026, 1, 1);
    orc.fim = QDate(2026, 3, 2);
    orc.filial = QStringLiteral("001");
    // The lambda also leaves its row count in n, which the comparison line prints; the raw side
    // does not report a count.
    const double tOrc = bench::mediana(3, [&] {
        orders::AbreProdutosOrcados(q, orc);
        n = linhasDaConsulta(q);
    });
    // The end date is inclusive, so the bound is midnight of the following day; comparing with the
    // end date itself would lose that day's orders, which are dated nine in the morning.
    const double tOrcBase = bench::mediana(3, [&] {
        bench::LinhasNoDriver(c,
                              QStringLiteral("select h.dtped, h.nped, h.cliforn, i.nbook, i.qtde, coalesce(i.qtbaixa, 0), i.baixa, "
                                             "i.prlista, i.qtde * i.prlista, l.author, l.title, l.edition, coalesce(f.nome, ''), "
                                             "coalesce(f.telres, ''), coalesce(f.contato, '') from ctrped h join orc i on i.nped = h.nped "
                                             "join livros l on l.nbook = i.nbook left join cliforn f on f.codigo = h.cliforn and "
                                             "f.tipo = 'C' where h.op = 'O' and h.filial = ? and h.dtped >= ? and h.dtped < ? and "
                                             "i.baixa = '2' order by h.nped, l.title, l.author"),
                              {orc.filial, QDateTime(orc.inicio, QTime(0, 0)), QDateTime(orc.fim.addDays(1), QTime(0, 0))});
    });
    comparaAcomp(motor, "produtos orçados (vendidos)", n, tOrc, tOrcBase, 1.5, pg);

    // The null start date matches the raw statement, which has no lower bound, only dates before 3
    // March.
    orders::CriteriosEntregaFutura ef{QDate(), QDate(2026, 3, 2), QString(), QString()};
    const double tEF = bench::mediana(3, [&] {
        orders::AbreEntregaFutura(q, ef);
        n = linhasDaConsulta(q);
    });
    const double tEFBase = bench::mediana(3, [&] {
        bench::LinhasNoDriver(c,
                              QStringLiteral("select h.dtped, h.nped, h.cliforn, h.nf, i.nbook, i.qtde - coalesce(i.qtbaixa, 0), "
                                             "l.author, l.title, l.edition, coalesce(f.nome, ''), coalesce(f.contato, ''), "
                                             "coalesce(f.telres, '') from ctr h join movcli i on i.nped = h.nped join livros l on "
                                             "l.nbook = i.nbook left join cliforn f on f.codigo = h.cliforn and f.tipo = 'C' "
                                             "where h.op = 'I' and (i.baixa is null or i.baixa = '') and h.dtped < ? "
                                             "order by h.cliforn, h.nped, l.title"),
                              {QDateTime(QDate(2026, 3, 3), QTime(0, 0))});
    });
    comparaAcomp(motor, "entrega futura (listagem)", n, tEF, tEFBase, 1.5, pg);

    // Asks for one direction, orders of 001 placed with 002, which are the odd ones of the fill:
    // 25,000 items at the default size.
    orders::CriteriosPendenciasFiliais pf{QStringLiteral("001"), QStringLiteral("002"), true, QDate(2026, 3, 2), false};
    const double tPF = bench::mediana(3, [&] {
        orders::AbrePendenciasFiliais(q, pf);
        n = linhasDaConsulta(q);
    });
    // ORDER BY 23 is the publisher's name, the 23rd column of the select; a column added or
    // removed before it changes the sort.
    const double tPFBase = bench::mediana(3, [&] {
        bench::LinhasNoDriver(c,
                              QStringLiteral("select h.dtped, h.nped, h.op, h.cliforn, i.nreg, i.nbook, i.qtde, i.prunit, i.prlista, "
                                             "i.env, l.isbn1, l.author, l.title, l.edition, l.ano, l.di, l.sellpr, l.tpprod, l.moeda, "
                                             "l.prcusto, l.list, l.publisher, coalesce(e.nome, '(não cadastrada)'), "
                                             "coalesce(s.disp, 0) from ctrped h join pedfil i on i.nped = h.nped join livros l on "
                                             "l.nbook = i.nbook left join cliforn e on e.codigo = l.publisher and e.tipo = 'F' "
                                             "left join estoque s on s.nbook = i.nbook and s.filial = ? where h.op = 'X' and "
                                             "(i.baixa is null or i.baixa = '') and (i.env is null or i.env = ?) and h.filial = ? "
                                             "and h.cliforn = ? and h.dtped < ? order by 23, l.title, h.nped, i.nreg"),
                              {pf.atual, false, pf.atual, pf.outra, QDateTime(QDate(2026, 3, 3), QTime(0, 0))});
    });
    comparaAcomp(motor, "pendências de filiais", n, tPF, tPFBase, 1.5, pg);

    orders::CriteriosProdutosPedidos pp;
    pp.filial = QStringLiteral("001");
    pp.fim = QDate(2026, 3, 2);
    const double tPP = bench::mediana(3, [&] {
        orders::AbreProdutosPedidos(q, pp);
        n = linhasDaConsulta(q);
    });
    // Builds one half of the union, for supplier or branch orders. It takes four values in order:
    // the stock's branch, the CLIFORN type, the order's branch and the date limit.
    const auto metadeBase = [](const char* tabela) {
        return QStringLiteral("select h.filial, h.nped, h.dtped, h.cliforn, i.nreg, i.nbook, i.qtbaixa, i.prunit, "
                              "i.qtde - coalesce(i.qtbaixa, 0), l.author, l.title, l.edition, l.publisher, "
                              "coalesce(pe.shortn, ''), coalesce(f.nome, ''), coalesce(f.contato, ''), coalesce(f.telcom, ''), "
                              "coalesce(s.disp, 0) from ctrped h join %1 i on i.nped = h.nped join livros l on l.nbook = i.nbook "
                              "left join estoque s on s.nbook = i.nbook and s.filial = ? left join cliforn f on f.codigo = "
                              "h.cliforn and f.tipo = ? left join cliforn pe on pe.codigo = l.publisher and pe.tipo = 'F' "
                              "where h.filial = ? and h.env = 'E' and h.dtped < ? and (i.baixa is null or i.baixa = '')")
            .arg(QLatin1String(tabela));
    };
    const QDateTime fimPP(QDate(2026, 3, 3), QTime(0, 0));
    // The eight values are those four twice, with type F for suppliers and X for branches. The
    // sort uses positions, 4 for the order's CLIFORN and 11 for the title, because it applies to
    // the result of the union.
    const double tPPBase = bench::mediana(3, [&] {
        bench::LinhasNoDriver(c, metadeBase("pedfor") + QStringLiteral(" union all ") + metadeBase("pedfil") + QStringLiteral(" order by 4, 11"),
                              {pp.filial, QStringLiteral("F"), pp.filial, fimPP, pp.filial, QStringLiteral("X"), pp.filial, fimPP});
    });
    comparaAcomp(motor, "produtos pedidos", n, tPP, tPPBase, 1.5, pg);

    // The re-pricing list's statement; then the screen, which lists every open order at
    // opening, its "&Atualizar" of the first orders marked, and as many more re-priced
    // by plain statements.
    const double tLista = bench::mediana(3, [&] {
        orders::AbrePedidosAbertos(q, {QStringLiteral("001"), 0, QString(), QString()});
        n = linhasDaConsulta(q);
    });
    // Both sides of the list are timed before any order is re-priced, so they read the same rows.
    const double tListaBase = bench::mediana(3, [&] {
        bench::LinhasNoDriver(c,
                              QStringLiteral("select p.*, f.nome, 1 from ctrped p left join cliforn f on f.codigo = p.cliforn and "
                                             "f.tipo = 'C' where p.op in ('O', 'R') and (p.nsite is null or p.nsite = 0) and "
                                             "p.filial = ? and (p.env is null or p.env = '') order by p.nped"),
                              {QStringLiteral("001")});
    });
    comparaAcomp(motor, "pedidos para atualizar (lista)", n, tLista, tListaBase, 1.5, pg);
    // Declared outside the timed lambda so that the screen outlives it; the marking and the click
    // below work on this same instance.
    std::unique_ptr<orders::TFrmAtualizaPrOrc> tela;
    // Timed once and printed without a base or a target, for information only.
    const double tTela = bench::mediana(1, [&] { tela = std::make_unique<orders::TFrmAtualizaPrOrc>(); });
    std::printf("%-10s %-34s %7d linhas %9.1f ms\n", motor, "tela de atualização aberta", tela->Lista->Lista.recordCount(), tTela);
    {
        db::MemDataSet& l = tela->Lista->Lista;
        // Stops at the end of the list or at the wanted number, whichever comes first. The totals
        // are recalculated once after the loop, not for each mark.
        int marcados = 0;
        for (l.first(); !l.eof() && marcados < Atualizados; l.next(), ++marcados)
            tela->Lista->marcaAtual(true);
        tela->Lista->recalcula();
    }
    // Only one run, because re-pricing uses up its own work: a second pass would find the list
    // prices already raised.
    const double tPreco = bench::mediana(1, [&] { tela->BtnAtualizarClick(); });
    tela.reset();
    // Takes the next block of numbers, 10,001 to 20,000 by default, so these orders still have
    // their old prices. The parity picks the table: an odd number is a quote with items in ORC, an
    // even one a reservation.
    const double tPrecoBase = bench::mediana(1, [&] {
        for (int i = Atualizados + 1; i <= 2 * Atualizados; ++i)
            reprecoSimples(c, i, i % 2 ? QStringLiteral("orc") : QStringLiteral("reserva"));
    });
    comparaAcomp(motor, "&Atualizar de pedidos marcados", Atualizados, tPreco, tPrecoBase, 2, pg);

    // Exam returns: branch "001" through the screen, branch "002" by plain postings.
    core::ContextoOperacao antes = core::contexto();
    // Drives the screen as a user would: the limit date and first number, then BtnVis, then
    // BtnImp. It runs once because the returns consume the exam balance.
    const double tExame = bench::mediana(1, [&] {
        consignment::TFrmDevExKW f;
        f.dtFim->setText(QStringLiteral("10/03/2026"));
        f.PedInicial->setText(QStringLiteral("8000000"));
        f.BtnVisClick(nullptr);
        f.BtnImpClick();
    });
    // Counted before the plain postings, which also write operation 3; the fill writes none, so
    // this is the number of returns the screen made.
    const int devolvidos = c.scalar(QStringLiteral("select count(*) from ctr where op = '3'")).toInt();
    // Branch 002 holds the same number of untouched exam items, so the plain side has equal work.
    core::principal().vFilial = QStringLiteral("002");
    const double tExameBase = bench::mediana(1, [&] {
        const QDate limite(2026, 3, 10);
        for (int v = 0; v < Vendedores; ++v) {
            const QString cliforn = vendedorAcomp(2, v);
            // The order matters: the context comes first, then the salesperson's exam and record
            // are read, then the header and items are built. MontaItensDevolucao takes no
            // arguments and so depends on what the earlier calls left in shared state.
            core::ContextoOperacao& ctx = core::contexto();
            ctx.Op = QStringLiteral("Dev.Exame");
            ctx.vTipoCF = QStringLiteral("CL");
            ctx.vES = QStringLiteral("E");
            consignment::LeExameVendedor(cliforn, limite);
            Bib::AbreCliforn(QStringLiteral("C"), cliforn);
            consignment::MontaCabecalhoDevolucao(cliforn, limite);
            consignment::MontaItensDevolucao();
            sales::ArgumentosLancamento a;
            a.op = QStringLiteral("3");
            a.cfop = QStringLiteral("1904");
            a.tabelaMov = QStringLiteral("movcli");
            a.numeroInicial = 9000000;
            // A failed posting ends the measurement with an exception, since a time that includes
            // skipped returns would compare unequal work.
            if (const auto falha = sales::LancaOperacao(a))
                throw std::runtime_error(qPrintable(falha->causa));
        }
    });
    // Restores the context saved before the exam returns, undoing what both sides left in it.
    core::contexto() = antes;
    core::principal().vFilial = QStringLiteral("001");
    comparaAcomp(motor, "devolução de exame por vendedor", devolvidos, tExame, tExameBase, 2, pg);
    // Fewer returns than salespeople would make the screen look faster than it is, so the
    // shortfall is printed with the messages the scripted interface collected.
    if (devolvidos != Vendedores)
        std::printf("%-10s devoluções: %d de %d vendedores (%s)\n", motor, devolvidos, Vendedores, qPrintable(ui.texts().join('|')));

    core::limpaTelas();
    nvx::ui::setUi(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    // The command line is ignored; the sizes come from the environment, and the exit code is the
    // one this call returns.
    return bench::medeNosDoisMotores(medeAcompanhamento);
}
