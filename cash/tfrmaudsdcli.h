#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace nvx::cash {

// "Auditoria - Saldo por Cliente": the customers of a branch (or of all) whose cash
// book and open receivables disagree, found by "&Novo Rel" and listed by the report.
class TFrmAudSdCli : public core::TFrmModFiltro {
public:
    explicit TFrmAudSdCli(QWidget* parent = nullptr);
    ~TFrmAudSdCli() override;

    QComboBox* EdtFilial;
    QToolButton* BtnFilial;
    QLabel* LblFilial;
    QLineEdit* EdtInicio;
    QLabel* QtProc;
    QProgressBar* Barra1;
    QPushButton* BtnNovoRel;

    db::Query SdCli; // this workstation's rows of SDCLI

    void FormShow();
    void EdtFilialChange();
    void BtnFilialClick();
    void BtnNovoRelClick();

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;

private:
    QString filial() const;
    void abreSdCli();
};

} // namespace nvx::cash
