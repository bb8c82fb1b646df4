#pragma once
// What the report tests share: the PDF's text as poppler reads it and the fixture
// with its application and temporary folder.
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nvx::report::testing {

// The text of each page of a PDF, as poppler extracts it.
inline QStringList pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Positions of `needles` in `text` must be found and increasing.
inline void expectInOrder(const QString& text, const QStringList& needles)
{
    qsizetype at = 0;
    for (const QString& n : needles) {
        const qsizetype found = text.indexOf(n, at);
        ASSERT_GE(found, 0) << "falta \"" << n.toStdString() << "\" depois da posição " << at << " em:\n"
                            << text.toStdString();
        at = found + n.size();
    }
}

inline QString simplified(const QString& s)
{
    return QString(s).replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
}

class ReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char arg0[] = "test_report";
            static char* argv[] = {arg0, nullptr};
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static QGuiApplication app(argc, argv);
        }
    }
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace nvx::report::testing
