#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/forwardreader.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/transaction.h"
#include "platform/testing/dbfixture.h"

#include <QSqlQuery>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace nvx::db;
using nvx::testing::DbTest;

namespace {

class ForwardReaderTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        schema.table("FR")
            .integer("K")
            .text("NOME", 30)
            .currency("PRECO")
            .real("PESO")
            .date("DTCAD")
            .dateTime("DTATU")
            .time("HORA")
            .boolean("ATIVO")
            .bigint("GRANDE")
            .blob("DADOS")
            .primaryKey({"K"});
        conn().setSchema(&schema);
        SchemaUpdater(conn(), schema).apply();
    }
    // The rows of `sql` as values, read forward.
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {})
    {
        std::vector<QVariantList> out;
        readForward(conn(), sql, params, [&](const ForwardRow& r) {
            QVariantList l;
            for (int c = 0; c < r.columnCount(); ++c)
                l << r.value(c);
            out.push_back(l);
        });
        return out;
    }
    // A statement of `n` rows, the numbers 1 to n in column X, on either engine.
    QString series(int n, const QString& columns) const
    {
        return isPostgres() ? QStringLiteral("select %1 from generate_series(1, %2) as s(x)").arg(columns).arg(n)
                            : QStringLiteral("with recursive s(x) as (select 1 union all select x + 1 from s where x < %2) "
                                             "select %1 from s")
                                  .arg(columns)
                                  .arg(n);
    }
    Schema schema;
};

