/*
 * Closes order items row by row and keeps stock and order states in step with them.
 * CancelaItensPedido locks and rereads the items, then locks the stock rows they will move, and
 * only then starts writing. Each item passes a conditional update before its stock, log or
 * to-order row is touched, so an item closed elsewhere has no further effect. The orders touched
 * are collected along the way, and their states are written after the last item, inside the same
 * transaction.
 */
#include "orders/reservas/baixaitens.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <vector>
#include <algorithm>

namespace nvx::orders {

namespace {

// One item row joined with its order header, as read under the lock. leItensTravados fills it by
// position, so a field added or moved here has to be matched there.
struct ItemLido {
    qint64 nreg = 0;
    int nped = 0;
    // `filial` and `cliforn` come from the order header and choose the stock rows; `filialItem` is
    // the item's own branch and is only reported back.
    QString nbook, di, filial, baixa, filialItem, cliforn;
    int qtde = 0, qtbaixa = 0;
    bool enviado = false;
};

// A table name cannot be bound as a parameter, so the statements below insert one of these fixed
// names into their text.
QString tabelaBaixa(TipoBaixa tipo)
{
    switch (tipo) {
    case TipoBaixa::Fornecedor:
        return QStringLiteral("pedfor");
    case TipoBaixa::Reserva:
        return QStringLiteral("reserva");
    case TipoBaixa::Filial:
        break;
    }
    return QStringLiteral("pedfil");
}

// The items with their order's branch, locked on PostgreSQL until the step ends
// (the file engine holds the whole database for the transaction), in key order.
QList<ItemLido> leItensTravados(db::Connection& c, const QString& tabela, QList<qint64> nregs, bool comEnvio)
{
    // Sorting before the split keeps the key order across batches as well as inside each one.
    // Without the removal of duplicates, a key repeated in two batches would be read twice, and
    // its second copy would be reported as already closed.
    std::sort(nregs.begin(), nregs.end());
    nregs.erase(std::unique(nregs.begin(), nregs.end()), nregs.end());
    // The clause names no table, so PostgreSQL locks the joined CTRPED rows along with the items.
    const QString trava = c.dialect().isPostgres() ? QStringLiteral(" for update") : QString();
    QList<ItemLido> itens;
    constexpr int Lote = 300;
    // 650 keys are read as batches of 300, 300 and 50.
    for (int i = 0; i < nregs.size(); i += Lote) {
        const QList<qint64> lote = nregs.mid(i, Lote);
        QVariantList v;
        for (qint64 n : lote)
            v << n;
        // Only the branch-order table is asked for its env column; for the others a null takes its
        // place, which toBool turns into false, so their items count as not sent.
        QSqlQuery& q = c.select(
            QStringLiteral("select i.nreg, i.nped, i.nbook, i.di, i.qtde, i.qtbaixa, i.baixa, h.filial, i.filial, h.cliforn, %4"
                           " from %1 i join ctrped h on h.nped = i.nped where i.nreg in (%2) order by i.nreg%3")
                .arg(tabela, QStringList(lote.size(), QStringLiteral("?")).join(QLatin1Char(',')), trava,
                     comEnvio ? QStringLiteral("i.env") : QStringLiteral("null")),
            v);
        // The indexes follow the select list but stand in the field order of ItemLido: columns 7
        // and 6 (header branch, baixa) come before 4 and 5 (the quantities).
        while (q.next())
            itens.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                          q.value(3).toString().trimmed(), q.value(7).toString().trimmed(), q.value(6).toString().trimmed(),
                          q.value(8).toString().trimmed(), q.value(9).toString().trimmed(), q.value(4).toInt(),
                          q.value(5).toInt(), q.value(10).toBool()});
        q.finish();
    }
    return itens;
}

// One to-order row of the product in the branch that asks for exactly `qtde`, still
// not on any order.
void tiraDaListaAPedir(db::Connection& c, const QString& filial, const QString& nbook, int qtde)
{
    // min() returns a row even when nothing matches, holding null, hence the test below. Of
    // several equal rows only the one with the lowest key goes.
    const QVariant nreg = c.scalar(
        QStringLiteral("select min(nreg) from pedfor where nped = 0 and nbook = ? and filial = ? and qtde = ?"),
        {nbook, filial, qtde});
    // nped = 0 is tested again in the delete so that a row put on an order since the select stays.
    if (!nreg.isNull())
        c.exec(QStringLiteral("delete from pedfor where nreg = ? and nped = 0"), {nreg});
}

} // namespace

QString BaixaPedido(db::Connection& c, int nped, const QString& tabela)
{
    QSqlQuery& grupos = c.select(
        QStringLiteral("select coalesce(baixa, '') from %1 where nped = ? group by coalesce(baixa, '')").arg(tabela), {nped});
    int n = 0;
    bool aberto = false;
    while (grupos.next()) {
        ++n;
        aberto = aberto || grupos.value(0).toString().trimmed().isEmpty();
    }
    grupos.finish();
    // Letters "0" and "0" form one group and give "C"; "0" and an empty one give "E"; "0" and "B"
    // give "F".
    const QString estado = n == 1 ? QStringLiteral("C") : aberto ? QStringLiteral("E") : QStringLiteral("F");
    c.exec(QStringLiteral("update ctrped set env = ?, dtatual = ? where nped = ?"), {estado, core::agoraServidor(), nped});
    return estado;
}

