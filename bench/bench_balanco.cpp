// The stock-take over a large branch, on SQLite and, when the test server is
// configured, PostgreSQL, in one run: 1,000,000 products with stock rows in the branch,
// of which 95,000 counted in both places (40,000 of them differing from their stock)
// and 5,000 more counted without a stock row (sizes from NVX_BENCH_PRODUTOS,
// NVX_BENCH_CONTADOS, NVX_BENCH_DIFERENTES, NVX_BENCH_SEM_LINHA).
// Timed, each with its goal: the hub's figures beside their two sum statements on the
// raw driver; one count entry by ISBN on the entry screen (search and include)
// repeated 1,000 times; the stock x sheet 1 comparison written to PDF; the shop and
// the deposit adjustments, each beside the same items inserted and the same stock
// rows moved by plain prepared statements in one transaction (rolled back).
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/testing/scriptedui.h"
#include "stock/balanco/ajustebalanco.h"
#include "stock/balanco/estadobalanco.h"
#include "stock/lancamento/lancamentoestoque.h"
#include "stock/balanco/relatoriosbalanco.h"
#include "stock/balanco/tfrmctg.h"
#include "stock/balanco/tfrmrdifbal.h"

#include "platform/db/dberror.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace nvx;

namespace {

const int Produtos = bench::tamanho("NVX_BENCH_PRODUTOS", 1000000);
const int Contados = bench::tamanho("NVX_BENCH_CONTADOS", 95000);
const int Diferentes = bench::tamanho("NVX_BENCH_DIFERENTES", 40000);
const int SemLinha = bench::tamanho("NVX_BENCH_SEM_LINHA", 5000);
constexpr int Entradas = 1000;

// Products 000000 .. Produtos - 1 and X00000 .. (SemLinha of them); the first Contados have stock 5 in the
// shop and 2 in the deposit and are counted, the first Diferentes of them one more or
// one less; the rest of the stock rows hold nothing; the last SemLinha
// products have no stock row and are counted 4 and 3.
void preenche(db::Connection& c)
{
    const bench::Gerador g{c.dialect().isPostgres()};
    db::Transaction t(c);
    const QString x = QStringLiteral("x");
    // The products without a stock row are coded "X" and five digits.
    const QString semLinha = g.pg ? QStringLiteral("'X' || lpad(x::text, 5, '0')") : QStringLiteral("'X' || printf('%05d', x)");
    for (const auto& [n, codigo] : {std::pair{Produtos, g.codigo(x)}, std::pair{SemLinha, semLinha}})
        g.insere(c, n, QStringLiteral("insert into livros (nbook, title, author, isbn1, di, tpprod, list, prcusto, moeda, publisher, cst, ativo)"),
                 codigo + QStringLiteral(", 'TITULO ' || x, 'AUTOR', '9788500' || ") + codigo
                     + QStringLiteral(", 'D', 'L', 10, 4, 'R$', 'ED' || (x % 50), 'S1', ") + (g.pg ? QStringLiteral("true") : QStringLiteral("1")));
    g.insere(c, Produtos,
             QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, qtsep, atualizar)"),
             g.codigo(x) + QStringLiteral(", '001', 'D', case when x < %1 then 5 else 0 end, case when x < %1 then 2 else 0 end, "
                                          "0, 0, 0, 0, 0, 0, 'N'")
                               .arg(Contados));
    // Every 19th counted product differs, 1 up or down, until Diferentes of them.
    const QString muda = QStringLiteral("case when x < %1 then (case when x % 2 = 0 then 1 else -1 end) else 0 end").arg(Diferentes);
    g.insere(c, Contados, QStringLiteral("insert into ctg (nbook, filial, lj, dep, lj2, dep2)"),
             g.codigo(x) + QStringLiteral(", '001', 5 + %1, 2 + %1, 0, 0").arg(muda));
    g.insere(c, SemLinha, QStringLiteral("insert into ctg (nbook, filial, lj, dep, lj2, dep2)"),
             semLinha + QStringLiteral(", '001', 4, 3, 0, 0"));
    for (int i = 0; i < 50; ++i)
        c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, shortn) values (?, 'F', ?, ?)"),
               {QStringLiteral("ED%1").arg(i), QStringLiteral("EDITORA %1").arg(i), QStringLiteral("E%1").arg(i)});
    c.exec(QStringLiteral("delete from empresa where filial = '001'"));
    c.exec(QStringLiteral("insert into empresa (filial, numctg, tp_bal) values ('001', 1, 0)"));
    t.commit();
}

double segundos(qint64 ns)
{
    return double(ns) / 1e9;
}

const char* meta(bool atingida)
{
    return atingida ? "atingida" : "não atingida";
}

