#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/query.h"
#include "receivables/recebimentos.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Recebimentos": received and expected titles of invoiced operations, counted, and
// delivered as the report, the spreadsheet or the accountant's text file.
class TFrmReceb : public core::TFrmModFiltro {
public:
    explicit TFrmReceb(QWidget* parent = nullptr);
    ~TFrmReceb() override;

    QLineEdit *EdtInicio, *EdtFim, *DtInicial;
    core::GrupoRadio* TpData;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QComboBox* DbFPG;
    QLabel* LblFpg;
    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QComboBox* DBConta;
    QLabel* LblConta;
    core::GrupoRadio *Tipo, *RBTpValor, *TpGrupo;
    QCheckBox *SoDesconto, *SoJuros, *Resumido;
    QLineEdit *DBValor, *DBNFiscal;
    QLabel* LblQtde;
    QPushButton *BtnFiltrar, *BtnArq, *BtnRel, *BtnXLS, *BtnLimpar;
    db::Query CRec;

    void FormShow();
    void BtnLimparClick();
    void DbFPGChange();
    void BtnFiltrarClick();
    void BtnImpClick();
    void BtnXLSClick();
    // "&Arq TXT".
    void BtnVisClick(QObject* Sender) override;
    CriteriosReceb criterios() const;

protected:
    void formShow() override { FormShow(); }

private:
    bool temResultado();
    CriteriosReceb filtrado_; // the criteria of the current result
};

} // namespace nvx::receivables
