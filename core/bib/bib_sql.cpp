/*
 * Writes numbers and dates as SQL text and runs statements on the connection of the global data
 * module DM. ExecutaSQL, ExecutaSQLErro, TentaPasso and TabelaExiste turn a missing DM into a
 * failure answer; ConsultaTexto and EditaAxLkp use DM directly, so it must be set before they are
 * called.
 */
#include "core/bib/bib_sql.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"

using nvx::core::DM;

namespace Bib {

QString FloatSQL(double value)
{
    // QString::number ignores the default locale, and 15 digits drop binary noise: 0.1 + 0.2 gives
    // "0.3". A large value takes an exponent, 1e20 giving "1e+20".
    return QString::number(value, 'g', 15);
}

QString DataHoraSQL(const QDateTime& value)
{
    return nvx::db::Dialect().dateTimeLiteral(value);
}

QString TrocaDecimalVirgula(const QString& text)
{
    QString s = text;
    return s.replace(nvx::formatSettings().decimalSeparator, QLatin1Char(','));
}

QString TrocaDecimalPonto(const QString& text)
{
    QString s = text;
    return s.replace(nvx::formatSettings().decimalSeparator, QLatin1Char('.'));
}

QString ConsultaTexto(const QString& sql, const QVariantList& params)
{
    const QVariant v = DM->connection().scalar(sql, params);
    return nvx::db::Field::isBlank(v) ? QString() : v.toString();
}

bool ExecutaSQL(const QString& sql, const QVariantList& params)
{
    if (!DM)
        return false;
    return DM->connection().tryExec(sql, params);
}

void ExecutaSQLErro(bool& erro, const QString& sql, const QVariantList& params)
{
    if (!ExecutaSQL(sql, params))
        erro = true;
}

bool TentaPasso(const std::function<void()>& passo)
{
    if (!DM)
        return false;
    try {
        // An exception in passo() skips commit(), so `ponto` is destroyed uncommitted before the
        // handler answers false.
        nvx::db::Transaction ponto(DM->connection());
        passo();
        ponto.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TabelaExiste(const QString& tabela)
{
    // The name is pasted into the probe's text, since a table name cannot be a parameter; hence
    // the identifier check first.
    if (!DM || !nvx::db::isPlainIdentifier(tabela))
        return false;
    try {
        // Asking the catalogue first keeps a missing table from failing a statement,
        // which on the server engine would spoil an open transaction.
        if (!DM->connection().tableExists(tabela))
            return false;
        nvx::db::Query sonda(&DM->connection());
        sonda.setSql(QStringLiteral("select * from %1 limit 1").arg(tabela));
        sonda.open();
        return true;
    } catch (const nvx::db::DbError&) {
        return false;
    }
}

void EditaAxLkp()
{
    DM->AxLkp.close();
    DM->AxLkp.open();
    DM->AxLkp.edit();
}

} // namespace Bib
