#pragma once
#include <QString>
#include <functional>

// What the incoming-note header asks of the issuing service and of the XML review
// screens: the supplier's items read into the item buffer and the review of those
// items. Each is a replaceable function, set at start-up where the service has it;
// until then it answers that the routine is unavailable.
namespace nvx::invoicing {

// The arguments of the item reading: the file, the operation code, the party and
// how the items are used.
struct LeituraItensXML {
    QString arquivo;
    QString vOP;
    QString cf;
    bool contribuinte = false;
    QString tipoUtilizacao;
    QString uf;
    QString fj;
    QString tipo;
};

// What the review screens show and are given.
struct RevisaoItensXML {
    bool devolucao = false; // the return review (TFrmImpXMLDev)
    QString operacao;       // LblOperacao
    QString cf, fj, uf, vOP, tipoUtilizacao;
    bool contribuinte = false;
    QString cliente, endereco, contato, cgc, nf, valorNF;
    bool substituir = false, dividir = false, cadastrar = false;
};

struct ServicosCabecalho {
    // The items of the file matched with the catalog into AuxPed; false when errors
    // were found (the service shows them). `obsxml` gets the document's additional
    // information.
    std::function<bool(const LeituraItensXML& l, QString& obsxml)> ImportarXML;
    // The review of the items: true when the user confirmed them.
    std::function<bool(const RevisaoItensXML& r)> RevisaItensXML;
};

ServicosCabecalho& servicosCabecalho();

} // namespace nvx::invoicing
