#include "receivables/atualizacaoblocos.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <algorithm>

namespace nvx::receivables {

qint64 AtualizaEmBlocos(db::Connection& c, const QString& sql, const QVariantList& antes, const std::vector<qint64>& nregs,
                        const QVariantList& depois, const std::vector<QString>& porChave)
{
    // Well under the bound values either engine takes in one statement.
    constexpr size_t bloco = 300;
    const bool casos = !porChave.empty();
    qint64 feitas = 0;
    for (size_t inicio = 0; inicio < nregs.size(); inicio += bloco) {
        const size_t fim = std::min(nregs.size(), inicio + bloco);
        const qsizetype n = qsizetype(fim - inicio);
        QVariantList valores = antes;
        if (casos)
            for (size_t i = inicio; i < fim; ++i)
                valores << nregs[i] << porChave[i];
        for (size_t i = inicio; i < fim; ++i)
            valores << nregs[i];
        valores << depois;
        QString texto = sql.arg(QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')));
        if (casos)
            texto = texto.arg(QStringLiteral("case nreg") + QStringList(n, QStringLiteral(" when ? then ?")).join(QString())
                              + QStringLiteral(" end"));
        feitas += c.exec(texto, valores);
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
