#pragma once
#include "exchange/webshop/tfrmlistasite.h"

class QLabel;
class QLineEdit;

namespace nvx::exchange::webshop {

// "Site - Autorização/Confirmação de Recebimentos": the web-shop orders of the branch
// waiting for payment, where the clerk records a card's authorisation or a boleto's
// receipt, refuses a card or cancels an order. Each operation is one step of
// statussite; the list is read again after it.
class TFrmAutSite : public TFrmListaSite {
public:
    explicit TFrmAutSite(QWidget* parent = nullptr);

    void FormCreate();
    void GrdManutencaoDblClick() override;
    void Confirmar() override;
    void Cancelar() override;
    void Alterar() override;
    void Excluir() override;
    void BtnCancelar2Click();

    QLineEdit* DtAutRec;
    QLabel* LblPedido;
    QLabel* LblAutoriza;
    QLineEdit* DBAutoriza;
    QLabel* LblBoleto;
    QLabel* LblStatus;

protected:
    void formShow() override;
    void condicoesFixas(QString& sql, QVariantMap& params) override;
};

} // namespace nvx::exchange::webshop
