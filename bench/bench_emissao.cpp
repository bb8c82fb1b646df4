// Issuing a sale's NF-e against the local authority stand-in in its quick mode (no
// request checks, no delays), on SQLite and, when the test server is configured,
// PostgreSQL, side by side for a sale of 50, of 800 and of 990 items (every other
// item taxed, three instalments):
// - the issue: CriarXML from the order buffers, then EmitirNFe (batch receipt and its
//   result, with no pause between them);
// - the landed writer, Assinar and Validar alone on the same document;
// - the bare round trip: the requests of one issue sent again as they were, over the
//   same HTTPS connection setting and client certificate.
// The goal: the issue within 1.5 times (writer, signer and schema + round trip);
// 50 items under 200 ms. The figures and the ratios are printed at the end.
#include "bench/autoridadebench.h"
#include "bench/basebench.h"
#include "core/testing/esquemas.h"
#include "fiscal/nfe_services/notafiscal.h"
#include "fiscal/nfe_services/tdfessl.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tests/autoridadeteste.h"
#include "invoicing/tests/pedidoteste.h"
#include "invoicing/tfrmnfe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <tuple>

using namespace nvx;

namespace {

using Base = nvx::bench::BaseBench;
Base bases[2];

using Autoridade = nvx::bench::AutoridadeBench;
// One for the whole run, freed by main while the program's settings still exist.
std::unique_ptr<Autoridade> autoridade;

Autoridade& Uma()
{
    if (!autoridade)
        autoridade = std::make_unique<Autoridade>();
    return *autoridade;
}

// The order of one database, and the issuing service working on it.
struct Pedido : invoicing::teste::PedidoTeste {
    std::unique_ptr<invoicing::TFrmNFE> form;
    int itens = 0;
    int nf = 1000;

    void Prepara(core::TDM& dm)
    {
        PreparaPedido(dm);
        Autoridade& a = Uma();
        dm.connection().exec(QStringLiteral("update empresa set homologacao=?, dirnfe=? where filial='001'"),
                             {true, a.local.Notas()});
        a.local.Estacao(dm);
        form = nvx::bench::ServicoRapido();
    }

    // The order buffers with `n` items and three bank-slip instalments.
    void Itens(core::TDM& dm, int n)
    {
        if (itens == n)
            return;
        dm.AuxPed.emptyDataSet();
        semPagamentos();
        double total = 0;
        for (int i = 1; i <= n; ++i) {
            invoicing::teste::Item it;
            it.nbook = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            it.qtde = 1 + i % 3;
            it.prlista = it.prunit = 10 + i % 7;
            it.valor = it.qtde * it.prunit;
            if (i % 2) {
                it.cst = QStringLiteral("00");
                it.baseicms = it.valor;
                it.aliqicms = 18;
                it.vicms = qRound(it.valor * 18) / 100.0;
            }
            item(it);
            total += it.valor;
        }
        totalNF(total);
        const double parcela = qRound(total * 100 / 3) / 100.0;
        for (int p = 1; p <= 3; ++p)
            pagamento(QStringLiteral("BR"), p < 3 ? parcela : total - 2 * parcela,
                      QDate::currentDate().addDays(30 * p));
        itens = n;
    }

