#pragma once
#include "core/forms/tfrmmodrel.h"
#include "platform/db/memdataset.h"

#include <QString>

namespace nvx::orders {

// "Acompanhamento de Orçamento": the position of a quote or order as its result
// screen lists it, from the rows the caller puts in `PED` (NBOOK, DESCR, PRUNIT,
// QTDE, QTDISP, bx, QTBAIXA, SHORTN), with the customer open in DM->CF.
class TFrmRAtOrc : public core::TFrmModRel {
public:
    explicit TFrmRAtOrc(QWidget* parent = nullptr);

    db::MemDataSet PED;
    QString titulo, Tit, DtEmissao, ENDERECO, TitEntrega, LblEndEntrega, Memo, StSite, Transp;
    QString Qtde, vltotal, Res, Vend, Fat, Nat, Frete, vlAcess;
};

} // namespace nvx::orders
