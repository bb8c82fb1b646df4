#include "cash/analises/analiseevento.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"
#include "platform/db/sqlparams.h"

#include <QDateTime>
#include <QSqlQuery>

namespace nvx::cash {

namespace {

// The event's movements of one kind, summed per product over the period. Read from
// the event's headers to their items: written as a cross join, SQLite keeps that
// order instead of walking every item of the registry by product to spare the
// grouping's sort (the event's code says little in its statistics, most headers
// having none).
QString somaPorProduto(const QString& quantidade, const QString& condicao, const QString& periodo)
{
    return QStringLiteral("(SELECT MOV.NBOOK, SUM(%1) AS QT FROM CTR CROSS JOIN MOVCLI MOV"
                          " WHERE CTR.NPED = MOV.NPED AND (%2)%3 GROUP BY MOV.NBOOK)")
        .arg(quantidade, condicao, periodo);
}

} // namespace

QString SqlAnaliseEvento(const CriteriosAnaliseEvento& c)
{
    QString periodo;
    if (c.inicio.isValid())
        periodo += QStringLiteral(" AND CTR.DTPED >= :INICIO");
    if (c.fim.isValid())
        periodo += QStringLiteral(" AND CTR.DTPED < :FIM");
    // An open operation has no write-off code, stored as null or empty.
    const QString aberta = QStringLiteral("COALESCE(CTR.BX, '') = ''");
    const QString venda = QStringLiteral("CTR.CGR = :EVENTO AND (CTR.BX IS NULL OR CTR.BX <> '0')"
                                         " AND CTR.OP IN ('2','I','L','N','4')");
    QString sql =
        QStringLiteral("SELECT E.NBOOK, LV.AUTHOR, LV.TITLE, LV.EDITION, FF.NOME, E.QT, R.QT, V.QT, A.QT FROM ") +
        somaPorProduto(QStringLiteral("MOV.QTDE"), QStringLiteral("CTR.CLIFORN = :EVENTO AND CTR.OP = 'E'"), periodo) +
        QStringLiteral(" E INNER JOIN LIVROS LV ON LV.NBOOK = E.NBOOK"
                       " INNER JOIN CLIFORN FF ON LV.PUBLISHER = FF.CODIGO AND FF.TIPO = 'F' LEFT JOIN ") +
        somaPorProduto(QStringLiteral("MOV.QTDE"), QStringLiteral("CTR.CLIFORN = :EVENTO AND CTR.OP = 'F' AND ") + aberta,
                       periodo) +
        QStringLiteral(" R ON R.NBOOK = E.NBOOK LEFT JOIN ") +
        // A sale return (stored positive) takes its quantity off the sales.
        somaPorProduto(QStringLiteral("CASE WHEN CTR.OP = '4' THEN -MOV.QTDE ELSE MOV.QTDE END"), venda, periodo) +
        QStringLiteral(" V ON V.NBOOK = E.NBOOK LEFT JOIN ") +
        somaPorProduto(QStringLiteral("MOV.QTDE"), QStringLiteral("CTR.CGR = :EVENTO AND CTR.OP = 'H' AND ") + aberta,
                       periodo) +
        QStringLiteral(" A ON A.NBOOK = E.NBOOK");
    if (!c.editora.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE LV.PUBLISHER = :EDITORA");
    sql += QStringLiteral(" ORDER BY FF.NOME, LV.TITLE, E.NBOOK");
    return sql;
}

QVariantList ValoresAnaliseEvento(const CriteriosAnaliseEvento& c, const QString& sql)
{
    QVariantList valores;
    const db::ParsedSql p = db::ParsedSql::parse(sql);
    for (const QString& nome : p.names) {
        if (nome == QLatin1String("EVENTO"))
            valores << c.evento.trimmed();
        else if (nome == QLatin1String("EDITORA"))
            valores << c.editora.trimmed();
        else if (nome == QLatin1String("INICIO"))
            valores << QDateTime(c.inicio, QTime(0, 0));
        else
            valores << QDateTime(c.fim.addDays(1), QTime(0, 0));
    }
    return valores;
}

std::vector<LinhaAnaliseEvento> consultaAnaliseEvento(db::Connection& conn, const CriteriosAnaliseEvento& c)
{
    const QString sql = SqlAnaliseEvento(c);
    std::vector<LinhaAnaliseEvento> r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(sql, ValoresAnaliseEvento(c, sql));
    while (q.next()) {
        LinhaAnaliseEvento l;
        l.nbook = q.value(0).toString().trimmed();
        l.autor = q.value(1).toString().trimmed();
        l.titulo = q.value(2).toString().trimmed();
        l.edicao = q.value(3).toString().trimmed();
        l.nomeEditora = q.value(4).toString().trimmed().left(50);
        l.envio = q.value(5).toInt();
        l.retorno = q.value(6).toInt();
        l.venda = q.value(7).toInt();
        l.ajuste = q.value(8).toInt();
        r.push_back(l);
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