// The same writes as the adjustment of the place, by plain prepared statements in one
// transaction, committed: two headers for the shop (four for the deposit), valued once
// their items are in; one item per product (two for the deposit) with every column
// the adjustment writes (value cut to cents, publisher's short name); one stock move
// per product (an insert for a product without a row). Answers its time; then,
// untimed, every write is undone.
double baseline(db::Connection& c, bool deposito, const stock::SelecaoBalanco& sel)
{
    QElapsedTimer t;
    t.start();
    db::Transaction transacao(c);
    QSqlQuery cab(c.database()), item(c.database()), move(c.database()), cria(c.database()), valor(c.database());
    cab.prepare(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, filial, usuario, hora, dtped, dt_docto, obs, vlped) "
                               "values (?, ?, ?, ?, 'X', '001', 'BENCH', ?, ?, ?, 'Ajuste de Estoque', 0)"));
    item.prepare(QStringLiteral("insert into movfil (nped, nbook, es, filial, qtde, qtbaixa, di, tpprod, shortn, prlista, prunit, "
                                "prcusto, desconto, vlvenda) values (?, ?, ?, '001', ?, 0, ?, ?, ?, ?, ?, ?, 0, ?)"));
    move.prepare(deposito ? QStringLiteral("update estoque set dp = dp + ?, dtatu = ?, atualizar = 'S' where nbook = ? and filial = '001'")
                          : QStringLiteral("update estoque set disp = disp + ?, dtatu = ?, atualizar = 'S' where nbook = ? and filial = '001'"));
    cria.prepare(QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, qtsep, atualizar, dtatu) values (?, '001', ?, ?, ?, 0, 0, 0, 0, 0, 0, 'S', ?)"));
    valor.prepare(QStringLiteral("update ctr set vlped = ? where nped = ?"));
    const QDateTime agora = QDateTime::currentDateTime();
    const QString hora = agora.toString(QStringLiteral("hh:mm")), momento = c.toDb(agora).toString();
    const int base = c.scalar(QStringLiteral("select coalesce(max(nped), 0) from ctr")).toInt();
    // Raising: B (into the shop), 9 (shop to deposit); lowering: C (out of the shop), A (deposit to shop).
    const QStringList ops = deposito ? QStringList{QStringLiteral("B"), QStringLiteral("9"), QStringLiteral("C"), QStringLiteral("A")}
                                     : QStringList{QStringLiteral("B"), QStringLiteral("C")};
    const QStringList ess = deposito ? QStringList{QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("E")}
                                     : QStringList{QStringLiteral("E"), QStringLiteral("S")};
    for (int i = 0; i < ops.size(); ++i)
        bench::exige(cab, {base + 1 + i, ops[i], ess[i], ops[i] == QLatin1String("9") || ops[i] == QLatin1String("A") ? QStringLiteral("DP") : QStringLiteral("001"),
                           hora, momento, momento});
    std::vector<double> valores(ops.size(), 0.0);
    for (const stock::LinhaBalanco& l : sel.linhas) {
        const int q = std::abs(l.contado - l.estoque);
        const bool entra = l.contado > l.estoque;
        const int primeiro = deposito ? (entra ? 0 : 2) : (entra ? 0 : 1);
        const QVariant shortn = l.shortn.isNull() ? QVariant() : QVariant(l.shortn);
        for (int par = 0; par < (deposito ? 2 : 1); ++par) {
            bench::exige(item, {base + 1 + primeiro + par, l.nbook, ess[primeiro + par], q, l.di, l.tpprod, shortn, l.list,
                                l.list, l.prcusto, stock::ValorCentavos(q, l.list)});
            valores[primeiro + par] += q * l.list;
        }
        if (l.semLinha)
            bench::exige(cria, {l.nbook, l.di, deposito ? 0 : l.contado, deposito ? l.contado : 0, momento});
        else
            bench::exige(move, {l.contado - l.estoque, momento, l.nbook});
    }
    for (int i = 0; i < ops.size(); ++i)
        bench::exige(valor, {valores[i], base + 1 + i});
    transacao.commit();
    const double s = segundos(t.nsecsElapsed());
    db::Transaction desfaz(c);
    c.exec(QStringLiteral("delete from movfil where nped > ?"), {base});
    c.exec(QStringLiteral("delete from ctr where nped > ?"), {base});
    for (const stock::LinhaBalanco& l : sel.linhas)
        if (l.semLinha)
            c.exec(QStringLiteral("delete from estoque where nbook = ? and filial = '001'"), {l.nbook});
        else
            c.exec(deposito ? QStringLiteral("update estoque set dp = dp - ? where nbook = ? and filial = '001'")
                            : QStringLiteral("update estoque set disp = disp - ? where nbook = ? and filial = '001'"),
                   {l.contado - l.estoque, l.nbook});
    desfaz.commit();
    return s;
}

