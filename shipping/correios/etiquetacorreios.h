#pragma once
// What one Correios label prints: the service's marks, the recipient and the
// DataMatrix text of the posting data.
#include "shipping/correios/contratocorreios.h"
#include "shipping/correios/listaetiquetas.h"

namespace nvx::correios {

// The check digit of a postal code: 10 minus the last digit of the sum of its
// digits, 0 when the sum ends in 0.
int DVCep(const QString& cep);

struct EtiquetaCorreios {
    bool modico = false;                       // "Registro Módico"
    QString etiqueta, nf, nped, plp, servico;  // the row; servico the carrier code
    QString codigoServico;                     // the service's posting code at Correios
    QString cod;                               // "0" a Correios service, "3" "Registro Módico"
    Destinatario destinatario;
};

// The DataMatrix text: the nineteen fields in order, each filled up to its width
// and never cut (only the complement is cut to 20 first).
QString textoDataMatrix(const EtiquetaCorreios& e, const Remetente& rem, const QString& cartao);

} // namespace nvx::correios
