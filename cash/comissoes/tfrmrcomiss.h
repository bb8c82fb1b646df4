#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::cash::comissoes {

struct Resumo;

// "Comissão de Vendas": one line per salesperson of AXCOMISS (VENDEDOR, VENDAS kept
// negated, COMIS), the period's gross sales and returns, and the net totals.
class TFrmRComiss : public core::TFrmModRel {
public:
    explicit TFrmRComiss(db::DataSet& axcomiss, QWidget* parent = nullptr);

    QString tit;
    QString Tit2;
    QString Vendas;    // "Total do período:"
    QString Devolucao; // "Devolução:"
    QString TotVendas, TotComis;

    // The summary's lines into `axcomiss` (cleared first), its titles and totals set;
    // the figures counted once here, so a preview and a print from it agree.
    void Carrega(db::DataSet& axcomiss, const Resumo& r, bool comTotaisBrutos);
};

} // namespace nvx::cash::comissoes
