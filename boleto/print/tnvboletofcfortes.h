#pragma once
// The boleto print engine on the report engine: preview, printing through CUPS and PDF.
#include "boleto/print/tnvboletofcclass.h"

namespace nvx::boleto {

class TNvBoletoFCFortes : public TNvBoletoFCClass {
public:
    // Renders every title with the selected layout to the preview, the printer or
    // (while GerarPDF runs) the PDF file, which appears only once complete.
    void Imprimir() override;
};

} // namespace nvx::boleto
