#pragma once
#include "core/forms/tfrmperg.h"
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::sales {

// "Nota fiscal de Exportação - Local do Embarque": the state (AxLkp.UF) and the place
// of embarkation, both required; read UFEmb and LocEmb after OK.
class TFrmNFExp : public nvx::core::TFrmPerg {
public:
    explicit TFrmNFExp(QWidget* parent = nullptr);
    QComboBox* DBUF;
    QLabel* LblEstado;
    QLineEdit* EdtLocal;
    QString UFEmb, LocEmb;

protected:
    void BtnOKClick() override;

private:
    void mostraEstado();
};

} // namespace nvx::sales
