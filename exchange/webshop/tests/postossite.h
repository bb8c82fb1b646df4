#pragma once
// Two workstations of the web-shop tests, each a process of its own on the test's
// PostgreSQL database, racing for one order: the order's row is held while both open
// it and reach their save, and let go once both wait on it, so that one writes first
// and the other finds the order as the first left it.
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace nvx::testing {

// The workstation program of these tests; empty where the build has none.
inline QString ProgramaPostoSite()
{
#ifdef NVX_POSTO_STATUSSITE
    return QStringLiteral(NVX_POSTO_STATUSSITE);
#else
    return QString();
#endif
}

// Skips a test of two workstations where they cannot race: without the program, or on
// SQLite, whose file the workstations of a shop do not share.
#define NVX_SO_COM_DOIS_POSTOS_SITE()                                                                         \
    if (nvx::testing::ProgramaPostoSite().isEmpty())                                                           \
        GTEST_SKIP() << "sem o posto do site";                                                                 \
    if (!isPostgres())                                                                                         \
        GTEST_SKIP() << "several workstations share the server engine only"

// Runs the workstation program twice on `base`, each given one line of `pedidos` as its file, with
// the row of order `nped` held until both wait on a lock; their outputs, trimmed.
inline QStringList DoisPostosSite(TempDatabase& base, int nped, const QStringList& pedidos)
{
    QTemporaryDir pasta;
    // The holder's own transaction would see one snapshot of the server's activity.
    db::Connection segura, observa;
    segura.open(base.params());
    observa.open(base.params());
    segura.exec(QStringLiteral("begin"));
    segura.exec(QStringLiteral("select nped from ctrped where nped = ? for update"), {nped});
    QProcess p[2];
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int e = 0; e < 2; ++e) {
        const QString arquivo = pasta.filePath(QStringLiteral("posto%1.txt").arg(e));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ADD_FAILURE() << "sem o arquivo do posto";
            return {};
        }
        f.write(pedidos.value(e).toUtf8() + "\r\n");
        f.close();
        p[e].setProcessEnvironment(env);
        p[e].start(ProgramaPostoSite(), {QStringLiteral("pg"), base.databaseName(), arquivo});
    }
    for (int i = 0; i < 600; ++i) {
        if (observa.scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                         "and wait_event_type = 'Lock'"))
                .toInt()
            >= 2)
            break;
        QThread::msleep(50);
    }
    segura.exec(QStringLiteral("commit"));
    QStringList saidas;
    for (QProcess& x : p) {
        EXPECT_TRUE(x.waitForFinished(120000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
        saidas << QString::fromUtf8(x.readAllStandardOutput()).trimmed();
    }
    return saidas;
}

} // namespace nvx::testing
