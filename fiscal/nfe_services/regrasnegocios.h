#pragma once
#include "fiscal/nfe_model/dfconversao.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The tax authority's business rules checked on a document before it is sent:
// each failed rule gives the authority's own code and wording.
namespace nvx::nfe {

class TNFe;

// What the check reads from the fiscal component's settings, and the clock it
// takes the reception moment from.
struct TConfRegrasNegocios {
    int UFCodigo = 0;                         // the authorising state's IBGE code
    TdfTipoAmbiente Ambiente = taHomologacao; // the environment of the web services
    TdfTipoEmissao FormaEmissao = teNormal;   // the component's emission form
    // The clock the documents' dates are stamped from (the database server's);
    // empty means the workstation clock.
    std::function<QDateTime()> Relogio;
};

// Runs every rule on the document; the result holds one message per failure,
// each followed by CR LF, and is empty when every rule passed. Raises nothing
// and changes nothing in the document.
QString MensagensRegrasdeNegocios(const TNFe& nfe, const TConfRegrasNegocios& conf);

// "Erro(s) nas Regras de negócios da nota: " + nNF + CR LF + the messages;
// empty when there are none.
QString ErroRegrasdeNegocios(const TNFe& nfe, const QString& mensagens);

// One document: `erro` receives its ErroRegrasdeNegocios; true when it passed.
bool ValidarRegrasdeNegocios(const TNFe& nfe, const TConfRegrasNegocios& conf, QString& erro);

// Several documents in order: Erros receives the text of each failing one
// followed by CR LF; `erroPorNota`, when given, each document's own text (empty
// when it passed). True when every document passed.
bool ValidarRegrasdeNegocios(const QList<const TNFe*>& notas, const TConfRegrasNegocios& conf, QString& Erros,
                             QStringList* erroPorNota = nullptr);

} // namespace nvx::nfe
