/*
 * Builds update statements whose keys and values are all bound, and runs them over movfin in
 * blocks. The two text helpers append their values to the caller's list as they write the
 * placeholders, so the order of calls must match the order of the text. No transaction is opened
 * here: keeping the blocks together is up to the caller.
 */
#include "receivables/atualizacaoblocos.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <algorithm>

namespace nvx::receivables {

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
    // Well under the bound values either engine takes in one statement; one statement
    // with the keys bound as one array measured slower on the server.
    constexpr size_t bloco = 300;
    qint64 feitas = 0;
    // 700 keys make three statements, of 300, 300 and 100.
    for (size_t inicio = 0; inicio < nregs.size(); inicio += bloco) {
        const size_t fim = std::min(nregs.size(), inicio + bloco);
        QVariantList chaves, valoresChave;
        for (size_t i = inicio; i < fim; ++i) {
            chaves << nregs[i];
            // When a column is given, `porChave` must be as long as `nregs`, index for index.
            if (casos)
                valoresChave << porChave[i];
        }
        // Binding order is set values, case pairs, block keys, condition values.
        QVariantList valores = valoresSet;
        QString sql = QStringLiteral("update movfin set ") + set;
        if (casos) {
            sql += QStringLiteral(", ") + coluna + QLatin1Char('=');
            sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, valoresChave, valores);
        }
        sql += QStringLiteral(" where nreg in (");
        sql += ChavesDoBloco(chaves, valores);
        valores << valoresCondicao;
        // The parentheses keep an "or" inside `condicao` from reaching rows outside the block.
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
    // There is no else, so a row outside `chaves` would get null; the statement's where must name
    // the same keys.
    return texto + QStringLiteral(" end");
}

} // namespace nvx::receivables
