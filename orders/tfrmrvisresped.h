#pragma once
#include "core/forms/tfrmmodrel.h"

#include <QString>

namespace nvx::orders {

// "Visualização de Pedido": one recorded order printed from the shared item list
// AUXPEDFF and the party in DM->CF, with the totals the view shows. The branch column
// is for supplier orders only.
class TFrmRVisResPed : public core::TFrmModRel {
public:
    explicit TFrmRVisResPed(bool comFilial, QWidget* parent = nullptr);

    QString Tit, titulo, DtEmissao, ENDERECO, Memo, Faturado, Nat, Qtde, vltotal;
};

} // namespace nvx::orders
