#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Vendas por Período": the sales and returns of this branch over a period per day,
// per month or per hour of the day, narrowed by customer type, and to one event when
// the caller wrote it into the criteria label.
class TFrmCVdPer : public core::TFrmModFiltro {
public:
    explicit TFrmCVdPer(QWidget* parent = nullptr);

    core::GrupoRadio* EdtGrupo;
    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    QComboBox* DBTipoCLi;
    QToolButton* BtnTipoCli;
    QLabel* LbTipoCli;

    void FormShow();
    void DBTipoCLiChange();
    void BtnTipoCliClick();
    // The event a caller restricts the screen to (see RestricaoEvento).
    void defineEvento(const QString& codigo, const QString& nome);

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;

private:
    // Chooses the type of the code in the list, adding it when the list lacks it.
    void escolheTipo(const QString& codigo, const QString& nome);
};

} // namespace nvx::cash
