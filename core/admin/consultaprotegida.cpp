#include "core/admin/consultaprotegida.h"

#include "core/admin/leitorsql.h"
#include "core/sistema/loginconsulta.h"
#include "platform/base/installsettings.h"
#include "platform/base/segredo.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/enginenative.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

namespace nvx::core {

namespace {

// The names of the run's statements prepared on the server.
const QString kInstrucao = QStringLiteral("nvx_consulta_instrucao");
const QString kContagem = QStringLiteral("nvx_consulta_contagem");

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
        QStringLiteral("permission denied|read-only transaction|must be superuser|multiple statements|"
                       "permissão negada|somente leitura|deve ser superusuário"),
        QRegularExpression::CaseInsensitiveOption);
    return recusa.match(e.detail()).hasMatch();
}

// The count of the rows a query answers, without fetching them.
QString textoContagem(const QString& sql)
{
    QString consulta = sql.trimmed();
    while (consulta.endsWith(QLatin1Char(';')))
        consulta.chop(1);
    return QStringLiteral("select count(*) from (\n%1\n) consulta").arg(consulta);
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
    if (!sqlite) {
        // The console's own login: the program's takes no part in the run.
        const QString guardada = installSettings().value(QLatin1String(ChaveSenhaConsulta));
        QString senha;
        QString erro;
        if (guardada.isEmpty() || !Segredo::protegido(guardada))
            throw ConsultaNaoConfigurada();
        if (!Segredo::revela(guardada, senha, &erro))
            throw ConsultaNaoConfigurada(
                QStringLiteral("A senha da consulta protegida não pôde ser aberta: %1").arg(erro));
        p.user = QLatin1String(PapelConsulta);
        p.password = senha;
    }
    conn_ = std::make_unique<db::Connection>();
    conn_->open(p);
    conn_->setSchema(principal_.schema());
    if (!sqlite) {
        // Texts read as the checks before the run read them.
        conn_->exec(QStringLiteral("SET standard_conforming_strings = on"));
        return;
    }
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
    if (!UmaSoInstrucao(sql) || ChamaFuncaoVedada(sql))
        throw ComandoRecusado();
    conecta();
    const bool sqlite = conn_->backend() == db::Backend::SQLite;
    try {
        if (sqlite) {
            sqlite_->recusado = false;
            sqlite_->prazo = QDeadlineTimer(qint64(tempoLimite) * 1000);
        } else {
            conn_->beginTransaction();
            conn_->exec(QStringLiteral("SET TRANSACTION READ ONLY"));
            conn_->exec(QStringLiteral("SET LOCAL statement_timeout = '%1s'").arg(qMax(1, tempoLimite)));
            preparadas_ = true;
        }
        // The engine itself takes the text as one statement, or refuses it.
        db::prepareSingleStatement(*conn_, kInstrucao, sql);
        if (linhas)
            *linhas = conta(sql);
        if (sqlite)
            sqlite_->recusado = false;
        consulta.setConnection(conn_.get());
        // On the server the statement that runs is the one prepared, never the text again.
        consulta.setSql(sqlite ? sql : QStringLiteral("EXECUTE ") + kInstrucao);
        consulta.open();
        if (sqlite)
            sqlite_->prazo = QDeadlineTimer::Forever;
    } catch (const db::DbError& e) {
        const bool recusado = sqlite ? sqlite_->recusado || recusaDoServidor(e) : recusaDoServidor(e);
        encerra(consulta);
        if (recusado)
            throw ComandoRecusado();
        throw;
    }
}

// The rows of the run's query; on the server the count too is one prepared statement.
int ConsultaProtegida::conta(const QString& sql)
{
    if (conn_->backend() == db::Backend::SQLite)
        return ContaLinhas(*conn_, sql);
    try {
        // A failed count must not spoil the run.
        db::Transaction t(*conn_);
        db::prepareSingleStatement(*conn_, kContagem, textoContagem(sql));
        const int n = conn_->scalar(QStringLiteral("EXECUTE ") + kContagem).toInt();
        t.commit();
        return n;
    } catch (const db::DbError&) {
        return -1;
    }
}

// Lets the run's prepared statements go, once its transaction is over.
void ConsultaProtegida::solta()
{
    if (!preparadas_ || !conn_ || conn_->inTransaction())
        return;
    preparadas_ = false;
    for (const QString& nome : {kInstrucao, kContagem})
        conn_->tryExec(QStringLiteral("DEALLOCATE ") + nome);
}

void ConsultaProtegida::encerra(db::Query& consulta)
{
    consulta.close();
    if (sqlite_)
        sqlite_->prazo = QDeadlineTimer::Forever;
    if (conn_ && conn_->inTransaction())
        conn_->rollback();
    solta();
}

void ConsultaProtegida::termina()
{
    if (conn_ && conn_->inTransaction())
        conn_->rollback();
    conn_.reset();
    sqlite_.reset();
}

int ContaLinhas(db::Connection& conn, const QString& sql)
{
    const QString contagem = textoContagem(sql);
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

} // namespace nvx::core
