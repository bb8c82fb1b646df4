#include "tools/nvinstala/instalacao.h"
#include "app/registro.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/sqlparams.h"
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace nvx::instalacao {

namespace {

bool criaEsquema(const db::ConnectionParams& params, QString* erro)
{
    db::Schema schema;
    registraEsquemas(schema);
    db::Connection conn;
    try {
        conn.open(params);
        conn.setSchema(&schema);
        db::SchemaUpdater(conn, schema).apply();
        return true;
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.message();
        return false;
    }
}

} // namespace

bool gravaCfg(const QString& pasta, const core::NorvaneCfg& cfg, QString* erro)
{
    installSettings().load(pasta);
    return cfg.grava(QDir(pasta).filePath(QStringLiteral("norvane.cfg")), erro);
}

bool criaBancoLocal(const QString& pasta, QString* erro)
{
    installSettings().load(pasta);
    if (!findFileNoCase(pasta, QStringLiteral("nvdados.db")).isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Já existe um banco de dados nesta pasta.");
        return false;
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("nvdados.db"));
    db::ConnectionParams p;
    p.backend = db::Backend::SQLite;
    p.file = arquivo;
    if (!criaEsquema(p, erro)) {
        // Nothing half-made is left behind.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(arquivo + QLatin1String(suffix));
        return false;
    }
    return true;
}

bool criaBancoServidor(const QString& pasta, QString* erro)
{
    installSettings().load(pasta);
    const QString arquivo = findFileNoCase(pasta, QStringLiteral("norvane.cfg"));
    QFile f(arquivo);
    if (arquivo.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (erro)
            *erro = QStringLiteral("Está faltando o arquivo norvane.cfg");
        return false;
    }
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd() && lines.size() < 4)
        lines << in.readLine().trimmed();
    core::NorvaneCfg cfg;
    QString* campos[4] = {&cfg.servidor, &cfg.pastaServidor, &cfg.senha, &cfg.banco};
    for (int i = 0; i < lines.size(); ++i) {
        bool ok = true;
        *campos[i] = core::DecodificaLinhaCfg(lines.at(i), i, &ok);
        if (!ok) {
            if (erro)
                *erro = QStringLiteral("O arquivo norvane.cfg está danificado (linha %1).").arg(i + 1);
            return false;
        }
    }
    const QString banco = cfg.nomeBanco();
    if (!db::isPlainIdentifier(banco)) {
        if (erro)
            *erro = QStringLiteral("Nome de banco de dados inválido: %1").arg(banco);
        return false;
    }
    db::ConnectionParams p;
    p.backend = db::Backend::PostgreSQL;
    p.host = cfg.servidor.section(QLatin1Char(':'), 0, 0);
    p.port = cfg.servidor.contains(QLatin1Char(':')) ? cfg.servidor.section(QLatin1Char(':'), 1).toInt() : 5432;
    p.user = installSettings().value(QStringLiteral("Banco/LoginServidor"), QStringLiteral("nvx"));
    p.password = cfg.senha;
    p.database = QStringLiteral("postgres");
    try {
        db::Connection admin;
        admin.open(p);
        if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname=lower(?)"), {banco}).toInt() > 0) {
            if (erro)
                *erro = QStringLiteral("O banco de dados %1 já existe no servidor.").arg(banco);
            return false;
        }
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(banco));
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.message();
        return false;
    }
    p.database = banco;
    if (!criaEsquema(p, erro)) {
        try {
            p.database = QStringLiteral("postgres");
            db::Connection admin;
            admin.open(p);
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco));
        } catch (const db::DbError&) {
        }
        return false;
    }
    return true;
}

} // namespace nvx::instalacao
