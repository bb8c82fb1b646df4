/*
 * Turns a branch order already read from its file into rows of this branch's database.
 * PedidoFilialDe only reshapes what was read. GravaPedidoFilial then looks for a duplicate, takes
 * the number and writes header, items, reservations and to-order entries on one connection, inside
 * one transaction, so an exception midway keeps none of them.
 */
#include "stock/transferencias/pedidofilial.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "sales/pedido/itemapedir.h"
#include "stock/estoque/linhaestoque.h"
#include "stock/transferencias/importacaotransferencia.h"

namespace nvx::stock {

PedidoFilialRecebido PedidoFilialDe(const TransferenciaRecebida& lida, const QString& filial)
{
    PedidoFilialRecebido p{lida.origem, lida.npedOrigem, lida.total(), {}};
    for (const ItemRecebido& i : lida.itens)
        p.itens.push_back({i.nbook, i.di, filial, i.shortn, i.qtde, i.prlista, i.prunit, i.desconto, i.valor});
    return p;
}

GravacaoPedidoFilial GravaPedidoFilial(db::Connection& c, const QString& filial, const QString& usuario,
                                       const PedidoFilialRecebido& p)
{
    GravacaoPedidoFilial r;
    db::Transaction t(c);
    // Sets the column to its own value: the point is the row lock, not the data. A second import
    // from the same branch waits here until this transaction ends, and its count below then finds
    // the header.
    c.exec(QStringLiteral("update cliforn set ativo = ativo where codigo = ? and tipo = 'X'"), {p.origem});
    if (c.scalar(QStringLiteral("select count(*) from ctrped where op = 'X' and cliforn = ? and filial = ? and narq = ?"),
                 {filial, p.origem, p.npedOrigem})
            .toInt()
        > 0) {
        r.jaImportado = true;
        return r;
    }
    const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
    r.nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTRPED"), QStringLiteral("NPED")));
    // cliforn takes this branch, filial the ordering one and narq the number there, the same three
    // values the count above searches by. Change both together, or repeated imports go unnoticed.
    c.exec(QStringLiteral("insert into ctrped (nped, cliforn, filial, dtped, vlped, op, usuario, hora, dtatual, env, narq)"
                          " values (?, ?, ?, ?, ?, 'X', ?, ?, ?, 'E', ?)"),
           {r.nped, filial, p.origem, QDateTime(agora.date(), QTime(0, 0)), p.total, usuario,
            agora.toString(QStringLiteral("hh:mm")), agora, p.npedOrigem});
    LinhasEstoque estoque(c, filial);
    for (const ItemPedidoFilial& i : p.itens) {
        c.exec(QStringLiteral("insert into pedfil (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di,"
                              " filial, shortn, env, qtsep) values (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
               {r.nped, i.nbook, i.qtde, i.prlista, i.prunit, i.desconto, i.valor, i.di, i.filial, i.shortn, false});
        // The branch's other reservations stay: the order adds its own quantity.
        DeltasEstoque d;
        d.reserva = i.qtde;
        estoque.movimenta(i.nbook, i.di, d);
        const QString aviso =
            sales::IncluiItemAPedir(c, QStringLiteral("X"), filial, p.origem, i.nbook, QStringLiteral("R$"), i.qtde, 0);
        if (!aviso.isEmpty())
            r.avisos << aviso;
    }
    t.commit();
    return r;
}

} // namespace nvx::stock
