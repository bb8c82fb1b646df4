// DANFE figures: the PDF of an NF-e of 50 and of 990 items laid out by the shipped
// report definition, beside the same kind of pages drawn by plain QPainter on a
// QPdfWriter (the boxes and texts of the header blocks on every page and a row of
// fourteen texts per item), and the preparing of the 50-item DANFE for the
// preview. Goals: within twice the baseline; 990 items under 3 s; the preview's
// preparing under 1 s.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tnvnfedanfefr.h"
#include "bench/danfebench.h"
#include "platform/report/report.h"
#include "platform/testing/screendriver.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nvx;
using namespace nvx::nfe;

namespace {

void Preencher(TNFe& nfe, int itens)
{
    teste::PreencherNFe(nfe);
    for (int i = 2; i <= itens; ++i)
        teste::AdicionarItem(nfe, i).Prod.xProd = QStringLiteral("LIVRO %1 - COLEÇÃO DE BOLSO").arg(i);
    nfe.infNFe.ID = QStringLiteral("NFe")
        + MontarChaveAcesso(nfe.Ide.cUF, nfe.Emit.CNPJCPF, nfe.Ide.serie, nfe.Ide.modelo, nfe.Ide.cNF, 1,
                            nfe.Ide.nNF, nfe.Ide.dEmi);
    nfe.procNFe.nProt = QStringLiteral("135260000012345");
    nfe.procNFe.dhRecbto = nfe.Ide.dEmi;
    nfe.procNFe.cStat = 100;
}

struct Danfe {
    QTemporaryDir dir;
    TNvNFe nvnfe;
    danfe::TNvNFeDANFEFR danfe;
    explicit Danfe(int itens)
    {
        danfe.FastFile = QStringLiteral(NVX_PASTA_PROGRAMA "/Report/DANFeRetrato.fr3");
        danfe.MostraStatus = false;
        danfe.SetPathPDF(dir.path());
        nvnfe.SetDANFE(&danfe);
        Preencher(nvnfe.NotasFiscais().Add().NFe(), itens);
    }
};

void BM_DanfePdf(benchmark::State& state)
{
    Danfe d(int(state.range(0)));
    int paginas = 0;
    for (auto _ : state) {
        d.danfe.ImprimirDANFEPDF();
        paginas = d.danfe.Relatorio().preparedPageCount();
    }
    state.counters["paginas"] = paginas;
}

// The baseline: `paginas` pages, each with the header's boxes and texts, then the
// item rows of that page.
void BM_BaselineQPainter(benchmark::State& state)
{
    const int itens = int(state.range(0));
    Danfe d(itens);
    d.danfe.ImprimirDANFEPDF();
    const int paginas = d.danfe.Relatorio().preparedPageCount();
    const int porPagina = (itens + paginas - 1) / paginas;
    const QString arquivo = d.dir.filePath(QStringLiteral("base.pdf"));
    QFont legenda(QStringLiteral("Arial")), valor(QStringLiteral("Arial"));
    legenda.setPixelSize(7);
    valor.setPixelSize(9);
    for (auto _ : state) {
        QPdfWriter pdf(arquivo);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        p.scale(300 / 96.0, 300 / 96.0);
        int item = 0;
        for (int pg = 0; pg < paginas; ++pg) {
            if (pg > 0)
                pdf.newPage();
            bench::DesenharCaixas(p, pg == 0 ? 70 : 20, 8, {93, 26}, legenda, valor);
            p.setFont(legenda);
            for (int i = 0; i < porPagina && item < itens; ++i, ++item) {
                const qreal y = 330 + i * 13.6;
                p.drawLine(QPointF(22, y), QPointF(770, y));
                for (int col = 0; col < 14; ++col)
                    p.drawText(QRectF(22 + col * 53, y + 1, 52, 12), col == 1 ? QStringLiteral("LIVRO %1 - COLEÇÃO").arg(item)
                                                                              : QStringLiteral("%1,00").arg(item + col));
            }
        }
        p.end();
    }
    state.counters["paginas"] = paginas;
}

void BM_DanfePreview(benchmark::State& state)
{
    Danfe d(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(d.danfe.PreparedReport());
}

BENCHMARK(BM_DanfePdf)->Arg(50)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineQPainter)->Arg(50)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanfePreview)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
