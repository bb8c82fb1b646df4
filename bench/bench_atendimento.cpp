// Serving waiting orders from stock and matching receipts on a shop's year: 200,000
// operations, 1,000,000 products, 300,000 stock rows of the branch, 60,000 waiting
// quote items, a month of receipts with 5,000 items and their differences; on SQLite
// and, when the test server is configured, PostgreSQL. NVX_BENCH_ESCALA=N divides
// every size by N. Timed side by side with the same selects and inserts as plain
// prepared statements on the raw driver in one transaction: the queue run, the order
// list with its band (alone, and as the screen opens on it), both receipt runs, the
// differences of the month, and "&Faturar" for an order of 50 queued items up to the
// order screen shown beside its bare reads.
// The list and the receipt runs are preceded by one untimed run.
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "platform/db/query.h"
#include "platform/testing/scriptedui.h"
#include "core/principal/contextooperacao.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"
#include "sales/registrovendas.h"
#include "shipping/atendimento/atendimento.h"
#include "shipping/atendimento/diferencas.h"
#include "shipping/atendimento/recebimentos.h"
#include "shipping/atendimento/tfrmexpedorc.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlRecord>
#include <algorithm>

using namespace nvx;
namespace at = nvx::shipping::atendimento;

namespace {

int escala()
{
    return std::max(1, qEnvironmentVariableIntValue("NVX_BENCH_ESCALA"));
}

const int Operacoes = 200000 / escala(), Produtos = 1000000 / escala(), Estoque = 300000 / escala(),
          Itens = 60000 / escala(), Recebidos = 5000 / escala();
constexpr int PedidoFaturado = 9000000, ItensFaturados = 50;

using Base = nvx::bench::BaseBench;
Base bases[2];

void preenche(db::Connection& c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const nvx::bench::Gerador g{pg};
    const auto gera = [&](int n, const QString& insercao, const QString& selecao) { g.insere(c, n, insercao, selecao); };
    const QString sim = pg ? QStringLiteral("true") : QStringLiteral("1");
    const QString autoriza = pg ? QStringLiteral("now() - ((x % 40000) * interval '1 minute')")
                                : QStringLiteral("datetime('now', '-' || (x % 40000) || ' minutes')");
    const QString dezembro = pg ? QStringLiteral("date '2026-12-01' + (x % 28)")
                                : QStringLiteral("date('2026-12-01', '+' || (x % 28) || ' days')");
    c.beginTransaction();
    c.exec(QStringLiteral("INSERT INTO EMPRESA (FILIAL, NOME) VALUES ('001', 'LIVRARIA NORVANE')"));
    c.exec(QStringLiteral("INSERT INTO US (NOME, VCLI) VALUES ('BENCH', ?)"), {true});
    c.exec(QStringLiteral("INSERT INTO CLIFORN (CODIGO, TIPO, NOME, FJ) VALUES ('C00001', 'C', 'CLIENTE', 'F'), "
                          "('E00001', 'F', 'EDITORA', 'J')"));
    gera(Produtos, QStringLiteral("INSERT INTO LIVROS (NBOOK, TITLE, AUTHOR, PUBLISHER, ISBN1, EDITION)"),
         g.codigo(QStringLiteral("x")) +
             QStringLiteral(", 'TITULO ' || x, 'AUTOR', 'E00001', '978' || x, CASE WHEN x % 3 = 0 THEN '2' END"));
    gera(Estoque, QStringLiteral("INSERT INTO ESTOQUE (NBOOK, FILIAL, DISP, DP, QTSEP, LOCEST)"),
         g.codigo(QStringLiteral("x * 3")) + QStringLiteral(", '001', x % 7, 0, 0, 'A' || (x % 50)"));
    // One header in twenty is a waiting quote of the branch; each holds six items.
    gera(Operacoes, QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA, VENDEDOR)"),
         QStringLiteral("x + 1, 'O', CASE WHEN x % 20 = 0 THEN 'P' ELSE 'F' END, 'C00001', "
                        "CASE WHEN x % 20 = 0 THEN '001' ELSE '002' END, ") +
             (pg ? QStringLiteral("date '2026-01-01'") : QStringLiteral("'2026-01-01'")) + QStringLiteral(", ") +
             autoriza + QStringLiteral(", 'V1'"));
    gera(Itens, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, FILIAL, QTDE, QTSEP, QTBAIXA, BAIXA, ENV, PRLISTA, PRUNIT)"),
         QStringLiteral("(x / 6) * 20 + 1, ") + g.codigo(QStringLiteral("((x * 7919) % %1) * 3").arg(Estoque)) +
             QStringLiteral(", '001', 1 + x % 4, 0, 0, 'R', ") + sim + QStringLiteral(", 50, 40"));
    // The order invoiced: 50 items of products with plenty of stock, authorised first.
    c.exec(QStringLiteral("INSERT INTO CTRPED (NPED, OP, ENV, CLIFORN, FILIAL, DTPED, DTAUTORIZA) VALUES "
                          "(?, 'O', 'P', 'C00001', '001', ?, ?)"),
           {PedidoFaturado, QDate(2026, 1, 1), QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
    gera(ItensFaturados, QStringLiteral("INSERT INTO ORC (NPED, NBOOK, FILIAL, QTDE, QTSEP, QTBAIXA, BAIXA, ENV, PRLISTA, PRUNIT)"),
         QStringLiteral("%1, ").arg(PedidoFaturado) + g.codigo(QStringLiteral("(x + 1) * 3")) +
             QStringLiteral(", '001', 1, 0, 0, 'R', ") + sim + QStringLiteral(", 50, 40"));
    c.exec(QStringLiteral("UPDATE ESTOQUE SET DISP = 100 WHERE NBOOK IN (SELECT NBOOK FROM ORC WHERE NPED = ?)"),
           {PedidoFaturado});
    // A month of purchases: 200 headers of 25 items.
    gera(std::max(1, Recebidos / 25), QStringLiteral("INSERT INTO CTR (NPED, OP, CLIFORN, FILIAL, NF, DTPED, HORA, FPG, VLPED)"),
         QStringLiteral("8000000 + x, '6', 'E00001', '001', x, ") + dezembro +
             QStringLiteral(", '10:00', CASE WHEN x % 2 = 0 THEN 'BR' END, 100"));
    gera(Recebidos, QStringLiteral("INSERT INTO MOVFOR (NPED, NBOOK, QTDE, SHORTN)"),
         QStringLiteral("8000000 + x / 25, ") + g.codigo(QStringLiteral("((x * 31) % %1) * 3").arg(Estoque)) +
             QStringLiteral(", 1 + x % 5, 'EDIT'"));
    gera(Recebidos / 2, QStringLiteral("INSERT INTO DIFPED (NPED, NBOOK, QTDE, TIPO, PRLISTAPED, PRUNITPED, PRLISTA, PRUNIT)"),
         QStringLiteral("8000000 + x / 12, ") + g.codigo(QStringLiteral("((x * 31) % %1) * 3").arg(Estoque)) +
             QStringLiteral(", 1, 'P', 50, 40, 55, 44"));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

db::Connection& conexao(db::Backend backend)
{
    return *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
}

QSqlQuery cru(db::Connection& c, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    QVariantList v;
    for (const QVariant& x : valores)
        v << c.toDb(x);
    nvx::bench::exige(q, v);
    return q;
}

std::vector<QVariantList> leTudo(QSqlQuery& q)
{
    std::vector<QVariantList> linhas;
    const int colunas = q.record().count();
    while (q.next()) {
        QVariantList l;
        for (int i = 0; i < colunas; ++i)
            l << q.value(i);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

const QString Filial = QStringLiteral("001");

// The order list's statement on the raw driver, its rows read whole; answers how many.
int listaCrua(db::Connection& c)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(at::SqlListaAtendimento(false).replace(QStringLiteral(":liberado"), QStringLiteral(":lib")));
    q.bindValue(QStringLiteral(":filial"), Filial);
    q.bindValue(QStringLiteral(":lib"), c.toDb(true));
    nvx::bench::exige(q);
    return int(leTudo(q).size());
}

// The queue run, or its statements bare: the waiting items read whole, the branch's
// queue deleted, one insert per item served.
void fila(benchmark::State& state, db::Backend backend, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    for (auto _ : state) {
        if (!bare) {
            const at::GeracaoFila g = at::GeraFilaAtendimento(c, Filial);
            if (!g.ok) {
                state.SkipWithError(g.erro.toStdString().c_str());
                break;
            }
            state.counters["linhas"] = g.linhas;
            continue;
        }
        c.database().transaction();
        std::vector<QVariantList> itens;
        {
            QSqlQuery q = cru(c, at::SqlItensEspera(), at::ParametrosItensEspera(Filial));
            itens = leTudo(q);
        }
        QSqlQuery del = cru(c, QStringLiteral("delete from axatped where filial = ?"), {Filial});
        QSqlQuery ins(c.database());
        ins.prepare(at::SqlInsereFila());
        const QVariant agora = c.toDb(QDateTime::currentDateTime());
        int linhas = 0;
        QString produto;
        int disp = 0;
        for (const QVariantList& k : itens) {
            if (k[2].toString() != produto) {
                produto = k[2].toString();
                disp = k[10].toInt();
            }
            const int q = std::min(disp, k[4].toInt() - k[5].toInt());
            if (q <= 0)
                continue;
            disp -= q;
            const QVariantList v{k[0], k[1], k[2], c.toDb(k[7]), k[8], k[9], k[12], k[13], k[14], k[3], q, agora,
                                 k[6], k[11], Filial};
            for (int i = 0; i < v.size(); ++i)
                ins.bindValue(i, v[i]);
            if (!ins.exec()) {
                c.database().rollback();
                state.SkipWithError(ins.lastError().text().toStdString().c_str());
                return;
            }
            ++linhas;
        }
        c.database().commit();
        state.counters["linhas"] = linhas;
    }
}

void filaPronta(db::Connection& c)
{
    if (!at::HoraFila(c, Filial).isValid())
        at::GeraFilaAtendimento(c, Filial);
}

// The order list with its band, opened and read whole, or its statement bare.
void lista(benchmark::State& state, db::Backend backend, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    filaPronta(c);
    {
        // One untimed read first, so that neither side pays for the pages' first load.
        db::Query q(&c);
        at::AbreListaAtendimento(q, Filial, false);
        q.recordCount();
    }
    for (auto _ : state) {
        if (!bare) {
            db::Query q(&c);
            at::AbreListaAtendimento(q, Filial, false);
            state.counters["pedidos"] = q.recordCount();
            continue;
        }
        state.counters["pedidos"] = listaCrua(c);
    }
}

// A receipt run of either screen over the month, or its statements bare; the branch's
// rows and read headers cleared before each.
void recebimento(benchmark::State& state, db::Backend backend, at::DestinoRecebimento destino, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    at::GeraRecebimentos(c, Filial, destino); // untimed, as the list's first read
    for (auto _ : state) {
        state.PauseTiming();
        c.exec(QStringLiteral("delete from axreclv"));
        c.exec(QStringLiteral("delete from axreclido"));
        state.ResumeTiming();
        if (!bare) {
            const at::GeracaoRecebimentos g = at::GeraRecebimentos(c, Filial, destino);
            if (!g.ok) {
                state.SkipWithError(g.erro.toStdString().c_str());
                break;
            }
            state.counters["linhas"] = g.linhas;
            continue;
        }
        // The same statements as the run: the range of the branch's rows, the headers
        // and products since then, the branch's rows replaced, the headers recorded
        // and one row of all the run's columns per product (to stock: the customer
        // side also reads the waiting items and the open picking rows).
        c.database().transaction();
        int maiorped = 0;
        {
            QSqlQuery q = cru(c, QStringLiteral("select min(npedff), max(npedff) from axreclv where filial = ?"),
                              {Filial});
            if (q.next())
                maiorped = q.value(1).toInt();
        }
        std::vector<QVariantList> headers, produtos;
        {
            QSqlQuery q = cru(c, at::SqlHeadersRecebimento(), {Filial, maiorped, Filial, Filial});
            headers = leTudo(q);
        }
        {
            QSqlQuery q = cru(c, at::SqlProdutosRecebidos(), at::ParametrosProdutosRecebidos(Filial, maiorped));
            produtos = leTudo(q);
        }
        cru(c, QStringLiteral("delete from axreclv where filial = ?"), {Filial});
        const QVariant agora = c.toDb(QDateTime::currentDateTime());
        {
            QSqlQuery ins(c.database());
            ins.prepare(at::SqlRegistraHeaderLido());
            for (const QVariantList& h : headers) {
                ins.bindValue(0, Filial);
                ins.bindValue(1, h[0]);
                ins.bindValue(2, agora);
                ins.exec();
            }
        }
        if (destino == at::DestinoRecebimento::Cliente) {
            QSqlQuery a = cru(c, at::SqlApanhaPendente(), {});
            benchmark::DoNotOptimize(leTudo(a).size());
            QSqlQuery q = cru(c, at::SqlAguardandoRecebimento(), {Filial, Filial});
            benchmark::DoNotOptimize(leTudo(q).size());
        }
        // In batches of the run's size, each statement prepared once.
        QSqlQuery cheio(c.database()), resto(c.database());
        cheio.prepare(at::SqlInsereRecebimento(at::LoteRecebimento));
        const int n = int(produtos.size());
        for (int i = 0; i < n; i += at::LoteRecebimento) {
            const int linhas = std::min(at::LoteRecebimento, n - i);
            QSqlQuery& ins = linhas == at::LoteRecebimento ? cheio : resto;
            if (linhas < at::LoteRecebimento)
                resto.prepare(at::SqlInsereRecebimento(linhas));
            int k = 0;
            for (int j = i; j < i + linhas; ++j) {
                const QVariantList& p = produtos[size_t(j)];
                for (const QVariant& v : {QVariant(at::CodigoEstoque()), QVariant(), p[0], p[4], p[1], p[5], p[6],
                                          p[10], p[2], p[3], QVariant(), QVariant(), QVariant(), p[11],
                                          QVariant(Filial)})
                    ins.bindValue(k++, v);
            }
            if (!ins.exec())
                throw std::runtime_error(ins.lastError().text().toStdString());
        }
        c.database().commit();
        state.counters["linhas"] = int(produtos.size());
    }
}

// The differences of the month, or their statement bare.
void diferencas(benchmark::State& state, db::Backend backend, bool bare)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    const at::CriteriosDiferenca k{QDate(2026, 12, 1), QDate(2026, 12, 31), QString(), at::OperacaoDiferenca::Todas};
    for (auto _ : state) {
        if (!bare) {
            db::Query q(&c);
            at::AbreDiferencas(q, k);
            state.counters["linhas"] = q.recordCount();
            continue;
        }
        QSqlQuery q = cru(c, QStringLiteral(
                                 "select c.op, c.cliforn, c.dtped, c.nf, c.fpg, c.vlped, d.nped, d.nbook, d.qtde, "
                                 "d.tipo, d.prlistaped, d.prunitped, d.prlista, d.prunit, lv.author, lv.title, "
                                 "lv.edition, f.nome from ctr c join difped d on d.nped = c.nped left join livros lv "
                                 "on lv.nbook = d.nbook left join cliforn f on f.codigo = c.cliforn and f.tipo = 'F' "
                                 "where c.dtped >= ? and c.dtped < ? order by d.nped, lv.title"),
                          {k.inicio, k.fim.addDays(1)});
        state.counters["linhas"] = int(leTudo(q).size());
    }
}

// What "&Faturar" reads before the order screen shows, bare: the order's queued items
// with their quote prices and products, the server's time (five times), the order's header, the
// customer with its balances, credits, last sales and discounts (the order screen's
// customer check), the order's freight and the customer again (the screen's set-up
// shows the party), on the raw driver.
void faturar(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = conexao(backend);
    filaPronta(c);
    const QString cliente = QStringLiteral("C00001");
    const QVariant hoje = c.toDb(QDate::currentDate());
    const QString agora = c.dialect().serverNowQuery();
    const std::vector<std::pair<QString, QVariantList>> leituras{
        {QStringLiteral("select a.nreg, a.nbook, a.shortn, a.qtde, o.prlista, o.prunit, lv.tpprod, lv.prcusto, "
                        "lv.di, lv.isbn1, lv.title, lv.author, lv.edition, lv.ano, "
                        "coalesce(o.qtde, 0) - coalesce(o.qtbaixa, 0) from axatped a left join orc o "
                        "on o.nreg = a.nreg and o.nped = a.nped left join livros lv on lv.nbook = a.nbook "
                        "where a.filial = ? and a.nped = ? order by a.nreg"),
         {Filial, PedidoFaturado}},
        {agora, {}}, {agora, {}}, {agora, {}}, {agora, {}},
        {QStringLiteral("select * from ctrped where nped = ?"), {PedidoFaturado}},
        {QStringLiteral("select cliforn.*, telres as tel from cliforn where (codigo = ?) and (tipo = ?)"),
         {cliente, QStringLiteral("C")}},
        {agora, {}},
        {QStringLiteral("select sum(vlpgto) from movfin where cliforn = ? and tipo = 'C' and baixa = 'N' "
                        "and dtpgto < ? and fpg in ('BR', 'RR', 'DC', 'BS')"),
         {cliente, hoje}},
        {QStringLiteral("select count(*) from movcli m inner join ctr on ctr.nped = m.nped where ctr.cliforn = ? "
                        "and ctr.op = 'I' and m.baixa is null"),
         {cliente}},
        {QStringLiteral("select sum(vlpgto) from movfin where cliforn = ? and tipo = 'C' and baixa = 'N' "
                        "and fpg in ('BR', 'RR', 'DC')"),
         {cliente}},
        {QStringLiteral("select sum(credito - vlbaixa) from credcl where cliforn = ? and baixa = 'N'"), {cliente}},
        {QStringLiteral("select dtped, nped, filial, op, tipo, nf, vendedor from ctr where cliforn = ? and op = '1' "
                        "and filial = ? order by dtped, nped"),
         {cliente, Filial}},
        {QStringLiteral("select max(dtped) from ctr where cliforn = ? and op in (?, ?, ?)"),
         {cliente, QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L")}},
        {QStringLiteral("select * from cfdesc where cliforn = ?"), {cliente}},
        {QStringLiteral("select * from cflv where cliforn = ?"), {cliente}},
        {QStringLiteral("select vloutros, vlacess from ctrped where nped = ?"), {PedidoFaturado}},
        {QStringLiteral("select cliforn.*, telres as tel from cliforn where (codigo = ?) and (tipo = ?)"),
         {cliente, QStringLiteral("C")}},
    };
    // Prepared once, as the program keeps its statements prepared between invoices.
    std::vector<QSqlQuery> consultas;
    for (const auto& l : leituras) {
        consultas.emplace_back(c.database());
        consultas.back().setForwardOnly(true);
        consultas.back().prepare(l.first);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < leituras.size(); ++i) {
            QVariantList v;
            for (const QVariant& x : leituras[i].second)
                v << c.toDb(x);
            nvx::bench::exige(consultas[i], v);
            benchmark::DoNotOptimize(leTudo(consultas[i]).size());
            consultas[i].finish();
        }
    }
}

// The real order screen registered and the data module's lookups open, as in the program.
void preparaTelaPedido()
{
    nvx::testing::ensureApplication();
    core::DM->AbreTabelasAuxiliares();
    core::DM->US.close();
    core::DM->US.open();
    sales::registraTelas();
}

// The base of the engine with its queue run and the order screen's tables, for the
// pairs that work on the serving screen; null when the engine is not there.
db::Connection* preparaFilaETela(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return nullptr;
    db::Connection& c = conexao(backend);
    filaPronta(c);
    preparaTelaPedido();
    return &c;
}

// The screen opened on the list (the clerk's wait once the screen exists): the queue's
// time read, the list opened into the grid with its band and the base filter put on,
// or bare, the same two statements read whole on the raw driver.
void abertura(benchmark::State& state, db::Backend backend, bool bare)
{
    db::Connection* base = preparaFilaETela(state, backend);
    if (!base)
        return;
    db::Connection& c = *base;
    nvx::testing::ScopedUi ui;
    std::unique_ptr<at::TFrmExpedOrc> f;
    if (!bare)
        f = std::make_unique<at::TFrmExpedOrc>();
    for (auto _ : state) {
        if (!bare) {
            if (!f->TemOrcDisp()) {
                state.SkipWithError("no order list to serve");
                break;
            }
            state.counters["pedidos"] = f->AtPed.recordCount();
            continue;
        }
        {
            QSqlQuery h = cru(c, at::SqlHoraFila(), {Filial});
            benchmark::DoNotOptimize(leTudo(h).size());
        }
        state.counters["pedidos"] = listaCrua(c);
    }
}

void operacaoVenda()
{
    core::ContextoOperacao& ctx = core::contexto();
    ctx.vNPED = 0;
    ctx.vTipoCF = QStringLiteral("CL");
    ctx.Op = QStringLiteral("Venda");
    ctx.vES = QStringLiteral("S");
}

// What "&Faturar" does besides building and showing the order screen: the order's
// queue read again and everything put on a screen built once beforehand (the header,
// the customer checked, the 50 items with their totals, the freight, the screen
// configured). The program's side of the bare reads above.
void faturarDados(benchmark::State& state, db::Backend backend)
{
    db::Connection* base = preparaFilaETela(state, backend);
    if (!base)
        return;
    db::Connection& c = *base;
    nvx::testing::ScopedUi ui;
    at::TFrmExpedOrc f;
    operacaoVenda();
    std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(&f);
    if (!tela) {
        state.SkipWithError("the order screen is not registered");
        return;
    }
    for (auto _ : state) {
        QString erro;
        const QList<at::ItemFila> itens = at::ItensFilaPedido(c, Filial, PedidoFaturado, &erro);
        int nsite = 0;
        QString vendedor;
        if (itens.size() != ItensFaturados ||
            !at::TFrmExpedOrc::CarregaFaturamento(*tela, PedidoFaturado, QStringLiteral("C00001"), 0, itens, nsite,
                                                 vendedor)) {
            state.SkipWithError("the order was not put on the screen");
            break;
        }
    }
    tela.reset();
    core::DM->AuxPed.createDataSet();
}

// "&Faturar" on that order, from the press to the real order screen shown with its
// items (the clerk's wait); the screen is then closed without saving.
void faturarTela(benchmark::State& state, db::Backend backend)
{
    if (!preparaFilaETela(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    at::TFrmExpedOrc f;
    if (!f.TemOrcDisp()) {
        state.SkipWithError("no order list to serve");
        return;
    }
    for (auto _ : state) {
        if (!f.AtPed.locate(QStringLiteral("NPED"), PedidoFaturado)) {
            state.SkipWithError("the order is not on the list");
            break;
        }
        QElapsedTimer t;
        double ms = -1;
        int itens = 0;
        ui.onModal([&](QDialog&) {
            ms = double(t.nsecsElapsed()) / 1e6;
            itens = core::DM->AuxPed.recordCount();
            return int(ui::mrCancel);
        });
        t.start();
        f.BtnImp->click();
        if (ms < 0 || itens != ItensFaturados) {
            const QString erro = QStringLiteral("the order screen did not open with the items: ") + ui.texts().join(u'|');
            state.SkipWithError(erro.toStdString().c_str());
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}

// The order screen's own build, apart from what the invoice reads: the screen created
// over the list, set up for a sale to the customer with no item, and shown.
void telaPedido(benchmark::State& state, db::Backend backend)
{
    if (!preparaFilaETela(state, backend))
        return;
    nvx::testing::ScopedUi ui;
    at::TFrmExpedOrc f;
    for (auto _ : state) {
        operacaoVenda();
        QElapsedTimer t;
        double ms = -1;
        ui.onModal([&](QDialog&) {
            ms = double(t.nsecsElapsed()) / 1e6;
            return int(ui::mrCancel);
        });
        t.start();
        {
            std::unique_ptr<sales::TelaPedido> tela = sales::CriaTelaPedido(&f);
            if (!tela) {
                state.SkipWithError("the order screen is not registered");
                break;
            }
            tela->vCF = QStringLiteral("C00001");
            sales::DefineAuxCtr(QStringLiteral("2"), QStringLiteral("C00001"), QStringLiteral("CL"));
            core::DM->AuxPed.createDataSet();
            tela->ConfiguraTela();
            tela->executa();
        }
        core::DM->AuxPed.createDataSet();
        if (ms < 0) {
            state.SkipWithError("the order screen was not shown");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}

#define NVX_BENCH_MOTOR(Motor)                                                                                         \
    BENCHMARK_CAPTURE(fila, Motor##_screen, db::Backend::Motor, false)->Unit(benchmark::kMillisecond)->Iterations(3); \
    BENCHMARK_CAPTURE(fila, Motor##_bare, db::Backend::Motor, true)->Unit(benchmark::kMillisecond)->Iterations(3);    \
    BENCHMARK_CAPTURE(lista, Motor##_screen, db::Backend::Motor, false)->Unit(benchmark::kMillisecond)->Iterations(3);\
    BENCHMARK_CAPTURE(lista, Motor##_bare, db::Backend::Motor, true)->Unit(benchmark::kMillisecond)->Iterations(3);   \
    BENCHMARK_CAPTURE(abertura, Motor##_screen, db::Backend::Motor, false)                                             \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                \
    BENCHMARK_CAPTURE(abertura, Motor##_bare, db::Backend::Motor, true)->Unit(benchmark::kMillisecond)->Iterations(3); \
    BENCHMARK_CAPTURE(recebimento, Motor##_cliente_screen, db::Backend::Motor, at::DestinoRecebimento::Cliente, false) \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                \
    BENCHMARK_CAPTURE(recebimento, Motor##_cliente_bare, db::Backend::Motor, at::DestinoRecebimento::Cliente, true)   \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                \
    BENCHMARK_CAPTURE(recebimento, Motor##_estoque_screen, db::Backend::Motor, at::DestinoRecebimento::Estoque, false) \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                \
    BENCHMARK_CAPTURE(recebimento, Motor##_estoque_bare, db::Backend::Motor, at::DestinoRecebimento::Estoque, true)   \
        ->Unit(benchmark::kMillisecond)->Iterations(3);                                                                \
    BENCHMARK_CAPTURE(diferencas, Motor##_screen, db::Backend::Motor, false)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(diferencas, Motor##_bare, db::Backend::Motor, true)->Unit(benchmark::kMillisecond);             \
    BENCHMARK_CAPTURE(faturarDados, Motor##_screen, db::Backend::Motor)->Unit(benchmark::kMillisecond);               \
    BENCHMARK_CAPTURE(faturar, Motor##_bare, db::Backend::Motor)->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(faturarTela, Motor##_ate_tela, db::Backend::Motor)                                              \
        ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);                                             \
    BENCHMARK_CAPTURE(telaPedido, Motor##_construcao, db::Backend::Motor)                                             \
        ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond)

NVX_BENCH_MOTOR(SQLite);
NVX_BENCH_MOTOR(PostgreSQL);

} // namespace

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases);
}
