#pragma once
// What the two sale screens share when they issue the document of a recorded sale:
// the party's and carrier's e-mail, the document's name, the refusal message and
// the print, e-mail and upload after the authorisation.
#include "invoicing/nfe_service/argumentosnfe.h"

#include <QString>

namespace nvx::sales {

// The document's arguments the header buffer (DM->AuxCtr) holds: salesperson,
// carrier, freight payer, species, weights and volumes, with the operation, party,
// nature, CFOP, notes and document kind given.
invoicing::ArgumentosNFe ArgumentosDoCabecalho(const QString& op, const QString& cliforn, const QString& natOp,
                                               const QString& cfop, const QString& obsNF, const QString& tpnf);

// The document built by the issuing service (its file, or its "Erro..." text).
QString CriaDocumentoVenda(const invoicing::ArgumentosNFe& a);

// "NFe" for an NF-e, "NFCe" for an NFC-e.
QString NomeDocumentoVenda(const QString& tpnf);

// The open party's (DM->CF) address for fiscal documents: EMAILNFE when filled,
// else EMAIL.
QString EmailNFeDoParticipante();
// The carrier's e-mail; empty without carrier.
QString EmailDaTransportadora(const QString& transp);

// "A <name> foi recusada/invalidada pelo motivo:" and the authority's two texts
// joined by `entre`, then where the order can be completed.
QString MensagemNaoAutorizada(const QString& nome, const QString& motivo, const QString& retorno,
                              const QString& entre);

// The authorised document printed and, for an NF-e to a party with an e-mail,
// mailed; with `upload` its XML uploaded for the carrier (also when not mailed).
// Every failure is told by the service and swallowed here.
void EntregaDocumento(const QString& tpnf, const QString& xml, const QString& nf, const QString& serie,
                      const QString& transp, bool upload);

// Before a SAT sale is recorded: the consumer-document question for party `cf`, the
// items in the company's order, and the header buffer given type "CE", no number,
// the workstation's SAT series and the consumer document.
void PreparaCupomSAT(const QString& cf);

// The recorded SAT sale `nped` handed to the coupon program (TFrmNFE::EmitirSAT);
// a failure of the hand-off is told, the sale staying recorded.
void EntregaAoSAT(int nped);

} // namespace nvx::sales
