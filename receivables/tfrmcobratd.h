#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "platform/db/memdataset.h"
#include "receivables/criteriosclientetela.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::receivables {

// "Relatório de Cobrança por Atendente": the instalments of the customers linked to
// agents, as a report grouped by customer and as a spreadsheet. Nothing is written.
class TFrmCobrAtd : public nvx::core::TFrmModFiltro, public CriteriosCliente {
public:
    explicit TFrmCobrAtd(QWidget* parent = nullptr);
    ~TFrmCobrAtd() override;

    CriteriosCobranca Criterios() const;
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnImpClick();
    // The report's heading and subtitle for the criteria on screen.
    QString Cabecalho() const;
    QString Subtitulo() const;

    QLineEdit* DBValor;
    nvx::core::GrupoRadio* MostrarTitulos;
    QLabel *Qtde, *Total;
    QPushButton *BtnFiltrar, *BtnLimpar;
    QTableView* DBGrid1;
    nvx::db::MemDataSet Lista;

protected:
    // "&Planilha".
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
};

} // namespace nvx::receivables
