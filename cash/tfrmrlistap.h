#pragma once
#include "cash/tfrmrlista.h"

namespace nvx::cash {

// The product list of the items in promotion: the list price "De:" and the sale
// price "Por:".
class TFrmRListaP : public TFrmRLista {
public:
    TFrmRListaP(const std::vector<ProdutoLista>& produtos, QWidget* parent = nullptr)
        : TFrmRLista(produtos, true, parent)
    {
    }
};

} // namespace nvx::cash
