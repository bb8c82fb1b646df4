#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace nvx::sales {

class TelaPedido;

// What the screen that hands an order to the order screen says of it.
struct AberturaPedido {
    QString Op;      // operation name ("Pedido", "Ped Filial", ...)
    QString vTipoCF; // party kind: "CL", "FF", "FI"
    QString vES = QStringLiteral("S");
    int vNPED = 0;   // the open order items are added to; 0 for a new one
};

// How the order screen was left.
struct PedidoEntregue {
    bool gravado = false; // the user recorded the order
    int nped = 0;         // its number, when recorded
};

// The whole hand-off in one call: writes the operation context, creates the order
// screen over `parent`, lets `prepara` fill its fields and buffers, enables "&Gravar",
// runs it modally and answers whether the order was recorded and its number; vNPED
// is put back to 0 in every case. Nothing recorded when the screen could not open
// (the user was told).
PedidoEntregue EntregaPedido(QWidget* parent, const AberturaPedido& abertura,
                             const std::function<void(TelaPedido&)>& prepara);
// The same, where `prepara` may refuse (false, say a customer the order screen's
// checks turned down): the order screen then closes without being shown, nothing
// recorded.
PedidoEntregue EntregaPedidoSe(QWidget* parent, const AberturaPedido& abertura,
                               const std::function<bool(TelaPedido&)>& prepara);

} // namespace nvx::sales
