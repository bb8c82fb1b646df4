/*
 * Collects, as ready-made messages, the data that would not give a valid tax situation in the
 * export. Each check runs its own query over the period, narrowed to one branch when the state
 * names one, and returns an empty list when nothing is found. TributacaoDe is the rule that
 * decides which coupon totalizers are known. The CST check works on the documents already loaded
 * for the audit and adds the SAT coupons after them.
 */
#include "fiscal_export/sped/inconsistenciassped.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/db/connection.h"

#include <QSet>
#include <QSqlQuery>

namespace nvx::fiscal_export {

TributacaoTotalizador TributacaoDe(const QString& totalizador)
{
    const QString t = totalizador.trimmed();
    // The third character must be a capital T and the two after it the rate: "01T1800" gives 18,
    // and whatever follows is ignored. If those two are not a number, the code goes on to the
    // tests by first letter.
    if (t.size() >= 5 && t.at(2) == QLatin1Char('T')) {
        bool ok = false;
        const int aliq = t.mid(3, 2).toInt(&ok);
        if (ok)
            return {true, true, QStringLiteral("000"), QStringLiteral("5102"), aliq};
    }
    if (t.startsWith(QLatin1Char('I')))
        return {true, false, QStringLiteral("041"), QStringLiteral("5102"), 0};
    if (t.startsWith(QLatin1Char('F')))
        return {true, false, QStringLiteral("060"), QStringLiteral("5405"), 0};
    // Reached by an empty code too; TotalizadoresSemTributacao relies on this result not being
    // `definida`.
    return {};
}

QStringList TotalizadoresSemTributacao(db::Connection& c, const EstadoExportacao& estado)
{
    QVariantList valores{estado.inicio, estado.fim};
    // Only coupons and items not cancelled count, and only where R02 has a row for the same
    // machine, branch and day. COALESCE keeps items with a null totalizer in the result, so they
    // are reported as well. DISTINCT gives one message per coupon and totalizer, however many
    // items share it.
    QString sql = QStringLiteral("SELECT DISTINCT C.NF, C.NUMERODEFABRICACAO, I.TOTALIZADORPARCIAL FROM R04 C INNER JOIN R05 I "
                                 "ON I.NUMERODEFABRICACAO = C.NUMERODEFABRICACAO AND I.FILIAL = C.FILIAL AND I.NF = C.NF "
                                 "WHERE C.DATA BETWEEN ? AND ? AND C.VLPED > 0 AND C.CANC = 'N' AND I.CANC = 'N' AND "
                                 "COALESCE(I.TOTALIZADORPARCIAL, '') <> 'Can-T' AND EXISTS (SELECT 1 FROM R02 Z WHERE "
                                 "Z.NFABRICACAO = C.NUMERODEFABRICACAO AND Z.FILIAL = C.FILIAL AND Z.DATA = C.DATA)");
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND C.FILIAL = ?");
        valores << estado.filial;
    }
    QStringList achados;
    QSqlQuery& q = c.select(sql + QStringLiteral(" ORDER BY C.NUMERODEFABRICACAO, C.NF"), valores);
    while (q.next()) {
        const QString totalizador = q.value(2).toString().trimmed();
        if (!TributacaoDe(totalizador).definida)
            achados << QStringLiteral("Cupom %1 do ECF %2: totalizador %3 sem tributação definida.")
                           .arg(QString::number(q.value(0).toLongLong()).rightJustified(6, QLatin1Char('0')),
                                q.value(1).toString().trimmed(), totalizador);
    }
    q.finish();
    return achados;
}

QStringList SituacoesInvalidas(db::Connection& c, const EstadoExportacao& estado)
{
    QVariantList valores{estado.inicio, estado.fim};
    // A null ES needs its own test, because NOT IN is not true for null and would let it slip by.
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

namespace {

// The live SAT coupons' items whose CST is not a whole number (an empty one too: the
// coupons have no incomplete-item finding of their own), in coupon order.
QStringList CSTsInvalidosSAT(db::Connection& c, const EstadoExportacao& estado)
{
    QStringList achados;
    // Without SAT in the state, the query is skipped.
    if (!estado.vTemSAT)
        return achados;
    QVariantList valores{estado.inicio, estado.fim};
    QString sql = QStringLiteral("SELECT NF.NF, MOV.NBOOK, MOV.CST FROM NFISCAL NF INNER JOIN MOVCLI MOV ON MOV.NPED = NF.NPED "
                                 "WHERE NF.DTCAD BETWEEN ? AND ? AND NF.TPNF = 'CE' AND NF.ES = 'S' AND NF.XML IS NOT NULL "
                                 "AND NF.XML <> ''");
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND NF.FILIAL = ?");
        valores << estado.filial;
    }
    QSqlQuery& q = c.select(sql + QStringLiteral(" ORDER BY NF.OBS1, NF.NF, MOV.NREG"), valores);
    while (q.next()) {
        const QString cst = q.value(2).toString().trimmed();
        bool ok = false;
        // Only the success flag matters: "041" passes, while "4A" and an empty text fail.
        cst.toInt(&ok);
        if (!ok)
            achados << QStringLiteral("Cupom SAT %1 com CST \"%2\" inválido no item %3.")
                           .arg(QString::number(q.value(0).toLongLong()).rightJustified(6, QLatin1Char('0')), cst,
                                q.value(1).toString().trimmed());
    }
    q.finish();
    return achados;
}

} // namespace

QStringList CSTsInvalidos(db::Connection& c, const EstadoExportacao& estado, const QList<DadosPedido>& documentos)
{
    // Order numbers grouped by the item table that holds their items, so each table is queried
    // once. Orders without an invoice row are left out.
    QHash<QString, QSet<int>> porTabela;
    for (const DadosPedido& d : documentos)
        if (!d.nfiscal.isEmpty())
            porTabela[TabelaItensPedido(d.ctr.value(QStringLiteral("TIPO")).toString().trimmed())].insert(d.nped);
    QStringList achados;
    for (auto it = porTabela.cbegin(); it != porTabela.cend(); ++it) {
        // The table is one of the closed list TabelaItensPedido answers.
        QVariantList valores{estado.inicio, estado.fim};
        // Empty CSTs are excluded here, as CondicaoItemIncompleto already covers them.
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
            // The query takes every order of the period in this table, so the set narrows it to
            // the documents received.
            if (!ok && it.value().contains(nped))
                achados << QStringLiteral("Pedido %1 com CST \"%2\" inválido no item %3.")
                               .arg(nped)
                               .arg(cst, q.value(1).toString().trimmed());
        }
        q.finish();
    }
    // The hash gives its tables in no fixed order, and sorting makes the list repeatable. It sorts
    // as text, so order 10 comes before order 9. The SAT messages are added afterwards to keep
    // their coupon order.
    achados.sort();
    achados << CSTsInvalidosSAT(c, estado);
    return achados;
}

} // namespace nvx::fiscal_export