    invoicing::ArgumentosNFe Venda()
    {
        invoicing::ArgumentosNFe a = venda();
        a.NF = ++nf;
        a.FPG = QStringLiteral("BR");
        a.FPGRed = QStringLiteral("30/60/90");
        return a;
    }
};
Pedido pedidos[2];

// The milliseconds per run of each kind, by engine and size.
enum Medida { Emissao, Componentes, IdaEVolta };
std::map<std::tuple<bool, int, Medida>, double> medidas;

Pedido* prepara(benchmark::State& state, db::Backend backend, int itens)
{
    Autoridade& a = Uma();
    if (!a.erro.isEmpty()) {
        state.SkipWithError(a.erro.toStdString().c_str());
        return nullptr;
    }
    if (!nvx::bench::abreBaseNaEstacao(state, backend, bases, nvx::testing::esquemaCompleto(), [](db::Connection&) {}))
        return nullptr;
    const bool pg = backend == db::Backend::PostgreSQL;
    Pedido& p = pedidos[pg ? 1 : 0];
    if (!p.form)
        p.Prepara(*core::DM);
    p.Itens(*core::DM, itens);
    return &p;
}

// One issue from the buffers; false, with the benchmark stopped, on failure.
bool emite(benchmark::State& state, Pedido& p)
{
    const QString xml = p.form->CriarXML(p.Venda());
    if (xml.startsWith(QLatin1String("Erro"))) {
        state.SkipWithError(xml.toStdString().c_str());
        return false;
    }
    if (!p.form->EmitirNFe(QStringLiteral("NE"), xml, QStringLiteral("2"))) {
        state.SkipWithError(QString(p.form->MsgMotivo + QStringLiteral(" / ") + p.form->MsgRetorno).toStdString().c_str());
        return false;
    }
    return true;
}

void registra(benchmark::State& state, db::Backend backend, Medida m, double ms)
{
    const int itens = int(state.range(0));
    medidas[{backend == db::Backend::PostgreSQL, itens, m}] = ms / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void BM_Emissao(benchmark::State& state, db::Backend backend)
{
    Pedido* p = prepara(state, backend, int(state.range(0)));
    if (!p || !emite(state, *p)) // the first issue of a size loads what stays loaded
        return;
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        t.start();
        if (!emite(state, *p))
            return;
        ns += t.nsecsElapsed();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    registra(state, backend, Emissao, ns / 1e6);
}

void BM_EscritaAssinaturaSchema(benchmark::State& state, db::Backend backend)
{
    Pedido* p = prepara(state, backend, int(state.range(0)));
    if (!p)
        return;
    const QString xml = p->form->CriarXML(p->Venda());
    if (xml.startsWith(QLatin1String("Erro"))) {
        state.SkipWithError(xml.toStdString().c_str());
        return;
    }
    nfe::NotaFiscal& nota = p->form->NvNFe->NotasFiscais()[0];
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        t.start();
        try {
            nota.GerarXML();
            nota.Assinar();
            nota.Validar();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        ns += t.nsecsElapsed();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["kB"] = double(nota.XMLAssinado().size()) / 1024;
    registra(state, backend, Componentes, ns / 1e6);
}

void BM_IdaEVolta(benchmark::State& state, db::Backend backend)
{
    Pedido* p = prepara(state, backend, int(state.range(0)));
    if (!p)
        return;
    Autoridade& a = Uma();
    const auto contaPedidos = [&] {
        return int(QDir(a.local.Servidor()).entryList({QStringLiteral("pedido-*")}).size());
    };
    const int antes = contaPedidos();
    if (!emite(state, *p))
        return;
    std::vector<QString> corpos;
    for (int n = antes + 1; n <= contaPedidos(); ++n) {
        QFile f(a.local.Servidor() + QStringLiteral("pedido-%1.xml").arg(n));
        f.open(QIODevice::ReadOnly);
        corpos.push_back(QString::fromLatin1(f.readAll()));
    }
    nfe::TDFeSSL& ssl = p->form->NvNFe->SSL();
    const QString url = QStringLiteral("https://127.0.0.1:%1/ws/NFeAutorizacao4").arg(a.local.sefaz().porta());
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        t.start();
        for (const QString& corpo : corpos) {
            try {
                benchmark::DoNotOptimize(
                    ssl.Enviar(corpo, url, QString(), QStringLiteral("application/soap+xml; charset=utf-8")));
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                return;
            }
        }
        ns += t.nsecsElapsed();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["pedidos"] = double(corpos.size());
    registra(state, backend, IdaEVolta, ns / 1e6);
}

void Resumo()
{
    for (const bool pg : {false, true})
        for (const int itens : {50, 800, 990}) {
            const auto m = [&](Medida k) {
                const auto it = medidas.find({pg, itens, k});
                return it == medidas.end() ? -1.0 : it->second;
            };
            const double e = m(Emissao), c = m(Componentes), r = m(IdaEVolta);
            if (e < 0 || c < 0 || r < 0)
                continue;
            std::printf("%-10s %3d itens: emissão %.1f ms, escrita+assinatura+schema %.1f ms, ida e volta %.1f ms,"
                        " razão %.2f (meta 1.5)%s\n",
                        pg ? "PostgreSQL" : "SQLite", itens, e, c, r, e / (c + r),
                        itens == 50 ? (e < 200 ? ", abaixo de 200 ms" : ", ACIMA de 200 ms") : "");
        }
}

} // namespace

// {items of the sale}: 990 is the most an NF-e may carry; with these book lines it is
// beyond the 500 KB the authority takes in one message, so the service refuses to
// send it and only the writer, signer and schema figures stand for it. 800 is the
// largest sale sent here.
#define NVX_BENCH_EMISSAO(funcao, nome, motor)                                                                          \
    BENCHMARK_CAPTURE(funcao, nome, motor)->Arg(50)->Arg(800)->Arg(990)->UseManualTime()->Unit(benchmark::kMillisecond)
NVX_BENCH_EMISSAO(BM_Emissao, sqlite, db::Backend::SQLite);
NVX_BENCH_EMISSAO(BM_EscritaAssinaturaSchema, sqlite, db::Backend::SQLite);
NVX_BENCH_EMISSAO(BM_IdaEVolta, sqlite, db::Backend::SQLite);
NVX_BENCH_EMISSAO(BM_Emissao, postgres, db::Backend::PostgreSQL);
NVX_BENCH_EMISSAO(BM_EscritaAssinaturaSchema, postgres, db::Backend::PostgreSQL);
NVX_BENCH_EMISSAO(BM_IdaEVolta, postgres, db::Backend::PostgreSQL);

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Resumo();
    // The services and their queries go before the connections they use.
    for (Pedido& p : pedidos)
        p.form.reset();
    core::principal().fDataHoraServidor.reset();
    core::DM = nullptr;
    for (Base& b : bases) {
        b.dm.reset();
        b.conn.reset();
        b.db.reset();
    }
    autoridade.reset();
    return 0;
}
