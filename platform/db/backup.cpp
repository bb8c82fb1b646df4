/*
 * Blocks the caller until the copy ends: SQLite writes it through the open connection, otherwise a
 * child pg_dump logs in anew with the connection's parameters.
 */
#include "platform/db/backup.h"
#include "platform/db/connection.h"
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace nvx::db {

bool backupDatabase(Connection& connection, const QString& file, QString* error)
{
    if (connection.backend() == Backend::SQLite) {
        // VACUUM INTO refuses a file that already has content.
        QFile::remove(file);
        // VACUUM fails inside a transaction, so none may be open here.
        return connection.tryExec(QStringLiteral("VACUUM INTO ?"), {file}, error);
    }
    const ConnectionParams& p = connection.params();
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set only in the child's environment.
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    dump.setProcessEnvironment(env);
    dump.start(QStringLiteral("pg_dump"), {QStringLiteral("-Fc"), QStringLiteral("-h"), p.host, QStringLiteral("-p"),
                                           QString::number(p.port), QStringLiteral("-U"), p.user, QStringLiteral("-f"), file,
                                           p.database});
    // The wait is also false when pg_dump never started or outlasts 30 minutes (1,800,000 ms).
    if (!dump.waitForFinished(30 * 60 * 1000) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        if (error)
            *error = dump.error() == QProcess::FailedToStart ? QStringLiteral("pg_dump não encontrado")
                                                             : QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

} // namespace nvx::db
