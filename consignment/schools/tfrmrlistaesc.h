#pragma once
#include "core/relatorios/tfrmrelpedido.h"

namespace nvx::consignment {

// "Lista Escolar": the items of DM->AuxLista in the dataset's current order, with
// "Total:" (the sum of VALOR), "Qtde ítens:" and the notes. The caller sets titulo,
// LblQtde and Memo.
class TFrmRListaEsc : public nvx::core::TFrmRelPedido {
public:
    explicit TFrmRListaEsc(QWidget* parent = nullptr);

    QString LblQtde;

private:
    double total_ = 0;
};

} // namespace nvx::consignment
