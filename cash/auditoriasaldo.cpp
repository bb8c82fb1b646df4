#include "cash/auditoriasaldo.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <vector>

namespace nvx::cash {

int AuditaSaldosClientes(db::Connection& c, const QString& estacao, const QString& filial, const QDate& inicio,
                         const std::function<void(int, int)>& progresso)
{
    const bool porFilial = !filial.trimmed().isEmpty();
    // One named parameter bound for the three places that limit the branch.
    const QString daFilial = porFilial ? QStringLiteral(" and filial=:filial") : QString();
    // One grouped statement: every customer with a debit since the start, its sums of
    // every date, its open receivables; the difference compared in ten-thousandths.
    db::Query q(&c);
    q.setSql(QStringLiteral("select x.cliforn, f.nome, x.deb, x.cred, coalesce(m.saldo, 0) as sdfin from"
                            " (select cliforn, sum(case when dc='D' then valor else 0 end) as deb,"
                            " sum(case when dc='C' then valor else 0 end) as cred from caixa"
                            " where cliforn in (select cliforn from caixa where dc='D' and data>=:inicio%1)%2"
                            " group by cliforn) x"
                            " inner join cliforn f on f.codigo=x.cliforn and f.tipo='C'"
                            " left join (select cliforn, sum(vlvencto) as saldo from movfin where tipo='C' and baixa='N'"
                            " and fpg in ('BR','DC','RR') and nominal is null%3 group by cliforn) m on m.cliforn=x.cliforn"
                            " where abs(round((coalesce(m.saldo, 0) - (x.deb - x.cred)) * 10000)) > 100"
                            " order by f.nome")
                 .arg(daFilial, daFilial, daFilial));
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
