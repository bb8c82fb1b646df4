#include "fiscal_export/sped/linhasbanco.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace nvx::fiscal_export::sped {

std::vector<QVariantMap> LinhasBanco(db::Connection& c, const QString& sql, const QVariantList& valores)
{
    std::vector<QVariantMap> linhas;
    QSqlQuery& q = c.select(sql, valores);
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), q.value(i));
        linhas.push_back(std::move(m));
    }
    q.finish();
    return linhas;
}

QString TextoDe(const QVariantMap& linha, const char* coluna)
{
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
