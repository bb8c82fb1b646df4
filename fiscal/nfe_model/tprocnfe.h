#pragma once
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tgerador.h"

#include <QLatin1StringView>
#include <QString>

// The authorisation protocol of an NF-e and the builder of the distribution
// envelope nfeProc (the signed NFe followed by its protNFe).
namespace nvx::nfe {

inline constexpr QLatin1StringView NamespaceNFe{"http://www.portalfiscal.inf.br/nfe"};

class TProcNFe {
public:
    TGerador Gerador;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString chNFe;
    TDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;
    QString XML_prot;

    // Builds the envelope into Gerador.ArquivoFormatoXML; true when no alert
    // was raised. Without an NF-e or a protocol text (or without an NFe
    // element in the first) nothing is written and the result is false, so
    // that no caller stores an empty envelope over the authorised document.
    bool GerarXML();
};

} // namespace nvx::nfe
