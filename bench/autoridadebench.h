#pragma once
// What the benchmarks that issue documents share: the authority stand-in in its quick
// mode with the company's certificates, one for a whole run, and the issuing service
// set for it.
#include "certificadosdeteste.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/nfe_services/twebservices.h"
#include "invoicing/nfe_service/configuracaonfe.h"
#include "invoicing/tests/autoridadeteste.h"
#include "invoicing/tfrmnfe.h"

#include <memory>

namespace nvx::bench {

// The stand-in checks no request and never waits; `erro` is empty when it started.
struct AutoridadeBench {
    CertificadosDeTeste certs;
    QString pfx = certs.empresa();
    nvx::testing::AutoridadeDeTeste local;
    QString erro = local.inicia(pfx, certs.caPem(), QStringLiteral("rapido"));
};

// The issuing service with a long time-out and no pause before the batch's result
// (the stand-in answers at once).
inline std::unique_ptr<invoicing::TFrmNFE> ServicoRapido()
{
    auto form = std::make_unique<invoicing::TFrmNFE>();
    form->Tempos().TimeOut = 10000;
    form->NvNFe->WebServices().Aguardar = [](int) {};
    return form;
}

} // namespace nvx::bench
