// The posterior invoices, on SQLite and, when the test server is configured,
// PostgreSQL:
// - the listing of one month holding 20,000 sales without invoice, in a year's base of
//   200,000 operations with 2,000,000 customer movement rows (sizes in
//   NVX_BENCH_NFPOS_PEDIDOS and NVX_BENCH_NFPOS_MES): "Fil&trar" from the click to the
//   filled and named list, beside the same statement read through the raw driver;
//   goal within 2 times;
// - the NF-e batch ("&Lote NFe") of 200 stored sales of ten items (NVX_BENCH_NFPOS_LOTE)
//   against the authority stand-in in its quick mode, beside the issuing service's
//   calls alone (CriarXML + EmitirNFe) for the same 200 sales, their buffers filled
//   untimed; goal within 1.3 times, the window repainted at least every 200 ms (the
//   longest gap between two passes of the event loop is printed).
// Run one kind alone with --benchmark_filter=listagem or --benchmark_filter=lote.
#include "bench/autoridadebench.h"
#include "bench/basebench.h"
#include "bench/medicao.h"
#include "core/forms/listamarcacao.h"
#include "core/testing/esquemas.h"
#include "invoicing/posterior/tfrmnfpos.h"
#include "invoicing/tests/pedidoteste.h"
#include "platform/testing/scriptedui.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace nvx;

namespace {

using nvx::bench::tamanho;

const int Pedidos = tamanho("NVX_BENCH_NFPOS_PEDIDOS", 200000);
const int NoMes = tamanho("NVX_BENCH_NFPOS_MES", 20000);
const QDate Inicio(2026, 6, 1), Fim(2026, 6, 30);

nvx::bench::BaseBench bases[2];

// Orders 1 .. NoMes in June without invoice; the others spread over the year's other
// days, invoiced. Ten movement rows an order.
void preenche(db::Connection& c)
{
    const db::Dialect& d = c.dialect();
    c.beginTransaction();
    c.exec(QStringLiteral("insert into cliforn (codigo, tipo, nome, estado) values ('000123', 'C', 'COLEGIO MODELO', 'SP')"));
    c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, fpg, vlped, dtped, filial, nf)"
                          " with recursive s(n) as (select 1 union all select n+1 from s where n < %1)"
                          " select n, '2', '000123', 'BR', 100, case when n <= %2 then %3 else %4 end, '001',"
                          " case when n <= %2 then null else n end from s")
               .arg(Pedidos)
               .arg(NoMes)
               .arg(d.addDays(d.dateLiteral(Inicio), QStringLiteral("(n % 30)")),
                    d.addDays(d.dateLiteral(QDate(2026, 1, 1)), QStringLiteral("(n % 150)"))));
    c.exec(QStringLiteral("insert into movcli (nped, nbook, qtde, filial) select c.nped, '000101', k.k, '001' from ctr c"
                          " cross join (select 1 as k union all select 2 union all select 3 union all select 4 union all"
                          " select 5 union all select 6 union all select 7 union all select 8 union all select 9"
                          " union all select 10) k"));
    c.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool prepara(benchmark::State& state, db::Backend backend)
{
    return nvx::bench::abreBaseNaFilial(state, backend, bases, nvx::testing::esquemaCompleto(), preenche);
}

void tela(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    nvx::testing::ScopedUi u;
    invoicing::TFrmNFPos f;
    f.dtInicio->setDate(Inicio);
    f.dtFim->setDate(Fim);
    for (auto _ : state)
        f.Listar();
    state.counters["linhas"] = f.Lista->Lista.recordCount();
}

void driver(benchmark::State& state, db::Backend backend)
{
    if (!prepara(state, backend))
        return;
    db::Connection& c = *bases[backend == db::Backend::PostgreSQL ? 1 : 0].conn;
    int linhas = 0;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select ctr.dtped, ctr.nped, ctr.nf, ctr.serie, ctr.nsite, ctr.tpnf, ctr.es, ctr.qtcompl,"
                                 " ctr.fpg, ctr.vlped, ctr.vloutros, ctr.vlfrete, ctr.vlipi, ctr.vlicmsst, ctr.peso, ctr.pliq,"
                                 " ctr.op, ctr.bx, ctr.cliforn, ctr.vendedor, ctr.comissao, cl.nome, cl.cgc, cl.cidade,"
                                 " cl.estado, nf.statusnf from ctr left join cliforn cl on ctr.cliforn=cl.codigo and cl.tipo=?"
                                 " left join nfiscal nf on ctr.nped=nf.nped where exists (select 1 from movcli m where"
                                 " m.nped=ctr.nped) and ctr.dtped between ? and ? and ctr.op<>'0' and (ctr.bx is null or"
                                 " ctr.bx<>'0') and (ctr.nf is null or ctr.nf=0) and ctr.filial=? order by ctr.nped"));
        nvx::bench::exige(q, {QStringLiteral("C"), c.dialect().isoDate(Inicio), c.dialect().isoDate(Fim), QStringLiteral("001")});
        linhas = 0;
        const int colunas = q.record().count();
        while (q.next()) {
            for (int k = 0; k < colunas; ++k)
                benchmark::DoNotOptimize(q.value(k));
            ++linhas;
        }
    }
    state.counters["linhas"] = linhas;
}

