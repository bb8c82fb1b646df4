/*
 * Puts the criteria into one select over quote headers, items and products and opens it on the
 * caller's query. The text is built first, gaining a clause for each optional criterion in use;
 * the values are bound afterwards under the same tests. A condition changed in one half must
 * change in the other, or a placeholder and its value no longer match.
 */
#include "orders/reservas/produtosorcados.h"
#include "platform/db/query.h"

#include <QDateTime>

namespace nvx::orders {

void AbreProdutosOrcados(db::Query& q, const CriteriosOrcados& c)
{
    // An item without a matching product drops out, while one without a registered customer stays
    // with empty texts. vltotal takes the full quantity, whatever was settled: 5 at 100 with 2
    // settled still gives 500.
    QString sql = QStringLiteral(
        "select h.dtped, h.nped, h.cliforn, i.nbook, i.qtde, coalesce(i.qtbaixa, 0) as qtbaixa, i.baixa, i.prlista, "
        "i.qtde * i.prlista as vltotal, l.author, l.title, l.edition, coalesce(f.nome, '') as nome, "
        "coalesce(f.telres, '') as telres, coalesce(f.contato, '') as contato "
        "from ctrped h join orc i on i.nped = h.nped join livros l on l.nbook = i.nbook "
        "left join cliforn f on f.codigo = h.cliforn and f.tipo = :tipo "
        "where h.op = :op and h.filial = :filial and h.dtped >= :inicio and h.dtped < :fim");
    if (c.status == 1 || c.status == 2)
        sql += QStringLiteral(" and i.baixa = :baixa");
    else if (c.status == 3)
        sql += QStringLiteral(" and i.baixa in (:cancelado, :encerrado)");
    if (!c.nbook.isEmpty())
        sql += QStringLiteral(" and i.nbook = :nbook");
    if (!c.cliente.isEmpty())
        sql += QStringLiteral(" and h.cliforn = :cliente");
    sql += c.porTitulo ? QStringLiteral(" order by h.nped, l.title, l.author") : QStringLiteral(" order by h.nped, l.author, l.title");
    q.close();
    q.setSql(sql);
    q.setParam(QStringLiteral("tipo"), QStringLiteral("C"));
    q.setParam(QStringLiteral("op"), QStringLiteral("O"));
    q.setParam(QStringLiteral("filial"), c.filial);
    // Both days are bound without a validity test, so the caller must supply them.
    q.setParam(QStringLiteral("inicio"), QDateTime(c.inicio, QTime(0, 0)));
    // On or before the end day, whatever the time of the quote.
    q.setParam(QStringLiteral("fim"), QDateTime(c.fim.addDays(1), QTime(0, 0)));
    if (c.status == 1 || c.status == 2)
        q.setParam(QStringLiteral("baixa"), c.status == 1 ? QStringLiteral("R") : QStringLiteral("2"));
    else if (c.status == 3) {
        q.setParam(QStringLiteral("cancelado"), QStringLiteral("C"));
        q.setParam(QStringLiteral("encerrado"), QStringLiteral("E"));
    }
    if (!c.nbook.isEmpty())
        q.setParam(QStringLiteral("nbook"), c.nbook);
    if (!c.cliente.isEmpty())
        q.setParam(QStringLiteral("cliente"), c.cliente);
    q.open();
}

} // namespace nvx::orders
