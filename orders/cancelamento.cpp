/*
 * Cancels an order and undoes what it holds: reservations, quantities on the list to be bought and
 * the down payment. LeCancelamento reads the header, the party and the refundable balance,
 * RecusaCancelamento answers with a refusal text or nothing, and CancelaPedido does the writing in
 * one transaction. CancelaPedido does not ask for the refusal itself, so the caller has to do so
 * first. The status read at the start is repeated in the conditions of the later writes, and a
 * mismatch raises AlteradoEmOutraEstacao before the commit.
 */
#include "orders/cancelamento.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "orders/estornosinal.h"
#include "orders/reversaoitem.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/reserva.h"

#include <QDateTime>
#include <QStringList>

namespace nvx::orders {

using nvx::core::DM;
using nvx::core::principal;

namespace {

bool semStatus(const QString& env)
{
    return env.trimmed().isEmpty();
}

// The header passes from the status read to `novo`; 0 rows means another workstation
// changed or removed it.
void mudaStatus(db::Connection& c, int nped, const QString& lido, const QString& novo, const QDateTime& agora)
{
    // A missing status may be stored as null or as blanks, and `trim(env)=?` would not match a
    // null, so that case has its own statement with coalesce.
    const int n = semStatus(lido)
                      ? c.exec(QStringLiteral("update ctrped set env=?, dtatual=?, atualizar='S' where nped=?"
                                              " and coalesce(trim(env),'')=''"),
                               {novo, agora, nped})
                      : c.exec(QStringLiteral("update ctrped set env=?, dtatual=?, atualizar='S' where nped=?"
                                              " and trim(env)=?"),
                               {novo, agora, nped, lido.trimmed()});
    if (n != 1)
        throw AlteradoEmOutraEstacao();
}

QString statusFinal(const std::vector<ItemOrc>& itens)
{
    // One settled item, or one settled in part, makes the order finished instead of cancelled. An
    // item with BAIXA 'R' and QTBAIXA 4 of 10 gives "F"; if every item is 'R' with QTBAIXA 0, or
    // there are no items, the result is "C".
    for (const ItemOrc& i : itens)
        if (i.BAIXA == QLatin1String("F") || (i.BAIXA == QLatin1String("R") && i.QTBAIXA > 0))
            return QStringLiteral("F");
    return QStringLiteral("C");
}

void cancelaOrcamento(db::Connection& c, const PedidoLido& o, const QDateTime& agora)
{
    if (semStatus(o.env)) {
        // A quote without a status is removed outright. The header goes first because its
        // condition proves that the status is still blank; the items are deleted after that check
        // has passed.
        if (c.exec(QStringLiteral("delete from ctrped where nped=? and coalesce(trim(env),'')=''"), {o.nped}) != 1)
            throw AlteradoEmOutraEstacao();
        c.exec(QStringLiteral("delete from orc where nped=?"), {o.nped});
        return;
    }
    const std::vector<ItemOrc> itens = LeItens(c, QStringLiteral("orc"), o.nped);
    // The final status depends on BAIXA and QTBAIXA as they were before the loop below changes the
    // items.
    mudaStatus(c, o.nped, o.env, statusFinal(itens), agora);
    const QString filial = principal().vFilial;
    for (const ItemOrc& i : itens) {
        if (i.BAIXA != QLatin1String("R"))
            continue;
        // Only the part still open is released: with QTDE 10 and QTBAIXA 4, the reservation moves
        // by -6 and the list to be bought is reduced by 6.
        const int aberto = i.QTDE - i.QTBAIXA;
        sales::AtualizaReserva(c, i.NBOOK, i.DI, -aberto);
        if (i.QTSEP > 0)
            c.exec(QStringLiteral("update estoque set qtsep=qtsep-? where nbook=? and filial=?"), {aberto, i.NBOOK, filial});
        if (i.QTBAIXA <= 0) {
            // The condition repeats the BAIXA and QTBAIXA that were read, so an item settled
            // elsewhere in the meantime stops the cancellation instead of being overwritten.
            if (c.exec(QStringLiteral("update orc set baixa='C' where nreg=? and baixa='R' and coalesce(qtbaixa,0)=?"),
                       {i.NREG, i.QTBAIXA})
                != 1)
                throw AlteradoEmOutraEstacao();
        } else {
            // Marking the whole row 'C' would also cancel the quantity already settled, so a
            // partly settled item is divided instead.
            DivideItemParcial(c, i, QStringLiteral("C"));
        }
        // What is no longer to be delivered is no longer to be bought.
        ReduzListaAPedir(c, i.NBOOK, filial, aberto);
    }
}

// The down payment of a reservation or order given back: a charge in the cash book
// and a negative receivable.
void estornoPedido(db::Connection& c, const Cancelamento& k, const QDate& hoje)
{
    const PedidoEstorno& p = k.pedido;
    const QString fpg = p.fpg.trimmed();
    const QString numero = QString::number(p.nped);
    // The cash book receives the balance as a positive amount and MOVFIN the same amount negated:
    // a balance of 50.00 is stored as -50.00 in both VLPGTO and VLVENCTO.
    LancaEstornoCaixa(c, hoje, fpg, p.nped, QStringLiteral("Estorno Ref Cancelamento Orçamento ") + numero, k.saldo,
                      p.cliforn);
    // A payment form without an account yields null, which is stored as an empty string below.
    const QVariant conta = c.scalar(QStringLiteral("select conta from fpg where codigo=?"), {fpg});
    c.exec(QStringLiteral("insert into movfin (norc, dtlcto, dtpgto, dtvencto, fpg, dc, vlpgto, vlvencto, baixa, tipo,"
                          " cliforn, descricao, filial, conta, ccusto, rem, ret, caixa)"
                          " values (?,?,?,?,?,'C',?,?,'N','C',?,?,?,?,'00.01',0,?,?)"),
           {p.nped, hoje, hoje, hoje, fpg, (-k.saldo).toDouble(), (-k.saldo).toDouble(), p.cliforn,
            QString(QStringLiteral("ESTORNO REF CANC ORÇAMENTO ") + fpg + QLatin1Char(' ') + k.nome).left(70),
            principal().vFilial, conta.isNull() ? QVariant(QString()) : conta,
            fpg == QLatin1String("BR") ? QVariant(0) : QVariant(), principal().vNCaixa});
}

void cancelaOutro(db::Connection& c, const Cancelamento& k, const QDateTime& agora)
{
    const int nped = k.pedido.nped;
    const QString tabela = TabelaDoPedido(k.op);
    // Without a status the items are closed in one statement and the function returns, so neither
    // reservations nor the down payment are touched.
    if (semStatus(k.env)) {
        mudaStatus(c, nped, k.env, QStringLiteral("C"), agora);
        c.exec(QStringLiteral("update %1 set baixa='0', qtbaixa=qtde where nped=?").arg(tabela), {nped});
        return;
    }
    const std::vector<ItemOrc> itens = LeItens(c, tabela, nped);
    mudaStatus(c, nped, k.env, statusFinal(itens), agora);
    for (const ItemOrc& i : itens) {
        // An item that already carries a mark was dealt with earlier; releasing its reservation
        // again would count it twice.
        if (!i.BAIXA.isEmpty())
            continue;
        sales::AtualizaReserva(c, i.NBOOK, i.DI, -(i.QTDE - i.QTBAIXA));
        if (c.exec(QStringLiteral("update %1 set baixa='0' where nreg=? and coalesce(trim(baixa),'')=''").arg(tabela),
                   {i.NREG})
            != 1)
            throw AlteradoEmOutraEstacao();
        // Supplier orders leave a log entry and reservations shorten the list to be bought; for
        // "X" neither happens.
        if (k.op == QLatin1String("P"))
            Bib::GravaLogUS(QStringLiteral("ExcItPedFF"), QString(), i.NBOOK, nped);
        else if (k.op == QLatin1String("R"))
            ReduzListaAPedir(c, i.NBOOK, principal().vFilial, i.QTDE);
    }
    if (EstornoDevido(k.saldo, k.pedido.fpg))
        estornoPedido(c, k, agora.date());
}

} // namespace

QString TabelaDoPedido(const QString& op)
{
    // Any code other than "R", "P" or "X" falls through to the quote table.
    if (op == QLatin1String("R"))
        return QStringLiteral("reserva");
    if (op == QLatin1String("P"))
        return QStringLiteral("pedfor");
    if (op == QLatin1String("X"))
        return QStringLiteral("pedfil");
    return QStringLiteral("orc");
}

QString EventoCancelamento(const QString& op)
{
    // The cut to ten characters matters for reservations: "CANCRESERVA" has eleven and becomes
    // "CANCRESERV", while "CANCPEDFOR" just fits.
    return QString(QStringLiteral("CANC") + TabelaDoPedido(op).toUpper()).left(10);
}

QString RecusaCancelamento(const QString& op, int nped, const QString& env, int nsite, const QString& ndocto)
{
    // An empty result means that the cancellation may go on. The tests run from the status
    // outwards, and the database is queried only for quotes that passed the earlier ones.
    const QString st = env.trimmed();
    if (st == QLatin1String("F") || st == QLatin1String("C"))
        return QStringLiteral("Pedidos finalizados não podem ser excluídos ou cancelados .");
    if (!st.isEmpty() && nsite > 0)
        return QStringLiteral("Pedidos do site não podem ser excluídos ou cancelados .");
    if (!st.isEmpty() && op == QLatin1String("P"))
        return QStringLiteral("Cancele este pedido em Pedidos ao Fornecedor/Pendências");
    if (op == QLatin1String("O")) {
        db::Connection& c = DM->connection();
        const QString documento = ndocto.trimmed();
        // Quotes that share a document number are summed together, so separated items in one of
        // them block the others too. With no rows the sum is null, which toInt turns into 0.
        const QVariant separados =
            documento.isEmpty()
                ? c.scalar(QStringLiteral("select sum(qtsep) from orc where nped=?"), {nped})
                : c.scalar(QStringLiteral("select sum(o.qtsep) from orc o join ctrped p on p.nped=o.nped"
                                          " where trim(p.ndocto)=?"),
                           {documento});
        if (separados.toInt() > 0)
            return QStringLiteral("Pedidos com itens separados. Para cancelar retire os itens na expedição");
    }
    return {};
}

bool EstornoDevido(Currency saldo, const QString& fpg)
{
    // A zero or negative balance is never given back, nor is one paid with form "EV" or "EX".
    const QString f = fpg.trimmed();
    return saldo > Currency() && f != QLatin1String("EV") && f != QLatin1String("EX");
}

std::optional<Cancelamento> LeCancelamento(const QString& op, int nped)
{
    db::Query q(&DM->connection());
    // The left join keeps the order readable when its party is not registered under the expected
    // type; the name is then simply empty.
    q.setSql(QStringLiteral("select p.env, p.ndocto, p.fpg, p.cliforn, p.nsite, p.dtped, p.vlped, f.nome from ctrped p"
                            " left join cliforn f on f.codigo=p.cliforn and f.tipo=:tipo where p.nped=:nped"));
    q.setParam(QStringLiteral("tipo"), op == QLatin1String("P") ? QStringLiteral("F")
                                       : op == QLatin1String("X") ? QStringLiteral("X")
                                                                  : QStringLiteral("C"));
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Cancelamento k;
    k.op = op;
    k.pedido = {nped, q[QStringLiteral("ndocto")].asString().trimmed(), q[QStringLiteral("fpg")].asString().trimmed(),
                q[QStringLiteral("cliforn")].asString()};
    k.env = q[QStringLiteral("env")].asString().trimmed();
    k.nome = q[QStringLiteral("nome")].asString();
    k.nsite = q[QStringLiteral("nsite")].asInteger();
    k.dtped = q[QStringLiteral("dtped")].asDateTime();
    k.vlped = q[QStringLiteral("vlped")].asCurrency();
    // For "O", CancelaPedido cancels exactly the quotes in this list, so it starts with the one
    // just read. Others of the same document have to be put here to be cancelled with it.
    k.orcamentos = {{nped, k.env}};
    q.close();
    // The balance is worked out from `pedido`, so this has to follow the assignment of its fields.
    k.saldo = ObtemSaldoEstorno(k.pedido);
    return k;
}

std::vector<PedidoLido> OrcamentosRelacionados(int nped, const QString& ndocto, const QString& cliforn,
                                               const QString& filial)
{
    db::Query q(&DM->connection());
    // A blank document number links nothing, so the quote stands alone; matching on blanks would
    // gather unrelated quotes.
    if (ndocto.trimmed().isEmpty()) {
        q.setSql(QStringLiteral("select nped, env from ctrped where nped=:nped"));
        q.setParam(QStringLiteral("nped"), nped);
    } else {
        q.setSql(QStringLiteral("select p.nped, p.env from ctrped p join cliforn f on f.codigo=p.cliforn and f.tipo='C'"
                                " where trim(p.ndocto)=:ndocto and p.cliforn=:cliforn and p.filial=:filial"
                                " order by p.nped"));
        q.setParam(QStringLiteral("ndocto"), ndocto.trimmed());
        q.setParam(QStringLiteral("cliforn"), cliforn);
        q.setParam(QStringLiteral("filial"), filial);
    }
    q.open();
    std::vector<PedidoLido> r;
    for (; !q.eof(); q.next())
        r.push_back({q[QStringLiteral("nped")].asInteger(), q[QStringLiteral("env")].asString().trimmed()});
    return r;
}

void CancelaPedido(const Cancelamento& k)
{
    db::Connection& c = DM->connection();
    // One server time is taken for the whole operation, so all the headers changed here carry the
    // same stamp.
    const QDateTime agora = Bib::DataHoraServidor();
    db::Transaction t(c);
    Bib::GravaEvento(EventoCancelamento(k.op), QStringLiteral("C"), k.pedido.cliforn, QString(), 0, k.pedido.nped,
                     k.motivo, k.motivo);
    if (k.op == QLatin1String("O")) {
        QStringList numeros;
        for (const PedidoLido& o : k.orcamentos)
            numeros << QString::number(o.nped);
        // With statuses "", "A" and "A", the refund is entered at the second quote and lists all
        // three numbers. If no quote has a status, none is entered.
        bool estornado = false;
        for (const PedidoLido& o : k.orcamentos) {
            cancelaOrcamento(c, o, agora);
            // The balance of the group is given back once, on its first quote with a status.
            if (!estornado && !semStatus(o.env) && EstornoDevido(k.saldo, k.pedido.fpg)) {
                IncluiEstorno(k.pedido, QStringLiteral("Total"), numeros.join(QLatin1Char(',')), k.saldo);
                estornado = true;
            }
        }
    } else {
        cancelaOutro(c, k, agora);
    }
    // An exception from any step above skips this line, so the changes are confirmed together or
    // not at all.
    t.commit();
}

} // namespace nvx::orders
