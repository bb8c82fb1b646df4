#pragma once
#include "invoicing/xml_import/tfrmimpxml.h"

namespace nvx::invoicing {

// The review of a customer's symbolic return of books held on exam (operation "T"):
// every line must point to the customer's exam movement, at the exam's price and
// within the referenced notes. No registry, division, substitution nor physical check.
class TFrmImpXMLDev : public TFrmImpXML {
public:
    explicit TFrmImpXMLDev(QWidget* parent = nullptr);

    // Some line's exam price differs from the XML's; some line's exam is missing from,
    // or smaller than, the referenced notes.
    bool vPrecoDiferente = false;
    bool vSemNotaReferenciada = false;

    EstadoLinha Estado(const QString& nbook, int nregant, double prunitant, int status) const override;
    void GridDblClick() override;

protected:
    bool MostraConferencia() const override { return false; }
    double PrecoInclusao() const override;
    bool DuplicPorQualquerEAN13() const override { return true; }
    QString ChecaLinha() const override;
    bool ConfirmaFinal() override;
    bool PintaVinculadas() const override { return true; }
};

} // namespace nvx::invoicing
