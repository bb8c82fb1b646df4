// Boleto figures: PDF files of 100 and of 1,000 carnê titles and of 1,000 titles on
// the A4 page, timed from GerarPDF (what the receivables screen calls) to the file
// in place, with the pages written per second. The goal: 1,000 titles within 11
// times the time of 100, and at least 20 pages a second.
#include "bench/basebench.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/component/tnvtitulo.h"
#include "boleto/print/tnvboletofcfortes.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace nvx::boleto;

namespace {

void preencher(TNvBoleto& boleto, int titulos)
{
    boleto.Banco().setTipoCobranca(TNvTipoCobranca::cobItau);
    TNvCedente& c = boleto.Cedente();
    c.Nome = QStringLiteral("Livraria Exemplo Ltda");
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setAgencia(QStringLiteral("57"));
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("7");   // the bank's digit of agency 0057 and account 12345
    for (int i = 0; i < titulos; ++i) {
        TNvTitulo& t = boleto.CriarTituloNaLista();
        t.setCarteira(QStringLiteral("109"));
        t.setNossoNumero(QString::number(i + 1));
        t.NumeroDocumento = QStringLiteral("%1/%2").arg(i / 12 + 1).arg(i % 12 + 1);
        t.setVencimento(QDate(2026, 1, 10).addMonths(i % 12));
        t.setValorDocumento(nvx::Currency::fromRaw(1000000 + i * 100));
        t.setTotalParcelas(12);
        t.setParcela(i % 12 + 1);
        t.Sacado.NomeSacado = QStringLiteral("Cliente %1").arg(i + 1);
        t.Sacado.CNPJCPF = QStringLiteral("123.456.789-09");
        t.Mensagem << QStringLiteral("Após o vencimento cobrar multa de 2%");
    }
}

void BM_BoletosPdf(benchmark::State& state)
{
    const int titulos = int(state.range(0));
    TNvBoleto boleto;
    TNvBoletoFCFortes fc;
    fc.setNvBoleto(&boleto);
    fc.LayOut = state.range(1) ? TNvBolLayOut::lCarne : TNvBolLayOut::lPadrao;
    fc.MostrarProgresso = false;
    preencher(boleto, titulos);
    QTemporaryDir pasta;
    fc.setNomeArquivo(pasta.filePath(QStringLiteral("bench.pdf")));
    double segundos = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        boleto.GerarPDF();
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
    const int paginas = fc.LayOut == TNvBolLayOut::lCarne ? (titulos + 2) / 3 : titulos;
    state.SetLabel(fc.LayOut == TNvBolLayOut::lCarne ? "carne" : "A4");
    state.counters["seconds"] = segundos;
    state.counters["pages"] = paginas;
    state.counters["pages_per_s"] = paginas / segundos;
}

} // namespace

BENCHMARK(BM_BoletosPdf)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    return nvx::bench::rodaBenchmarks(argc, argv, {});
}
