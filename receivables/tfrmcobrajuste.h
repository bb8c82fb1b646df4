#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "receivables/criterioscobranca.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
class ListaMarcacao;
}

namespace nvx::receivables {

// "Ajustes de Cobrança": the customers' instalments of a period, marked and given the
// agent who made the collection agreement and the agent's bonus; the adjustments stay
// in memory until "&Gravar" writes them whole.
class TFrmCobrAjuste : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmCobrAjuste(QWidget* parent = nullptr);

    CriteriosCobranca Criterios() const;
    void BtnFiltrarClick();
    void BtnLimparClick();
    // "&Ajustar": the agent dialog with the bonus for the marked rows.
    void BtnAjustarClick();
    void BtnGravarClick();

    QLineEdit *EdtInicio, *EdtFim, *DBCF, *DBValor;
    nvx::core::GrupoRadio *TpData, *MostrarTitulos;
    QComboBox *DBVend, *DBAtendente;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnGravar;
    nvx::core::ListaMarcacao* CRec;

protected:
    void formShow() override;
    bool formCloseQuery() override;
};

} // namespace nvx::receivables
