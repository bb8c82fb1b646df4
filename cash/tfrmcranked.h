#pragma once
#include "cash/camposranking.h"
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

    CamposRanking campos;
    QLineEdit*& dtInicio = campos.dtInicio;
    QLineEdit*& dtFim = campos.dtFim;
    core::GrupoRadio*& RGTipo = campos.RGTipo;
    core::GrupoRadio*& EdtOrdem = campos.EdtOrdem;
    QLineEdit*& Qtde = campos.Qtde;
    QSpinBox*& UpDnParc = campos.UpDnParc;
    QLabel*& LblQtde = campos.LblQtde;
    QPushButton* BtnLimpar;

    void BtnLimparClick();
    // The event a caller restricts the screen to (see RestricaoEvento).
    void defineEvento(const QString& codigo, const QString& nome);

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::cash
