#pragma once
// The readers of the authority's answers: status, batch receipt, receipt
// query with its protocols, consult with protocol, cancellation and events,
// and voiding. Each returns false when its root element is missing or a value
// cannot be read.
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tleitor.h"
#include "fiscal/nfe_model/tprocnfe.h"
#include "fiscal/nfe_services/teventonfe.h"

#include <QString>

namespace nvx::nfe {

class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString& AtagGrupoMsg = QString()) : grupo_(AtagGrupoMsg) { }
    bool LerXml();

    TLeitor Leitor;
    QString versao;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto;
    int tMed = 0;
    TDateTime dhRetorno;
    QString xObs;

private:
    QString grupo_;
};

struct TInfREC {
    QString nRec;
    TDateTime dhRecbto;
    int tMed = 0;
};

class TretEnvNFe {
public:
    bool LerXml();

    TLeitor Leitor;
    QString versao;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TInfREC infRec;
};

struct TProtDFeCollectionItem {
    QString Id;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic, chDFe;
    TDateTime dhRecbto;
    QString nProt, digVal;
    int cStat = 0;
    QString xMotivo;
    // The protocol element as received.
    QString XMLprotDFe;
    int cMSg = 0;
    QString xMsg;
};
using TProtDFeCollection = TListaPropria<TProtDFeCollectionItem>;

class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(const QString& AtagGrupoMsg) : grupo_(AtagGrupoMsg) { }
    // Reads the protocols only of a processed batch (cStat 104).
    bool LerXML();

    TLeitor Leitor;
    QString versao;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic, nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0, cMsg = 0;
    QString xMsg;
    TProtDFeCollection ProtDFe;

private:
    QString grupo_;
};

struct TRetCancNFe {
    QString versao;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chNFE;
    TDateTime dhRecbto;
    QString nProt;
};

struct TRetEventoNFeCollectionItem {
    TRetEventoNFe RetEventoNFe;
    QString XML;
};
using TRetEventoNFeCollection = TListaPropria<TRetEventoNFeCollectionItem>;

class TRetConsSitNFe {
public:
    bool LerXml();

    TLeitor Leitor;
    QString versao;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto;
    QString chNfe, nRec;
    // The protocol element as received, before any entity decoding by the caller.
    QString XMLprotNFe;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe;
};

class TRetInutNFe {
public:
    bool LerXml();

    TLeitor Leitor;
    QString versao, Id;
    TdfTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo, xJust;
    int cUF = 0, ano = 0;
    QString CNPJ;
    int Modelo = 0, Serie = 0, nNFIni = 0, nNFFin = 0;
    TDateTime dhRecbto;
    QString nProt;
};

} // namespace nvx::nfe
