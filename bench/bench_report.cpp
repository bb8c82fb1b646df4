// Report engine figures: a banded report of 100 and of 1,000 pages rendered to PDF
// (groups, totals, page header and footer with "page n of m"). Besides the time,
// each run says the resident memory it added while rendering and the process's
// peak: pages are drawn straight onto the PDF writer, so the growth must stay
// flat from 100 to 1,000 pages apart from the writer's own output.
#include "platform/db/memdataset.h"
#include "platform/report/report.h"
#include "platform/testing/screendriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

using namespace nvx::report;
namespace db = nvx::db;

namespace {

// 1123 - 76 px of page less the headers (40) and footer (20) leave 49 bands of 20 px;
// each group of 500 rows adds its header and footer.
constexpr int BandsPerPage = 49;
constexpr int GroupRows = 500;

double residentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void BM_ReportToPdf(benchmark::State& state)
{
    const int pages = int(state.range(0));
    db::MemDataSet data;
    data.addField(QStringLiteral("SECAO"), db::FieldType::String, 10);
    data.addField(QStringLiteral("TITULO"), db::FieldType::String, 60);
    data.addField(QStringLiteral("VALOR"), db::FieldType::Float);
    data.createDataSet();
    const int rows = int(qint64(pages) * BandsPerPage * GroupRows / (GroupRows + 2));
    for (int i = 0; i < rows; ++i)
        data.appendRecord({QStringLiteral("S%1").arg(i / GroupRows), QStringLiteral("Livro número %1 da lista").arg(i),
                           i * 0.25});

    Report r;
    r.title = QStringLiteral("Bench");
    r.setData(&data);
    auto& head = r.band(BandKind::PageHeader, QStringLiteral("Cabecalho"), 20);
    head.addLabel(QStringLiteral("Empresa"), {0, 0, 400, 20}, QStringLiteral("Livraria Exemplo"));
    head.addText(QStringLiteral("Data"), {500, 0, 218, 20}, Report::dateTime());
    auto& cols = r.band(BandKind::ColumnHeader, QStringLiteral("Colunas"), 20);
    cols.addLabel(QStringLiteral("T"), {0, 0, 400, 20}, QStringLiteral("Título"));
    auto& det = r.band(BandKind::Detail, QStringLiteral("Detalhe"), 20);
    det.addText(QStringLiteral("Titulo"), {0, 0, 450, 20}, Report::field(QStringLiteral("TITULO")));
    det.addText(QStringLiteral("Valor"), {500, 0, 218, 20}, Report::field(QStringLiteral("VALOR"))).decimals = 2;
    auto& g = r.addGroup(QStringLiteral("SECAO"), 20, 20);
    g.header->addText(QStringLiteral("Secao"), {0, 0, 400, 20}, Report::field(QStringLiteral("SECAO")));
    g.footer->addText(QStringLiteral("Soma"), {500, 0, 218, 20}, r.totalValue(r.addTotal(QStringLiteral("VALOR"), 0)))
        .decimals = 2;
    r.band(BandKind::PageFooter, QStringLiteral("Rodape"), 20)
        .addText(QStringLiteral("Pagina"), {500, 0, 218, 20}, Report::pageOfPages());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    double growth = 0;
    int printed = 0;
    for (auto _ : state) {
        const double before = residentMB();
        if (!r.exportPdf(path))
            state.SkipWithError("PDF não gerado");
        growth = peakMB() - before;
        state.PauseTiming();
        printed = r.pageCount();
        state.ResumeTiming();
    }
    state.counters["pages"] = printed;
    state.counters["pdf_MB"] = QFile(path).size() / (1024.0 * 1024.0);
    state.counters["render_growth_MB"] = growth;
    state.counters["peak_rss_MB"] = peakMB();
}

} // namespace

BENCHMARK(BM_ReportToPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
