#pragma once
#include <QString>

// What follows an authorised NF-e of a posterior invoice. Issued from the details
// screen (`mostraMensagens`): the DANFE printed, the document e-mailed to the party
// with the service's messages and the XML published. Issued in a batch: only the PDF
// written and the document e-mailed without a word. Failures are absorbed (the
// document is authorised and stored whatever happens here).
namespace nvx::invoicing {

struct PublicacaoNFe {
    QString tpnf, xml, email, numero, serie, emailTransportadora, nome, pessoaFJ;
    bool mostraMensagens = true;
};

void PublicaNFeAutorizada(const PublicacaoNFe& p);

} // namespace nvx::invoicing
