// SAT coupon reading figures: 1,000 coupon files of 30 items (the month the
// registers screen reads) loaded into a sale model, beside a plain
// QXmlStreamReader pass over the same files. The goal: the reading within 2
// times the plain pass.
#include "fiscal/printing/sat/tcfe.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// The folder of the coupon files, written once from the hand-made 0.07 coupon
// with its first item repeated to 30.
const QStringList& arquivos()
{
    static QTemporaryDir pasta;
    static QStringList caminhos;
    if (!caminhos.isEmpty())
        return caminhos;
    QFile f(QStringLiteral(NVX_SAT_DADOS "/venda007.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return caminhos;
    const QString venda = QString::fromUtf8(f.readAll());
    const qsizetype inicio = venda.indexOf(QLatin1String("<det nItem=\"1\">"));
    const qsizetype fim = venda.indexOf(QLatin1String("</det>"), inicio) + 6;
    const QString item = venda.mid(inicio, fim - inicio);
    QString itens;
    for (int i = 1; i <= 30; ++i)
        itens += QString(item).replace(QStringLiteral("nItem=\"1\""), QStringLiteral("nItem=\"%1\"").arg(i));
    const QByteArray texto = (venda.left(inicio) + itens + venda.mid(venda.indexOf(QLatin1String("<total>")))).toUtf8();
    for (int n = 1; n <= 1000; ++n) {
        const QString caminho = pasta.filePath(QStringLiteral("AD%1.xml").arg(n, 6, 10, QLatin1Char('0')));
        QFile saida(caminho);
        if (saida.open(QIODevice::WriteOnly))
            saida.write(texto);
        caminhos << caminho;
    }
    return caminhos;
}

void BM_LerCFe(benchmark::State& state)
{
    const QStringList& lista = arquivos();
    nvx::cfe::TCFe cfe;
    for (auto _ : state) {
        for (const QString& caminho : lista) {
            cfe.Clear();
            cfe.LoadFromFile(caminho);
            benchmark::DoNotOptimize(cfe.Det.Count());
        }
    }
    state.SetItemsProcessed(state.iterations() * lista.size());
}

void BM_QXmlStreamReader(benchmark::State& state)
{
    const QStringList& lista = arquivos();
    for (auto _ : state) {
        for (const QString& caminho : lista) {
            QFile f(caminho);
            f.open(QIODevice::ReadOnly);
            QXmlStreamReader r(f.readAll());
            int elementos = 0;
            while (!r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement)
                    ++elementos;
            benchmark::DoNotOptimize(elementos);
        }
    }
    state.SetItemsProcessed(state.iterations() * lista.size());
}

} // namespace

BENCHMARK(BM_LerCFe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QXmlStreamReader)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
