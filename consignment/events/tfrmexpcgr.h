#pragma once
#include "shipping/tfrmetiqev.h"

namespace nvx::consignment {

// "Congressos/Eventos" - "Exportação de Estoque": one send of the event turned into the
// stock file of the event computer by the export routine "Estoque de Congresso",
// which gets the send's items in the order buffer. Nothing is written to the database.
class TFrmExpCgr : public shipping::TFrmEtiqEv {
public:
    explicit TFrmExpCgr(QWidget* parent = nullptr);

    void BtnImpClick() override;
    // A double click (or Enter) on a send writes its file at once.
    void DBGrid1DblClick() override { BtnImpClick(); }
};

} // namespace nvx::consignment
