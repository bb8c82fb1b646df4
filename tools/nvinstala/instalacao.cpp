#include "tools/nvinstala/instalacao.h"
#include "app/registro.h"
#include "catalog/catalogodemo.h"
#include "core/admin/consultaprotegida.h"
#include "core/principal/senhas.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/semente.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/segredo.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/sqlparams.h"
#include <QDir>
#include <QFile>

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
        // The first rows, with this workstation as the server.
        core::semeiaInstalacao(conn, core::PegaNrHD());
        // The role of the console's read-only queries.
        core::PreparaPapelConsulta(conn);
        return true;
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.messageWithDetail();
        return false;
    }
}

// The support folders that every workstation checks at start-up by their marker
// files: the XML schemas and the boleto layouts. Their contents arrive with the
// support packages of the update server; a new installation starts with the folders
// and their markers in place.
bool preparaPastasSuporte(const QString& pasta, QString* erro)
{
    const QDir base(pasta);
    struct Marcador {
        const char* pasta;
        const char* arquivo;
    };
    for (const Marcador& m : {Marcador{"Schemas", "atualizado40149.txt"}, Marcador{"Boletos/Report", "Boleto.fr3"},
                              Marcador{"Boletos/Logos", nullptr}}) {
        const QString dir = base.filePath(QLatin1String(m.pasta));
        if (!QDir().mkpath(dir)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível criar a pasta %1").arg(dir);
            return false;
        }
        if (!m.arquivo)
            continue;
        QFile f(QDir(dir).filePath(QLatin1String(m.arquivo)));
        if (!f.exists() && !f.open(QIODevice::WriteOnly)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível gravar %1").arg(f.fileName());
            return false;
        }
    }
    return true;
}

// The server connection that the folder's norvane.cfg names.
bool parametrosDoServidor(const QString& pasta, db::ConnectionParams& p, QString* erro)
{
    QString dirBase;
    const QString arquivo = findFileNoCase(pasta, QStringLiteral("norvane.cfg"));
    if (arquivo.isEmpty() || !core::LeNorvaneCfg(arquivo, p, dirBase)) {
        if (erro)
            *erro = arquivo.isEmpty() ? QStringLiteral("Está faltando o arquivo norvane.cfg")
                                      : QStringLiteral("O arquivo norvane.cfg está incompleto ou danificado.");
        return false;
    }
    return true;
}

// The connection of the folder's database, chosen as the program chooses it: the
// embedded file when there, else the server of norvane.cfg.
bool parametrosDaPasta(const QString& pasta, db::ConnectionParams& p, QString* erro)
{
    const QString local = findFileNoCase(pasta, QStringLiteral("nvdados.db"));
    if (local.isEmpty())
        return parametrosDoServidor(pasta, p, erro);
    p.backend = db::Backend::SQLite;
    p.file = local;
    return true;
}

} // namespace

bool gravaCfg(const QString& pasta, const core::NorvaneCfg& cfg, QString* erro)
{
    installSettings().load(pasta);
    return cfg.grava(QDir(pasta).filePath(QStringLiteral("norvane.cfg")), erro);
}

bool criaChave(const QString& pasta, QString* erro)
{
    installSettings().load(pasta);
    QString arquivo = installSettings().value(QStringLiteral("Segredo/ArquivoChave"));
    if (arquivo.isEmpty())
        arquivo = QDir(pasta).filePath(QStringLiteral("nvx.key"));
    return Segredo::criaChave(arquivo, erro);
}

bool gravaSenhaConsole(const QString& pasta, const QString& senha, QString* erro)
{
    const QString limpa = senha.trimmed().toLower();
    if (limpa.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Informe a senha pela entrada padrão.");
        return false;
    }
    installSettings().load(pasta);
    if (!installSettings().store(QStringLiteral("Suporte/SenhaConsole"), core::GeraHashSenha(limpa))) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1").arg(QDir(pasta).filePath(QStringLiteral("nvx.ini")));
        return false;
    }
    return true;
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
    return preparaPastasSuporte(pasta, erro);
}

bool criaBancoServidor(const QString& pasta, QString* erro)
{
    installSettings().load(pasta);
    db::ConnectionParams p;
    if (!parametrosDoServidor(pasta, p, erro))
        return false;
    const QString banco = p.database;
    if (!db::isPlainIdentifier(banco)) {
        if (erro)
            *erro = QStringLiteral("Nome de banco de dados inválido: %1").arg(banco);
        return false;
    }
    p.database = QStringLiteral("postgres");
    try {
        db::Connection admin;
        admin.open(p);
        if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname=lower(?)"), {banco}).toInt() > 0) {
            if (erro)
                *erro = QStringLiteral("O banco de dados %1 já existe no servidor.").arg(banco);
            return false;
        }
        // A UTF-8 character type lets text comparisons ignore the case of accented letters too.
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'")
                       .arg(banco));
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.messageWithDetail();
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
    return preparaPastasSuporte(pasta, erro);
}

bool geraCatalogoDemo(const QString& pasta, int produtos, const std::function<void(const QString&)>& etapa,
                      QString* erro)
{
    installSettings().load(pasta);
    if (produtos < 1 || produtos > 10000000) {
        if (erro)
            *erro = QStringLiteral("Informe em --produtos um número de 1 a 10.000.000.");
        return false;
    }
    db::ConnectionParams p;
    if (!parametrosDaPasta(pasta, p, erro))
        return false;
    db::Schema schema;
    registraEsquemas(schema);
    try {
        db::Connection conn;
        conn.open(p);
        conn.setSchema(&schema);
        return catalog::catalogodemo::preencheInstalacao(conn, schema, produtos, etapa, erro);
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.messageWithDetail();
        return false;
    }
}

} // namespace nvx::instalacao