void mede(db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    const char* motor = pg ? "PostgreSQL" : "SQLite    ";
    bench::BaseMedida b(backend, preenche,
                        QStringLiteral("%1 produtos, %2 contados (%3 diferentes), %4 sem linha").arg(Produtos).arg(Contados).arg(Diferentes).arg(SemLinha));
    db::Connection& c = b.c;
    const QString filial = QStringLiteral("001");
    std::fflush(stdout);

    // The hub's figures, beside their two sums on the raw driver.
    const stock::EstadoBalanco estado = stock::LeEstadoBalanco(c, filial);
    stock::FigurasBalanco f;
    const double hub = bench::mediana(5, [&] { f = stock::CalculaFigurasBalanco(c, filial, estado); });
    QSqlQuery cru(c.database());
    const double somas = bench::mediana(5, [&] {
        cru.exec(QStringLiteral("select sum(disp), sum(dp) from estoque where filial = '001'"));
        cru.next();
        cru.exec(QStringLiteral("select sum(lj), sum(dep) from ctg where filial = '001'"));
        cru.next();
        // Left open, the statement would keep the file engine's write-ahead log from
        // starting over for the rest of the run: every later write would grow it and
        // every later read would look its pages up there.
        cru.finish();
    });
    std::printf("%s figuras do balanço: %.1f ms (loja %lld/%lld, depósito %lld/%lld), as duas somas no driver %.1f ms; meta 1 s: %s\n",
                motor, hub, qlonglong(f.estoqueLoja), qlonglong(f.contagemLoja), qlonglong(f.estoqueDeposito),
                qlonglong(f.contagemDeposito), somas, meta(hub < 1000));
    std::fflush(stdout);

    // Count entries by ISBN, as a scanner types them, into the deposit's sheet 2
    // (which the adjustments below do not read).
    {
        c.exec(QStringLiteral("update empresa set numctg = 2 where filial = '001'"));
        nvx::testing::ScopedUi ui;
        stock::TFrmCtg tela;
        tela.LblProcesso->setText(QStringLiteral("Contagem do Depósito"));
        std::vector<double> ms;
        for (int i = 0; i < Entradas; ++i) {
            const int p = (i * 7919) % Produtos;
            QElapsedTimer t;
            t.start();
            tela.EdtCod->setText(QStringLiteral("9788500%1").arg(p, 6, 10, QLatin1Char('0')));
            Q_EMIT tela.EdtCod->returnPressed();
            Q_EMIT tela.EdtQtde->returnPressed();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        const int feitas = c.scalar(QStringLiteral("select count(*) from ctg where dep2 <> 0")).toInt();
        std::printf("%s contagem por ISBN (pesquisa e inclusão), %d vezes: mediana %.2f ms, p95 %.2f ms, %d produtos "
                    "contados, %d mensagens; meta 50 ms: %s\n",
                    motor, Entradas, ms[ms.size() / 2], ms[ms.size() * 95 / 100], feitas, int(ui.texts().size()),
                    meta(ms[ms.size() / 2] < 50));
        c.exec(QStringLiteral("update empresa set numctg = 1 where filial = '001'"));
        std::fflush(stdout);
    }

    // The stock x sheet 1 comparison of the shop, to PDF.
    {
        QTemporaryDir dir;
        QElapsedTimer t;
        t.start();
        db::Query q(&c);
        stock::AbreRelatorioBalanco(q, filial, false, stock::RelatorioBalanco::EstoqueFolha1);
        stock::TFrmRDifBal r(q, false);
        r.titulo = stock::TituloRelatorioBalanco(stock::RelatorioBalanco::EstoqueFolha1, false, QStringLiteral("Tipo: Geral"));
        const bool ok = r.QR.exportPdf(dir.filePath(QStringLiteral("comparacao.pdf")));
        std::printf("%s comparação Estoque x Contagem 1 da loja em PDF: %d linhas, %d páginas, %.1f s%s\n", motor,
                    q.recordCount(), r.QR.pageCount(), segundos(t.nsecsElapsed()), ok ? "" : " (falhou)");
        std::fflush(stdout);
    }

    // The adjustments, each beside its plain statements.
    for (bool deposito : {false, true}) {
        const char* lugar = deposito ? "depósito" : "loja";
        QElapsedTimer ts;
        ts.start();
        const stock::SelecaoBalanco sel = stock::SelecionaBalanco(c, filial, deposito, 1);
        const double selecao = segundos(ts.nsecsElapsed());
        const double plano = baseline(c, deposito, sel);
        QElapsedTimer t;
        t.start();
        const stock::ResultadoBalanco r = stock::AjusteBal(c, deposito, 1);
        const double ajuste = segundos(t.nsecsElapsed());
        const double razao = ajuste / std::max(plano, 1e-9);
        std::printf("%s ajuste do %s: %d produtos (seleção %.1f s), %d itens, %d cabeçalhos em %.1f s; instruções preparadas %.1f s "
                    "(%.2fx); meta 2x e 60 s: %s\n",
                    motor, lugar, int(sel.linhas.size()), selecao, r.itens,
                    int(r.npeds.size()), ajuste, plano, razao, meta(razao <= 2 && ajuste < 60));
        std::fflush(stdout);
    }
}

} // namespace

int main()
{
    return bench::nosDoisMotores(mede);
}
