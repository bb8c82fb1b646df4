#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"
#include "receivables/criterioscobranca.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Bonificação por Atendente": the instalments received in a period with their
// agreement agent's bonus, as a detailed or summarised report and as a spreadsheet.
// Nothing is written.
class TFrmCobrBonus : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmCobrBonus(QWidget* parent = nullptr);
    ~TFrmCobrBonus() override;

    CriteriosCobranca Criterios() const;
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnImpClick();

    QLineEdit *EdtInicio, *EdtFim;
    QComboBox *DbFPG, *DBAtendente;
    QLabel *LblFPG, *LblAtendente, *Qtde, *Total;
    nvx::core::GrupoRadio* TipoRel;
    QPushButton *BtnFiltrar, *BtnLimpar;
    QTableView* DBGrid1;
    nvx::db::MemDataSet Lista;

protected:
    // "&Planilha".
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
};

} // namespace nvx::receivables
