#pragma once
#include "core/forms/tfrmperg.h"
#include "stock/balanco/estadobalanco.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::stock {

// "Balanço - Setup": what the stock-take does next (count into a sheet, clear a sheet,
// or clear everything and start a new stock-take of a kind). The kind can be chosen
// only for a new stock-take; otherwise the stored kind shows, locked. OK closes only
// when a section or publisher kind has its code; the caller applies the action.
class TFrmBalSetup : public core::TFrmPerg {
public:
    TFrmBalSetup(const EstadoBalanco& atual, QWidget* parent = nullptr);

    core::GrupoRadio* ACAO;
    QComboBox *TipoBal, *EdtSecao;
    QLineEdit* EdtEd;
    QPushButton* BtnTipo;
    QLabel *LblGrupo, *LblNomeTipo;

    AcaoBalanco acao() const;
    int tipo() const;
    // The section or publisher code of the chosen kind; empty for a general one.
    QString grupo() const;

    void BtnTipoClick();

protected:
    void BtnOKClick() override;

private:
    void MostraTipoBal();
    void mudaTipo();
    void mudaEditora();

    EstadoBalanco atual_;
};

} // namespace nvx::stock
