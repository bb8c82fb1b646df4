#pragma once
#include "exchange/webshop/envioentregasite.h"
#include "exchange/webshop/tfrmlistasite.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nvx::exchange::webshop {

// "Site - Envio/Entrega": the invoiced web-shop orders of the branch (statuses 96 to
// 198), where the clerk records the parcel's tracking code and later the delivery
// date. The record is one step of RegistraEnvioEntrega.
class TFrmFinSite : public TFrmListaSite {
public:
    explicit TFrmFinSite(QWidget* parent = nullptr);

    void BtnLimparClick() override;
    void DbStSiteClick();
    void GrdManutencaoDblClick() override;
    void Alterar() override;
    void Confirmar() override;
    void Cancelar() override;

    QComboBox* DbStSite;
    QLabel* LblStSite;
    QLabel* LblPedido;
    QLabel* LblStatus;
    QLabel* LblTransp;
    QLabel* LblNota;
    QLineEdit* DBRastreamento;
    QLineEdit* DBDtEntrega;

protected:
    void condicoesFixas(QString& sql, QVariantMap& params) override;

private:
    NotaPedidoSite nota_;
    int nped_ = 0, status_ = 0;
};

} // namespace nvx::exchange::webshop
