/*
 * Sets up and maintains an installation's program folder and its database for the nvinstala tool.
 * Commands load the folder's settings into the shared installSettings() object first, since the
 * key path and the stored passwords depend on them. Creating a database then follows a fixed path:
 * lay out the folder, refuse an existing database, build the schema with its first rows, and
 * remove the new database if that fails. Failures come back as false with a text in the optional
 * `erro`, and database exceptions are turned into the same form.
 */
#include "tools/nvinstala/instalacao.h"
#include "app/registro.h"
#include "catalog/catalogodemo.h"
#include "core/principal/senhas.h"
#include "core/sistema/loginconsulta.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/pastaprograma.h"
#include "core/sistema/semente.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/base/segredo.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/schema.h"
#include "platform/db/schemaupdater.h"
#include "platform/db/sqlparams.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace nvx::instalacao {

namespace {

// The installation's key file of the folder: the one its setting names, else
// nvx.key in it.
QString arquivoChave(const QString& pasta)
{
    // Reads the shared settings, so installSettings().load(pasta) must have run for this same
    // folder. A configured path is returned as it stands, not joined to `pasta`; with no setting,
    // /opt/loja gives /opt/loja/nvx.key.
    const QString arquivo = installSettings().value(QStringLiteral("Segredo/ArquivoChave"));
    return arquivo.isEmpty() ? QDir(pasta).filePath(QStringLiteral("nvx.key")) : arquivo;
}

// On the server: the console's own login, its password sealed with the folder's
// key and kept in its nvx.ini (loaded). Without the key it is left out with a
// warning in `aviso`; other failures throw DbError.
bool gravaLoginConsulta(db::Connection& conn, const QString& pasta, QString* erro, QString* aviso)
{
    // Sealed with the key the program in this folder reads.
    installSettings().set(QStringLiteral("Segredo/ArquivoChave"), arquivoChave(pasta));
    QString motivo;
    QStringList restantes;
    const QString selada = core::CriaLoginConsulta(conn, &motivo, &restantes);
    // This returns true on purpose. criaBancoServidor drops the new database when criaEsquema
    // returns false, and a login that can be set up later by configuraConsulta is no reason to
    // lose it.
    if (selada.isEmpty()) {
        if (aviso)
            *aviso = QStringLiteral("A consulta protegida não foi configurada: %1 Crie a chave (nvinstala chave) e "
                                    "rode nvinstala consulta --pasta na pasta do programa.")
                         .arg(motivo);
        return true;
    }
    // A password that can't be stored is an error, unlike the missing key above: the login would
    // exist with a password that the program has no way to learn.
    if (!installSettings().store(QLatin1String(core::ChaveSenhaConsulta), selada)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1").arg(installSettings().fileName());
        return false;
    }
    // Rights that could not be removed are reported, but the login itself is usable and stored, so
    // the result is still success.
    if (aviso && !restantes.isEmpty())
        *aviso = QStringLiteral("Aviso: o login %1 ainda pode executar %2; o login da instalação não pôde tirar "
                                "esse direito. Rode nvinstala consulta com um login de superusuário.")
                     .arg(QLatin1String(core::PapelConsulta), restantes.join(QStringLiteral(", ")));
    return true;
}

bool criaEsquema(const db::ConnectionParams& params, const QString& pasta, QString* erro, QString* aviso = nullptr)
{
    // Declared before the connection, which is given its address. Locals are destroyed in reverse
    // order, so the schema outlives the connection.
    db::Schema schema;
    registraEsquemas(schema);
    db::Connection conn;
    try {
        conn.open(params);
        conn.setSchema(&schema);
        // The tables must exist before semeiaInstalacao inserts the first rows into them, and the
        // console login comes last, on a finished schema. A failure halfway can leave part of this
        // in place, and the callers remove it.
        db::SchemaUpdater(conn, schema).apply();
        // The first rows, with this workstation as the server.
        core::semeiaInstalacao(conn, core::PegaNrHD());
        return params.backend != db::Backend::PostgreSQL || gravaLoginConsulta(conn, pasta, erro, aviso);
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.messageWithDetail();
        return false;
    }
}

// Makes the folder the tool writes into when it is not there yet.
bool criaPasta(const QString& pasta, QString* erro)
{
    // mkpath also succeeds when the folder already exists, so callers can use this without testing
    // first.
    if (QDir().mkpath(pasta))
        return true;
    if (erro)
        *erro = QStringLiteral("Não foi possível criar a pasta %1").arg(pasta);
    return false;
}

// Copies into `destino` every file of the folder `origem` (and of its sub-folders)
// that `destino` does not have yet; what is there already is kept.
bool copiaFaltantes(const QString& origem, const QString& destino, QString* erro)
{
    const QDir de(origem);
    // Hidden files are included. A source folder that doesn't exist yields no files and still
    // returns true; preparaPasta catches that case later through its marker files.
    QDirIterator it(origem, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        // The path below `origem` is repeated below `destino`: with origem /b/Report, the file
        // /b/Report/sub/a.txt goes to sub/a.txt inside destino.
        const QString alvo = QDir(destino).filePath(de.relativeFilePath(arquivo));
        if (QFileInfo::exists(alvo))
            continue;
        if (!QDir().mkpath(QFileInfo(alvo).path()) || !QFile::copy(arquivo, alvo)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível gravar %1").arg(alvo);
            return false;
        }
    }
    return true;
}

// The built program whose folder the tool lays out from: the one beside the tool
// when there is one, else the build's.
QString programaConstruido()
{
    // applicationDirPath needs a living QCoreApplication. Without one, the path fixed at build
    // time is used.
    if (QCoreApplication::instance()) {
        const QString aoLado = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("nvx"));
        if (QFileInfo(aoLado).isFile())
            return aoLado;
    }
    return QStringLiteral(NVX_PROGRAMA);
}

