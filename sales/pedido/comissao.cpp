#include "sales/pedido/comissao.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::sales {

namespace {

} // namespace

TabelaRegra TabelaDaRegra(RegraComissao r)
{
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

// The rate of the one band holding the discount; 0 when none or several do.
double nivel(db::Connection& c, RegraComissao regra, const QString& vendedor, const QString& chave, double desconto)
{
    if (chave.trimmed().isEmpty())
        return 0;
    const TabelaRegra t = TabelaDaRegra(regra);
    db::Query q(&c);
    q.setSql(QStringLiteral("select comissao from %1 where vendedor=:v and %2=:k and coalesce(descmin,0)<=:d"
                            " and descmax>=:d")
                 .arg(QString::fromLatin1(t.tabela), QString::fromLatin1(t.chave)));
    q.setParam(QStringLiteral("v"), vendedor);
    q.setParam(QStringLiteral("k"), chave);
    q.setParam(QStringLiteral("d"), desconto);
    q.open();
    return q.recordCount() == 1 ? q[QStringLiteral("COMISSAO")].asFloat() : 0.0;
}

} // namespace

double DescontoItem(double prlista, double prunit)
{
    return prlista == 0 ? 0.0 : (prlista - prunit) / prlista * 100.0;
}

double ComissaoItem(db::Connection& c, const ItemComissao& item)
{
    db::Query v(&c);
    v.setSql(QStringLiteral("select comissao, tpcomissao from vendedor where codigo=:c"));
    v.setParam(QStringLiteral("c"), item.vendedor);
    v.open();
    if (v.eof() || v[QStringLiteral("TPCOMISSAO")].asInteger() != 1)
        return 0;
    const std::pair<RegraComissao, QString> niveis[] = {{RegraComissao::Produto, item.nbook},
                                                        {RegraComissao::Editora, item.editora},
                                                        {RegraComissao::Secao, item.secao},
                                                        {RegraComissao::Cliente, item.cliente}};
    for (const auto& [regra, chave] : niveis)
        if (const double taxa = nivel(c, regra, item.vendedor, chave, item.desconto); taxa > 0)
            return taxa;
    return v[QStringLiteral("COMISSAO")].asFloat();
}

bool FaixaSobreposta(db::Connection& c, RegraComissao regra, const QString& vendedor, const QString& chave,
                     double descmin, double descmax, double excetoMin, double excetoMax)
{
    const TabelaRegra t = TabelaDaRegra(regra);
    db::Query q(&c);
    q.setSql(QStringLiteral("select coalesce(descmin,0) as descmin, descmax from %1 where vendedor=:v and %2=:k"
                            " and coalesce(descmin,0)<=:hi and descmax>=:lo")
                 .arg(QString::fromLatin1(t.tabela), QString::fromLatin1(t.chave)));
    q.setParam(QStringLiteral("v"), vendedor);
    q.setParam(QStringLiteral("k"), chave);
    q.setParam(QStringLiteral("hi"), descmax);
    q.setParam(QStringLiteral("lo"), descmin);
    q.open();
    for (; !q.eof(); q.next())
        if (!(excetoMin >= 0 && q[QStringLiteral("DESCMIN")].asFloat() == excetoMin
              && q[QStringLiteral("DESCMAX")].asFloat() == excetoMax))
            return true;
    return false;
}

} // namespace nvx::sales
