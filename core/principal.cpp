/*
 * Picks the database, opens it and builds the data module on the connection. A local nvdados.db
 * selects SQLite; without it, norvane.cfg is decoded into PostgreSQL parameters. Either way one
 * ConnectionParams is filled and opened by the same code, and the results stay in the single
 * Principal object. The DM pointer outside the class mirrors dm_, so the two are set and cleared
 * together.
 */
#include "core/principal.h"
#include "core/norvanecfg.h"
#include "core/nrhd.h"
#include "core/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"
#include <QFile>
#include <QCursor>
#include <QGuiApplication>
#include <QTextStream>

namespace nvx::core {

namespace {

const char* const MsgFaltaCfg = "Está faltando o arquivo norvane.cfg";
const char* const MsgErroConexao =
    "Erro na conexão deste equipamento com o banco de dados\r"
    "- Se for uma estação, verifique se está acessando o servidor. Tente reiniciar ou refaça o caminho da rede.\r"
    "- Se for o servidor, verifique se o serviço SQL está funcionando.\r"
    "- Caso não consiga, peça ajuda ao seu técnico.\r"
    "- Se o problema persistir, entre em contato com a Norvane.\r"
    "A aplicação será encerrada.";

// The hourglass while the connection opens, on every way out.
struct WaitCursor {
    WaitCursor()
    {
        // Without a GUI application there is no cursor to override; the destructor makes the same
        // test, so each override is matched by one restore.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

// Reads norvane.cfg into server connection parameters; false on any missing or
// malformed line.
bool leCfg(const QString& path, db::ConnectionParams& p, QString& dirBase)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd() && lines.size() < 4)
        lines << in.readLine().trimmed();
    // Three lines are enough: the fourth, the database name, may be absent or empty and then
    // becomes "nvdados".
    if (lines.size() < 3)
        return false;
    QString clear[4];
    for (int i = 0; i < lines.size(); ++i) {
        bool ok = true;
        // The line's position selects its offset, so a blank line in between is not skipped; it
        // decodes to an empty value, refused below for the first three.
        clear[i] = DecodificaLinhaCfg(lines.at(i), i, &ok);
        if (!ok)
            return false;
    }
    if (clear[0].isEmpty() || clear[1].isEmpty() || clear[2].isEmpty())
        return false;
    QString host = clear[0];
    int port = 5432;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // "srv:5433" gives host "srv" and port 5433; without a colon the whole text is the host and
    // the port stays 5432.
    if (colon > 0) {
        bool ok = false;
        port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return false;
        host.truncate(colon);
    }
    p.backend = db::Backend::PostgreSQL;
    p.host = host;
    p.port = port;
    p.password = clear[2];
    p.database = clear[3].isEmpty() ? QStringLiteral("nvdados") : clear[3];
    p.user = installSettings().value(QStringLiteral("Banco/LoginServidor"), QStringLiteral("nvx"));
    // The server folder always gets its separator, even when the line has one.
    dirBase = clear[1] + QLatin1Char('/');
    return true;
}

} // namespace

Principal& Principal::instance()
{
    static Principal p;
    return p;
}

void Principal::desconecta()
{
    // DM is cleared only if it points to this object's module. The module goes before the
    // connection because it was built on a reference to it.
    if (DM == dm_.get())
        DM = nullptr;
    dm_.reset();
    ADODB.reset();
}

bool Principal::ConectaBancoDados()
{
    const QString arquivoLocal = findFileNoCase(Dirdados, QStringLiteral("nvdados.db"));
    const bool local = !arquivoLocal.isEmpty();
    // Both engines take the same literals.
    const db::Dialect dialect(local ? db::Backend::SQLite : db::Backend::PostgreSQL);
    vCharDt = dialect.vCharDt();
    vTrue = dialect.vTrue();
    vFalse = dialect.vFalse();

    // The former connection is closed before the new parameters are read, so a missing or
    // malformed norvane.cfg leaves the program with no connection at all.
    desconecta();
    NrHDLocal = PegaNrHD();

    db::ConnectionParams params;
    if (local) {
        params.backend = db::Backend::SQLite;
        params.file = arquivoLocal;
        DirBase = Dirdados;
    } else {
        const QString cfg = findFileNoCase(Dirdados, QStringLiteral("norvane.cfg"));
        if (cfg.isEmpty()) {
            ui::error(QString::fromUtf8(MsgFaltaCfg), QStringLiteral("Atenção!"));
            return false;
        }
        if (!leCfg(cfg, params, DirBase)) {
            ui::error(QString::fromUtf8(MsgErroConexao), QStringLiteral("Atenção!"));
            return false;
        }
    }

    try {
        // Declared inside the try block, so the normal cursor is back before the handler shows its
        // message.
        WaitCursor wait;
        auto conn = std::make_unique<db::Connection>();
        conn->open(params);
        // A file that is not a database fails here rather than at the first screen.
        conn->scalar(local ? QStringLiteral("SELECT count(*) FROM sqlite_master") : QStringLiteral("SELECT 1"));
        // The connection gets the address of the schema member, which belongs to the same
        // long-lived object as ADODB.
        conn->setSchema(&schema);
        // The connection moves to its final owner before the module takes a reference to it. If
        // building the module raises a DbError, the handler's desconecta releases both.
        ADODB = std::move(conn);
        dm_ = std::make_unique<TDM>(*ADODB);
        DM = dm_.get();
    } catch (const db::DbError&) {
        desconecta();
        ui::error(QString::fromUtf8(MsgErroConexao), QStringLiteral("Atenção!"));
        return false;
    }
    return true;
}

} // namespace nvx::core