// The program folder, and the server folder that norvane.cfg names when it is
// another one: the executable (a link to the built program) that is the master the
// workstations compare themselves with, and the support folders.
bool preparaPastas(const QString& pasta, const QString& servidor, QString* erro)
{
    if (!preparaPasta(pasta, programaConstruido(), erro))
        return false;
    // An empty `servidor` is the embedded database's case, with no second folder. The same folder
    // written in another way is not laid out twice.
    return servidor.isEmpty() || sameFolder(servidor, pasta) || preparaPasta(servidor, programaConstruido(), erro);
}

// The server connection that the folder's norvane.cfg names.
bool parametrosDoServidor(const QString& pasta, db::ConnectionParams& p, QString* erro, QString* servidor = nullptr)
{
    QString dirBase;
    const QString arquivo = findFileNoCase(pasta, QStringLiteral("norvane.cfg"));
    // The empty name is tested first so that LeNorvaneCfg isn't called without a file, and the
    // message can tell a missing file from an unreadable one.
    if (arquivo.isEmpty() || !core::LeNorvaneCfg(arquivo, p, dirBase)) {
        if (erro)
            *erro = arquivo.isEmpty() ? QStringLiteral("Está faltando o arquivo norvane.cfg")
                                      : QStringLiteral("O arquivo norvane.cfg está incompleto ou danificado.");
        return false;
    }
    if (servidor)
        *servidor = dirBase;
    return true;
}

// The connection of the folder's database, chosen as the program chooses it: the
// embedded file when there, else the server of norvane.cfg.
bool parametrosDaPasta(const QString& pasta, db::ConnectionParams& p, QString* erro)
{
    // The embedded file wins even when norvane.cfg is also present, so a folder with both is
    // handled as a local installation.
    const QString local = findFileNoCase(pasta, QStringLiteral("nvdados.db"));
    if (local.isEmpty())
        return parametrosDoServidor(pasta, p, erro);
    p.backend = db::Backend::SQLite;
    p.file = local;
    return true;
}

} // namespace

