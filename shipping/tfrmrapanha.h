#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::shipping {

// "Itens a Separar por Cliente": the per-customer picking list, a group per customer
// with its name and address.
class TFrmRApanha : public core::TFrmModRel {
public:
    TFrmRApanha(db::DataSet& itens, QWidget* parent = nullptr);

    // The group's customer and address texts for the current row: the stock, a
    // branch (code of at most three characters) or a customer with its address.
    void GrupoBeforePrint();
    QString TextoCliente, TextoEndereco;

private:
    db::DataSet& itens_;
};

} // namespace nvx::shipping
