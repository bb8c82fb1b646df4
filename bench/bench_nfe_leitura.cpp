// NF-e reader figures: 1,000 NF-e of 50 items and a document of 990 items
// read into fresh models, beside libxml2 parsing the same texts
// (xmlReadMemory). The goal: the reader within 3 times the parse, and the
// 990-item document within 25 times the 50-item one.
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfer.h"
#include "fiscal/nfe_model/tnfew.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

using namespace nvx::nfe;

namespace {

// The writer's text of an NF-e with the given number of items.
const QString& texto(int itens)
{
    static QString textos[2];
    QString& t = textos[itens > 50 ? 1 : 0];
    if (t.isEmpty()) {
        TNFe n;
        teste::PreencherNFe(n);
        for (int i = 2; i <= itens; ++i) {
            TICMS& icms = teste::AdicionarItem(n, i).Imposto.ICMS;
            icms.CST = i % 2 ? cst00 : cst41;
            icms.modBC = dbiValorOperacao;
        }
        TNFeW w(n);
        w.GerarXml();
        t = w.Gerador().ArquivoFormatoXML;
    }
    return t;
}

void BM_LerNFe(benchmark::State& state)
{
    const QString& xml = texto(int(state.range(0)));
    for (auto _ : state) {
        for (int d = 0; d < state.range(1); ++d) {
            TNFe nfe;
            TNFeR r(nfe);
            r.Leitor.SetArquivo(xml);
            r.LerXml();
            benchmark::DoNotOptimize(nfe.Det.Count());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.SetBytesProcessed(state.iterations() * state.range(1) * xml.toUtf8().size());
}

void BM_LibXml2(benchmark::State& state)
{
    const QByteArray bytes = texto(int(state.range(0))).toUtf8();
    for (auto _ : state) {
        for (int d = 0; d < state.range(1); ++d) {
            xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.SetBytesProcessed(state.iterations() * state.range(1) * bytes.size());
}

} // namespace

// {items per document, documents per run}
BENCHMARK(BM_LerNFe)->Args({50, 1000})->Args({990, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2)->Args({50, 1000})->Args({990, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
