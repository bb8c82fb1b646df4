#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace nvx::db {
class Connection;
}

// The order another branch sent, recorded as an open branch order addressed to this
// branch: header, items, the reservations here and the shortfall on the supplier
// to-order list, all in one transaction. No user interface.
namespace nvx::stock {

struct ItemPedidoFilial {
    QString nbook, di, filial, shortn;
    int qtde = 0;
    double prlista = 0, prunit = 0, desconto = 0, valor = 0;
};

struct PedidoFilialRecebido {
    QString origem;          // the branch that ordered
    int npedOrigem = 0;      // the order's number there, kept in CTRPED.NARQ
    double total = 0;
    std::vector<ItemPedidoFilial> itens;
};

struct TransferenciaRecebida;

// The order as a branch order file read for the branch `filial` gives it.
PedidoFilialRecebido PedidoFilialDe(const TransferenciaRecebida& lida, const QString& filial);

struct GravacaoPedidoFilial {
    bool jaImportado = false; // "Este pedido de filial já foi importado": nothing written
    int nped = 0;
    QStringList avisos;       // the to-order list's warnings, to show after the commit
};

// Writes the order in the branch `filial` for the user `usuario`. The number comes
// from the CTRPED counter. The origin branch's registry row is held while the order
// is looked for and written, so two workstations importing the same file record it
// once. A database error raises and leaves nothing.
GravacaoPedidoFilial GravaPedidoFilial(db::Connection& conexao, const QString& filial, const QString& usuario,
                                       const PedidoFilialRecebido& pedido);

} // namespace nvx::stock
