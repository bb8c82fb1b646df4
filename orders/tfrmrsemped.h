#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::orders {

// "Produtos Reservados sem Pedido ao Fornecedor": per publisher, each product still to
// order with its quantity and sale price, the publisher's totals and the report's.
class TFrmRSemPed : public core::TFrmModRel {
public:
    // `semPed`: PUBLISHER, NOMEED, NBOOK, AUTHOR, TITLE, EDITION, QTPED, PRECO and
    // VALOR (QTPED × PRECO), by publisher.
    TFrmRSemPed(db::DataSet& semPed, const QString& titulo, const QString& tit, QWidget* parent = nullptr);
};

} // namespace nvx::orders
