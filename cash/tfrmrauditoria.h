#pragma once
#include "core/forms/tfrmmodrel.h"

namespace nvx::db {
class DataSet;
}

namespace nvx::cash {

// "Ajustes Efetuados": one block per audit event (date and time, order, invoice,
// party, event, operator, the reason, and the description of a cancellation), and
// the number of events.
class TFrmRAuditoria : public core::TFrmModRel {
public:
    explicit TFrmRAuditoria(db::DataSet& lista, QWidget* parent = nullptr);

    QString tit = QStringLiteral("Auditoria");
    QString Tit2;

    // Before each event prints: the description shown, and the band tall enough for
    // it, only for a cancellation.
    bool DetailBand1BeforePrint(report::ReportBand& band);

private:
    db::DataSet& lista_;
};

} // namespace nvx::cash
