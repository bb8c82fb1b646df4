#pragma once
#include "sales/pedido/estoqueoperacao.h"
#include <QString>
#include <QStringList>
#include <map>

class QDateTime;

namespace nvx::db {
class Connection;
}

namespace nvx::sales {

// The stock changes of one posting, gathered per product while the items are walked
// and written together at its end, one UPDATE per product in product-code order: the
// stock rows are held only for the last moments of the posting, and two postings of
// overlapping products never take them in opposite orders.
class EstoqueLancamento {
public:
    // One item's movement: the deltas of MovimentoEstoque times `qtde`.
    void movimenta(const QString& nbook, const QString& op, const QString& di, int qtde, const DeltasEstoque& d);
    // QTPED lowered by what the write-offs settled of supplier or branch orders (not below 0).
    void baixaPedido(const QString& nbook, int qtde);
    // QTSEP lowered by what a served quote had separated.
    void baixaSeparado(const QString& nbook, int qtde);
    // What the movements gathered so far add to DISP + EXAME + DP + EV of the product.
    int pendente(const QString& nbook) const;
    bool vazio() const { return produtos_.empty(); }

    // Writes every product's row in the branch: a missing row is created with every
    // quantity 0, QTPED and RESERVA stop at 0, DTATU, ATUALIZAR "S", the import flag
    // and the marketplace columns cleared for the rows moved, and a purchase or
    // consignment entry of a product without available stock marks it for the
    // catalog export. Raises on failure.
    void aplica(db::Connection& c, const QString& filial);

private:
    void aplicaEmLotes(db::Connection& c, const QString& filial, const QDateTime& agora,
                       const QStringList& marketplaces) const;

    struct Produto {
        DeltasEstoque soma;
        int qtpedBaixado = 0;
        int separado = 0;
        QString di;
        bool movido = false;
        bool entradaCompra = false;
    };
    std::map<QString, Produto> produtos_;
};

// Takes the locks of the stock rows (creating the missing ones) and then of the
// product rows of `nbooks` in the branch, in product-code order, for a posting that
// reads them before it writes them (a purchase's average cost). The file engine holds
// the whole database for the transaction already.
void TravaEstoqueProdutos(QStringList nbooks, const QString& filial);

} // namespace nvx::sales