using Autoridade = nvx::bench::AutoridadeBench;
// One for the whole run, freed by main while the program's settings still exist.
std::unique_ptr<Autoridade> autoridade;

const int VendasLote = tamanho("NVX_BENCH_NFPOS_LOTE", 200);
constexpr int ItensVenda = 10;
constexpr int PrimeiraVenda = 5001;

// The figures of each engine's batch, printed at the end.
struct FigurasLote {
    double lote = -1, servico = -1, pausa = 0;
    int autorizadas = 0;
};
FigurasLote figuras[2];

// A base of its own for the batch: the invoicing company, customer and book type of
// the tests, ten books, and VendasLote sales of ten items paid in cash, recorded
// without invoice today; the issuing service on it.
struct BaseLote : invoicing::teste::PedidoTeste {
    nvx::bench::BaseMedida medida;
    std::unique_ptr<invoicing::TFrmNFE> form;

    BaseLote(db::Backend backend, Autoridade& a)
        : medida(backend, [](db::Connection&) {}, QStringLiteral("lote de vendas"))
    {
        core::TDM& dm = *medida.dm;
        db::Connection& c = medida.c;
        PreparaPedido(dm);
        c.exec(QStringLiteral("update empresa set homologacao=?, dirnfe=? where filial='001'"), {true, a.local.Notas()});
        c.exec(QStringLiteral("update tpop set estado='5102', fora='6102' where codigo='2'"));
        c.exec(QStringLiteral("update tipo_produto set classfisc='49019900', cstnac='41', csosn='102', un='UN', origem=0,"
                              " cstipis='53', cstipie='03', cstpis='01', cstcofins='01', cstpise='50', cstcofinse='50',"
                              " pis=0, icms=0, cofins=0"));
        c.beginTransaction();
        nvx::bench::insereEmLotes(c, QStringLiteral("insert into livros (nbook, title, isbn1, tpprod, list, publisher)"), 6,
                                  ItensVenda, [](int i, QVariantList& v) {
                                      v << livro(i) << QString(QStringLiteral("LIVRO ") + livro(i)) << nvx::bench::EanDoLivro(i + 1)
                                        << QStringLiteral("A") << 10 << QStringLiteral("CIALET");
                                  });
        const QDate hoje = QDate::currentDate();
        nvx::bench::insereEmLotes(c, QStringLiteral("insert into ctr (nped, op, es, cliforn, fpg, vlped, dtped, filial,"
                                                    " vendedor)"),
                                  9, VendasLote, [&](int i, QVariantList& v) {
                                      v << PrimeiraVenda + i << QStringLiteral("2") << QStringLiteral("S")
                                        << QStringLiteral("000123") << QStringLiteral("R$") << 10 * ItensVenda << hoje
                                        << QStringLiteral("001") << QStringLiteral("JOAO");
                                  });
        nvx::bench::insereEmLotes(c, QStringLiteral("insert into movcli (nped, nbook, qtde, prlista, prunit, filial, shortn)"),
                                  7, VendasLote * ItensVenda, [](int i, QVariantList& v) {
                                      v << PrimeiraVenda + i / ItensVenda << livro(i % ItensVenda) << 1 << 10 << 10
                                        << QStringLiteral("001") << QStringLiteral("CIALET");
                                  });
        nvx::bench::insereEmLotes(c, QStringLiteral("insert into movfin (tipo, dc, nped, cliforn, fpg, baixa, vlpgto, vlvencto,"
                                                    " dtpgto, dtvencto, dtlcto, filial)"),
                                  12, VendasLote, [&](int i, QVariantList& v) {
                                      v << QStringLiteral("C") << QStringLiteral("C") << PrimeiraVenda + i
                                        << QStringLiteral("000123") << QStringLiteral("R$") << QStringLiteral("N")
                                        << 10 * ItensVenda << 10 * ItensVenda << hoje << hoje << hoje << QStringLiteral("001");
                                  });
        c.exec(QStringLiteral("insert into ctrdfe (filial, tpnf, serie, numero, imp) values ('001', 'NE', '1', 2000, ?)"), {false});
        c.commit();
        a.local.Estacao(dm);
        core::principal().vSNFisc = QStringLiteral("1");
        form = nvx::bench::ServicoRapido();
        invoicing::FrmNFE = form.get();
    }
    ~BaseLote() { invoicing::FrmNFE = nullptr; }

