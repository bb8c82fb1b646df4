#pragma once
// What the school report tests read back: the rows of a report's dataset and the
// text of the report as printed.
#include "core/forms/tfrmmodrel.h"
#include "platform/db/dataset.h"
#include "platform/report/tests/reporttesting.h"

#include <QTemporaryDir>
#include <cmath>

namespace nvx::consignment::testing {

// The rows of `ds` as the values of `campos` joined by blanks: numbers as the
// shortest decimal (each engine types sums its own way), dates as day/month.
inline QStringList linhas(nvx::db::DataSet& ds, const QStringList& campos)
{
    QStringList r;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList l;
        for (const QString& c : campos) {
            const QVariant v = ds[c].value();
            if (v.isNull()) {
                l << QString();
                continue;
            }
            bool numero = false;
            const double d = v.toDouble(&numero);
            l << (numero && v.typeId() != QMetaType::QString ? QString::number(std::round(d * 100) / 100, 'g', 12)
                  : v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
                      ? v.toDate().toString(QStringLiteral("dd/MM"))
                      : v.toString().trimmed());
        }
        r << l.join(QLatin1Char(' '));
    }
    return r;
}

// The report written to PDF and read back, runs of blanks made one.
inline QString textoPdf(nvx::core::TFrmModRel& r)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    EXPECT_TRUE(r.QR.exportPdf(pdf));
    return nvx::report::testing::simplified(nvx::report::testing::pdfPages(pdf).join(QLatin1Char('\n')));
}

} // namespace nvx::consignment::testing
