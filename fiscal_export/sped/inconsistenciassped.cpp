#include "fiscal_export/sped/inconsistenciassped.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/db/connection.h"

#include <QSet>
#include <QSqlQuery>

namespace nvx::fiscal_export {

QStringList SituacoesInvalidas(db::Connection& c, const EstadoExportacao& estado)
{
    QVariantList valores{estado.inicio, estado.fim};
    QString sql = QStringLiteral("SELECT C.NPED, NF.NF, NF.ES FROM NFISCAL NF INNER JOIN CTR C ON NF.NPED = C.NPED WHERE "
                                 "NF.DTCAD BETWEEN ? AND ? AND NF.TPNF IN ('NE', 'NC', 'NF') AND NF.SERIE <> 'D' AND "
                                 "(NF.ES IS NULL OR NF.ES NOT IN ('E', 'S', 'C', 'D', 'I'))");
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND NF.FILIAL = ?");
        valores << estado.filial;
    }
    QStringList achados;
    QSqlQuery& q = c.select(sql + QStringLiteral(" ORDER BY NF.NF, C.NPED"), valores);
    while (q.next())
        achados << QStringLiteral("Pedido %1 NF %2 com situação \"%3\" inválida (NFISCAL.ES).")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString().trimmed());
    q.finish();
    return achados;
}

QStringList CSTsInvalidos(db::Connection& c, const EstadoExportacao& estado, const QList<DadosPedido>& documentos)
{
    QHash<QString, QSet<int>> porTabela;
    for (const DadosPedido& d : documentos)
        if (!d.nfiscal.isEmpty())
            porTabela[TabelaItensPedido(d.ctr.value(QStringLiteral("TIPO")).toString().trimmed())].insert(d.nped);
    QStringList achados;
    for (auto it = porTabela.cbegin(); it != porTabela.cend(); ++it) {
        // The table is one of the closed list TabelaItensPedido answers.
        QVariantList valores{estado.inicio, estado.fim};
        QString sql = QStringLiteral("SELECT MOV.NPED, MOV.NBOOK, MOV.CST FROM %1 MOV JOIN NFISCAL N ON N.NPED = MOV.NPED "
                                     "WHERE N.DTCAD BETWEEN ? AND ? AND MOV.CST IS NOT NULL AND MOV.CST <> ''")
                          .arg(it.key());
        if (!estado.filial.isEmpty()) {
            sql += QStringLiteral(" AND N.FILIAL = ?");
            valores << estado.filial;
        }
        QSqlQuery& q = c.select(sql + QStringLiteral(" ORDER BY MOV.NPED, MOV.NREG"), valores);
        while (q.next()) {
            const int nped = q.value(0).toInt();
            const QString cst = q.value(2).toString().trimmed();
            bool ok = false;
            cst.toInt(&ok);
            if (!ok && it.value().contains(nped))
                achados << QStringLiteral("Pedido %1 com CST \"%2\" inválido no item %3.")
                               .arg(nped)
                               .arg(cst, q.value(1).toString().trimmed());
        }
        q.finish();
    }
    achados.sort();
    return achados;
}

} // namespace nvx::fiscal_export
