/*
 * Finds products still in stock whose most recent sale is already old. The first function turns
 * the limit, branch and optional publisher into a statement with its values, and the second runs
 * it and reads the four columns by position.
 */
#include "cash/analises/envelhecimentoestoque.h"

#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QSqlQuery>

namespace nvx::cash {

FragmentoSql ComandoEnvelhecimentoEstoque(const QDate& limite, const QString& filial, const QString& editora)
{
    CriteriosVendas c;
    c.fim = limite;
    c.filial = filial;
    // The last sale is the latest of every sale: the limit applies to it, not to the rows.
    FragmentoSql w = FiltroVendas(TipoFiltroVendas::EnvelhecimentoEstoque, c).operacoesSemPeriodo();
    // The bound is midnight of the day after the limit, compared with "<": for a limit of 31 March
    // it is 1 April 00:00, so a sale at 18:30 on the 31st still counts as within the limit.
    w.valores.append({QStringLiteral("EE_LIMITE"), QDateTime(limite.addDays(1), QTime(0, 0))});
    w.valores.append({QStringLiteral("EE_EDITORA"), editora});
    // HAVING tests the latest date of each product. With the limit in the WHERE, a product sold
    // both before and after it would wrongly stay, dated by its older sale. :FV_FILIAL is not
    // added here, so it must come from the filter's own values.
    w.sql =
        QStringLiteral("SELECT EST.NBOOK, LV.TITLE, UV.ULTDATA, EST.DISP FROM"
                       " (SELECT MOV.NBOOK, MAX(CTR.DTPED) AS ULTDATA FROM CTR INNER JOIN MOVCLI MOV ON CTR.NPED = MOV.NPED"
                       " WHERE ") +
        w.sql +
        QStringLiteral(" GROUP BY MOV.NBOOK HAVING MAX(CTR.DTPED) < :EE_LIMITE) UV"
                       " INNER JOIN ESTOQUE EST ON EST.NBOOK = UV.NBOOK AND EST.FILIAL = :FV_FILIAL"
                       " INNER JOIN LIVROS LV ON LV.NBOOK = EST.NBOOK WHERE EST.DISP > 0") +
        (editora.isEmpty() ? QString() : QStringLiteral(" AND LV.PUBLISHER = :EE_EDITORA")) +
        QStringLiteral(" ORDER BY UV.ULTDATA, EST.NBOOK");
    return w;
}

std::vector<LinhaEnvelhecimento> envelhecimentoEstoque(db::Connection& conn, const QDate& limite, const QString& filial,
                                                       const QString& editora)
{
    const FragmentoSql comando = ComandoEnvelhecimentoEstoque(limite, filial, editora);
    std::vector<LinhaEnvelhecimento> r;
    LeituraVendas leitura(conn);
    QSqlQuery& q = conn.select(comando.sql, comando.valoresPara(comando.sql));
    while (q.next()) {
        LinhaEnvelhecimento l;
        l.nbook = q.value(0).toString().trimmed();
        l.titulo = q.value(1).toString().trimmed();
        l.ultimaVenda = q.value(2).toDateTime().date();
        l.disp = q.value(3).toInt();
        r.push_back(l);
    }
    q.finish();
    return r;
}

} // namespace nvx::cash
