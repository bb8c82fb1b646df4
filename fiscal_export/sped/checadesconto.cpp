/*
 * Recalculates invoice totals from their items and returns a proposal for each invoice whose
 * stored figures differ. The same grouped query runs once for each item table, paired with the
 * party type that uses it. Every proposal carries its text and a closure that performs the update
 * later, on whatever connection it is handed. Because time may pass in between, the closure
 * repeats the figures read here as conditions of its UPDATE.
 */
#include "fiscal_export/sped/checadesconto.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/base/currency.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QSqlQuery>

namespace nvx::fiscal_export::sped {

AjustesFiscais ChecaDesconto(db::Connection& conexao, const EstadoExportacao& estado)
{
    AjustesFiscais ajustes;
    const struct {
        const char* tabela;
        const char* tipo;
    } origens[] = {{"MOVFOR", "FF"}, {"MOVFIL", "FI"}};
    for (const auto& o : origens) {
        QVariantList v{estado.inicio, estado.fim, QString::fromLatin1(o.tipo)};
        QString sql = QStringLiteral("SELECT N.NPED, N.DTCAD, N.NF, N.TOTPROD, N.DESCONTO, SUM(M.QTDE * M.PRLISTA), "
                                     "SUM(M.VLVENDA) FROM NFISCAL N INNER JOIN %1 M ON M.NPED = N.NPED WHERE N.DTCAD "
                                     "BETWEEN ? AND ? AND N.ES = 'E' AND N.TIPOCF = ? AND (N.DESCONTO IS NULL OR "
                                     "N.DESCONTO <= 0)")
                          .arg(QLatin1String(o.tabela));
        if (!estado.filial.isEmpty()) {
            sql += QStringLiteral(" AND N.FILIAL = ?");
            v << estado.filial;
        }
        sql += QStringLiteral(" GROUP BY N.NPED, N.DTCAD, N.NF, N.TOTPROD, N.DESCONTO ORDER BY N.NPED");
        QSqlQuery& q = conexao.select(sql, v);
        while (q.next()) {
            const int nped = q.value(0).toInt();
            // A null total or discount reads as zero, so an invoice without a discount whose items
            // show none is not proposed.
            const Currency totAntes = Currency::fromDouble(q.value(3).toDouble());
            const Currency descAntes = Currency::fromDouble(q.value(4).toDouble());
            const Currency total = Currency::fromDouble(q.value(5).toDouble());
            // Two pieces at a list price of 10.00 sold for 18.00 in all give a total of 20.00 and
            // a discount of 2.00.
            const Currency desconto = total - Currency::fromDouble(q.value(6).toDouble());
            if (total == totAntes && desconto == descAntes)
                continue;
            AjusteFiscal a;
            a.texto = QStringLiteral("NF de entrada %1 (pedido %2): total dos produtos %3 e desconto %4 pelos itens")
                          .arg(q.value(2).toString())
                          .arg(nped)
                          .arg(total.toString(), desconto.toString());
            a.data = q.value(1).toDate();
            a.nped = nped;
            const QString tipo = QString::fromLatin1(o.tipo);
            // Captures by value, since it runs after this loop's variables are gone.
            a.aplica = [=](db::Connection& c, const QDate&) {
                // COALESCE matches the nulls that were read as zero. If someone changed either
                // figure meanwhile, no row matches and the conflict is thrown instead of
                // overwriting their change.
                const int n = c.exec(QStringLiteral("UPDATE NFISCAL SET TOTPROD = ?, DESCONTO = ? WHERE NPED = ? AND ES = 'E' "
                                                    "AND TIPOCF = ? AND COALESCE(TOTPROD, 0) = ? AND COALESCE(DESCONTO, 0) = ?"),
                                     {total.toDouble(), desconto.toDouble(), nped, tipo, totAntes.toDouble(),
                                      descAntes.toDouble()});
                if (n == 0)
                    throw db::DbError(db::DbError::Kind::Conflict,
                                      QStringLiteral("A NF de entrada do pedido %1 mudou depois da conferência dos totais.")
                                          .arg(nped));
            };
            ajustes << a;
        }
        q.finish();
    }
    return ajustes;
}

} // namespace nvx::fiscal_export::sped
