#include "cash/auditoriasaldo.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <vector>

namespace nvx::cash {

QString SqlAuditoriaSaldos(bool porFilial)
{
    // One named parameter bound for the three places that limit the branch.
    const QString daFilial = porFilial ? QStringLiteral(" and filial=:filial") : QString();
    // Every customer's cash-book debits and credits and open receivables, each table
    // summed by customer in one pass and the two merged; only those that disagree (compared in ten-thousandths) are then asked for a
    // debit since the start, through the index of the cash book by customer and side.
    return QStringLiteral("select x.cliforn, f.nome, x.deb, x.cred, x.sdfin from"
                          " (select cliforn, sum(deb) as deb, sum(cred) as cred, sum(sdfin) as sdfin from"
                          " (select cliforn, sum(case when dc='D' then valor else 0 end) as deb,"
                          " sum(case when dc='C' then valor else 0 end) as cred, 0 as sdfin from caixa%1"
                          " group by cliforn"
                          " union all"
                          " select cliforn, 0, 0, sum(vlvencto) from movfin where tipo='C' and baixa='N'"
                          " and fpg in ('BR','DC','RR') and nominal is null%2 group by cliforn) s group by cliforn) x"
                          " inner join cliforn f on f.codigo=x.cliforn and f.tipo='C'"
                          " where abs(round((x.sdfin - (x.deb - x.cred)) * 10000)) > 100"
                          " and exists (select 1 from caixa d where d.cliforn=x.cliforn and d.dc='D'"
                          " and d.data>=:inicio%3)"
                          " order by f.nome")
        .arg(porFilial ? QStringLiteral(" where filial=:filial") : QString(), daFilial,
             porFilial ? QStringLiteral(" and d.filial=:filial") : QString());
}

int AuditaSaldosClientes(db::Connection& c, const QString& estacao, const QString& filial, const QDate& inicio,
                         const std::function<void(int, int)>& progresso)
{
    const bool porFilial = !filial.trimmed().isEmpty();
    db::Query q(&c);
    q.setSql(SqlAuditoriaSaldos(porFilial));
    q.setParam(QStringLiteral("inicio"), inicio);
    if (porFilial)
        q.setParam(QStringLiteral("filial"), filial.trimmed());
    q.open();
    struct Linha {
        QVariant cliforn, nome, deb, cred, sdfin;
    };
    std::vector<Linha> linhas;
    for (; !q.eof(); q.next())
        linhas.push_back({q[QStringLiteral("CLIFORN")].value(), q[QStringLiteral("NOME")].value(),
                          q[QStringLiteral("DEB")].value(), q[QStringLiteral("CRED")].value(),
                          q[QStringLiteral("SDFIN")].value()});
    q.close();
    db::Transaction t(c);
    c.exec(QStringLiteral("delete from sdcli where estacao=?"), {estacao});
    const int total = int(linhas.size());
    int feitos = 0;
    for (const Linha& l : linhas) {
        c.exec(QStringLiteral("insert into sdcli (estacao, cliforn, nome, deb, cred, sdfin) values (?, ?, ?, ?, ?, ?)"),
               {estacao, l.cliforn, l.nome, l.deb, l.cred, l.sdfin});
        if (progresso)
            progresso(++feitos, total);
    }
    t.commit();
    return total;
}

} // namespace nvx::cash