// Can be run again on a folder already laid out: it adds what is missing and keeps the rest. The
// steps go from link to copies to empty folders, and the marker check comes last because it judges
// the result of the copies.
bool preparaPasta(const QString& pasta, const QString& programa, QString* erro)
{
    const QFileInfo exe(programa);
    // Checked before anything is created, so a wrong program path leaves no empty folder behind.
    if (!exe.isFile()) {
        if (erro)
            *erro = QStringLiteral("O programa nvx não foi encontrado em %1. Construa-o antes: scripts/build.sh nvx nvinstala")
                        .arg(programa);
        return false;
    }
    if (!criaPasta(pasta, erro))
        return false;
    // The canonical path follows links. If `programa` is itself a link, the support folders come
    // from the real build folder and the new link points at the real executable, not at another
    // link.
    const QString origem = exe.canonicalPath();
    // When the target is the build folder itself, linking and copying would be onto itself. The
    // folder and marker checks below still run.
    if (!sameFolder(pasta, origem)) {
        const QString link = QDir(pasta).filePath(exe.fileName());
        // QFileInfo::exists follows a link, so a dangling one counts as absent, yet its name is
        // still taken and would make QFile::link fail. A link or file that does resolve is kept,
        // whatever it points to.
        if (!QFileInfo::exists(link)) {
            QFile::remove(link); // a link left dangling by a build that moved
            if (!QFile::link(exe.canonicalFilePath(), link)) {
                if (erro)
                    *erro = QStringLiteral("Não foi possível criar %1").arg(link);
                return false;
            }
        }
        for (const QString& sub : core::PastasSuporte())
            if (!copiaFaltantes(QDir(origem).filePath(sub), QDir(pasta).filePath(sub), erro))
                return false;
    }
    // Makes the support folders for which the build had no files, since copiaFaltantes creates
    // folders just for the files it copies.
    for (const QString& sub : core::PastasSuporte())
        if (!criaPasta(QDir(pasta).filePath(sub), erro))
            return false;
    for (const QString& marcador : core::MarcadoresPastaPrograma()) {
        if (!QFile::exists(QDir(pasta).filePath(marcador))) {
            if (erro)
                *erro = QStringLiteral("Está faltando o arquivo %1 em %2. Construa o programa: scripts/build.sh nvx nvinstala")
                            .arg(marcador, origem);
            return false;
        }
    }
    return true;
}

bool gravaCfg(const QString& pasta, const core::NorvaneCfg& cfg, QString* erro)
{
    if (!criaPasta(pasta, erro))
        return false;
    // Loaded before writing, so grava runs with this folder's settings current and not those of a
    // folder handled earlier.
    installSettings().load(pasta);
    return cfg.grava(QDir(pasta).filePath(QStringLiteral("norvane.cfg")), erro);
}

bool criaChave(const QString& pasta, QString* erro)
{
    if (!criaPasta(pasta, erro))
        return false;
    // arquivoChave looks up its path in the loaded settings, so swapping these two lines could
    // create the key in the wrong place.
    installSettings().load(pasta);
    return Segredo::criaChave(arquivoChave(pasta), erro);
}

bool gravaSenhaConsole(const QString& pasta, const QString& senha, QString* erro)
{
    // Lower-casing happens here and trimming in gravaSenhaSuporte: " AbC1 " is hashed as "abc1".
    // Storing the console password directly through gravaSenhaSuporte would keep its capitals, and
    // the console's comparison would then fail.
    return gravaSenhaSuporte(pasta, QStringLiteral("Suporte/SenhaConsole"), senha.toLower(), erro);
}

bool gravaSenhaSuporte(const QString& pasta, const QString& chave, const QString& senha, QString* erro)
{
    const QString limpa = senha.trimmed();
    // Tested after trimming, so a password of spaces is refused too, and before the folder is made
    // or any setting is touched.
    if (limpa.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Informe a senha pela entrada padrão.");
        return false;
    }
    if (!criaPasta(pasta, erro))
        return false;
    installSettings().load(pasta);
    if (!installSettings().store(chave, core::GeraHashSenha(limpa))) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar %1").arg(QDir(pasta).filePath(QStringLiteral("nvx.ini")));
        return false;
    }
    return true;
}

bool marcaBaseEvento(const QString& pasta, bool evento, QString* erro)
{
    installSettings().load(pasta);
    db::ConnectionParams p;
    if (!parametrosDaPasta(pasta, p, erro))
        return false;
    try {
        db::Connection conn;
        conn.open(p);
        // exec gives the number of rows matched. Setting the mark to the value it already has
        // still counts the row, so 0 means that BASE is empty, not that nothing changed.
        if (conn.exec(QStringLiteral("update base set evento = ?"), {evento}) == 0) {
            if (erro)
                *erro = QStringLiteral("O banco de dados não tem a linha do sistema (BASE).");
            return false;
        }
        return true;
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.messageWithDetail();
        return false;
    }
}

