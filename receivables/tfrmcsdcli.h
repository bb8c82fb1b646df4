#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QLineEdit;

namespace nvx::receivables {

// "Saldo por Cliente": the open balance of each customer of the logged-in branch for
// the titles due in the period.
class TFrmCSdCli : public core::TFrmModFiltro {
public:
    explicit TFrmCSdCli(QWidget* parent = nullptr);

    QLineEdit *EdtInicio, *EdtFim;
    db::Query SdCli;

    void BtnVisClick(QObject* Sender) override;
    // Opens SdCli on the period; says so when nothing is open.
    bool Seleciona();
};

} // namespace nvx::receivables
