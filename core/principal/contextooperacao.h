#pragma once
#include <QString>

namespace nvx::core {

// The operation context of the main window: what an operation command (or any screen
// that starts an operation) writes before opening the screen of the operation, and
// what that screen reads once when it is created.
struct ContextoOperacao {
    QString Op;                         // operation name ("Venda", "Dev.Compra"), a name of operacoes()
    QString vES = QStringLiteral("S");  // direction: "S" out, "E" in
    QString vTipoCF;                    // party kind: "CL" customer, "FF" supplier, "FI" branch
    int vNPED = 0;                      // header last created or being worked on; 0 when none
    QString vOP;                        // operation code some commands give their screen
    int TrocaNF = 0;                    // invoice exchange in progress
    QString vTipoNF;                    // document type chosen for the operation ("NE", "NC", "CE")
    QString CPFCupom;                   // CPF or CNPJ asked for the consumer document
    bool RotImpNFe = false;             // the XML import saves the order without dialogs
    bool VendaOnLine = false;           // the order comes from the web shop
};

// The one context of the run.
ContextoOperacao& contexto();

} // namespace nvx::core