bool criaBancoLocal(const QString& pasta, QString* erro, bool* existente)
{
    // Cleared first so that the caller can tell "already there" from other failures, all of which
    // return false.
    if (existente)
        *existente = false;
    if (!criaPasta(pasta, erro))
        return false;
    installSettings().load(pasta);
    // The folder first: a database is never left without what the program needs beside it.
    if (!preparaPastas(pasta, QString(), erro))
        return false;
    // Tested after the folder is laid out, which is how a folder with an old database still gets
    // its missing files.
    if (!findFileNoCase(pasta, QStringLiteral("nvdados.db")).isEmpty()) {
        if (existente)
            *existente = true;
        if (erro)
            *erro = QStringLiteral("Já existe um banco de dados nesta pasta.");
        return false;
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("nvdados.db"));
    db::ConnectionParams p;
    p.backend = db::Backend::SQLite;
    p.file = arquivo;
    // On failure the database file is deleted with SQLite's -wal and -shm companions. That can't
    // hit older data, because the test above returned if a database was there, and criaEsquema's
    // connection is already closed.
    if (!criaEsquema(p, pasta, erro)) {
        // Nothing half-made is left behind.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(arquivo + QLatin1String(suffix));
        return false;
    }
    return true;
}

bool criaBancoServidor(const QString& pasta, QString* erro, bool* existente, QString* aviso)
{
    if (existente)
        *existente = false;
    if (!criaPasta(pasta, erro))
        return false;
    installSettings().load(pasta);
    db::ConnectionParams p;
    QString servidor;
    if (!parametrosDoServidor(pasta, p, erro, &servidor) || !preparaPastas(pasta, servidor, erro))
        return false;
    const QString banco = p.database;
    // The name is pasted into CREATE DATABASE and DROP DATABASE, where SQL accepts no bound
    // parameter, so it has to be a plain identifier before it gets that far.
    if (!db::isPlainIdentifier(banco)) {
        if (erro)
            *erro = QStringLiteral("Nome de banco de dados inválido: %1").arg(banco);
        return false;
    }
    // The target doesn't exist yet, so the first connection goes to the server's standard postgres
    // database. The configured name is put back before criaEsquema.
    p.database = QStringLiteral("postgres");
    try {
        db::Connection admin;
        admin.open(p);
        // PostgreSQL folds an unquoted name to lower case: "Loja" in norvane.cfg is created as
        // loja. Comparing with lower(?) finds it on a second run.
        if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname=lower(?)"), {banco}).toInt() > 0) {
            if (existente)
                *existente = true;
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
    // Reached only when this call created the database, so dropping it loses nothing older. FORCE
    // ends sessions still connected to it. An error in the drop is swallowed so that `erro` keeps
    // the text of the first failure.
    if (!criaEsquema(p, pasta, erro, aviso)) {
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

bool configuraConsulta(const QString& pasta, QString* erro, QString* aviso)
{
    installSettings().load(pasta);
    db::ConnectionParams p;
    if (!parametrosDaPasta(pasta, p, erro))
        return false;
    // The embedded database counts as success, so a script can run this command on either kind of
    // installation.
    if (p.backend != db::Backend::PostgreSQL) {
        if (aviso)
            *aviso = QStringLiteral("O banco embutido não usa login de consulta: nada foi alterado.");
        return true;
    }
    try {
        db::Connection conn;
        conn.open(p);
        return gravaLoginConsulta(conn, pasta, erro, aviso);
    } catch (const db::DbError& e) {
        if (erro)
            *erro = e.messageWithDetail();
        return false;
    }
}

bool geraCatalogoDemo(const QString& pasta, int produtos, const std::function<void(const QString&)>& etapa,
                      QString* erro)
{
    installSettings().load(pasta);
    // The limits are checked before the database is looked up or opened; 0 and 10000001 are both
    // refused, 1 and 10000000 accepted.
    if (produtos < 1 || produtos > 10000000) {
        if (erro)
            *erro = QStringLiteral("Informe em --produtos um número de 1 a 10.000.000.");
        return false;
    }
    db::ConnectionParams p;
    if (!parametrosDaPasta(pasta, p, erro))
        return false;
    db::Schema schema;
    // The schema is registered but not applied, unlike in criaEsquema: the tables must already
    // exist, and the description goes to the connection and to the generator.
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
