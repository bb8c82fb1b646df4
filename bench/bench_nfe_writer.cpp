// NF-e writer figures: 1,000 NF-e of 50 items and a document of 990 items
// written by the XML writer, beside libxml2 parsing the very text it wrote
// (xmlReadMemory), with documents per second and bytes per second of each.
// The goal: the writer no slower than the parse of its output, and the
// 990-item document within 25 times the 50-item one.
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfew.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <memory>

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
    for (auto _ : state) {
        w.GerarXml();
        xml = w.Gerador().ArquivoFormatoXML.toUtf8();
        benchmark::DoNotOptimize(xml.data());
    }
    contar(state, xml.size());
    state.counters["KB"] = double(xml.size()) / 1024;
}

void BM_LerComLibxml2(benchmark::State& state)
{
    auto n = documento(int(state.range(0)));
    TNFeW w(*n);
    w.GerarXml();
    const QByteArray xml = w.Gerador().ArquivoFormatoXML.toUtf8();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    contar(state, xml.size());
}

BENCHMARK(BM_EscreverNFe)->Arg(50)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerComLibxml2)->Arg(50)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscreverNFe)->Arg(990)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerComLibxml2)->Arg(990)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
