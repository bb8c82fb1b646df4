// Banded DANFE figures. The label: ImprimirDANFEPDF of a 300-item NF-e on the
// simplified DANFE label (the packer waits for it at the bench). Goal: under
// 200 ms ("meta" 1 on the run's line).
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "platform/testing/screendriver.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace nvx;
using namespace nvx::nfe;

namespace {

void BM_EtiquetaPdf(benchmark::State& state)
{
    QTemporaryDir pasta;
    TNFe nfe;
    danfe::teste::PreencherAutorizada(nfe);
    for (int i = 2; i <= 300; ++i)
        teste::AdicionarItem(nfe, i);
    danfe::TNvNFeDANFeRL etiqueta;
    etiqueta.SetTipoDANFE(tiSimplificado);
    etiqueta.MostraStatus = false;
    etiqueta.SetPathPDF(pasta.path());
    double total = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        etiqueta.ImprimirDANFEPDF(&nfe);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
    }
    const double media = total / double(state.iterations());
    const bool meta = media < 0.2;
    state.counters["meta"] = meta ? 1 : 0;
    std::printf("Etiqueta DANFE simplificado de 300 itens: %.2f ms (meta 200 ms: %s)\n", media * 1000,
                meta ? "atingida" : "NÃO atingida");
}

} // namespace

BENCHMARK(BM_EtiquetaPdf)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
