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
#include "fiscal/nfe_services/tretornonfe.h"

#include <QString>

namespace nvx::nfe {

class TRetConsStatServ : public TRetornoNFe {
public:
    explicit TRetConsStatServ(const QString& AtagGrupoMsg = QString()) : grupo_(AtagGrupoMsg) { }
    bool LerXml();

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

class TretEnvNFe : public TRetornoNFe {
public:
    bool LerXml();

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

class TRetConsReciDFe : public TRetornoNFe {
public:
    explicit TRetConsReciDFe(const QString& AtagGrupoMsg) : grupo_(AtagGrupoMsg) { }
    // Reads the protocols only of a processed batch (cStat 104).
    bool LerXML();

    QString nRec;
    int cMsg = 0;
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

class TRetConsSitNFe : public TRetornoNFe {
public:
    bool LerXml();

    TDateTime dhRecbto;
    QString chNfe, nRec;
    // The protocol element as received, before any entity decoding by the caller.
    QString XMLprotNFe;
    TProcNFe protNFe;
    TRetCancNFe retCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe;
};

class TRetInutNFe : public TRetornoNFe {
public:
    bool LerXml();

    QString Id;
    QString xJust;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0, Serie = 0, nNFIni = 0, nNFFin = 0;
    TDateTime dhRecbto;
    QString nProt;
};

} // namespace nvx::nfe
