#pragma once
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_model/dfconversaopagamento.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tnvobjectlist.h"

#include <QString>

// The document model's frame and identification: infNFe, infNFeSupl, ide and
// the referenced documents.
namespace nvx::nfe {

class TInfNFe {
public:
    QString ID; // "NFe" + the access key
    // A document read from XML: its key and check digit as read, and the key
    // its fields gave then. While the fields give that same key the writer
    // keeps the key and digit as read (another issuer's document is written
    // again as it was authorised); a changed field gives a new key.
    QString IDLido;
    int cDVLido = 0;
    QString ChaveDosCamposLida;
    // The layout version: 2 while the stored value is 0 or less.
    double Versao() const { return FVersao <= 0 ? 2.0 : FVersao; }
    void SetVersao(double versao) { FVersao = versao; }
    // versao="4.00" (versao="2.00" while not set).
    QString VersaoStr() const;

private:
    double FVersao = 0;
};

class TinfNFeSupl {
public:
    QString qrCode;
    QString urlChave;
};

class TRefNF {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
};

class TRefNFP {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString modelo;
    int serie = 0;
    int nNF = 0;
};

class TRefECF {
public:
    TdfECFModRef modelo{};
    QString nECF;
    QString nCOO;
};

class TNFrefCollectionItem {
public:
    QString refNFe;
    QString refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TNvObjectList<TNFrefCollectionItem>;

class TIde {
public:
    int cUF = 0;
    int cNF = 0;
    QString natOp;
    TdfIndicadorPagamento indPag{};
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    TDateTime dEmi;
    TDateTime dSaiEnt;
    TDateTime hSaiEnt;
    TdfTipoNFe tpNF{};
    TdfDestinoOperacao idDest{};
    int cMunFG = 0;
    TNFrefCollection NFref;
    TdfTipoImpressao tpImp{};
    TdfTipoEmissao tpEmis{};
    int cDV = 0;
    TdfTipoAmbiente tpAmb{};
    TdfFinalidadeNFe finNFe{};
    TdfConsumidorFinal indFinal{};
    TdfPresencaComprador indPres{};
    TindIntermed indIntermed{};
    TdfProcessoEmissao procEmi{};
    QString verProc;
    TDateTime dhCont;
    QString xJust;
};

} // namespace nvx::nfe
