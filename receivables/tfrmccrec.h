#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "receivables/contasreceber.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Contas a Receber": the customer titles by due, entry or write-off date and the
// other criteria, shown in the report or written to a spreadsheet.
class TFrmCcrec : public core::TFrmModFiltro {
public:
    explicit TFrmCcrec(QWidget* parent = nullptr);
    ~TFrmCcrec() override;

    QLineEdit *EdtInicio, *EdtFim;
    core::GrupoRadio* TpData;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QComboBox *DbFPG, *DBFpg2;
    QLabel *LblFpg, *LblFpg2;
    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QComboBox* DBVend;
    QLabel* LblVend;
    QLineEdit* EdtEscola;
    QPushButton* BtnEscola;
    QLabel* LblEscola;
    core::GrupoRadio *Tipo, *DocImp, *Pessoa, *Grupo;
    QLineEdit* DBNDocto;
    QPushButton* BtnLimpar;
    QPushButton* BtnXLS;
    db::Query CRec;

    void FormShow();
    void BtnLimparClick();
    void DbFPGChange();
    void EdtEscolaChange();
    void BtnEscolaClick();
    bool GeraSQL();
    void BtnVisClick(QObject* Sender) override;
    void BtnXLSClick();
    CriteriosCcrec criterios() const;

protected:
    void formShow() override { FormShow(); }
};

} // namespace nvx::receivables
