/*
 * Builds and opens the queries behind the two pending-purchase lists, one over supplier orders and
 * one over a school's quotes. Each public function joins a select list, for detail or summary, to
 * a common from-and-where text that still holds a publisher placeholder. The private helper fills
 * that placeholder, binds the parameters and opens the caller's query, from which the caller then
 * reads the rows.
 */
#include "consignment/schools/pendenciascompra.h"
#include "platform/db/query.h"

#include <QDateTime>

namespace nvx::consignment {

namespace {

// The product, its publisher's registry row and the branch's stock row (none, or
// the only one: its key is product and branch).
const char* const kJuncoes = " join livros l on l.nbook = i.nbook "
                             "join cliforn e on e.codigo = l.publisher and e.tipo = 'F' "
                             "left join estoque s on s.nbook = i.nbook and s.filial = :filial ";

void abre(db::Query& q, QString sql, const CriteriosPendencia& c)
{
    const QString editora = c.editora.trimmed();
    q.close();
    // replace edits sql itself, so the contains checks below look at the final text. The filter
    // and its parameter follow the same test, so :editora is bound just when the statement names
    // it.
    q.setSql(sql.replace(QStringLiteral("{editora}"), editora.isEmpty() ? QString() : QStringLiteral(" and l.publisher = :editora")));
    q.setParam(QStringLiteral("filial"), c.filial);
    if (!editora.isEmpty())
        q.setParam(QStringLiteral("editora"), editora);
    if (sql.contains(QLatin1String(":inicio"))) {
        q.setParam(QStringLiteral("inicio"), QDateTime(c.inicio, QTime(0, 0)));
        // The upper bound is the midnight after the last day, compared with "<": with fim on 31
        // March, an order of 31 March at 18:00 is in and one of 1 April at 00:00 is out.
        q.setParam(QStringLiteral("fim"), QDateTime(c.fim.addDays(1), QTime(0, 0)));
    }
    if (sql.contains(QLatin1String(":escola")))
        q.setParam(QStringLiteral("escola"), c.escola.trimmed());
    q.open();
}

} // namespace

void AbrePendenciasEditora(db::Query& q, const CriteriosPendencia& c)
{
    // The supplier's row is a left join, so an order without one is still listed, with fornec
    // null. The publisher's row is an inner join, so an item whose publisher has none drops out.
    const QString de = QStringLiteral(" from ctrped h join pedfor i on i.nped = h.nped") + QLatin1String(kJuncoes)
                       + QStringLiteral("left join cliforn f on f.codigo = h.cliforn and f.tipo = 'F' where h.op = 'P' and h.env = 'E' and h.filial = :filial "
                                        "and h.dtped >= :inicio and h.dtped < :fim and coalesce(i.baixa, '') = ''{editora}");
    if (c.resumido) {
        abre(q, QStringLiteral("select l.publisher, e.nome, sum(i.qtde - i.qtbaixa) as qtde") + de
                    + QStringLiteral(" group by l.publisher, e.nome order by e.nome, l.publisher"),
             c);
        return;
    }
    abre(q, QStringLiteral("select h.dtped, h.nped, f.shortn as fornec, i.nbook, i.qtde - i.qtbaixa as qtde, l.isbn1, "
                           "l.title, l.publisher, e.nome, coalesce(s.reserva, 0) as reserva, coalesce(s.disp, 0) as disp")
                + de + QStringLiteral(" order by e.nome, l.title, h.nped"),
         c);
}

void AbrePendenciasEscola(db::Query& q, const CriteriosPendencia& c)
{
    const QString de = QStringLiteral(" from ctrped h join orc i on i.nped = h.nped") + QLatin1String(kJuncoes)
                       + QStringLiteral("where h.instituicao = :escola and h.op = 'O' and h.env = 'P' "
                                        "and h.filial = :filial and i.baixa = 'R'{editora}");
    const QString somas = QStringLiteral("sum(i.qtde - i.qtbaixa) as qtde, sum(coalesce(i.qtsep, 0)) as qtsep");
    if (c.resumido) {
        abre(q, QStringLiteral("select l.publisher, e.nome, ") + somas + de
                    + QStringLiteral(" group by l.publisher, e.nome order by e.nome, l.publisher"),
             c);
        return;
    }
    // Several items of one product each repeat its single stock row, so max takes the figure once:
    // two items of a product with disp 10 show 10, where sum would show 20.
    abre(q, QStringLiteral("select e.nome, l.publisher, i.nbook, l.isbn1, l.title, ") + somas
                + QStringLiteral(", max(coalesce(s.reserva, 0)) as reserva, max(coalesce(s.disp, 0)) as disp, "
                                 "max(coalesce(s.qtped, 0)) as qtped")
                + de + QStringLiteral(" group by e.nome, l.publisher, i.nbook, l.isbn1, l.title order by e.nome, l.title, i.nbook"),
         c);
}

} // namespace nvx::consignment
