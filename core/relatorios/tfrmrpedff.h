#pragma once
#include "core/relatorios/tfrmrelpedido.h"

namespace nvx::core {

// "Pedido ao Fornecedor": the items of AUXPEDFF with list price, the discount the
// net price gives and the value; the notes remind the supplier to send the last
// edition.
class TFrmRPedFF : public TFrmRelPedido {
public:
    explicit TFrmRPedFF(QWidget* parent = nullptr);

    // (1 - net / list) x 100; 0 for a list price of 0 or less.
    static double Desconto(double prLista, double prUnit);

private:
    double qtde_ = 0, valor_ = 0;
};

} // namespace nvx::core
