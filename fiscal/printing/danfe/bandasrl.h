#pragma once
#include "platform/report/reportband.h"

#include <QFont>
#include <QString>
#include <functional>

namespace nvx::db {
class MemDataSet;
}
namespace nvx::report {
class Report;
}

namespace nvx::danfe {

// The building blocks of the banded fiscal layouts. Fonts are the Liberation
// families, metric twins of the Windows faces the layouts were drawn in:
// "Liberation Sans" for Arial, "Liberation Mono" for Lucida Console and Courier
// New, "Liberation Serif" for Times New Roman.
// Sizes are points, held as pixels at 96 dpi (the report's units), so that a
// text measures on the page what it measures in the layout.
QFont FonteRL(const QString& familia, int pontos, bool negrito = false);
int PontosRL(const QFont& fonte);
void DefinirPontosRL(QFont& fonte, int pontos);
inline QFont FonteSans(int pontos, bool negrito = false) { return FonteRL(QStringLiteral("Liberation Sans"), pontos, negrito); }
inline QFont FonteMono(int pontos, bool negrito = false) { return FonteRL(QStringLiteral("Liberation Mono"), pontos, negrito); }

// The alignments of the layouts' texts: vertically centred in their boxes.
constexpr Qt::Alignment AEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment ACentro = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment ADireita = Qt::AlignRight | Qt::AlignVCenter;

// A text of the band whose value is asked for each time it prints.
report::ReportElement& TextoRL(report::ReportBand& banda, const QString& nome, const QRectF& area, const QFont& fonte,
                               Qt::Alignment alinhamento, std::function<QString()> valor);
// A memo that wraps its words and grows downwards to hold them.
report::ReportElement& MemoRL(report::ReportBand& banda, const QString& nome, const QRectF& area, const QFont& fonte,
                              Qt::Alignment alinhamento, std::function<QString()> valor);

// A band printed after `anterior`, each of the two on its own condition: one
// left out lets the next print.
report::ReportBand& EncadearRL(report::Report& relatorio, report::ReportBand& anterior, const QString& nome,
                               qreal altura);
// The rows a band prints once each: one a record, numbered from 0 in INDICE.
void LinhasRL(db::MemDataSet& linhas, int quantas);

// Lays the band's elements one under the other in their order, from the top:
// a text left blank is hidden, a memo takes the height of its text, and the
// band is as tall as what it shows (nothing shown: no height at all).
void EmpilharRL(report::ReportBand& banda, const report::ReportContext& ctx);

// Line breaks as the layouts print them: CR LF and ";" read as one break each
// (";" only when asked).
QString QuebrasRL(const QString& texto, bool pontoEVirgula = false);

} // namespace nvx::danfe
