#pragma once
#include <QString>

// What follows an authorised NF-e of a posterior invoice: the DANFE printed, the
// document e-mailed to the party and the XML published. Failures are absorbed (the
// document is authorised and stored whatever happens here).
namespace nvx::invoicing {

struct PublicacaoNFe {
    QString tpnf, xml, email, numero, serie, emailTransportadora, nome, pessoaFJ;
    bool mostraMensagens = true;
};

void PublicaNFeAutorizada(const PublicacaoNFe& p);

} // namespace nvx::invoicing
