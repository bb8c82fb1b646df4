#pragma once
// What the DANFE benchmarks share: a run timed by hand, and the boxed captions
// and values the plain-QPainter baselines draw in place of a layout's blocks.
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <benchmark/benchmark.h>

#include <chrono>

namespace nvx::bench {

// Times each iteration of `gera` as the benchmark's manual time; the mean in seconds.
template <class Gera>
double MedirManual(benchmark::State& state, Gera&& gera)
{
    double total = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        gera();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        state.SetIterationTime(s);
        total += s;
    }
    return total / double(state.iterations());
}

// `caixas` boxes of `caixa`, `porLinha` to a line from (22, 30), each with a
// caption at its top and a right-aligned value under it.
inline void DesenharCaixas(QPainter& p, int caixas, int porLinha, const QSizeF& caixa, const QFont& legenda,
                           const QFont& valor)
{
    const qreal w = caixa.width(), h = caixa.height();
    for (int c = 0; c < caixas; ++c) {
        const QRectF r(22 + (c % porLinha) * w, 30 + (c / porLinha) * h, w, h);
        p.drawRect(r);
        p.setFont(legenda);
        p.drawText(r.adjusted(2, 1, -2, -(h - 10)), QStringLiteral("LEGENDA DA CAIXA %1").arg(c));
        p.setFont(valor);
        p.drawText(r.adjusted(2, h - 16, -2, -1), Qt::AlignRight, QStringLiteral("1.234,%1").arg(c));
    }
}

} // namespace nvx::bench
