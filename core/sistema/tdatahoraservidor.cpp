/*
 * Answers with the server's time through one reused query. Date and time readings both go through
 * pegaDataHora, which returns the held reading if there is one, and otherwise asks the server,
 * using the local clock on a database error or an invalid value.
 */
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

namespace nvx::core {

TDataHoraServidor::TDataHoraServidor(db::Connection& connection)
    : fADOConnection(connection), fADOQuery(std::make_unique<db::Query>(&connection))
{
}

TDataHoraServidor::~TDataHoraServidor() = default;

void TDataHoraServidor::AbreTabela()
{
    fADOQuery->close();
    fADOQuery->setSql(fADOConnection.dialect().serverNowQuery());
    fADOQuery->open();
}

QDateTime TDataHoraServidor::pegaDataHora()
{
    if (segura_.isValid())
        return segura_;
    try {
        AbreTabela();
        const QDateTime dt = (*fADOQuery)[QStringLiteral("DATAHORASERVIDOR")].asDateTime();
        fADOQuery->close();
        if (dt.isValid())
            return dt;
    } catch (const db::DbError&) {
    }
    return QDateTime::currentDateTime();
}

QDateTime TDataHoraServidor::seguraLeitura()
{
    // Cleared first, because pegaDataHora would otherwise return the reading already held instead
    // of taking a new one.
    segura_ = {};
    segura_ = pegaDataHora();
    return segura_;
}

void TDataHoraServidor::soltaLeitura()
{
    segura_ = {};
}

QDate TDataHoraServidor::pegaData()
{
    return pegaDataHora().date();
}

QTime TDataHoraServidor::pegaHora()
{
    return pegaDataHora().time();
}

} // namespace nvx::core
