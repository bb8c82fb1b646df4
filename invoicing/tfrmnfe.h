#pragma once
#include <QString>

namespace nvx::invoicing {

// The NF-e/NFC-e issuing service, created once at start-up and living for the run.
// Until the invoicing subsystem is built it answers as a service with nothing to
// do: the service is up and no NFC-e waits to be sent.
class TFrmNFE {
public:
    TFrmNFE();
    bool StatusServicoNFe(const QString& tipo);
    bool EnviarNFCeOffLine();

    // The emission form of the fiscal component: "Normal", or the contingency
    // service "SVC-AN" or "SVC-RS" while the normal one is down; "Normal" at start.
    QString FormaEmissao = QStringLiteral("Normal");
};

// The instance of the run (null before start-up creates it).
extern TFrmNFE* FrmNFE;

} // namespace nvx::invoicing
