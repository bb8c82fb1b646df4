#pragma once
// The base of the document printers: the print layout, the fiscal component it
// prints for (linked both ways), the print operations the printers implement
// and the text operations that turn parts of the document into printed text.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "fiscal/printing/danfe/base/tnvdfereport.h"

#include <QString>

namespace nvx::nfe {

class TNFe;
class TNvDFe;
class TNvNFe;

// The tax-burden text of the printed document.
enum TdfTributos { trbNenhum, trbNormal, trbSeparadamente };
// Where an item's additional information goes.
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

class TNvDFeDANFeReport : public danfe::TNvDFeReport {
public:
    TNvDFeDANFeReport() = default;
    // A printer going away leaves its component without a printer.
    ~TNvDFeDANFeReport() override;

    // The layout a new document of the component copies into Ide.tpImp.
    TdfTipoImpressao TipoDANFE() const { return tipoDANFE_; }
    virtual void SetTipoDANFE(TdfTipoImpressao valor) { tipoDANFE_ = valor; }

    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = true;
    TdfTributos ImprimeTributos = trbNormal;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;

    // Run-time state set by the caller before printing.
    QString ProtocoloNFe;
    bool NFeCancelada = false; // the layouts mark the document as cancelled
    double vTribFed = 0;
    double vTribEst = 0;
    double vTribMun = 0;
    QString FonteTributos;
    QString ChaveTributos;

    TNvNFe* NvNFe() const { return nvNFe_; }
    // Associates the component (nothing: none); another kind of component raises
    // ENvNFeException. The previous component loses this printer, the new one gets it.
    void SetNvNFe(TNvDFe* componente);

    // The document given, or the component's documents when none is given; the
    // base raises that the operation is not implemented in the printer's class.
    virtual void ImprimirDANFE(const TNFe* NFe = nullptr);
    // ImprimirDANFE with NFeCancelada set, cleared again on every way out.
    virtual void ImprimirDANFECancelado(const TNFe* NFe = nullptr);
    virtual void ImprimirDANFEResumido(const TNFe* NFe = nullptr);
    virtual void ImprimirDANFEPDF(const TNFe* NFe = nullptr);
    virtual void ImprimirDANFEResumidoPDF(const TNFe* NFe = nullptr);
    // The events loaded in the component, with the data of the document given
    // or of the loaded one with the same key.
    virtual void ImprimirEVENTO(const TNFe* NFe = nullptr);
    virtual void ImprimirEVENTOPDF(const TNFe* NFe = nullptr);
    virtual void ImprimirINUTILIZACAO(const TNFe* NFe = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(const TNFe* NFe = nullptr);

    // Text operations. "item" is an index into the document's Det list; an
    // index outside it gives an empty text.
    // The plain number when it is whole and decimals are not forced; otherwise
    // by the mask or the count of decimals of CasasDecimais.
    virtual QString FormatarQuantidade(double valor, bool forcarDecimais = true) const;
    virtual QString FormatarValorUnitario(double valor) const;
    // CR LF with QuebraLinhaEmDetalhamentos, else " - ".
    virtual QString SeparadorDetalhamentos() const;
    // The GTIN with ImprimeCodigoEan when there is one ("SEM GTIN" is none),
    // otherwise the seller's code.
    virtual QString ManterCodigo(const QString& cEAN, const QString& cProd) const;
    virtual QString ManterNomeImpresso(const QString& xNome, const QString& xFant) const;
    virtual QString ManterUnidades(const QString& uCom, const QString& uTrib) const;
    virtual QString ManterQuantidades(double qCom, double qTrib) const;
    virtual QString ManterValoresUnitarios(double vUnCom, double vUnTrib) const;
    virtual QString ManterInfAdFisco(const TNFe& NFe) const;
    // "CNPJ: " or "CPF: " and the document in its mask.
    virtual QString TrataDocumento(const QString& documento) const;
    virtual QString ManterinfAdProd(const TNFe& NFe, int item) const;
    virtual QString ManterInfCompl(const TNFe& NFe) const;
    virtual QString ManterInfContr(const TNFe& NFe) const;
    virtual QString ManterObsFisco(const TNFe& NFe) const;
    virtual QString ManterProcreferenciado(const TNFe& NFe) const;
    virtual QString ManterVprod(double vDesc, double vProd) const;
    virtual QString ManterCst(TdfCRT regime, TdfCSOSNIcms CSOSN, TdfCSTIcms CST) const;
    virtual QString ManterdvTotTrib(double vTotTrib) const;
    // The item's discount; the NF-e printer may give it as a percentage.
    virtual double ManterVDesc(double qCom, double vUnCom, double vDesc) const;
    // The item's description followed by its additional information.
    QString ManterXProd(const TNFe& NFe, int item) const;

protected:
    // The printer's class name, shown when an operation is not implemented.
    virtual QString NomeClasse() const { return QStringLiteral("TNvDFeDANFeReport"); }
    // With UsaSeparadorPathPDF, the folder with the sub-folder the component's
    // file settings give the first loaded document.
    QString PathPDFComSeparador(const QString& pasta) const override;

private:
    [[noreturn]] void NaoImplementado(const char* operacao) const;

    TNvNFe* nvNFe_ = nullptr;
    TdfTipoImpressao tipoDANFE_ = tiRetrato;
};

} // namespace nvx::nfe
