/*
 * Collects a child process's output as UTF-8; after a timeout the failure is recorded and
 * execution still continues.
 */
#include "platform/testing/saidaprograma.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace nvx::testing {

QString saidaPrograma(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForFinished(60000)) << programa.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace nvx::testing
