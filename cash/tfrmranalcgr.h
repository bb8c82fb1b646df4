#pragma once
#include "cash/analises/analiseevento.h"
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <map>

namespace nvx::cash {

// "Análise de Congresso/Evento": per publisher the products sent to the event with
// "Envio", "Ret", "Venda", "Ajuste" and "Dif", the publisher's totals and the
// event's. The caller names the event in `TitEvento`.
class TFrmRAnalCgr : public core::TFrmModRel {
public:
    TFrmRAnalCgr(const std::vector<LinhaAnaliseEvento>& linhas, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Análise de Congresso/Evento"), TitEvento;

private:
    db::MemDataSet linhas_;
    std::map<QString, LinhaAnaliseEvento> porEditora_;
};

} // namespace nvx::cash
