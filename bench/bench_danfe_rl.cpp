// Banded DANFE figures. The portrait layout: ImprimirDANFEPDF of an NF-e of 200 and of 990
// items, beside the same pages drawn by plain QPainter on a QPdfWriter (the
// baseline: per page the boxes and texts of the identification band, on page 1
// those of the first-page blocks and the foot, and a row of fifteen texts with
// its dividers per item). Goals: within 2 times the baseline, the 990-item PDF
// under 3 s. Each run's line shows the ratio ("x_qpainter") and whether the
// goals are met ("meta" 1). The label: ImprimirDANFEPDF of a 300-item NF-e on
// the simplified DANFE label (the packer waits for it at the bench). Goal:
// under 200 ms.
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_model/tests/documentonfe.h"
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/printing/danfe/tests/documentosdanfe.h"
#include "fiscal/printing/danfe/tnvnfedanferl.h"
#include "bench/danfebench.h"
#include "platform/testing/screendriver.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace nvx;
using namespace nvx::nfe;

namespace {

struct Retrato {
    QTemporaryDir dir;
    TNFe nfe;
    danfe::TNvNFeDANFeRL danfe;
    explicit Retrato(int itens)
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
        danfe.ImprimeDescPorPercentual = true;
        danfe.MostraStatus = false;
        danfe.MostraPreview = false;
        danfe.SetPathPDF(dir.path());
    }
    int Paginas()
    {
        danfe.ImprimirDANFEPDF(&nfe);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {danfe.ArquivoPDF()});
        info.waitForFinished(30000);
        for (const QString& l : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("Pages:")))
                return l.mid(6).trimmed().toInt();
        return 1;
    }
};

QFont Fonte(const char* familia, int pontos, bool negrito = false)
{
    QFont f(QString::fromLatin1(familia));
    f.setPixelSize(qRound(pontos * 96.0 / 72));
    f.setBold(negrito);
    return f;
}

// The same pages by plain QPainter calls.
void DesenharQPainter(const TNFe& nfe, int paginas, const QString& arquivo)
{
    const QFont legenda = Fonte("Liberation Sans", 7), valor = Fonte("Liberation Serif", 8);
    const QFont item = Fonte("Liberation Sans", 8);
    const int itens = nfe.Det.Count();
    QPdfWriter pdf(arquivo);
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF());
    QPainter p(&pdf);
    p.scale(300 / 96.0, 300 / 96.0);
    int i = 0;
    for (int pg = 0; pg < paginas; ++pg) {
        if (pg > 0)
            pdf.newPage();
        // The identification band on every page; the blocks and the foot on page 1.
        bench::DesenharCaixas(p, pg == 0 ? 60 : 14, 6, {124, 30}, legenda, valor);
        const int porPagina = pg == 0 ? 20 : (itens - 20 + paginas - 2) / std::max(1, paginas - 1);
        p.setFont(item);
        const qreal topo = pg == 0 ? 30 + 10 * 30 : 30 + 3 * 30;
        for (int r = 0; r < porPagina && i < itens; ++r, ++i) {
            const qreal y = topo + r * 12.5;
            const TProd& prod = nfe.Det[i].Prod;
            for (int col = 0; col < 15; ++col) {
                p.drawLine(QPointF(22 + col * 49.5, y), QPointF(22 + col * 49.5, y + 12.5));
                p.drawText(QRectF(23 + col * 49.5, y, 48, 12.5), col == 1 ? prod.xProd : QStringLiteral("%1,00").arg(i + col));
            }
        }
    }
    p.end();
}

std::map<int, double> baseline;

void BM_BaselineQPainter(benchmark::State& state)
{
    const int itens = int(state.range(0));
    Retrato r(itens);
    const int paginas = r.Paginas();
    const QString arquivo = r.dir.filePath(QStringLiteral("base.pdf"));
    baseline[itens] = bench::MedirManual(state, [&] { DesenharQPainter(r.nfe, paginas, arquivo); });
    state.counters["paginas"] = paginas;
}

void BM_RetratoPdf(benchmark::State& state)
{
    const int itens = int(state.range(0));
    Retrato r(itens);
    const int paginas = r.Paginas();
    const double media = bench::MedirManual(state, [&] { r.danfe.ImprimirDANFEPDF(&r.nfe); });
    state.counters["paginas"] = paginas;
    if (baseline[itens] <= 0)
        return;
    const double razao = media / baseline[itens];
    const bool meta = razao <= 2 && (itens < 990 || media < 3);
    state.counters["x_qpainter"] = razao;
    state.counters["meta"] = meta ? 1 : 0;
    std::printf("DANFE retrato de %d itens (%d páginas): %.0f ms; QPainter sozinho: %.0f ms; %.2fx (meta 2x%s: %s)\n",
                itens, paginas, media * 1000, baseline[itens] * 1000, razao, itens >= 990 ? " e 3 s" : "",
                meta ? "atingida" : "NÃO atingida");
}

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
    const double media = bench::MedirManual(state, [&] { etiqueta.ImprimirDANFEPDF(&nfe); });
    const bool meta = media < 0.2;
    state.counters["meta"] = meta ? 1 : 0;
    std::printf("Etiqueta DANFE simplificado de 300 itens: %.2f ms (meta 200 ms: %s)\n", media * 1000,
                meta ? "atingida" : "NÃO atingida");
}

BENCHMARK(BM_BaselineQPainter)->Arg(200)->Arg(990)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetratoPdf)->Arg(200)->Arg(990)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EtiquetaPdf)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
