#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::stock {

// "Movimentação de Estoque" (landscape): per product the balance before the period,
// the movements by kind of party, the closing balance, "Totais do período:".
class TFrmRMovEst : public core::TFrmModRel {
public:
    explicit TFrmRMovEst(db::DataSet& linhas, QWidget* parent = nullptr);

    QString titulo;
};

// "Movimentação de Estoque Próprio" (landscape): the own stock's entries and exits,
// the closing balance at the cost price.
class TFrmRMovEstP : public core::TFrmModRel {
public:
    explicit TFrmRMovEstP(db::DataSet& linhas, QWidget* parent = nullptr);

    QString titulo;
};

} // namespace nvx::stock
