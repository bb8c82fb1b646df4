#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/walcheckpointer.h"

#include <QFileInfo>
#include <algorithm>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace nvx::db;

namespace {

sqlite3* abre(const QByteArray& file)
{
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(file.constData(), &h), SQLITE_OK);
    return h;
}

void executa(sqlite3* h, const char* sql)
{
    ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
}

int inteiro(sqlite3* h, const char* sql, int coluna = 0)
{
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int v = sqlite3_column_int(s, coluna);
    sqlite3_finalize(s);
    return v;
}

// A new file in write-ahead mode with the table `t`.
sqlite3* abreComTabela(const QByteArray& file)
{
    sqlite3* h = abre(file);
    EXPECT_EQ(sqlite3_exec(h, "pragma journal_mode=wal; create table t (id integer primary key, dados blob)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    return h;
}

// Rows `inicio`.. of about `bytes` each in one commit (1,000 of 1,000 bytes: about 300
// pages of the log).
void gravaLote(sqlite3* h, int inicio, int linhas = 1000, int bytes = 1000)
{
    executa(h, "begin");
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "insert into t values (?, zeroblob(?))", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_int(s, 2, bytes);
    for (int i = inicio; i < inicio + linhas; ++i) {
        sqlite3_bind_int(s, 1, i);
        ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    executa(h, "commit");
}

// Frames of the log still to be copied into the file, as a third handle sees them.
int framesPorCopiar(sqlite3* h)
{
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, "pragma wal_checkpoint(passive)", -1, &s, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int log = sqlite3_column_int(s, 1), copiados = sqlite3_column_int(s, 2);
    sqlite3_finalize(s);
    return log - copiados;
}

} // namespace

TEST(WalCheckpointer, CommitsLeaveTheCopyToItsThreadUntilStoppedAndReadersSeeEveryRow)
{
    QTemporaryDir dir;
    const QByteArray file = (dir.path() + QStringLiteral("/wal.db")).toUtf8();
    sqlite3* escritor = abreComTabela(file);
    {
        WalCheckpointer copia(escritor, file, 50);
        gravaLote(escritor, 0);
        copia.waitIdle();
        EXPECT_GE(copia.checkpoints(), 1);
        sqlite3* leitor = abre(file);
        EXPECT_EQ(framesPorCopiar(leitor), 0);
        EXPECT_EQ(inteiro(leitor, "select count(*) from t"), 1000);

        // Stopped, the engine copies at commit again, on the writer's own thread.
        copia.stop();
        const int antes = copia.checkpoints();
        gravaLote(escritor, 1000);
        EXPECT_EQ(copia.checkpoints(), antes);
        EXPECT_EQ(inteiro(leitor, "select count(*) from t"), 2000);
        sqlite3_close(leitor);
    }
    sqlite3_close(escritor);
}

TEST(WalCheckpointer, AConnectionWritingALargeStepClosesCleanlyAndKeepsEveryRow)
{
    QTemporaryDir dir;
    ConnectionParams p;
    p.backend = Backend::SQLite;
    p.file = dir.path() + QStringLiteral("/con.db");
    {
        Connection c;
        c.open(p);
        c.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, DADOS VARCHAR(2000))"));
        // Several commits past the log's limit, the connection closed at once after the
        // last one, while its checkpoint may still run.
        for (int lote = 0; lote < 3; ++lote) {
            Transaction t(c);
            for (int i = 0; i < 3000; ++i)
                c.exec(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {lote * 3000 + i, QString(1500, QLatin1Char('x'))});
            t.commit();
        }
        Connection outra;
        outra.open(p);
        EXPECT_EQ(outra.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 9000);
    }
    Connection c;
    c.open(p);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 9000);
    c.close();
    EXPECT_FALSE(QFileInfo::exists(p.file + QStringLiteral("-wal"))) << "the last connection closed copies the log back";
}

TEST(WalCheckpointer, AStreamOfSmallCommitsKeepsTheLogWithinAFewTimesTheLimit)
{
    QTemporaryDir dir;
    const QByteArray file = (dir.path() + QStringLiteral("/fluxo.db")).toUtf8();
    sqlite3* escritor = abreComTabela(file);
    const int limite = 50;
    qint64 maior = 0;
    {
        WalCheckpointer copia(escritor, file, limite);
        // About 2,000 pages in commits of five, each begun right after the last.
        for (int k = 0; k < 400; ++k) {
            gravaLote(escritor, k * 5, 5, 3000);
            maior = std::max(maior, QFileInfo(QString::fromUtf8(file) + QStringLiteral("-wal")).size());
        }
        EXPECT_GE(copia.checkpoints(), 1);
        EXPECT_EQ(inteiro(escritor, "select count(*) from t"), 2000);
    }
    const int pagina = inteiro(escritor, "pragma page_size");
    // The limit, plus the commits in a row that may find the log full, plus one more copy's worth.
    EXPECT_LT(maior, qint64(2 * limite + 2 * (WalCheckpointer::StreamCommits + 1) * 5) * (pagina + 24));
    sqlite3_close(escritor);
}
