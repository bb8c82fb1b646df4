// NF-e writer figures: 1,000 NF-e of 50 items and a document of 990 items
// written by the XML writer, beside libxml2 parsing the very text it wrote
// (xmlReadMemory), with documents per second and bytes per second of each.
// The goal: the writer no slower than the parse of its output, and the
// 990-item document within 25 times the 50-item one; the ratios and whether each
// goal is met are printed at the end. Both sides are timed by the CPU time of the
// thread that runs them: each is work on one thread that waits for nothing, and on a
// shared machine the time it spends preempted would otherwise decide the ratio.
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfew.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

using namespace nvx::nfe;

namespace {

std::unique_ptr<TNFe> documento(int itens)
{
    auto n = std::make_unique<TNFe>();
    teste::PreencherNFe(*n);
    for (int i = 2; i <= itens; ++i) {
        TDetCollectionItem& d = teste::AdicionarItem(*n, i);
        TICMS& icms = d.Imposto.ICMS;
        icms.CST = i % 2 ? cst00 : cst41;
        icms.modBC = dbiValorOperacao;
        icms.vBC = d.Prod.vProd;
        icms.pICMS = nvx::Currency::fromUnits(18);
        icms.vICMS = nvx::Currency::fromDouble(16.38);
    }
    return n;
}

// Milliseconds per document: {written (not parsed), items}.
std::map<std::pair<bool, int>, double> tempos;

// The CPU time of the calling thread, in milliseconds.
double agora()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void registrar(benchmark::State& state, bool escrita, double inicio)
{
    const double ms = agora() - inicio;
    tempos[{escrita, int(state.range(0))}] = ms / double(state.iterations());
}

void contar(benchmark::State& state, qint64 bytes)
{
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_EscreverNFe(benchmark::State& state)
{
    auto n = documento(int(state.range(0)));
    TNFeW w(*n);
    QByteArray xml;
    const double inicio = agora();
    for (auto _ : state) {
        w.GerarXml();
        xml = w.Gerador().ArquivoFormatoXML.toUtf8();
        benchmark::DoNotOptimize(xml.data());
    }
    registrar(state, true, inicio);
    contar(state, xml.size());
    state.counters["KB"] = double(xml.size()) / 1024;
}

void BM_LerComLibxml2(benchmark::State& state)
{
    auto n = documento(int(state.range(0)));
    TNFeW w(*n);
    w.GerarXml();
    const QByteArray xml = w.Gerador().ArquivoFormatoXML.toUtf8();
    const double inicio = agora();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    registrar(state, false, inicio);
    contar(state, xml.size());
}

BENCHMARK(BM_EscreverNFe)->Arg(50)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerComLibxml2)->Arg(50)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscreverNFe)->Arg(990)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerComLibxml2)->Arg(990)->Iterations(50)->Unit(benchmark::kMillisecond);

void resumo()
{
    for (const int itens : {50, 990}) {
        const auto e = tempos.find({true, itens}), l = tempos.find({false, itens});
        if (e == tempos.end() || l == tempos.end())
            continue;
        const double r = e->second / l->second;
        std::printf("%3d itens: escrita %.3f ms, leitura pela libxml2 %.3f ms, razão %.2f (meta 1): %s\n", itens,
                    e->second, l->second, r, r <= 1 ? "atingida" : "NÃO atingida");
    }
    const auto p = tempos.find({true, 50}), g = tempos.find({true, 990});
    if (p != tempos.end() && g != tempos.end()) {
        const double r = g->second / p->second;
        std::printf("990 itens contra 50: razão %.1f (meta 25): %s\n", r, r <= 25 ? "atingida" : "NÃO atingida");
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resumo();
    return 0;
}
