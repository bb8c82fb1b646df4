#pragma once
#include <QString>

namespace nvx::invoicing {

// Issuing an electronic document for a posted operation, as the order screens reach
// it. This installation issues no document yet: the service answers that issuing is
// not configured, and the screens record the operation without a document number so
// that its invoice can be issued later from "NF Posterior".
//
// `tipoNF` is the document type of the order screens: "NE" NF-e, "NC" NFC-e,
// "CE" CF-e (SAT).
bool EmissaoConfigurada(const QString& tipoNF);

// The document's name as the user knows it: "NF-e", "NFC-e" or "CF-e".
QString NomeDocumento(const QString& tipoNF);

// What the user is told once the operation was recorded without its document:
// "A emissão de NF-e não está configurada nesta instalação.\rO pedido foi gravado e
// a nota poderá ser emitida em NF Posterior" (NFC-e and CF-e named likewise).
QString MensagemEmissaoNaoConfigurada(const QString& tipoNF);

} // namespace nvx::invoicing
