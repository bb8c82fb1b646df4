#pragma once
// The request messages of the status, consult, receipt-query and voiding
// services, each written by its own writer core.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tgerador.h"
#include "fiscal/nfe_model/tsignature.h"

#include <QString>

namespace nvx::nfe {

class TConsStatServ {
public:
    // ANameSpace is the whole attribute (xmlns="..."); the group suffix follows the root's name.
    TConsStatServ(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg, bool AGerarcUF)
        : versao_(AVersao), namespace_(ANameSpace), grupo_(AtagGrupoMsg), gerarcUF_(AGerarcUF)
    {
    }
    // True when the writer raised no alert; the text is written all the same.
    bool GerarXML();

    TGerador Gerador;
    TdfTipoAmbiente tpAmb = taHomologacao;
    int cUF = 0;

private:
    QString versao_, namespace_, grupo_;
    bool gerarcUF_;
};

class TConsSitNFe {
public:
    bool GerarXML();

    TGerador Gerador;
    TdfTipoAmbiente tpAmb = taHomologacao;
    QString chNFe;
    QString Versao;
};

class TConsReciDFe {
public:
    TConsReciDFe(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg)
        : versao_(AVersao), namespace_(ANameSpace), grupo_(AtagGrupoMsg)
    {
    }
    bool GerarXML();

    TGerador Gerador;
    TdfTipoAmbiente tpAmb = taHomologacao;
    QString nRec;

private:
    QString versao_, namespace_, grupo_;
};

class TinutNFe {
public:
    // Composes ID from the fields and writes the request.
    bool GerarXML();

    TGerador Gerador;
    TdfTipoAmbiente tpAmb = taHomologacao;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 0, serie = 0, nNFIni = 0, nNFFin = 0;
    QString xJust;
    QString ID;
    QString Versao;
    TSignature signature;
};

} // namespace nvx::nfe
