/*
 * Holds the shared program state and opens its database connection. ConectaBancoDados chooses
 * SQLite when nvdados.db is found in the program folder, otherwise PostgreSQL with the parameters
 * read from norvane.cfg. It then builds the data module on the open connection and publishes it
 * through the global DM. Dirdados must be set before the call, because both files are looked up
 * there.
 */
#include "core/sistema/principal.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/norvanecfg.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/base/installsettings.h"
#include "platform/base/programfolder.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"
#include <QCursor>
#include <QGuiApplication>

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

} // namespace

Principal& Principal::instance()
{
    static Principal p;
    return p;
}

void Principal::desconecta()
{
    // DM is cleared only when it points to the module owned here, and before that module is freed,
    // so it is not left dangling.
    if (DM == dm_.get())
        DM = nullptr;
    // The clock keeps a reference to a connection and the data module is built on ADODB, so the
    // connection is released last.
    fDataHoraServidor.reset();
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

    // Comes before the checks that can fail, so a false result leaves no earlier connection open.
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
        if (!LeNorvaneCfg(cfg, params, DirBase)) {
            ui::error(QString::fromUtf8(MsgErroConexao), QStringLiteral("Atenção!"));
            return false;
        }
    }

    // How long a workstation waits for a row another one holds (seconds).
    params.lockTimeoutSeconds = installSettings().intValue(QStringLiteral("Banco/EsperaBloqueio"), 10);

    try {
        Ampulheta wait;
        auto conn = std::make_unique<db::Connection>();
        conn->open(params);
        // A file that is not a database fails here rather than at the first screen.
        conn->scalar(local ? QStringLiteral("SELECT count(*) FROM sqlite_master") : QStringLiteral("SELECT 1"));
        conn->setSchema(&schema);
        // Until the test query has passed, the connection belongs to the local pointer and an
        // exception frees it. It moves to ADODB before the data module is built, since the module
        // is given *ADODB.
        ADODB = std::move(conn);
        dm_ = std::make_unique<TDM>(*ADODB);
        DM = dm_.get();
    } catch (const db::DbError&) {
        // If building the data module throws, ADODB already holds the new connection, so it has to
        // be released here.
        desconecta();
        ui::error(QString::fromUtf8(MsgErroConexao), QStringLiteral("Atenção!"));
        return false;
    }
    return true;
}

QDateTime agoraServidor()
{
    auto& relogio = principal().fDataHoraServidor;
    return relogio ? relogio->pegaDataHora() : QDateTime::currentDateTime();
}

} // namespace nvx::core
