#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::cash {

// "Ranking por Editora": the publishers that sold most in a period of this branch,
// by value or quantity, the first N or all, with each one's share of the period.
class TFrmCRanked : public core::TFrmModFiltro {
public:
    explicit TFrmCRanked(QWidget* parent = nullptr);

    QLineEdit* dtInicio;
    QLineEdit* dtFim;
    core::GrupoRadio* RGTipo;
    core::GrupoRadio* EdtOrdem;
    QLineEdit* Qtde;
    QSpinBox* UpDnParc;
    QLabel* LblQtde;
    QPushButton* BtnLimpar;

    void QtdeChange();
    void BtnLimparClick();
    // The event a caller restricts the screen to (see RestricaoEvento).
    void defineEvento(const QString& codigo, const QString& nome);

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
