/*
 * Runs a selection through the connection and hands back its rows as maps from upper-case column
 * name to value, detached from the query that read them. The batched reader repeats the plain one
 * for a long list of codes, and the small helpers turn a map's column into text, number or money.
 */
#include "fiscal_export/sped/linhasbanco.h"
#include "platform/db/sqlparams.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace nvx::fiscal_export::sped {

std::vector<QVariantMap> LinhasBanco(db::Connection& c, const QString& sql, const QVariantList& valores)
{
    std::vector<QVariantMap> linhas;
    QSqlQuery& q = c.select(sql, valores);
    // The column names once: every row shares them.
    QStringList nomes;
    bool temNomes = false;
    while (q.next()) {
        if (!temNomes) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                nomes << r.fieldName(i).toUpper();
            temNomes = true;
        }
        QVariantMap m;
        for (int i = 0; i < nomes.size(); ++i)
            m.insert(nomes.at(i), q.value(i));
        linhas.push_back(std::move(m));
    }
    // The rows are already copied into the maps, so the cursor's resources can be released here.
    q.finish();
    return linhas;
}

std::vector<QVariantMap> LinhasDosCodigos(db::Connection& c, const QString& sql, const QStringList& codigos)
{
    // 1200 codes run as statements of 500, 500 and 200; an empty list runs none. Any ordering in
    // the SQL holds only within one batch.
    constexpr qsizetype porLeitura = 500;
    std::vector<QVariantMap> linhas;
    for (qsizetype ini = 0; ini < codigos.size(); ini += porLeitura) {
        const QStringList lote = codigos.mid(ini, porLeitura);
        QVariantList valores;
        for (const QString& codigo : lote)
            valores << codigo;
        for (QVariantMap& l : LinhasBanco(c, sql.arg(db::placeholders(lote.size())), valores))
            linhas.push_back(std::move(l));
    }
    return linhas;
}

QString ChaveTexto(const QString& v)
{
    return v.toCaseFolded();
}

QString TextoDe(const QVariantMap& linha, const char* coluna)
{
    // A column missing from the map reads like a NULL, as empty text.
    return linha.value(QString::fromLatin1(coluna)).toString().trimmed();
}

double NumeroDe(const QVariantMap& linha, const char* coluna)
{
    return linha.value(QString::fromLatin1(coluna)).toDouble();
}

Currency MoedaDe(const QVariantMap& linha, const char* coluna)
{
    return Currency::fromDouble(NumeroDe(linha, coluna));
}

QString UnidadeSPED(const QString& un)
{
    return un == QString::fromUtf8("PÇ") ? QStringLiteral("PC") : un;
}

} // namespace nvx::fiscal_export::sped
