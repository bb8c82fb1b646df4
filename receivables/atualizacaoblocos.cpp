#include "receivables/atualizacaoblocos.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <algorithm>

namespace nvx::receivables {

namespace {

// A PostgreSQL array literal of the texts, each quoted, a null one as NULL.
QString arrayDeTextos(const std::vector<QString>& textos)
{
    QStringList itens;
    itens.reserve(qsizetype(textos.size()));
    for (const QString& t : textos) {
        if (t.isNull()) {
            itens << QStringLiteral("NULL");
            continue;
        }
        QString escapado = t;
        escapado.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        itens << QLatin1Char('"') + escapado + QLatin1Char('"');
    }
    return QLatin1Char('{') + itens.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

QString ArrayDeChaves(const std::vector<qint64>& chaves)
{
    QStringList itens;
    itens.reserve(qsizetype(chaves.size()));
    for (const qint64 n : chaves)
        itens << QString::number(n);
    return QLatin1Char('{') + itens.join(QLatin1Char(',')) + QLatin1Char('}');
}

qint64 AtualizaMovfin(db::Connection& c, const QString& set, const QVariantList& valoresSet, const std::vector<qint64>& nregs,
                      const QString& condicao, const QVariantList& valoresCondicao, const QString& coluna,
                      const std::vector<QString>& porChave)
{
    if (nregs.empty())
        return 0;
    const bool casos = !coluna.isEmpty();
    if (c.backend() == db::Backend::PostgreSQL) {
        QVariantList valores = valoresSet;
        valores << ArrayDeChaves(nregs);
        QString sql = QStringLiteral("update movfin set ") + set;
        if (casos) {
            valores << arrayDeTextos(porChave);
            sql += QStringLiteral(", %1=v.nvx_valor from unnest(cast(? as bigint[]), cast(? as text[])) as v(nvx_chave, nvx_valor)")
                       .arg(coluna);
        } else {
            sql += QStringLiteral(" from unnest(cast(? as bigint[])) as v(nvx_chave)");
        }
        valores << valoresCondicao;
        return c.exec(sql + QStringLiteral(" where movfin.nreg=v.nvx_chave and (") + condicao + QLatin1Char(')'), valores);
    }
    // Well under the bound values the engine takes in one statement.
    constexpr size_t bloco = 300;
    qint64 feitas = 0;
    for (size_t inicio = 0; inicio < nregs.size(); inicio += bloco) {
        const size_t fim = std::min(nregs.size(), inicio + bloco);
        QVariantList chaves, valoresChave;
        for (size_t i = inicio; i < fim; ++i) {
            chaves << nregs[i];
            if (casos)
                valoresChave << porChave[i];
        }
        QVariantList valores = valoresSet;
        QString sql = QStringLiteral("update movfin set ") + set;
        if (casos) {
            sql += QStringLiteral(", ") + coluna + QLatin1Char('=');
            sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, valoresChave, valores);
        }
        sql += QStringLiteral(" where nreg in (");
        sql += ChavesDoBloco(chaves, valores);
        valores << valoresCondicao;
        feitas += c.exec(sql + QStringLiteral(") and (") + condicao + QLatin1Char(')'), valores);
    }
    return feitas;
}

QString ChavesDoBloco(const QVariantList& chaves, QVariantList& valores)
{
    valores << chaves;
    return QStringList(chaves.size(), QStringLiteral("?")).join(QLatin1Char(','));
}

QString CasoPorChave(db::Connection& c, const QString& chave, const QVariantList& chaves, const QVariantList& porChave,
                     QVariantList& valores, const QString& tipo)
{
    const QString valor = tipo.isEmpty() || c.backend() != db::Backend::PostgreSQL
                              ? QStringLiteral(" when ? then ?")
                              : QStringLiteral(" when ? then cast(? as %1)").arg(tipo);
    QString texto = QStringLiteral("case ") + chave;
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        texto += valor;
        valores << chaves.at(i) << porChave.at(i);
    }
    return texto + QStringLiteral(" end");
}

} // namespace nvx::receivables
