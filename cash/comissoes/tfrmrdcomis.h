#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::cash::comissoes {

// "Comissão de Vendas" of one salesperson, line by line, over the buffer `Vendas`:
// by receipt (landscape, with due date, bank number and invoice) ...
class TFrmRDComis : public core::TFrmModRel {
public:
    explicit TFrmRDComis(db::DataSet& vendas, QWidget* parent = nullptr);

    QString tit;
    QString Tit2;
    QString TotValor, TotComissao;
};

// ... or by billing and invoice date ("Pedido" or "NFiscal").
class TFrmRDComis2 : public core::TFrmModRel {
public:
    TFrmRDComis2(db::DataSet& vendas, const QString& TitPedido, QWidget* parent = nullptr);

    QString tit;
    QString Tit2;
    QString TotValor, TotComissao;
};

} // namespace nvx::cash::comissoes
