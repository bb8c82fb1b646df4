/*
 * Builds and opens two queries on supplier consignment items not yet settled: the item list and
 * the sums per supplier. Both take their filter text from condicoesConsignados and hand the
 * finished SQL to abreConsignados, which binds the criteria and opens the caller's query. Filter
 * and binding meet only through the parameter names, so a new criterion needs a condition in one
 * and a define in the other.
 */
#include "consignment/produtosconsignados.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QDateTime>

namespace nvx::consignment {

namespace {

QString condicoesConsignados(const CriteriosConsignados& k, bool resumo)
{
    // A baixa that is null, empty or only blanks counts as not settled.
    QString w = QStringLiteral(" where c.op = '5' and c.filial = :filial and c.dtped < :depoisdofim"
                               " and coalesce(trim(m.baixa), '') = ''");
    if (k.inicio.isValid())
        w += QStringLiteral(" and c.dtped >= :inicio");
    if (!resumo && !k.fornecedor.isEmpty())
        w += QStringLiteral(" and c.cliforn = :fornecedor");
    if (!resumo && !k.nbook.isEmpty())
        w += QStringLiteral(" and m.nbook = :nbook");
    // The books are left joined, so giving a section also drops items that have no livros row.
    if (!k.secao.isEmpty())
        w += QStringLiteral(" and l.cst = :secao");
    return w;
}

void abreConsignados(db::Query& q, db::Connection& c, const QString& sql, const CriteriosConsignados& k)
{
    q.close();
    q.setConnection(&c);
    q.setSql(sql);
    // Only parameters present in the SQL are set, so one list of values serves whichever
    // conditions were added. An invalid start date is thus not bound, because its condition is
    // missing too.
    const QStringList nomes = q.paramNames();
    const auto define = [&](const char* nome, const QVariant& v) {
        if (nomes.contains(QLatin1String(nome), Qt::CaseInsensitive))
            q.setParam(QLatin1String(nome), v);
    };
    define("filial", k.filial);
    // The end is exclusive, at midnight after the last day: an end on the 30th binds the 31st at
    // 00:00, so items of any hour on the 30th are kept.
    define("depoisdofim", QDateTime(k.fim.addDays(1), QTime(0, 0)));
    define("inicio", QDateTime(k.inicio, QTime(0, 0)));
    define("fornecedor", k.fornecedor);
    define("nbook", k.nbook);
    define("secao", k.secao);
    q.open();
}

} // namespace

void AbreConsignados(db::Query& q, db::Connection& c, const CriteriosConsignados& k)
{
    // The order goes into the SQL as text, so it is picked from this fixed list; an index outside
    // 0 to 3 falls back to the date. It ranks rows within one supplier, since supplier name and
    // code sort first.
    static const char* const ordens[] = {"c.dtped", "l.author", "l.title", "f.shortn, l.title"};
    const char* ordem = ordens[k.ordem >= 0 && k.ordem < 4 ? k.ordem : 0];
    // Left joins keep items whose book or supplier is not registered. With 10 received, 4 settled
    // and a price of 12.50, qtde is 6 and vltotal 75.00.
    abreConsignados(q, c,
                    QStringLiteral("select c.cliforn, coalesce(f.nome, '') as nome, c.dtped, c.nped, c.nf, m.nbook, m.prunit,"
                                   " m.shortn, m.qtde - coalesce(m.qtbaixa, 0) as qtde,"
                                   " (m.qtde - coalesce(m.qtbaixa, 0)) * coalesce(m.prunit, 0) as vltotal,"
                                   " l.isbn1, l.author, l.title, l.edition, l.publisher"
                                   " from movfor m join ctr c on c.nped = m.nped left join livros l on l.nbook = m.nbook"
                                   " left join cliforn f on f.codigo = c.cliforn and f.tipo = 'F'%1"
                                   " order by coalesce(f.nome, ''), c.cliforn, %2, c.nped, m.nbook")
                        .arg(condicoesConsignados(k, false), QLatin1String(ordem)),
                    k);
}

// The supplier is inner joined here, so items of unregistered suppliers, which AbreConsignados
// lists, are not in these sums.
void AbreResumoConsignados(db::Query& q, db::Connection& c, const CriteriosConsignados& k)
{
    abreConsignados(q, c,
                    QStringLiteral("select c.cliforn as CLIFORN, f.nome as NOME, sum(m.qtde - coalesce(m.qtbaixa, 0)) as QTDE,"
                                   " sum((m.qtde - coalesce(m.qtbaixa, 0)) * coalesce(m.prunit, 0)) as VALOR"
                                   " from movfor m join ctr c on c.nped = m.nped left join livros l on l.nbook = m.nbook"
                                   " join cliforn f on f.codigo = c.cliforn and f.tipo = 'F'%1"
                                   " group by c.cliforn, f.nome order by f.nome, c.cliforn")
                        .arg(condicoesConsignados(k, true)),
                    k);
}

} // namespace nvx::consignment
