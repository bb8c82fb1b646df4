/*
 * Spreads one payment over several quotes in three steps: LeGrupoSinal reads the quotes and their
 * items, PlanejaSinal works out the new prices in memory, and GravaSinalOrcamentos writes them in
 * one transaction. The discount and margin checks read the plan in between and write nothing, so a
 * caller can still stop there. A group is complete only while its `erro` is empty, which has to be
 * checked before planning. The writes depend on the state that was read, so a quote changed in the
 * meantime ends in an exception.
 */
#include "orders/sinalorcamentos.h"
#include <QSqlQuery>
#include "core/bib/bib_datas.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/regrasvenda.h"
#include "sales/pedido/reserva.h"

#include <QDateTime>

namespace nvx::orders {

using nvx::core::DM;
using nvx::core::principal;

namespace {

// A difference of exactly one cent still counts as rounding, since PlanejaSinal compares with a
// strict "greater than".
const Currency kCentavo = Currency::fromDouble(0.01);

Currency centavos(double v)
{
    return Currency::fromDouble(Bib::Arredonda(-2, v));
}

// Rounded once on the item's total, not per unit. The planned quote values and the VLVENDA written
// later both come from this same calculation.
Currency valorItem(const ItemOrc& i)
{
    return centavos(i.PRUNIT.toDouble() * i.QTDE);
}

} // namespace

GrupoSinal LeGrupoSinal(const QString& cliforn, const QString& filial)
{
    GrupoSinal g;
    g.cliforn = cliforn;
    db::Connection& c = DM->connection();
    db::Query q(&c);
    // Null and blank both count as open and unpaid, the same test the header update repeats when
    // writing. The number order decides which quote becomes the reference.
    q.setSql(QStringLiteral("select nped, op, vendedor, obs, entrega, aluno, vlped from ctrped where cliforn=:cliforn"
                            " and op='O' and (env is null or trim(env)='') and coalesce(trim(fpg),'')=''"
                            " and filial=:filial order by nped"));
    q.setParam(QStringLiteral("cliforn"), cliforn);
    q.setParam(QStringLiteral("filial"), filial);
    q.open();
    for (; !q.eof(); q.next()) {
        OrcamentoSinal o;
        o.nped = q[QStringLiteral("nped")].asInteger();
        o.vendedor = q[QStringLiteral("vendedor")].asString();
        o.obs = q[QStringLiteral("obs")].asString();
        o.entrega = q[QStringLiteral("entrega")].asInteger();
        o.aluno = q[QStringLiteral("aluno")].asInteger();
        o.vlped = q[QStringLiteral("vlped")].asCurrency();
        if (g.orcamentos.empty()) {
            g.op = q[QStringLiteral("op")].asString();
            g.referencia = o.nped;
        }
        g.orcamentos.push_back(o);
    }
    q.close();
    for (OrcamentoSinal& o : g.orcamentos) {
        // A quote whose items lack list prices stops the whole group.
        QSqlQuery& soma = c.select(
            QStringLiteral("select count(*) - count(prlista), sum(qtde*prlista) from orc where nped=?"), {o.nped});
        const bool lida = soma.next();
        const QVariant nulos = lida ? soma.value(0) : QVariant();
        const QVariant lista = lida ? soma.value(1) : QVariant();
        soma.finish();
        // The sum alone would skip null prices: with one null among three items it still has a
        // value, but the count gives 1. A quote without items has a null sum and stops the group
        // as well.
        if (lista.isNull() || nulos.toInt() > 0) {
            g.erro = QStringLiteral("Foram encontrados valores nulos no orçamento %1. Verifique o preço de lista dos"
                                    " produtos")
                         .arg(o.nped);
            // `orcamentos` already holds every header here, but the items, `valor` and `texto`
            // cover only the quotes before this one.
            return g;
        }
        o.itens = LeItens(c, QStringLiteral("orc"), o.nped);
        g.valor += o.vlped;
        g.texto += QString::number(o.nped) + QLatin1Char(' ');
    }
    return g;
}

PlanoSinal PlanejaSinal(const GrupoSinal& g, Currency valor)
{
    PlanoSinal p;
    p.orcamentos = g.orcamentos;
    // An amount of 0 lowers nothing. Paying 150 for quotes worth 200 gives a discount of 25
    // percent and takes each price times 150/200, so 80 becomes 60.
    const bool menor = valor > Currency() && g.valor - valor > kCentavo;
    if (menor)
        p.desconto = (g.valor - valor).toDouble() / g.valor.toDouble() * 100;
    Currency soma;
    for (OrcamentoSinal& o : p.orcamentos) {
        Currency novo;
        for (ItemOrc& i : o.itens) {
            if (menor)
                i.PRUNIT = Currency::fromDouble(i.PRUNIT.toDouble() * valor.toDouble() / g.valor.toDouble());
            novo += valorItem(i);
        }
        // Kept at the same index as its quote; GravaSinalOrcamentos pairs the two by position.
        p.valores.push_back(novo);
        soma += novo;
    }
    // The excess goes to the first single-unit item of the last quote.
    if (valor - soma > kCentavo && !p.orcamentos.empty()) {
        const Currency diferenca = valor - soma;
        OrcamentoSinal& ultimo = p.orcamentos.back();
        // With a single unit, raising the price moves the item's total by the same amount; an
        // excess of 0.50 put on three units would add 1.50.
        for (ItemOrc& i : ultimo.itens)
            if (i.QTDE <= 1) {
                i.PRUNIT += diferenca;
                break;
            }
        p.valores.back() += diferenca;
    }
    return p;
}

// A plan that lowers nothing passes, even if the quotes' earlier prices were over the limit. The
// 1e-9 keeps a price right at the limit from failing through floating-point error.
bool AcimaDoDesconto(const PlanoSinal& p, double maximo)
{
    if (maximo <= 0 || p.desconto <= 0)
        return false;
    for (const OrcamentoSinal& o : p.orcamentos)
        for (const ItemOrc& i : o.itens)
            if (DescontoItem(i.PRLISTA, i.PRUNIT) > maximo + 1e-9)
                return true;
    return false;
}

// Returns at the first item under the margin; without a lowered amount or a minimum above 0, no
// cost is read at all.
bool AbaixoDaMargemMinima(const PlanoSinal& p)
{
    const double minima = sales::MargemMinima();
    if (p.desconto <= 0 || minima <= 0)
        return false;
    db::Query custo(&DM->connection());
    // The left join keeps a product whose publisher has no supplier row. The statement is set once
    // and reopened for each item.
    custo.setSql(QStringLiteral("select l.prcusto, l.list, l.disc, f.descn from livros l left join cliforn f"
                                " on f.codigo=l.publisher and f.tipo='F' where l.nbook=:nbook"));
    for (const OrcamentoSinal& o : p.orcamentos)
        for (const ItemOrc& i : o.itens) {
            custo.close();
            custo.setParam(QStringLiteral("nbook"), i.NBOOK);
            custo.open();
            // A product with no row in LIVROS has no cost to compare, so it cannot fail the check.
            if (custo.isEmpty())
                continue;
            const double base = sales::CustoMargem(custo[QStringLiteral("prcusto")].asFloat(),
                                                   custo[QStringLiteral("list")].asFloat(),
                                                   custo[QStringLiteral("disc")].asFloat(),
                                                   custo[QStringLiteral("descn")].asFloat());
            if (sales::AbaixoDaMargem(i.PRUNIT.toDouble(), base, minima))
                return true;
        }
    return false;
}

QString LinhaPagamento(const GrupoSinal& g)
{
    return QStringLiteral("PAGTO REFERENTE AOS ORÇAMENTOS: ") + g.texto;
}

ResultadoSinal GravaSinalOrcamentos(const GrupoSinal& g, const PlanoSinal& p, const PagamentoSinal& pg,
                                    bool gravarSair)
{
    db::Connection& c = DM->connection();
    // One server time serves all the headers and the payment, so they carry the same moment.
    const QDateTime agora = Bib::DataHoraServidor();
    const QString filial = principal().vFilial;
    const bool varios = p.orcamentos.size() > 1;
    ResultadoSinal r;
    if (varios)
        r.obsNF = LinhaPagamento(g);
    db::Transaction t(c);
    // Every header first, from open and unpaid: a second workstation paying the same
    // quotes waits here and then finds them paid.
    for (std::size_t k = 0; k < p.orcamentos.size(); ++k) {
        const OrcamentoSinal& o = p.orcamentos[k];
        QString sql = QStringLiteral("update ctrped set fpg=?, parc=?, vlped=?, env='P', dtautoriza=?, dtatual=?,"
                                     " usautoriza=?, atualizar='S'");
        QVariantList v{pg.fpg, pg.parc, p.valores[k].toDouble(), agora, agora, principal().vUsuario};
        // Quotes paid together get the first one's number in NDOCTO, linking them to the payment
        // booked under it. A single quote needs no link, being its own reference.
        if (varios) {
            const QString obs = o.obs.trimmed().isEmpty() ? LinhaPagamento(g) : o.obs + QLatin1Char('\n') + LinhaPagamento(g);
            sql += QStringLiteral(", ndocto=?, obs=?");
            v << QString::number(g.referencia) << obs;
        }
        // Bound last, because the optional fields above come before the WHERE in the statement.
        v << o.nped;
        if (c.exec(sql + QStringLiteral(" where nped=? and (env is null or trim(env)='') and coalesce(trim(fpg),'')=''"), v)
            != 1)
            throw AlteradoEmOutraEstacao();
    }
    // Booked once for the whole group, not once per quote.
    if (pg.sinal > Currency())
        GravaSinal(g.referencia, g.texto, g.cliforn, agora, pg.fpg);
    for (const OrcamentoSinal& o : p.orcamentos)
        for (const ItemOrc& i : o.itens) {
            // Matching on the quantity and status read means an item edited since then raises
            // here, before the commit, so the headers already updated are undone too.
            if (c.exec(QStringLiteral("update orc set prunit=?, vlvenda=?, desconto=?, baixa='R', env=?, qtbaixa=0,"
                                      " qtsep=0 where nreg=? and qtde=? and coalesce(trim(baixa),'')=coalesce(?,'')"),
                       {i.PRUNIT.toDouble(), valorItem(i).toDouble(), DescontoItem(i.PRLISTA, i.PRUNIT), true, i.NREG,
                        i.QTDE, i.BAIXA})
                != 1)
                throw AlteradoEmOutraEstacao();
            sales::AtualizaReserva(c, i.NBOOK, i.DI, i.QTDE);
            // With `gravarSair` the items are still reserved, but nothing goes to the to-order
            // list. Warnings are only collected, so that no message waits on the user while the
            // transaction is open.
            if (!gravarSair) {
                const QString aviso =
                    sales::IncluiItemAPedir(c, g.op, filial, filial, i.NBOOK, QStringLiteral("R$"), i.QTDE, o.nped);
                if (!aviso.isEmpty())
                    r.avisos << aviso;
            }
        }
    t.commit();
    return r;
}

} // namespace nvx::orders
