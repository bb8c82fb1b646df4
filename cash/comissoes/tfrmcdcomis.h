#pragma once
#include "cash/comissoes/telacomissao.h"
#include "platform/db/memdataset.h"

namespace nvx::cash::comissoes {

// "Comissão por Vendedor": one salesperson's lines for the period by receipt,
// billing or invoice date, from the buffer `Vendas` (by date, then order).
class TFrmCDComis : public TelaComissao {
public:
    explicit TFrmCDComis(QWidget* parent = nullptr);

    db::MemDataSet Vendas;

    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash::comissoes
