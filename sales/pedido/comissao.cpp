/*
 * Works out the percentage a salesperson earns on an item and checks new discount bands against
 * the stored ones. ComissaoItem first asks for the salesperson's general rate, which exists only
 * for type 1, and then looks for a band in four rule tables, falling back to the general rate. The
 * four levels are tried in a single statement, whose columns, bound keys and `Niveis` must keep
 * the same order. TabelaDaRegra gives the table names to both the rate query and the overlap
 * check.
 */
#include "sales/pedido/comissao.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QSqlQuery>
#include <QStringList>
#include <iterator>

namespace nvx::sales {

TabelaRegra TabelaDaRegra(RegraComissao r)
{
    // The switch has no default label, so a compiler can warn when a new level is added without
    // its table.
    switch (r) {
    case RegraComissao::Secao:
        return {"comsecao", "secao"};
    case RegraComissao::Editora:
        return {"comeditora", "editora"};
    case RegraComissao::Produto:
        return {"comprod", "nbook"};
    case RegraComissao::Cliente:
        break;
    }
    return {"comcli", "cliente"};
}

namespace {

// The levels of the rules, in the order they are tried.
constexpr RegraComissao Niveis[] = {RegraComissao::Produto, RegraComissao::Editora, RegraComissao::Secao,
                                    RegraComissao::Cliente};

// One statement giving, for each level, the rate of the one band holding the
// discount (null when none or several do): a posting asks it once per item, with the
// salesperson, the four keys and the discount bound once each.
const QString& sqlNiveis(bool pg)
{
    // Each dialect's text is built once and kept, since the statement runs for every item.
    static const auto texto = [](bool pg) -> QString {
        QStringList niveis;
        int k = 0;
        for (RegraComissao r : Niveis) {
            const TabelaRegra t = TabelaDaRegra(r);
            // Both ends of a band are inclusive and a null DESCMIN counts as 0. With bands 0 to 10
            // and 10 to 20, a discount of 10 lies in both, the count is 2 and the level gives
            // null.
            niveis << QStringLiteral("(select case when count(*)=1 then max(r.comissao) end from %1 r where r.vendedor=p.v"
                                     " and r.%2=p.k%3 and coalesce(r.descmin,0)<=p.d and r.descmax>=p.d)")
                          .arg(QString::fromLatin1(t.tabela), QString::fromLatin1(t.chave))
                          .arg(++k);
        }
        // The server engine is told the types the columns compare with.
        const QString txt = pg ? QStringLiteral("cast(? as citext)") : QStringLiteral("?");
        const QString num = pg ? QStringLiteral("cast(? as double precision)") : QStringLiteral("?");
        // The one-row table `p` lets each level refer to the values by name. Its placeholders fix
        // the binding order: salesperson, k1 to k4, discount.
        return QStringLiteral("select ") + niveis.join(QLatin1Char(','))
            + QStringLiteral(" from (select %1 as v, %1 as k1, %1 as k2, %1 as k3, %1 as k4, %2 as d) p").arg(txt, num);
    };
    static const QString sqlite = texto(false), postgres = texto(true);
    return pg ? postgres : sqlite;
}

} // namespace

double DescontoItem(double prlista, double prunit)
{
    // List 100 and unit price 85 give 15. A unit price above the list gives a negative discount,
    // and the zero test avoids a division by zero.
    return prlista == 0 ? 0.0 : (prlista - prunit) / prlista * 100.0;
}

std::optional<double> ComissaoGeralPerfil(db::Connection& c, const QString& vendedor)
{
    db::Query v(&c);
    v.setSql(QStringLiteral("select comissao, tpcomissao from vendedor where codigo=:c"));
    v.setParam(QStringLiteral("c"), vendedor);
    v.open();
    // No value means "no rate per item"; a type 1 salesperson with a rate of 0 still returns 0,
    // and his bands are searched.
    if (v.eof() || v[QStringLiteral("TPCOMISSAO")].asInteger() != 1)
        return std::nullopt;
    return v[QStringLiteral("COMISSAO")].asFloat();
}

double ComissaoPerfil(db::Connection& c, const ItemComissao& item, double geral)
{
    // Same order as `Niveis`, or a key would be compared with another level's table.
    const QString* chaves[] = {&item.nbook, &item.editora, &item.secao, &item.cliente};
    QVariantList p{item.vendedor};
    // A blank key has no band: bound as null, its level matches nothing.
    for (const QString* chave : chaves)
        p << (chave->trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(*chave));
    p << item.desconto;
    QSqlQuery& q = c.select(sqlNiveis(c.dialect().isPostgres()), p);
    double taxa = 0;
    // Stops at the first positive rate: 0, 0, 3, 5 gives 3. A band whose rate is 0 is therefore
    // passed over like a missing one.
    if (q.next())
        for (int i = 0; i < int(std::size(Niveis)) && taxa <= 0; ++i)
            taxa = db::Field::toDouble(q.value(i));
    q.finish();
    return taxa > 0 ? taxa : geral;
}

double ComissaoItem(db::Connection& c, const ItemComissao& item)
{
    const std::optional<double> geral = ComissaoGeralPerfil(c, item.vendedor);
    return geral ? ComissaoPerfil(c, item, *geral) : 0.0;
}

bool FaixaSobreposta(db::Connection& c, RegraComissao regra, const QString& vendedor, const QString& chave,
                     double descmin, double descmax, double excetoMin, double excetoMax)
{
    const TabelaRegra t = TabelaDaRegra(regra);
    db::Query q(&c);
    // Two ranges meet when each starts no later than the other ends. A stored band 0 to 10 and a
    // new one 10 to 20 overlap, in keeping with the inclusive ends used for the rate.
    q.setSql(QStringLiteral("select coalesce(descmin,0) as descmin, descmax from %1 where vendedor=:v and %2=:k"
                            " and coalesce(descmin,0)<=:hi and descmax>=:lo")
                 .arg(QString::fromLatin1(t.tabela), QString::fromLatin1(t.chave)));
    q.setParam(QStringLiteral("v"), vendedor);
    q.setParam(QStringLiteral("k"), chave);
    q.setParam(QStringLiteral("hi"), descmax);
    q.setParam(QStringLiteral("lo"), descmin);
    q.open();
    // The band being edited is left out only when both its old bounds match exactly; a null
    // DESCMIN is read here as 0, so `excetoMin` must be 0 for it.
    for (; !q.eof(); q.next())
        if (!(excetoMin >= 0 && q[QStringLiteral("DESCMIN")].asFloat() == excetoMin
              && q[QStringLiteral("DESCMAX")].asFloat() == excetoMax))
            return true;
    return false;
}

} // namespace nvx::sales
