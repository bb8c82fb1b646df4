#pragma once
#include "cash/analises/vendaspais.h"
#include "cash/tfrmrvdprod.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>

namespace nvx::cash {

// "Vendas por País" (landscape): the products in groups by their publisher's country,
// with the branch's stock, each country's totals and the summary of the sales lists.
// `resumido` leaves one total line per country. The caller sets the title `tit`.
class TFrmRVdPais : public core::TFrmModRel {
public:
    TFrmRVdPais(const VendasPais& vendas, bool resumido, QWidget* parent = nullptr);

    QString tit;

private:
    QString semSubtitulo_;
    db::MemDataSet linhas_;
    std::map<QString, SomaVendas> porPais_;
    std::map<QString, QString> nomePais_;
};

} // namespace nvx::cash