    static QString livro(int i) { return QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')); }

    // The buffers of one stored sale as the batch loads them: its ten items, the whole
    // value in cash today.
    void Buffers()
    {
        core::TDM& dm = *medida.dm;
        dm.AuxPed.emptyDataSet();
        semPagamentos();
        totalNF(0);
        for (int i = 0; i < ItensVenda; ++i)
            item({.nbook = livro(i), .isbn = nvx::bench::EanDoLivro(i + 1), .titulo = QString(QStringLiteral("LIVRO ") + livro(i)),
                  .qtde = 1, .prlista = 10, .prunit = 10, .valor = 10});
        pagamento(QStringLiteral("R$"), 10 * ItensVenda, QDate::currentDate());
    }

    // CriarXML + EmitirNFe of the first `vendas` sales, each with its own number (apart
    // from the batch's); the milliseconds of those calls alone, or an error text.
    QString Servico(int primeiroNumero, int vendas, double& ms)
    {
        qint64 ns = 0;
        QElapsedTimer t;
        for (int i = 0; i < vendas; ++i) {
            Buffers();
            invoicing::ArgumentosNFe a = venda();
            a.NF = primeiroNumero + i;
            a.Nped = PrimeiraVenda + i;
            t.start();
            const QString xml = form->CriarXML(a);
            if (xml.startsWith(QLatin1String("Erro")))
                return xml;
            if (!form->EmitirNFe(QStringLiteral("NE"), xml, a.Op))
                return form->MsgMotivo + QStringLiteral(" / ") + form->MsgRetorno;
            ns += t.nsecsElapsed();
        }
        ms = double(ns) / 1e6;
        return QString();
    }
};

void lote(benchmark::State& state, db::Backend backend)
{
    const bool pg = backend == db::Backend::PostgreSQL;
    if (pg && !nvx::testing::postgresConfigured()) {
        state.SkipWithError("no PostgreSQL server configured (NVX_TEST_PG_HOST)");
        return;
    }
    if (!autoridade)
        autoridade = std::make_unique<Autoridade>();
    if (!autoridade->erro.isEmpty()) {
        state.SkipWithError(autoridade->erro.toStdString().c_str());
        return;
    }
    BaseLote b(backend, *autoridade);
    FigurasLote& f = figuras[pg ? 1 : 0];
    nvx::testing::ScopedUi ui;
    for (auto _ : state) {
        // One issue first, untimed, loads what stays loaded (schemas, certificate, connection).
        double aquecimento = 0;
        QString erro = b.Servico(900000, 1, aquecimento);
        if (erro.isEmpty())
            erro = b.Servico(800000, VendasLote, f.servico);
        if (!erro.isEmpty()) {
            state.SkipWithError(erro.toStdString().c_str());
            return;
        }
        invoicing::TFrmNFPos tela;
        tela.FormShow();
        nvx::testing::click(tela, QStringLiteral("BtnFiltrar"));
        tela.Lista->alternaTodos();
        ui.answer(ui::Yes);
        QElapsedTimer t;
        t.start();
        f.pausa = nvx::bench::MaiorIntervalo([&] { nvx::testing::click(tela, QStringLiteral("BtnLista")); });
        f.lote = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(f.lote / 1000);
        f.autorizadas = b.medida.c.scalar(QStringLiteral("select count(*) from nfiscal where statusnf=0")).toInt();
        if (f.autorizadas != VendasLote)
            std::printf("%s\n", qPrintable(tela.Memo->toPlainText().right(1500)));
    }
    state.counters["servico_ms"] = f.servico;
    state.counters["razao"] = f.lote / f.servico;
    state.counters["pausa_ms"] = f.pausa;
}

void ResumoLote()
{
    for (const bool pg : {false, true}) {
        const FigurasLote& f = figuras[pg ? 1 : 0];
        if (f.lote < 0 || f.servico <= 0)
            continue;
        std::printf("%-10s lote de %d vendas (%d autorizadas): %8.0f ms   CriarXML+EmitirNFe: %8.0f ms   razão %.2f"
                    " (meta 1,3)   maior pausa %.0f ms\n",
                    pg ? "PostgreSQL" : "SQLite", VendasLote, f.autorizadas, f.lote, f.servico, f.lote / f.servico, f.pausa);
    }
}

} // namespace

BENCHMARK_CAPTURE(tela, SQLite_listagem, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(driver, SQLite_listagem_driver, db::Backend::SQLite)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(tela, PostgreSQL_listagem, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(driver, PostgreSQL_listagem_driver, db::Backend::PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(lote, SQLite_lote, db::Backend::SQLite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lote, PostgreSQL_lote, db::Backend::PostgreSQL)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, bases, [] {
        ResumoLote();
        autoridade.reset();
    });
}
