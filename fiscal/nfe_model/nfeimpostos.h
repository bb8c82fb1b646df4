/*
 * Holds the tax values of one item as plain fields, without rates being applied or amounts
 * checked. TImposto contains one object of each tax by value, so every group exists in every item,
 * even when that tax does not apply. Code that reads an item must decide from the content whether
 * a group is in use.
 */
#pragma once
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "platform/base/currency.h"

#include <QString>

// The document model's item taxes: ICMS (one group for every situation),
// IPI, import tax, PIS, COFINS and their substitutions, ISSQN and the
// interstate ICMS of the destination state.
namespace nvx::nfe {

// One flat set of fields serves all situations, and CST and CSOSN are both always present. Setting
// one does not clear the other, nor the amounts that belong to another situation.
class TICMS {
public:
    TdfOrigemMercadoria orig{};
    TdfCSTIcms CST{};
    TdfCSOSNIcms CSOSN{};
    TdfDeterminacaoBaseIcms modBC{};
    Currency pRedBC, vBC, pICMS, vICMS;
    TdfDeterminacaoBaseIcmsST modBCST{};
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    QString UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet;
    TdfMotivoDesoneracaoICMS motDesICMS{};
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif;
    Currency vBCFCP, pFCP, vFCP;
    Currency vBCFCPST, pFCPST, vFCPST;
    Currency vBCFCPSTRet, pFCPSTRet, vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet;
    Currency vICMSSubstituto;
};

class TIPI {
public:
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;
    TdfCstIpi CST{};
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

class TII {
public:
    // The base is spelled vBc here and in TPISST but vBC in the other taxes, so code copied
    // between them does not compile unchanged.
    Currency vBc, vDespAdu, vII, vIOF;
};

class TPIS {
public:
    TdfCstPis CST{};
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

class TPISST {
public:
    Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
};

class TCOFINS {
public:
    TdfCstCofins CST{};
    // vBCProd and qBCProd are separate fields: filling one leaves the other at its old value.
    Currency vBC, pCOFINS, vCOFINS, vBCProd, vAliqProd, qBCProd;
};

class TCOFINSST {
public:
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

class TISSQN {
public:
    Currency vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TdfISSQNcSitTrib cSitTrib{};
    Currency vDeducao, vOutro, vDescIncond, vDescCond;
    TdfindISSRet indISSRet{};
    Currency vISSRet;
    TdfindISS indISS{};
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TdfindIncentivo indIncentivo{};
};

class TICMSUFDest {
public:
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest,
        vICMSUFDest, vICMSUFRemet;
};

class TImposto {
public:
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

} // namespace nvx::nfe
