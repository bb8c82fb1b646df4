#pragma once
// The supplier's own database (Catavento's "BD" mode): its products with stock,
// price and discount, and its order tables, used only as the supplier defines them.
#include <QList>
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange {

struct ProdutoBD {
    QString numero;     // produtos_numero
    double preco = 0;   // produtos_preco
    double desconto = 0; // desconto_venda, percent
};

// The stock of the first product of the barcode, with its price and discount in
// `produto`; 0 when there is none. Raises on a database failure.
int EstoqueProdutoBD(db::Connection& c, const QString& barras, ProdutoBD& produto);

// The supplier's number of an order of ours already in its tables; 0 for none.
qint64 PedidoNoFornecedorBD(db::Connection& c, int nped);

struct ItemPedidoBD {
    QString produto;  // produtos_numero
    int qtde = 0;
    qint64 listaCentavos = 0, unitCentavos = 0;
};

struct PedidoBD {
    int nped = 0;
    QString observacoes;
    int tipoEnvio = 0;
    QString empresa;  // our customer number at the supplier
    QList<ItemPedidoBD> itens;
};

// Inserts the header and its items in one transaction of the supplier connection
// and commits only when the items' value and the header's total agree to the cent:
// the supplier's number, or 0 (nothing kept) on a mismatch. Raises on a database
// failure, keeping nothing.
qint64 InserePedidoBD(db::Connection& c, const PedidoBD& pedido, qint64 totalCentavos);

} // namespace nvx::exchange
