#pragma once
#include "core/forms/tfrmmodfiltro.h"

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nvx::core {
class ListaMarcacao;
}

namespace nvx::orders {

// "Pendências": the open items of the branch's sent supplier orders, marked on
// screen to be reported or e-mailed to the supplier, cancelled (and offered again
// to the to-order list), ordered from another supplier, or put out of print.
class TFrmCPendFF : public core::TFrmModFiltro {
public:
    explicit TFrmCPendFF(QWidget* parent = nullptr);
    ~TFrmCPendFF() override;

    QLineEdit* EdtEdit;
    QPushButton* BtnEditora;
    QLabel* LblEditora;
    QLineEdit* EdtInicio;
    QLineEdit* EdtFim;
    QComboBox* EdtSecao;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    core::ListaMarcacao* Lista;
    QPushButton* BtnEmail;
    QPushButton* BtnNovoPed;
    QPushButton* BtnEsgotar;
    QPushButton* BtnFichaLv;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void EdtEditChange();
    // "&Rel Pend" (BtnImp) and "E&mail": the marked rows for the supplier.
    void BtnImpClick();
    void BtnEmailClick();
    // "&Cancelar" (BtnVis).
    void Cancela();
    void BtnNovoPedClick();
    void BtnEsgotarClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    // The marked rows' register numbers; empty after "Marque os ítens desejados
    // antes de continuar".
    QList<qint64> marcados();
    // DM->PendFF opened on the marked rows still pending (or closed again).
    void soMarcadosNoPendFF(bool so);
    bool exigeFornecedor();
};

} // namespace nvx::orders
