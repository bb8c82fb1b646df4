#include "sales/pedido/comissao.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::sales {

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
    return c
        .scalar(QStringLiteral("select case when count(*)=1 then max(comissao) end from %1 where vendedor=? and %2=?"
                               " and coalesce(descmin,0)<=? and descmax>=?")
                    .arg(QString::fromLatin1(t.tabela), QString::fromLatin1(t.chave)),
                {vendedor, chave, desconto, desconto})
        .toDouble();
}

} // namespace

double DescontoItem(double prlista, double prunit)
{
    return prlista == 0 ? 0.0 : (prlista - prunit) / prlista * 100.0;
}

std::optional<double> ComissaoGeralPerfil(db::Connection& c, const QString& vendedor)
{
    db::Query v(&c);
    v.setSql(QStringLiteral("select comissao, tpcomissao from vendedor where codigo=:c"));
    v.setParam(QStringLiteral("c"), vendedor);
    v.open();
    if (v.eof() || v[QStringLiteral("TPCOMISSAO")].asInteger() != 1)
        return std::nullopt;
    return v[QStringLiteral("COMISSAO")].asFloat();
}

double ComissaoPerfil(db::Connection& c, const ItemComissao& item, double geral)
{
    const std::pair<RegraComissao, QString> niveis[] = {{RegraComissao::Produto, item.nbook},
                                                        {RegraComissao::Editora, item.editora},
                                                        {RegraComissao::Secao, item.secao},
                                                        {RegraComissao::Cliente, item.cliente}};
    for (const auto& [regra, chave] : niveis)
        if (const double taxa = nivel(c, regra, item.vendedor, chave, item.desconto); taxa > 0)
            return taxa;
    return geral;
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
