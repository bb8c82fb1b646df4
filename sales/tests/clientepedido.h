#pragma once
#include <QString>

// A caller of the order screen as another subsystem would be: it links only the
// screen's interface and the header-buffer routines, never the screen.
namespace nvx::sales::teste {

struct Atendido {
    bool aberto = false;      // the factory gave a screen
    int resultado = 0;        // modal result
    bool gravarHabilitado = false;
    QString numero;           // LblNPed
    int vNPED = -1;           // the context's after closing
};

// Opens a customer return on `cliente` with `frete` of freight already typed, with
// the product entry disabled and a caption of its own, as an invoice-header screen
// opens it.
Atendido AbreDevolucao(const QString& cliente, double frete);

} // namespace nvx::sales::teste