ResultadoBaixa CancelaItensPedido(db::Connection& c, TipoBaixa tipo, const QList<qint64>& nregs, EstadoPedido estado)
{
    ResultadoBaixa r;
    if (nregs.isEmpty())
        return r;
    const QString tabela = tabelaBaixa(tipo);
    const bool fornecedor = tipo == TipoBaixa::Fornecedor;
    const bool filial = tipo == TipoBaixa::Filial;
    db::Transaction t(c);
    const QList<ItemLido> itens = leItensTravados(c, tabela, nregs, filial);
    QSet<qint64> lidos;
    // Products whose stock will move, by branch. A branch-order item is entered twice, because it
    // changes the stock of both the ordering branch and the branch asked.
    QMap<QString, QStringList> produtosPorFilial;
    for (const ItemLido& i : itens) {
        lidos.insert(i.nreg);
        if (i.baixa.isEmpty() && !i.enviado) {
            produtosPorFilial[i.filial] << i.nbook;
            if (filial)
                produtosPorFilial[i.cliforn] << i.nbook;
        }
    }
    // A row deleted meanwhile is named like one closed elsewhere.
    for (qint64 n : nregs)
        if (!lidos.contains(n))
            r.jaBaixados << QString::number(n);
    // QMap iterates in key order, so concurrent runs take the stock locks branch by branch in the
    // same sequence; a hash would not give that.
    for (auto it = produtosPorFilial.cbegin(); it != produtosPorFilial.cend(); ++it)
        stock::TravaLinhasEstoque(c, it.key(), it.value());
    // One LinhasEstoque per branch, made on first use. `donos` owns them and the hash holds plain
    // pointers, which stay valid while the vector grows because each object is allocated on its
    // own.
    QHash<QString, stock::LinhasEstoque*> estoques;
    std::vector<std::unique_ptr<stock::LinhasEstoque>> donos;
    QList<int> pedidos;
    // A branch-order item keeps its received quantity; the others are closed whole.
    const QString fecha = filial ? QStringLiteral("update pedfil set baixa = '0' where nreg = ? and coalesce(baixa, '') = ''"
                                                  " and (env is null or env = ?)")
                                 : QStringLiteral("update %1 set baixa = '0', qtbaixa = qtde where nreg = ?"
                                                  " and coalesce(baixa, '') = ''")
                                       .arg(tabela);
    const QVariantList naoEnviado{false};
    for (const ItemLido& i : itens) {
        // The update repeats the open test in its where clause, and zero rows changed is treated
        // like an item read as closed: no stock, no log, no count.
        if (!i.baixa.isEmpty() || i.enviado
            || c.exec(fecha, filial ? QVariantList{i.nreg} + naoEnviado : QVariantList{i.nreg}) == 0) {
            r.jaBaixados << i.nbook;
            continue;
        }
        ++r.cancelados;
        // Taken from the values read before the update, which sets qtbaixa to qtde in two of the
        // tables. With 10 ordered and 4 received, 6 are given back.
        const int aberto = i.qtde - i.qtbaixa;
        r.itens.append({i.nbook, i.filialItem, aberto});
        // operator[] inserts a null pointer for a new branch, and the reference lets the new
        // object be stored straight into the hash.
        const auto linhasDe = [&](const QString& f) -> stock::LinhasEstoque& {
            stock::LinhasEstoque*& linhas = estoques[f];
            if (!linhas) {
                donos.push_back(std::make_unique<stock::LinhasEstoque>(c, f));
                linhas = donos.back().get();
            }
            return *linhas;
        };
        // The conditional picks the field to lower: 6 open units give qtped -6 for supplier and
        // branch orders, reserva -6 for reservations.
        stock::DeltasEstoque d;
        (fornecedor || filial ? d.qtped : d.reserva) = -aberto;
        // An item with nothing open moves no stock but is still cancelled, logged and counted
        // towards its order's state.
        if (aberto != 0) {
            linhasDe(i.filial).movimenta(i.nbook, i.di, d);
            if (filial) {
                stock::DeltasEstoque pedido;
                pedido.reserva = -aberto;
                linhasDe(i.cliforn).movimenta(i.nbook, i.di, pedido);
            }
        }
        // The to-order row is matched on the exact open quantity: with 6 open, a row asking for 10
        // stays.
        if (fornecedor)
            Bib::GravaLogUS(c, QStringLiteral("ExcItPedFF"), QString(), i.nbook, i.nped);
        else if (!filial && aberto > 0)
            tiraDaListaAPedir(c, i.filial, i.nbook, aberto);
        if (!pedidos.contains(i.nped))
            pedidos << i.nped;
    }
    // Runs after the item loop because the state depends on all items of the order, and once per
    // order however many of its items were cancelled.
    for (int nped : pedidos) {
        // With items "0" and "B", Recalcula stores "F"; SoCancelado finds a letter other than "0"
        // and leaves the order, its date included, as it was.
        if (estado == EstadoPedido::Recalcula)
            BaixaPedido(c, nped, tabela);
        else
            c.exec(QStringLiteral("update ctrped set env = 'C', dtatual = ? where nped = ? and not exists "
                                  "(select 1 from %1 i where i.nped = ? and coalesce(i.baixa, '') <> '0')")
                       .arg(tabela),
                   {core::agoraServidor(), nped, nped});
    }
    t.commit();
    return r;
}

} // namespace nvx::orders
