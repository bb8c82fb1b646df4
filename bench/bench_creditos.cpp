// The customer credits and the counter's return over a shop's year, on SQLite and,
// when the test server is configured, PostgreSQL, in one run: 100,000 customers,
// 200,000 sales with 2,000,000 item rows, 600,000 cash-book rows, 400,000
// receivables and 50,000 credits (sizes scaled by NVX_BENCH_CLIENTES). Timed, as the
// median of a few runs, each beside the same select straight through the driver:
// "&Novo Rel" of the balance audit over every customer (its work-table rows
// written), the credit list of a year on its screen, a customer's detailed credit
// report, and the return's sale search by order number and by document, series and
// type. Goal: each within 1.5 times its baseline and, on SQLite, under 2 s.
#include "bench/medicao.h"
#include "cash/auditoriasaldo.h"
#include "cash/tfrmcredcl.h"
#include "cash/tfrmittroca.h"
#include "cash/tfrmrcredcl2.h"
#include "cash/tfrmtroca.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace nvx;

namespace {

int tamanhoCreditos()
{
    const int v = qEnvironmentVariableIntValue("NVX_BENCH_CLIENTES");
    return v > 0 ? v : 100000;
}

const int Clientes = tamanhoCreditos();
const int Vendas = Clientes * 2;
const int ItensVenda = 10;
const int Produtos = 10000;
const int CaixaPorCliente = 6;
const int ParcelasPorCliente = 4;
const int Creditos = Clientes / 2;
// The customer of the detailed report holds this many credits.
const int CreditosDoCliente = 500;

QString cliente(int i)
{
    return QStringLiteral("C%1").arg(i % Clientes, 7, 10, QLatin1Char('0'));
}

void preencheCreditos(db::Connection& c)
{
    db::Transaction t(c);
    const QDate hoje = QDate::currentDate();
    c.exec(QStringLiteral("insert into empresa (filial, nfe, estado) values ('001', true, 'SP')"));
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome) values ('001', 'X', 'LOJA')"));
    bench::insereEmLotes(c, QStringLiteral("insert into cliforn (codigo, tipo, nome, estado, fj)"), 5, Clientes,
                         [](int i, QVariantList& v) {
                             v << cliente(i) << QStringLiteral("C") << QStringLiteral("CLIENTE %1").arg(i)
                               << QStringLiteral("SP") << QStringLiteral("F");
                         });
    bench::insereEmLotes(c, QStringLiteral("insert into livros (nbook, title, list, sellpr, tpprod)"), 5, Produtos,
                         [](int i, QVariantList& v) {
                             v << QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')) << QStringLiteral("TITULO %1").arg(i)
                               << 10.0 << 10.0 << QStringLiteral("L");
                         });
    // Sales over the year, half of them on a coupon of series "1".
    bench::insereEmLotes(c, QStringLiteral("insert into ctr (nped, op, cliforn, nf, serie, tpnf, filial, vendedor, vlped, dtped)"),
                         10, Vendas, [&](int i, QVariantList& v) {
                             const bool cupom = i % 2 == 0;
                             v << i + 1 << QStringLiteral("2") << cliente(i) << (cupom ? QVariant(i + 1) : QVariant())
                               << QStringLiteral("1") << (cupom ? QStringLiteral("CF") : QString()) << QStringLiteral("001")
                               << QStringLiteral("V1") << 80.0 << QDateTime(hoje.addDays(-(i % 365)), QTime(10, 0));
                         });
    bench::insereEmLotes(c,
                         QStringLiteral("insert into movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, tpprod,"
                                        " di, vst, vipi, filial)"),
                         12, Vendas * ItensVenda, [](int i, QVariantList& v) {
                             v << i / ItensVenda + 1 << QStringLiteral("%1").arg((i * 7) % Produtos, 6, 10, QLatin1Char('0'))
                               << 1 << 0 << 10.0 << 8.0 << 20.0 << QStringLiteral("L") << QStringLiteral("N") << 0.0 << 0.0
                               << QStringLiteral("001");
                         });
    // Each customer's cash book (four debits of 50, two credits of 25) and its two
    // open instalments of 75 agree, but for one customer in a hundred.
    bench::insereEmLotes(c, QStringLiteral("insert into caixa (cliforn, dc, fpg, valor, data, filial)"), 6,
                         Clientes * CaixaPorCliente, [&](int i, QVariantList& v) {
                             const bool debito = i % CaixaPorCliente < 4;
                             v << cliente(i / CaixaPorCliente) << (debito ? QStringLiteral("D") : QStringLiteral("C"))
                               << QStringLiteral("R$") << (debito ? 50.0 : 25.0)
                               << QDateTime(hoje.addDays(-(i % 300)), QTime(11, 0)) << QStringLiteral("001");
                         });
    bench::insereEmLotes(c, QStringLiteral("insert into movfin (cliforn, tipo, baixa, fpg, vlvencto, vlpgto, dtvencto, filial, dc)"),
                         9, Clientes * ParcelasPorCliente, [&](int i, QVariantList& v) {
                             const int k = i / ParcelasPorCliente;
                             const bool aberta = i % ParcelasPorCliente < 2;
                             const double valor = aberta && k % 100 == 0 && i % ParcelasPorCliente == 0 ? 75.02 : 75.0;
                             v << cliente(k) << QStringLiteral("C") << (aberta ? QStringLiteral("N") : QStringLiteral("S"))
                               << QStringLiteral("BR") << valor << valor << hoje.addDays(30 - i % 90) << QStringLiteral("001")
                               << QStringLiteral("C");
                         });
    // Credits over the year; the first customer holds many.
    bench::insereEmLotes(c,
                         QStringLiteral("insert into credcl (nreg, cliforn, nped, nf, dtped, filial, vlnf, credito, vlbaixa,"
                                        " descricao, usuario, baixa)"),
                         12, Creditos, [&](int i, QVariantList& v) {
                             v << i + 1 << (i < CreditosDoCliente ? cliente(0) : cliente(i * 2 + 1)) << i + 1 << i + 1
                               << hoje.addDays(-(i % 365)) << QStringLiteral("001") << 30.0 << 30.0 << 0.0
                               << QStringLiteral("DEVOLUCAO %1").arg(i) << QStringLiteral("BENCH")
                               << (i % 3 == 0 ? QStringLiteral("S") : QStringLiteral("N"));
                         });
    t.commit();
}

