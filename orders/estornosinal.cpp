/*
 * Works out how much of a quote's down payment is still free and books it back as a cash-book
 * debit and a store credit. Everything starts from the group of quotes that one payment covered,
 * held as an SQL condition with its values, so that received, invoiced and returned amounts are
 * summed over the same orders. The partial reversal limits the requested amount by that balance
 * and by what reserved items still need, then books it and logs an event. The inserts use the data
 * module's connection.
 */
#include "orders/estornosinal.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"
#include "platform/db/connection.h"
#include "sales/pedido/creditos.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace nvx::orders {

using nvx::core::DM;
using nvx::core::principal;

namespace {

// The quotes one payment paid: those of the customer sharing the document number, or
// the order alone. `condicao` selects them by NPED, with its bound values.
struct Grupo {
    // Inserted for %1 in later queries, so its question marks must stay the only ones there:
    // `valores` is bound in the order they appear.
    QString condicao;
    QVariantList valores;
    QVariant pago; // what was received for them; null when nothing
};

// A payment recorded under the document number makes the whole group count; otherwise the order
// stands alone. For order 120 with document 118, a receipt under 118 brings in 120 and the same
// customer's quotes with document 118. With no such receipt, only payments under 120 are summed.
Grupo grupoDoPedido(const PedidoEstorno& p)
{
    bool ok = false;
    const int documento = p.ndocto.trimmed().toInt(&ok);
    db::Connection& c = DM->connection();
    // The sum is null when no row matches, which keeps "nothing received" apart from a total of
    // zero. Receipts marked 'E' are left out.
    const auto pago = [&c](int chave) {
        return c.scalar(QStringLiteral("select sum(vlpgto) from movfin where norc=? and dc='C'"
                                       " and coalesce(baixa,'')<>'E'"),
                        {chave});
    };
    if (ok && !p.ndocto.trimmed().isEmpty()) {
        const QVariant doGrupo = pago(documento);
        if (!doGrupo.isNull())
            return {QStringLiteral("(nped=? or nped in (select nped from ctrped where cliforn=? and trim(ndocto)=?))"),
                    {p.nped, p.cliforn, p.ndocto.trimmed()},
                    doGrupo};
    }
    return {QStringLiteral("nped=?"), {p.nped}, pago(p.nped)};
}

Currency dinheiro(const QVariant& v)
{
    return v.isNull() ? Currency() : Currency::fromDouble(Bib::Arredonda(-2, v.toDouble()));
}

// The balance of the group, or nothing when no payment was received for it.
std::optional<Currency> saldoDoGrupo(const Grupo& g)
{
    if (g.pago.isNull())
        return std::nullopt;
    db::Connection& c = DM->connection();
    // Counts the units already settled at their net price; a null quantity counts as zero, and
    // items marked 'C' or 'E' do not reduce the balance.
    const Currency faturado =
        dinheiro(c.scalar(QStringLiteral("select sum(coalesce(qtbaixa,0)*prunit) from orc where %1"
                                         " and coalesce(baixa,'') not in ('C','E')")
                              .arg(g.condicao),
                          g.valores));
    const Currency devolvido = dinheiro(c.scalar(
        QStringLiteral("select sum(credito) from credcl where tipo='O' and %1").arg(g.condicao), g.valores));
    // With 100 received, 60 invoiced and 15 already given back, 25 is left.
    return dinheiro(g.pago) - faturado - devolvido;
}

} // namespace

Currency ObtemSaldoEstorno(const PedidoEstorno& p)
{
    if (p.fpg.trimmed().isEmpty())
        return Currency();
    return saldoDoGrupo(grupoDoPedido(p)).value_or(Currency());
}

void LancaEstornoCaixa(db::Connection& c, const QDate& hoje, const QString& fpg, int nped, const QString& descricao,
                       Currency valor, const QString& cliforn)
{
    c.exec(QStringLiteral("insert into caixa (dc, data, dtvencto, fpg, norc, descricao, valor, cliforn, caixa, filial)"
                          " values ('D',?,?,?,?,?,?,?,?,?)"),
           {QDateTime(hoje, QTime(0, 0)), hoje, fpg, nped, descricao.left(70), valor.toDouble(), cliforn,
            principal().vNCaixa, principal().vFilial});
}

void IncluiEstorno(const PedidoEstorno& p, const QString& Tipo, const QString& vPedidos, Currency valor)
{
    db::Connection& c = DM->connection();
    const QDate hoje = Bib::DataHoraServidor().date();
    // Any `Tipo` other than "Parcial" gets the wording of a full cancellation.
    const QString descricao = (Tipo == QLatin1String("Parcial") ? QStringLiteral("Estorno Ref Canc Parcial Orçamento ")
                                                                : QStringLiteral("Estorno Ref Cancelamento Orçamento "))
                              + vPedidos;
    LancaEstornoCaixa(c, hoje, p.fpg, p.nped, descricao, valor, p.cliforn);
    // A credit already given back for the order is rewritten by the credit routine:
    // it carries the earlier amount too, so nothing given before is lost.
    const Currency antes = dinheiro(
        c.scalar(QStringLiteral("select sum(credito) from credcl where nped=? and tipo='O'"), {p.nped}));
    // The credit is passed as a total while the cash row holds only the new part: after an earlier
    // 30, a return of 20 writes 20 to the cash book and 50 as the credit. `antes` is therefore
    // read before this call.
    sales::GravaCredito(c, QStringLiteral("CL"), p.nped, p.cliforn, QString(), QStringLiteral("O"), antes + valor);
}

Currency EstornoParcial(const PedidoEstorno& p, Currency VlEstornoParcial)
{
    if (p.fpg.trimmed().isEmpty())
        return Currency();
    const Grupo g = grupoDoPedido(p);
    const Currency saldo = saldoDoGrupo(g).value_or(Currency());
    // Stops at a zero or negative balance, so the reserved items are not even queried.
    if (saldo <= Currency())
        return Currency();
    // What the group's reserved items still have to invoice stays paid for them.
    const Currency aFaturar = dinheiro(DM->connection().scalar(
        QStringLiteral("select sum((qtde-coalesce(qtbaixa,0))*prunit) from orc where %1 and baixa='R'").arg(g.condicao),
        g.valores));
    const Currency resto = saldo - aFaturar;
    // With a balance of 100 and 70 still to invoice, 30 is free: a request for 50 gives 30, a
    // request for 20 gives 20. If 100 or more is still to invoice, nothing is given back.
    const Currency valor = resto <= Currency() ? Currency() : std::min(resto, VlEstornoParcial);
    const QString fpg = p.fpg.trimmed();
    if (valor <= Currency() || fpg == QLatin1String("EV") || fpg == QLatin1String("EX"))
        return Currency();
    IncluiEstorno(p, QStringLiteral("Parcial"), QString::number(p.nped), valor);
    const QString texto = QStringLiteral("Estorno Ref Canc Parcial Orçamento ") + QString::number(p.nped);
    // Logged only after the booking has gone through, so a failure there leaves no event, and
    // calls that give back nothing log none.
    Bib::GravaEvento(QStringLiteral("CANCORC"), QStringLiteral("C"), p.cliforn, QString(), 0, p.nped, texto, texto);
    return valor;
}

QString AvisoEstorno(Currency valor)
{
    return QStringLiteral("Será concedido Crédito ao Cliente no valor de ") + formatMoney(valor.toDouble(), 2)
           + QStringLiteral("\r que poderá ser estornado (Cartão), devolvido (R$), baixado (Boleto)\r ou utilizado em"
                            " outro orçamento/venda");
}

} // namespace nvx::orders
