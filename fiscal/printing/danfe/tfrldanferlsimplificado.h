#pragma once
#include "fiscal/printing/danfe/tfrldanferl.h"

namespace nvx::danfe {

// The simplified DANFE of one NF-e as a label for the label printer: 100 mm
// wide, at least 150 mm high and growing with its content, with the key block
// and its barcode, the sender, the recipient (or the delivery place), the
// totals and the approximate taxes; no item lines. Printed and written as PDF
// through TfrlDANFeRL::Imprimir and SalvarPDF.
class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
public:
    TfrlDANFeRLSimplificado(const TNvNFeDANFeRL& danfe, const nfe::TNFe& NFe);

    // The printable width of the label, in report units.
    static constexpr qreal Largura = 340;

protected:
    void RLNFeBeforePrint() override;

private:
    void MontarBandas();
    void rlb01_ChaveBeforePrint();
    void rlb02_EmitenteBeforePrint();
    void rlb04_DestinatarioBeforePrint();
    void rlb06a_TotaisBeforePrint();
    void rlb06b_TributosBeforePrint();
};

} // namespace nvx::danfe
