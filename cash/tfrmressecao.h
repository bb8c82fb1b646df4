#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

namespace nvx::cash {

struct VendasSecao;

// "Vendas por Seção", per section: its code and name, its share of the branch's sales,
// quantity, list and sale values; the summary of the sales lists with the other amounts.
class TFrmResSecao : public core::TFrmModRel {
public:
    TFrmResSecao(const VendasSecao& vendas, QWidget* parent = nullptr);

    QString tit;

private:
    QString semSubtitulo_;
    db::MemDataSet linhas_;
};

} // namespace nvx::cash
