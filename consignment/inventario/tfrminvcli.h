#pragma once
#include "cash/tfrmcvdprod.h"
#include "consignment/inventariocliente.h"
#include "platform/db/memdataset.h"

class QProgressBar;
class QPushButton;

namespace nvx::consignment {

// "Inventário de Exame/Congresso": what a customer or an event still holds on a
// date per product, or who holds one product, as the report "Inventário".
class TFrmInvcli : public cash::TFrmCVdProd {
public:
    explicit TFrmInvcli(QWidget* parent = nullptr);

    QLineEdit* EdtCod;
    QLineEdit* EdtAutor;
    QLineEdit* EdtTit;
    QPushButton* BtnPesq;
    core::GrupoRadio* Ordem;
    QLabel* LblMov;
    QProgressBar* Barra;
    QPushButton* BtnLimpar;

    // The rows of the last run, with the inventory's product columns.
    db::MemDataSet Linhas;

    void EdtEditChange() override;
    void BtnEditoraClick() override;
    void BtnLimparClick();
    void BtnPesqClick();
    // The rows of the criteria; false after a message.
    bool AbreMov(CriteriosInvCli& k);

protected:
    void BtnVisClick(QObject* Sender) override;
};

} // namespace nvx::consignment
