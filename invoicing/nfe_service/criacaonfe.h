#pragma once
#include "invoicing/nfe_service/somasnfe.h"
#include "platform/db/query.h"

#include <QString>
#include <QStringList>

namespace nvx::core {
class TDM;
}
namespace nvx::nfe {
class TNFe;
class TNvNFe;
}

// The fiscal document of an operation an invoicing screen has prepared: the NF-e or
// NFC-e made from the arguments, the order buffers of the data module (AuxCtr,
// AuxPed, AxPgto), the current party row CF and the issuing branch's company row,
// written unsigned into the month folder of the already configured component.
namespace nvx::invoicing {

struct ArgumentosNFe;

class CriacaoNFe {
public:
    // `nvNFe` is configured for the document kind and its folders; `dm` holds the
    // order buffers and the current party row.
    CriacaoNFe(nfe::TNvNFe& nvNFe, core::TDM& dm);

    // Builds the document as item 0 of the component's list and writes its file:
    // answers the file's full path, or an error text beginning "Erro". Asks whether
    // to use the alternative item description when the company has one.
    QString CriarXML(const ArgumentosNFe& a);

    // The running sums of the last document built.
    Currency TotalProd, vImpostos, vlDesc;

    // The complementary-information text of an NF-e and of an NFC-e.
    QString OBSNFe(const QString& vcf, const QString& op, const QString& vVendedor, const QString& vFPGRed,
                   const QString& FPG, const QString& NPedCli, const QString& vObsNF, const QString& Rastreamento,
                   int vEntrega, int vNSite, int vNPed, Currency vlBaseICMSProprio, Currency vlICMSProprio,
                   Currency vlSTDevSimples, Currency vlIPIDevSimples);
    QString OBSNFCe(const QString& vVendedor, int vNPed);

    // "(n1,n2)": the numbers of the documents item 0 of the list refers to, "(0)"
    // for none. Each paper invoice referred to is told to the user first.
    QString pegaNotasReferenciadasXML();

private:
    // The issuing branch's EMPRESA row, read on the unit's own query.
    db::Query& empresa();
    void identificacao(nfe::TNFe& n, const ArgumentosNFe& a);
    void responsavelTecnico(nfe::TNFe& n);
    void presenca(nfe::TNFe& n, const ArgumentosNFe& a);
    void pagamento(nfe::TNFe& n, const ArgumentosNFe& a);
    void autorizados(nfe::TNFe& n);
    void emitente(nfe::TNFe& n);
    void destinatario(nfe::TNFe& n, const ArgumentosNFe& a);
    void entrega(nfe::TNFe& n, const ArgumentosNFe& a);
    void totais(nfe::TNFe& n);
    void transporte(nfe::TNFe& n, const ArgumentosNFe& a);
    void informacoes(nfe::TNFe& n, const ArgumentosNFe& a);
    // The payment form of a code (case-insensitive) on `fpg`; false when missing.
    bool formaPagamento(db::Query& fpg, const QString& codigo);
    QString percentualTributos() const;
    bool saida(const QString& op);

    nfe::TNvNFe& nvNFe_;
    core::TDM& dm_;
    db::Query empresa_;
    QString etapa_;
    SomasNFe somas_;
};

} // namespace nvx::invoicing
