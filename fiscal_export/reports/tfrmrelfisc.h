#pragma once
#include "core/forms/tfrmmodfiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::fiscal_export::reports {

// "Relatórios Fiscais": one criteria screen for the nine invoice reports of the tax
// office and the accountant; `vTipoRel` (set by the command that opens it) chooses
// the kind: "E" entries, "S" exits, "NE" issued, "N" cancelled, "O" by operation, "T"
// all operations, "C" sales by CFOP, "Cp" purchases by CFOP, "V" sales by state.
class TFrmRelFisc : public core::TFrmModFiltro {
public:
    explicit TFrmRelFisc(QWidget* parent = nullptr);

    QString vTipoRel = QStringLiteral("V");
    QString vTipo = QStringLiteral("C");

    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    core::GrupoRadio* OD;
    QLabel* TitCF;
    QLineEdit* DBCF;
    QToolButton* BtnCF;
    QLabel* LblCF;
    core::GrupoRadio* Ordem;
    QComboBox* TpNF;
    QCheckBox* Resumo;
    QLabel* TitOp;
    QComboBox* OP;
    QLabel* LblOP;

    void FormShow();
    void ODClick();
    void BtnCFClick();
    void DBCFChange();
    void OPChange();

protected:
    void formShow() override { FormShow(); }
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::fiscal_export::reports
