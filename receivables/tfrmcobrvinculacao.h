#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "receivables/criteriosclientetela.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::core {
class GrupoRadio;
class ListaMarcacao;
}

namespace nvx::receivables {

// "Vinculação de Cobrança": the customers with open instalments of the branch in a
// period, marked and linked to one agent or spread over the active agents in turn;
// the links stay in memory until "&Gravar" saves them whole.
class TFrmCobrVinculacao : public nvx::core::TFrmModFiltro, public CriteriosCliente {
public:
    explicit TFrmCobrVinculacao(QWidget* parent = nullptr);

    CriteriosCobranca Criterios() const;
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnVincularClick();
    void BtnDistribuirClick();
    void BtnGravarClick();
    void BtnImpClick();
    void DBESTADOChange();

    QPushButton *BtnFiltrar, *BtnLimpar, *BtnVincular, *BtnDistribuir, *BtnGravar;
    QLabel* LblProc;
    QCheckBox* MostrarVinculados;
    nvx::core::ListaMarcacao* CRec;

protected:
    // "&Planilha": the list as an .xlsx spreadsheet.
    void BtnVisClick(QObject* Sender) override;
    void formShow() override;
    bool formCloseQuery() override;

private:
    void monta();
    // The current row linked to `atendente` (empty: none) and unmarked.
    void vinculaAtual(const QString& atendente);
    bool filtrado_ = false;
};

} // namespace nvx::receivables