// The resident memory of this process, in MiB.
double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Every declared type reads as a dataset reads it (the same values, the same
// forms), through the typed accessors as well; a null is told apart from an empty
// text, a zero and false.
TEST_P(ForwardReaderTest, TypesAndNullReadAsADatasetReadsThem)
{
    const QDateTime atualizado(QDate(2024, 3, 5), QTime(14, 30, 5));
    conn().exec(QStringLiteral("insert into fr (k, nome, preco, peso, dtcad, dtatu, hora, ativo, grande, dados) "
                               "values (?,?,?,?,?,?,?,?,?,?)"),
                {1, QStringLiteral("Coração  "), 1234.5678, 0.125, QDate(2024, 2, 29), atualizado, QTime(8, 9, 10), true,
                 qlonglong(9000000000LL), QByteArray("\x00\x01\xff", 3)});
    conn().exec(QStringLiteral("insert into fr (k, nome, ativo, grande) values (2, '', ?, 0)"), {false});
    conn().exec(QStringLiteral("insert into fr (k) values (3)"));
    const QString sql = QStringLiteral("select k, nome, preco, peso, dtcad, dtatu, hora, ativo, grande, dados from fr order by k");

    Query q(&conn());
    q.setSql(sql);
    q.open();
    const std::vector<QVariantList> lidas = rows(sql);
    ASSERT_EQ(lidas.size(), 3u);
    for (int r = 0; r < 3; ++r, q.next()) {
        for (int c = 0; c < q.fieldCount(); ++c) {
            SCOPED_TRACE(QStringLiteral("linha %1, %2").arg(r).arg(q.field(c).name()).toStdString());
            const QVariant esperado = q.field(c).value();
            const QVariant lido = lidas[size_t(r)][c];
            EXPECT_EQ(lido.isValid(), !Field::isBlank(esperado));
            if (!lido.isValid())
                continue;
            if (q.field(c).type() == FieldType::Integer || q.field(c).type() == FieldType::LargeInt)
                EXPECT_EQ(lido.toLongLong(), esperado.toLongLong());
            else
                EXPECT_EQ(lido, esperado);
        }
    }

    int linha = 0;
    readForward(conn(), sql, {}, [&](const ForwardRow& r) {
        ++linha;
        ASSERT_EQ(r.columnCount(), 10);
        EXPECT_EQ(r.columnName(1).toUpper(), QStringLiteral("NOME"));
        if (linha == 1) {
            EXPECT_EQ(r.type(0), ForwardType::Integer);
            EXPECT_EQ(r.type(2), ForwardType::Money);
            EXPECT_EQ(r.type(4), ForwardType::Date);
            EXPECT_EQ(r.integer(0), 1);
            EXPECT_EQ(r.bytes(1), QByteArrayView("Cora\xc3\xa7\xc3\xa3o  "));
            EXPECT_EQ(r.text(1), QStringLiteral("Coração  "));
            EXPECT_EQ(r.textLength(1), 9);
            EXPECT_DOUBLE_EQ(r.number(2), 1234.5678);
            EXPECT_DOUBLE_EQ(r.number(3), 0.125);
            EXPECT_EQ(r.date(4), QDate(2024, 2, 29));
            EXPECT_EQ(r.dateTime(5), atualizado);
            EXPECT_EQ(r.time(6), QTime(8, 9, 10));
            EXPECT_TRUE(r.boolean(7));
            EXPECT_EQ(r.integer(8), 9000000000LL);
            EXPECT_EQ(r.blob(9), QByteArray("\x00\x01\xff", 3));
            for (int c = 0; c < 10; ++c)
                EXPECT_FALSE(r.isNull(c));
        } else if (linha == 2) {
            EXPECT_FALSE(r.isNull(1));
            EXPECT_TRUE(r.text(1).isEmpty());
            EXPECT_FALSE(r.isNull(7));
            EXPECT_FALSE(r.boolean(7));
            EXPECT_FALSE(r.isNull(8));
            EXPECT_TRUE(r.isNull(2));
        } else {
            for (int c = 1; c < 10; ++c) {
                EXPECT_TRUE(r.isNull(c)) << c;
                EXPECT_FALSE(r.value(c).isValid()) << c;
            }
            EXPECT_EQ(r.number(2), 0.0);
            EXPECT_FALSE(r.date(4).isValid());
            EXPECT_TRUE(r.bytes(1).isEmpty());
        }
    });
    EXPECT_EQ(linha, 3);

    // A character beyond the basic plane counts two, as in a QString.
    readForward(conn(), QStringLiteral("select ?"), {QStringLiteral("a\U0001D11E\u00e7")}, [&](const ForwardRow& r) {
        EXPECT_EQ(r.textLength(0), 4);
        EXPECT_EQ(r.text(0), QStringLiteral("a\U0001D11E\u00e7"));
    });

    // A column named beyond ASCII, over several rows: the same columns on every row.
    QStringList nomes;
    EXPECT_EQ(readForward(conn(), QStringLiteral("select k as \"preço\" from fr order by k"), {},
                          [&](const ForwardRow& r) { nomes << r.columnName(0) + QString::number(r.integer(0)); }),
              3);
    EXPECT_EQ(nomes.size(), 3);
    EXPECT_TRUE(nomes.value(0).startsWith(QStringLiteral("preço"))) << nomes.value(0).toStdString();

    // Expressions: a count is a whole number, a date's maximum reads as a date.
    readForward(conn(), QStringLiteral("select count(*), max(dtcad), sum(preco) from fr"), {}, [&](const ForwardRow& r) {
        EXPECT_EQ(r.integer(0), 3);
        EXPECT_EQ(r.value(0).toLongLong(), 3);
        EXPECT_EQ(r.date(1), QDate(2024, 2, 29));
        EXPECT_DOUBLE_EQ(r.number(2), 1234.5678);
    });
}

// Values go in as bound parameters, never into the text: a quote or a statement in a
// value is only a value, a "?" or ":name" inside a quoted text is not a parameter, a
// name used twice takes one value, and numbers, dates, booleans and nulls compare as
// the columns' types.
TEST_P(ForwardReaderTest, ParametersAreBoundNeverPasted)
{
    conn().exec(QStringLiteral("insert into fr (k, nome, preco, dtcad, dtatu, ativo) values (?,?,?,?,?,?)"),
                {1, QStringLiteral("O'Brien'; drop table fr; --"), 10.5, QDate(2024, 1, 31),
                 QDateTime(QDate(2024, 1, 31), QTime(9, 0)), true});
    conn().exec(QStringLiteral("insert into fr (k, nome, preco, dtcad, ativo) values (2, 'Outro', 3, '2024-02-01', ?)"), {false});
    const struct {
        const char* sql;
        QVariantList params;
        QList<qlonglong> chaves;
    } casos[] = {
        {"select k from fr where nome = ?", {QStringLiteral("O'Brien'; drop table fr; --")}, {1}},
        {"select k from fr where nome = :n or nome = :n order by k", {QStringLiteral("Outro")}, {2}},
        {"select k from fr where nome <> '?' and nome <> ':n' and k = :k", {2}, {2}},
        {"select k from fr where preco > ? order by k", {3.25}, {1}},
        {"select k from fr where preco = ?", {10.5}, {1}},
        {"select k from fr where k in (?, ?) order by k", {2, qlonglong(1)}, {1, 2}},
        {"select k from fr where dtcad < :d", {QDate(2024, 2, 1)}, {1}},
        {"select k from fr where dtatu >= :d", {QDateTime(QDate(2024, 1, 31), QTime(8, 0))}, {1}},
        {"select k from fr where ativo = :a", {false}, {2}},
        {"select k from fr where coalesce(:x, k) = k and dtatu is null", {QVariant()}, {2}},
        {"select k from fr where coalesce(:x, k) = k and nome is not null order by k", {QString()}, {1, 2}},
        {"select k from fr where substr(nome, :p, 3) = 'Bri'", {3}, {1}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        QList<qlonglong> chaves;
        int n = -1;
        try {
            n = readForward(conn(), QString::fromLatin1(caso.sql), caso.params,
                            [&](const ForwardRow& r) { chaves << r.integer(0); });
        } catch (const DbError& e) {
            ADD_FAILURE() << e.detail().toStdString();
        }
        EXPECT_EQ(chaves, caso.chaves);
        EXPECT_EQ(n, chaves.size());
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from fr")).toInt(), 2);

    // Named values by their names, in any case; a name the text lacks is refused.
    const QString sql = QStringLiteral("select k from fr where nome = :Nome and k > :minimo");
    const QVariantList emOrdem = paramsInOrder(sql, {{QStringLiteral("minimo"), 0}, {QStringLiteral("NOME"), QStringLiteral("Outro")}});
    EXPECT_EQ(emOrdem, (QVariantList{QStringLiteral("Outro"), 0}));
    EXPECT_THROW(paramsInOrder(sql, {{QStringLiteral("outro"), 1}}), DbError);
}

// A result far larger than the memory the read may take arrives row by row: the
// client holds one row at a time (about 400 MB of rows read, the process grows by
// far less).
TEST_P(ForwardReaderTest, ALargeResultIsReadWithoutHoldingIt)
{
    const int linhas = 400000;
    const QString texto = isPostgres() ? QStringLiteral("x, repeat('z', 1000)") : QStringLiteral("x, hex(zeroblob(500))");
    const double antes = residentMiB();
    double maior = antes;
    qint64 soma = 0, bytes = 0;
    const int n = readForward(conn(), series(linhas, texto), {}, [&](const ForwardRow& r) {
        soma += r.integer(0);
        bytes += r.bytes(1).size();
        if (r.integer(0) % 20000 == 0)
            maior = std::max(maior, residentMiB());
    });
    EXPECT_EQ(n, linhas);
    EXPECT_EQ(soma, qint64(linhas) * (linhas + 1) / 2);
    EXPECT_EQ(bytes, qint64(linhas) * 1000);
    EXPECT_LT(maior - antes, 64.0) << "the client held the result: " << antes << " -> " << maior << " MiB";
}

// A statement that fails after some rows were read: the rows before it were given,
// the engine's message comes as a DbError, and the connection takes its next
// statement; inside a transaction the failure spoils it as any statement's does.
TEST_P(ForwardReaderTest, AnErrorMidReadIsADbErrorAndTheConnectionGoesOn)
{
    // Row 500 fails while it is computed: PostgreSQL divides by zero, SQLite
    // overflows an integer.
    const QString falha = isPostgres() ? QStringLiteral("case when x = 500 then 1 / (x - 500) else x end")
                                       : QStringLiteral("case when x = 500 then abs(-9223372036854775807 - 1) else x end");
    for (const bool transacao : {false, true}) {
        SCOPED_TRACE(transacao ? "inside a transaction" : "outside");
        if (transacao)
            conn().beginTransaction();
        int lidas = 0;
        try {
            readForward(conn(), series(100000, falha), {}, [&](const ForwardRow&) { ++lidas; });
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.detail().isEmpty());
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_GE(lidas, 0);
        EXPECT_LT(lidas, 500);
        if (transacao) {
            EXPECT_TRUE(conn().transactionFailed());
            EXPECT_THROW(conn().commit(), DbError);
        }
        EXPECT_EQ(conn().scalar(QStringLiteral("select 1")).toInt(), 1);
    }
    // A statement the engine refuses, and one that returns no rows.
    try {
        readForward(conn(), QStringLiteral("select k from tabela_que_nao_existe"), {}, [](const ForwardRow&) {});
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.detail().contains(QLatin1String("tabela_que_nao_existe"), Qt::CaseInsensitive)) << e.detail().toStdString();
    }
    try {
        readForward(conn(), QStringLiteral("update fr set nome = 'x' where k = 0"), {}, [](const ForwardRow&) {});
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O comando não devolve linhas."));
    }
    EXPECT_EQ(rows(QStringLiteral("select 2")).at(0).at(0).toLongLong(), 2);
}

// The callback throwing part-way through a large result: the exception goes up
// unchanged, the statement is let go and the connection is usable at once, inside a
// transaction too, which goes on and commits what it wrote before and after.
TEST_P(ForwardReaderTest, AnExceptionFromTheCallbackLeavesTheConnectionUsable)
{
    const QString sql = series(200000, QStringLiteral("x"));
    for (const bool transacao : {false, true}) {
        SCOPED_TRACE(transacao ? "inside a transaction" : "outside");
        const int k = transacao ? 10 : 20;
        std::unique_ptr<Transaction> t;
        if (transacao)
            t = std::make_unique<Transaction>(conn());
        conn().exec(QStringLiteral("insert into fr (k, nome) values (?, 'antes')"), {k});
        int lidas = 0;
        EXPECT_THROW(readForward(conn(), sql, {},
                                 [&](const ForwardRow& r) {
                                     ++lidas;
                                     if (r.integer(0) == 10)
                                         throw std::runtime_error("parou");
                                 }),
                     std::runtime_error);
        EXPECT_EQ(lidas, 10);
        conn().exec(QStringLiteral("insert into fr (k, nome) values (?, 'depois')"), {k + 1});
        EXPECT_EQ(readForward(conn(), sql, {}, [](const ForwardRow&) {}), 200000);
        if (t) {
            EXPECT_FALSE(conn().transactionFailed());
            t->commit();
        }
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from fr where k in (?, ?)"), {k, k + 1}).toInt(), 2);
    }
}

// Reads inside the connection's transaction see its own uncommitted rows, and a
// rollback afterwards takes them away.
TEST_P(ForwardReaderTest, ReadsInsideTheTransaction)
{
    conn().beginTransaction();
    conn().exec(QStringLiteral("insert into fr (k, nome) values (7, 'nova')"));
    QStringList nomes;
    readForward(conn(), QStringLiteral("select nome from fr where k = ?"), {7}, [&](const ForwardRow& r) { nomes << r.text(0); });
    EXPECT_EQ(nomes, QStringList{QStringLiteral("nova")});
    conn().rollback();
    EXPECT_EQ(rows(QStringLiteral("select nome from fr")).size(), 0u);
}

// A statement of the connection left half read before a forward read does not
// stop it.
TEST_P(ForwardReaderTest, AStatementLeftHalfReadDoesNotStopARead)
{
    for (int k = 1; k <= 3; ++k)
        conn().exec(QStringLiteral("insert into fr (k) values (?)"), {k});
    QSqlQuery& antes = conn().select(QStringLiteral("select k from fr where k > ? order by k"), {0});
    ASSERT_TRUE(antes.next());
    EXPECT_EQ(rows(QStringLiteral("select k from fr")).size(), 3u);
    antes.finish();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from fr")).toInt(), 3);
}

// A statement run on the connection while the rows come: SQLite runs it beside the
// read; PostgreSQL serves one at a time, and the read fails rather than stop short
// as if the rows had ended. The connection is usable afterwards.
TEST_P(ForwardReaderTest, AStatementRunWhileTheRowsComeNeverShortensTheRead)
{
    int lidas = 0, dentro = 0;
    try {
        readForward(conn(), series(1000, QStringLiteral("x")), {}, [&](const ForwardRow& r) {
            ++lidas;
            if (r.integer(0) == 3)
                dentro = conn().scalar(QStringLiteral("select 41 + 1")).toInt();
        });
        EXPECT_FALSE(isPostgres());
        EXPECT_EQ(lidas, 1000);
        EXPECT_EQ(dentro, 42);
    } catch (const DbError&) {
        EXPECT_TRUE(isPostgres());
        EXPECT_LT(lidas, 1000);
    }
    EXPECT_EQ(readForward(conn(), series(1000, QStringLiteral("x")), {}, [](const ForwardRow&) {}), 1000);
    EXPECT_EQ(conn().scalar(QStringLiteral("select 2")).toInt(), 2);
}

// Rows read on a thread of their own: every row once and in order across the
// batches' edges, the engine's texts copied on the reader thread and used on the
// caller's, never more rows held than the batches' places, uncommitted rows of the
// connection's transaction seen.
TEST_P(ForwardReaderTest, RowsReadAheadComeWholeAndInOrderWithinTheBatches)
{
    conn().beginTransaction();
    conn().exec(QStringLiteral("insert into fr (k, nome) values (1, 'a\u00e7\u00e3o')"));
    struct Linha {
        qint64 x = 0;
        QString texto;
    };
    const std::thread::id chamador = std::this_thread::get_id();
    for (const int porLote : {1, 7, 64, 20000}) {
        SCOPED_TRACE(porLote);
        std::atomic<int> tomadas{0}, usadas{0}, maisRetidas{0};
        std::atomic<bool> tomouNoChamador{false};
        bool usouFora = false;
        qint64 esperada = 1;
        const QString sql = series(10007, QStringLiteral("x, 'L' || x || (select nome from fr where k = 1)"));
        const int n = readForwardAhead<Linha>(
            conn(), sql, {},
            [&](const ForwardRow& r, Linha& l) {
                tomouNoChamador = tomouNoChamador || std::this_thread::get_id() == chamador;
                l.x = r.integer(0);
                l.texto = r.text(1);
                const int retidas = ++tomadas - usadas;
                maisRetidas = std::max(maisRetidas.load(), retidas);
            },
            [&](const Linha& l) {
                usouFora = usouFora || std::this_thread::get_id() != chamador;
                EXPECT_EQ(l.x, esperada);
                EXPECT_EQ(l.texto, QStringLiteral("L%1a\u00e7\u00e3o").arg(esperada));
                ++esperada;
                ++usadas;
            },
            porLote, 3);
        EXPECT_EQ(n, 10007);
        EXPECT_EQ(esperada, 10008);
        EXPECT_FALSE(tomouNoChamador);
        EXPECT_FALSE(usouFora);
        EXPECT_LE(maisRetidas, 3 * porLote);
    }
    conn().rollback();
}

// A failure on either side: the engine's mid-read goes up as DbError on the
// caller's thread (spoiling the transaction, as readForward's does); an exception of
// the caller's side or of the reader's goes up unchanged and stops the reading. The
// connection takes its next statement at once each time, and a transaction the
// caller's exception crossed goes on and commits.
TEST_P(ForwardReaderTest, AFailureReadingAheadGoesUpOnTheCallersThreadAndTheConnectionGoesOn)
{
    const QString falha = isPostgres() ? QStringLiteral("case when x = 5000 then 1 / (x - 5000) else x end")
                                       : QStringLiteral("case when x = 5000 then abs(-9223372036854775807 - 1) else x end");
    for (const bool transacao : {false, true}) {
        SCOPED_TRACE(transacao ? "inside a transaction" : "outside");
        if (transacao)
            conn().beginTransaction();
        int usadas = 0;
        try {
            readForwardAhead<qint64>(
                conn(), series(100000, falha), {}, [](const ForwardRow& r, qint64& x) { x = r.integer(0); },
                [&](qint64) { ++usadas; }, 100, 2);
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.detail().isEmpty());
        }
        EXPECT_LT(usadas, 5000);
        if (transacao) {
            EXPECT_TRUE(conn().transactionFailed());
            conn().rollback();
        }
        EXPECT_EQ(conn().scalar(QStringLiteral("select 1")).toInt(), 1);
    }
    const QString sql = series(200000, QStringLiteral("x"));
    for (const bool lado : {false, true}) {
        SCOPED_TRACE(lado ? "the reader's side" : "the caller's side");
        Transaction t(conn());
        conn().exec(QStringLiteral("insert into fr (k, nome) values (?, 'antes')"), {lado ? 30 : 40});
        int usadas = 0;
        EXPECT_THROW(readForwardAhead<qint64>(
                         conn(), sql, {},
                         [&](const ForwardRow& r, qint64& x) {
                             x = r.integer(0);
                             if (lado && x == 1000)
                                 throw std::runtime_error("parou");
                         },
                         [&](qint64 x) {
                             ++usadas;
                             if (!lado && x == 10)
                                 throw std::runtime_error("parou");
                         },
                         64, 4),
                     std::runtime_error);
        EXPECT_LT(usadas, 1000);
        conn().exec(QStringLiteral("insert into fr (k, nome) values (?, 'depois')"), {lado ? 31 : 41});
        EXPECT_FALSE(conn().transactionFailed());
        t.commit();
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from fr where k in (?, ?)"), {lado ? 30 : 40, lado ? 31 : 41}).toInt(), 2);
    }
}

TEST_P(ForwardReaderTest, RowsReadInsideTheEngineComeWithTheirValuesAndAnExceptionGoesUp)
{
    if (isPostgres()) {
        EXPECT_THROW(readInsideEngine(conn(), QStringLiteral("K"), QStringLiteral("FROM FR"), {}, [](const EngineValues&) {}),
                     DbError);
        return;
    }
    conn().exec(QStringLiteral("insert into FR (K, NOME, PRECO) values (1, 'UM', 1.25), (2, NULL, NULL), (3, 'TRÊS', 3)"));
    QStringList vistas;
    const int n = readInsideEngine(conn(), QStringLiteral("K, NOME, PRECO"), QStringLiteral("FROM FR WHERE K >= :K"), {2},
                                   [&](const EngineValues& v) {
                                       ASSERT_EQ(v.count(), 3);
                                       vistas << QStringLiteral("%1 %2 %3 %4")
                                                     .arg(v.integer(0))
                                                     .arg(v.bytes(1).isNull() ? QStringLiteral("-") : QString::fromUtf8(v.bytes(1)))
                                                     .arg(v.isNull(2))
                                                     .arg(v.number(2));
                                   });
    EXPECT_EQ(n, 2);
    vistas.sort();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("2 - 1 0"), QStringLiteral("3 TRÊS 0 3")}));

    // An exception of the callback stops the statement and goes up as it was thrown.
    int vistos = 0;
    EXPECT_THROW(readInsideEngine(conn(), QStringLiteral("K"), QStringLiteral("FROM FR"), {},
                                  [&](const EngineValues&) {
                                      if (++vistos == 2)
                                          throw std::runtime_error("parou");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(vistos, 2);
}

NVX_INSTANTIATE_DB_TEST(ForwardReaderTest);

} // namespace
