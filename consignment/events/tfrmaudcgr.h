#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QTableView;

namespace nvx::consignment {

// "Auditoria": what the branch sent to the event and is still open there (the shared
// DM->AuditCgr the hub opened), printed, or closed as a sale at the event ("&Venda
// Cgr") or as an adjustment ("&Ajustar").
class TFrmAudCgr : public core::TFrmModFiltro {
public:
    explicit TFrmAudCgr(QWidget* parent = nullptr);

    QTableView* Grid;
    QPushButton* BtnVdCgr;
    QPushButton* BtnAj;
    QString vCGR, vNomeCGR;

    void BtnVisClick(QObject* Sender) override;
    void BtnAjClick(QObject* Sender);
};

} // namespace nvx::consignment
