#include "core/admin/consultaprotegida.h"

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

namespace nvx::core {

namespace {

bool tabelaVedada(const char* tabela)
{
    if (!tabela)
        return false;
    const QString t = QString::fromUtf8(tabela);
    for (const char* vedada : {"EMPRESA", "BASE", "US"})
        if (t.compare(QLatin1String(vedada), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A failure of the server that says the statement wanted more than reading.
bool recusaDoServidor(const db::DbError& e)
{
    static const QRegularExpression recusa(
        QStringLiteral("permission denied|read-only transaction|permissão negada|somente leitura"),
        QRegularExpression::CaseInsensitiveOption);
    return recusa.match(e.detail()).hasMatch();
}

} // namespace

struct ConsultaProtegida::Sqlite {
    bool recusado = false;
    QDeadlineTimer prazo = QDeadlineTimer::Forever;

    static int autoriza(void* dados, int acao, const char* a1, const char*, const char*, const char*)
    {
        auto* s = static_cast<Sqlite*>(dados);
        switch (acao) {
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
            if (!tabelaVedada(a1))
                return SQLITE_OK;
            break;
        default:
            break;
        }
        s->recusado = true;
        return SQLITE_DENY;
    }

    static int progresso(void* dados)
    {
        return static_cast<Sqlite*>(dados)->prazo.hasExpired() ? 1 : 0;
    }
};

ConsultaProtegida::ConsultaProtegida(db::Connection& principal) : principal_(principal) {}

ConsultaProtegida::~ConsultaProtegida()
{
    termina();
}

void ConsultaProtegida::conecta()
{
    if (conn_ && conn_->isOpen())
        return;
    db::ConnectionParams p = principal_.params();
    const bool sqlite = p.backend == db::Backend::SQLite;
    p.readOnly = sqlite;
    conn_ = std::make_unique<db::Connection>();
    conn_->open(p);
    conn_->setSchema(principal_.schema());
    if (!sqlite)
        return;
    // The schema-version statement the connection keeps is prepared before the
    // authorizer, which would refuse its PRAGMA.
    conn_->schemaGeneration();
    conn_->exec(QStringLiteral("PRAGMA query_only = 1"));
    const QVariant h = conn_->database().driver()->handle();
    auto* handle = h.isValid() ? *static_cast<sqlite3* const*>(h.constData()) : nullptr;
    if (!handle)
        throw db::DbError::ofKind(db::DbError::Kind::Connection);
    sqlite_ = std::make_unique<Sqlite>();
    sqlite3_set_authorizer(handle, &Sqlite::autoriza, sqlite_.get());
    sqlite3_progress_handler(handle, 1000, &Sqlite::progresso, sqlite_.get());
}

void ConsultaProtegida::abre(db::Query& consulta, const QString& sql, int* linhas)
{
    encerra(consulta);
    if (!UmaSoInstrucao(sql))
        throw ComandoRecusado();
    conecta();
    const bool sqlite = conn_->backend() == db::Backend::SQLite;
    consulta.setConnection(conn_.get());
    consulta.setSql(sql);
    try {
        if (sqlite) {
            sqlite_->recusado = false;
            sqlite_->prazo = QDeadlineTimer(qint64(tempoLimite) * 1000);
        } else {
            conn_->beginTransaction();
            conn_->exec(QStringLiteral("SET TRANSACTION READ ONLY"));
            conn_->exec(QStringLiteral("SET LOCAL ROLE nvx_consulta"));
            conn_->exec(QStringLiteral("SET LOCAL statement_timeout = '%1s'").arg(qMax(1, tempoLimite)));
        }
        if (linhas)
            *linhas = ContaLinhas(*conn_, sql);
        if (sqlite)
            sqlite_->recusado = false;
        consulta.open();
        if (sqlite)
            sqlite_->prazo = QDeadlineTimer::Forever;
    } catch (const db::DbError& e) {
        const bool recusado = sqlite ? sqlite_->recusado : recusaDoServidor(e);
        encerra(consulta);
        if (recusado)
            throw ComandoRecusado();
        throw;
    }
}

void ConsultaProtegida::encerra(db::Query& consulta)
{
    consulta.close();
    if (sqlite_)
        sqlite_->prazo = QDeadlineTimer::Forever;
    if (conn_ && conn_->inTransaction())
        conn_->rollback();
}

void ConsultaProtegida::termina()
{
    if (conn_ && conn_->inTransaction())
        conn_->rollback();
    conn_.reset();
    sqlite_.reset();
}

bool UmaSoInstrucao(const QString& sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Up to the closing quote; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
        } else if (c == QLatin1Char('$')) {
            // A dollar-quoted text of the server: $tag$ ... $tag$.
            static const QRegularExpression marca(QStringLiteral("\\G\\$[A-Za-z_]?[A-Za-z0-9_]*\\$"));
            const QRegularExpressionMatch m = marca.match(sql, i);
            if (m.hasMatch()) {
                const qsizetype fim = sql.indexOf(m.captured(), i + m.capturedLength());
                i = fim < 0 ? n : fim + m.capturedLength();
            } else {
                ++i;
            }
        } else if (c == QLatin1Char(';')) {
            return sql.mid(i + 1).trimmed().isEmpty();
        } else {
            ++i;
        }
    }
    return true;
}

int ContaLinhas(db::Connection& conn, const QString& sql)
{
    QString consulta = sql.trimmed();
    while (consulta.endsWith(QLatin1Char(';')))
        consulta.chop(1);
    const QString contagem = QStringLiteral("select count(*) from (\n%1\n) consulta").arg(consulta);
    try {
        if (!conn.inTransaction())
            return conn.scalar(contagem).toInt();
        // Inside a run a failed count must not spoil it.
        db::Transaction t(conn);
        const int n = conn.scalar(contagem).toInt();
        t.commit();
        return n;
    } catch (const db::DbError&) {
        return -1;
    }
}

void PreparaPapelConsulta(db::Connection& conn)
{
    if (conn.backend() != db::Backend::PostgreSQL)
        return;
    conn.exec(QStringLiteral("DO $$ BEGIN CREATE ROLE nvx_consulta NOLOGIN; "
                             "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$"));
    conn.exec(QStringLiteral("DO $$ BEGIN IF NOT pg_has_role(current_user, 'nvx_consulta', 'MEMBER') THEN "
                             "GRANT nvx_consulta TO CURRENT_USER; END IF; END $$"));
    conn.exec(QStringLiteral("DO $$ BEGIN "
                             "EXECUTE format('GRANT USAGE ON SCHEMA %I TO nvx_consulta', current_schema()); "
                             "EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO nvx_consulta', current_schema()); "
                             "EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT SELECT ON TABLES TO nvx_consulta', "
                             "current_schema()); END $$"));
    for (const char* tabela : {"empresa", "base", "us"}) {
        if (conn.tableExists(QLatin1String(tabela)))
            conn.exec(QStringLiteral("REVOKE ALL ON %1 FROM nvx_consulta").arg(QLatin1String(tabela)));
    }
}

} // namespace nvx::core
