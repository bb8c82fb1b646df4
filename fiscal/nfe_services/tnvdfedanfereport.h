#pragma once
// The base of the document printers: the print layout, the fiscal component it
// prints for (linked both ways) and the print operations the printers implement.
#include "fiscal/nfe_model/dfconversao.h"

#include <QString>

namespace nvx::nfe {

class TNFe;
class TNvDFe;
class TNvNFe;

class TNvDFeDANFeReport {
public:
    TNvDFeDANFeReport() = default;
    // A printer going away leaves its component without a printer.
    virtual ~TNvDFeDANFeReport();
    TNvDFeDANFeReport(const TNvDFeDANFeReport&) = delete;
    TNvDFeDANFeReport& operator=(const TNvDFeDANFeReport&) = delete;

    // The layout a new document of the component copies into Ide.tpImp.
    TdfTipoImpressao TipoDANFE = tiRetrato;

    TNvNFe* NvNFe() const { return nvNFe_; }
    // Associates the component (nothing: none); another kind of component raises
    // ENvNFeException. The previous component loses this printer, the new one gets it.
    void SetNvNFe(TNvDFe* componente);

    // The document given, or every document of the component's collection in
    // order when none is given; the base raises that it is not implemented.
    virtual void ImprimirDANFE(const TNFe* NFe = nullptr);
    virtual void ImprimirDANFEPDF(const TNFe* NFe = nullptr);
    // The events loaded in the component, with the data of the document given
    // or of the loaded one with the same key.
    virtual void ImprimirEVENTO(const TNFe* NFe = nullptr);
    virtual void ImprimirEVENTOPDF(const TNFe* NFe = nullptr);

protected:
    // The printer's class name, shown when an operation is not implemented.
    virtual QString NomeClasse() const { return QStringLiteral("TNvDFeDANFeReport"); }

private:
    [[noreturn]] void NaoImplementado(const char* operacao) const;

    TNvNFe* nvNFe_ = nullptr;
};

} // namespace nvx::nfe