void medeCreditos(db::Backend backend)
{
    const bool sqlite = backend == db::Backend::SQLite;
    const char* motor = sqlite ? "SQLite" : "PostgreSQL";
    bench::BaseMedida base(backend, preencheCreditos, QStringLiteral("%1 clientes").arg(Clientes));
    db::Connection& c = base.c;
    nvx::testing::ScriptedUi roteiro;
    ui::setUi(&roteiro);
    const QDate hoje = QDate::currentDate();
    const QDate inicio = hoje.addDays(-365);
    int n = 0;

    // The balance audit over every customer, its rows written for this workstation.
    const double audita = bench::mediana(3, [&] { n = cash::AuditaSaldosClientes(c, QStringLiteral("BENCH"), QString(), inicio); });
    const double auditaBase = bench::mediana(3, [&] {
        QString sql = cash::SqlAuditoriaSaldos(false);
        bench::LinhasNoDriver(c, sql.replace(QStringLiteral(":inicio"), QStringLiteral("?")),
                     {inicio});
    });
    bench::ComparaComDriver(motor, "auditoria de saldo (Novo Rel)", n, audita, auditaBase, sqlite);

    // The credit list of a year, closed credits too, filtered on the open screen.
    cash::TFrmCredCL credito;
    credito.EdtInicio->setText(inicio.toString(QStringLiteral("dd/MM/yyyy")));
    credito.EdtFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    credito.MostrarTodos->setChecked(true);
    const double lista = bench::mediana(3, [&] {
        credito.BtnFiltrarClick();
        n = credito.CredCL.recordCount();
    });
    const double listaBase = bench::mediana(3, [&] {
        bench::LinhasNoDriver(c, QStringLiteral("select * from credcl where dtped>=? and dtped<=? order by dtped, nreg"), {inicio, hoje});
    });
    bench::ComparaComDriver(motor, "créditos de um ano", n, lista, listaBase, sqlite);

    // A customer's detailed report: its credits with their instalments, grouped.
    const double relatorio = bench::mediana(3, [&] {
        db::Query q(&c);
        q.setSql(cash::SqlRelatorioCliente());
        q.setParam(QStringLiteral("cliforn"), cliente(0));
        q.open();
        cash::TFrmRCredCL2 r(q, QStringLiteral("Crédito de Clientes: ") + cliente(0));
        n = q.recordCount();
    });
    const double relatorioBase = bench::mediana(3, [&] {
        QString sql = cash::SqlRelatorioCliente();
        bench::LinhasNoDriver(c, sql.replace(QStringLiteral(":cliforn"), QStringLiteral("?")), {cliente(0)});
    });
    bench::ComparaComDriver(motor, "relatório de créditos do cliente", n, relatorio, relatorioBase, sqlite);

    // The return's search of a sale, by order number and by coupon, series and type,
    // on the screen the clerk has open.
    const int venda = Vendas / 2 + 1;
    cash::TFrmTroca f;
    const auto busca = [&](bool porDocumento) {
        return bench::mediana(5, [&] {
            f.EdtPedido->setText(porDocumento ? QString() : QString::number(venda));
            f.EdtNF->setText(porDocumento ? QString::number(venda) : QString());
            f.Serie->setText(QStringLiteral("1"));
            f.Tipo->setCurrentIndex(0);
            f.PesqPedido(f.BtnPesqPed);
            n = core::DM->Troca.recordCount();
        });
    };
    const double porPedido = busca(false);
    const double porPedidoBase = bench::mediana(5, [&] {
        bench::LinhasNoDriver(c, cash::SqlVendaDevolucao(QStringLiteral("c.nped=? and c.filial=?")) + QStringLiteral(" order by m.nreg"),
                     {venda, QStringLiteral("001")});
    });
    bench::ComparaComDriver(motor, "venda da devolução por pedido", n, porPedido, porPedidoBase, sqlite);
    const double porDocumento = busca(true);
    const double porDocumentoBase = bench::mediana(5, [&] {
        bench::LinhasNoDriver(c,
                     cash::SqlVendaDevolucao(QStringLiteral("c.nf=? and c.serie=? and c.tpnf=? and c.filial=?"))
                         + QStringLiteral(" order by m.nreg"),
                     {venda, QStringLiteral("1"), QStringLiteral("CF"), QStringLiteral("001")});
    });
    bench::ComparaComDriver(motor, "venda da devolução por documento", n, porDocumento, porDocumentoBase, sqlite);

    ui::setUi(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return bench::nosDoisMotores(medeCreditos);
}
