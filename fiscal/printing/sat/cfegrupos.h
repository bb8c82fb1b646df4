#pragma once
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "fiscal/nfe_model/dfconversaosat.h"
#include "fiscal/nfe_model/tnvobjectlist.h"
#include "fiscal/printing/sat/emissao.h"
#include "platform/base/currency.h"

#include <QString>

// The groups of the SAT sale coupon (CF-e) in the order of its layout. They
// share names with the NF-e model's groups but are types of their own.
namespace nvx::cfe {

using nfe::TNvObjectList;

class TInfCFe {
public:
    Currency versao;         // layout version: 0.07, 0.08 ...
    Currency versaoDadosEnt;
    int versaoSB = 0;
    QString ID; // the 44-digit access key, without the "CFe" prefix
};

// The identification both coupons share; the sale adds its environment.
class TideBase : public TEmissao {
public:
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0; // the SAT device's serial number
    int nCFe = 0;      // coupon number
    // dhEmi, dEmi and hEmi from TEmissao
    int cDV = 0;
    QString CNPJ; // the software house's
    QString signAC;
    QString assinaturaQRCODE; // the device's signature for the QR code
    int numeroCaixa = 0;

    // Empties what changes from coupon to coupon and keeps what the device
    // writes the same on every one (state, model, serial, software house,
    // its signature and the cash register).
    void LimpaSessao();
};

class Tide : public TideBase {
public:
    nfe::TdfTipoAmbiente tpAmb = nfe::taHomologacao;
};

// The street part of the issuer's and of the delivery address.
class TLogradouro {
public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    QString xMun;
};

class TenderEmit : public TLogradouro {
public:
    int CEP = 0;
};

// The issuer both coupons share; the sale adds its tax regimes.
class TEmitBase {
public:
    QString CNPJ;
    QString xNome;
    QString xFant;
    QString IE;
    QString IM;
    TenderEmit EnderEmit;
};

class TEmit : public TEmitBase {
public:
    nfe::TdfRegTrib cRegTrib = nfe::RTSimplesNacional;
    nfe::TdfRegTribISSQN cRegTribISSQN = nfe::RTISSNenhum;
    nfe::TdfindRatISSQN indRatISSQN = nfe::irSim;
};

class TDest {
public:
    QString CNPJCPF; // digits as written in the file
    QString xNome;
};

class TEntrega : public TLogradouro {
public:
    QString UF;
};

class TobsFiscoDetCollectionItem {
public:
    QString xCampoDet;
    QString xTextoDet;
};
using TobsFiscoDetCollection = TNvObjectList<TobsFiscoDetCollectionItem>;

class TProd {
public:
    QString cProd;
    QString cEAN;
    bool EhCombustivel = false; // the rounding rule is truncation
    QString xProd;
    QString NCM;
    QString CEST;
    QString CFOP;
    QString uCom;
    Currency qCom;
    double vUnCom = 0;
    Currency vProd;
    nfe::TdfindRegra indRegra = nfe::irArredondamento;
    Currency vDesc;
    Currency vOutro;
    Currency vItem;
    Currency vRatDesc;
    Currency vRatAcr;
    TobsFiscoDetCollection obsFiscoDet;
};

class TICMS {
public:
    nfe::TdfOrigemMercadoria orig = nfe::oeNacional;
    nfe::TdfCSTIcms CST = nfe::cstVazio;
    nfe::TdfCSOSNIcms CSOSN = nfe::csosnVazio;
    Currency pICMS;
    Currency vICMS;
};

class TPIS {
public:
    nfe::TdfCstPis CST = nfe::pis01;
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
};

class TPISST {
public:
    Currency vBC;
    Currency pPIS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
};

class TCOFINS {
public:
    nfe::TdfCstCofins CST = nfe::cof01;
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
};

class TCOFINSST {
public:
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
};

class TISSQN {
public:
    Currency vDeducISSQN;
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    QString cListServ;
    QString cServTribMun;
    int cNatOp = 0;
    nfe::TdfindIncentivo indIncFisc = nfe::iiNao;
};

class TImposto {
public:
    Currency vItem12741; // approximate taxes of the item
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
};

class TDetCollectionItem {
public:
    int nItem = 0;
    TProd Prod;
    TImposto Imposto;
    QString infAdProd;
};
using TDetCollection = TNvObjectList<TDetCollectionItem>;

class TICMSTot {
public:
    Currency vICMS;
    Currency vProd;
    Currency vDesc;
    Currency vPIS;
    Currency vCOFINS;
    Currency vPISST;
    Currency vCOFINSST;
    Currency vOutro;
};

class TISSQNtot {
public:
    Currency vBC;
    Currency vISS;
    Currency vPIS;
    Currency vCOFINS;
    Currency vPISST;
    Currency vCOFINSST;
};

// Discount and surcharge on the subtotal.
class TDescAcrEntr {
public:
    Currency vDescSubtot;
    Currency vAcresSubtot;
};

class TTotal {
public:
    TICMSTot ICMSTot;
    Currency vCFe; // the coupon total
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    Currency vCFeLei12741; // approximate taxes of the coupon
};

class TMPCollectionItem {
public:
    nfe::TdfCodigoMP cMP = nfe::mpDinheiro;
    Currency vMP;
    int cAdmC = 0;
};

class TMPCollection : public TNvObjectList<TMPCollectionItem> {
public:
    Currency vTroco; // change
};

class TobsFiscoCollectionItem {
public:
    QString xCampo;
    QString xTexto;
};
using TobsFiscoCollection = TNvObjectList<TobsFiscoCollectionItem>;

class TInfAdic {
public:
    QString infCpl; // the taxpayer's notes
    TobsFiscoCollection obsFisco;
};

// The options of the coupon's XML writer, which this system never runs.
class TOpcoesGeradorCFe {
public:
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;
    bool AjustarTagNro = true;
};

} // namespace nvx::cfe
