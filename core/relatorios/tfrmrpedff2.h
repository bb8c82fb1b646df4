#pragma once
#include "core/bib/bib_dadositens.h"
#include "core/relatorios/tfrmrelpedido.h"

namespace nvx::core {

// "Pedido ao Fornecedor" with quantities only; the publisher's name per product.
class TFrmRPedFF2 : public TFrmRelPedido {
public:
    explicit TFrmRPedFF2(QWidget* parent = nullptr);

private:
    QHash<QString, Bib::ProdutoItem> produtos_;
    QString editora_;
    double qtde_ = 0;
};

} // namespace nvx::core
