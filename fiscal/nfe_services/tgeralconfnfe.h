#pragma once
// The general settings of the NF-e component: model, layout version, NFC-e security code and QR-code version.
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_model/tnfewopcoes.h"
#include "fiscal/nfe_services/tgeralconf.h"

namespace nvx::nfe {

class TGeralConfNFe : public TGeralConf {
public:
    TdfModeloDF ModeloDF() const { return modelo_; }
    // Keeps ModeloDFCodigo (55 or 65) in step.
    void SetModeloDF(TdfModeloDF valor);
    int ModeloDFCodigo() const { return modeloCodigo_; }

    const QString& IdCSC() const { return idCSC_; }
    // Six digits, left-padded with zeros; no number gives "000000", more digits keep the first six.
    void SetIdCSC(const QString& valor);
    const QString& CSC() const { return csc_; }
    void SetCSC(const QString& valor);

    TdfVersaoDF VersaoDF = ve400;
    bool AtualizarXMLCancelado = false;
    TdfVersaoQrCode VersaoQRCode = veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

private:
    TdfModeloDF modelo_ = moNFe;
    int modeloCodigo_ = 55;
    QString idCSC_;
    QString csc_;
};

} // namespace nvx::nfe
