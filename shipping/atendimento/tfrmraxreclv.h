#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping::atendimento {

// "Recebimento x Pedidos de Clientes": the receipt rows by order, each group named by
// its customer (with the address when grouped by customer, the order number when
// grouped by order), a branch or the stock.
class TFrmRAxRecLv : public core::TFrmModRel {
public:
    TFrmRAxRecLv(db::DataSet& linhas, bool porPedido, QWidget* parent = nullptr);

    void GrupoBeforePrint();
    QString TextoCliente, TextoSegundo;

private:
    db::DataSet& linhas_;
    bool porPedido_;
};

// "Recebimento por Localização": the receipt rows by stock location.
class TFrmRRecLocal : public core::TFrmModRel {
public:
    explicit TFrmRRecLocal(db::DataSet& linhas, QWidget* parent = nullptr);
};

} // namespace nvx::shipping::atendimento
