/*
 * Holds the document's totals and its transport data as plain values. The totals are not sums kept
 * up to date from the items: the caller sets them after the items are known. For transport, the
 * vehicle is a single object while trailers, volumes and the seals of each volume are lists.
 */
#pragma once
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tnvobjectlist.h"
#include "platform/base/currency.h"

#include <QString>

// The document model's totals (ICMS, ISSQN, retained taxes) and transport
// (carrier, retained ICMS, vehicle, trailers, volumes and seals).
namespace nvx::nfe {

// Adding an item changes nothing here. A document with two items of 91 needs vProd set to 182 by
// hand, and vNF with it.
class TICMSTot {
public:
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST, vFCPSTRet,
        vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib;
};

// vBC, vPIS, vCOFINS, vOutro and others repeat names of TICMSTot but are separate amounts, so
// neither group includes the other by itself.
class TISSQNtot {
public:
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    TDateTime dCompet;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TdfRegTribISSQN cRegTrib{};
};

class TretTrib {
public:
    Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

class TTotal {
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

class TTransporta {
public:
    QString CNPJCPF, xNome, IE, xEnder, xMun, UF;
};

class TretTransp {
public:
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

// A vehicle or a trailer: plate, state and carrier registration.
class TVeiculo {
public:
    QString placa, UF, RNTC;
};
// Vehicle and trailer share the fields of TVeiculo but are different types, so a trailer cannot be
// assigned to veicTransp by mistake.
class TveicTransp : public TVeiculo {};
class TreboqueCollectionItem : public TVeiculo {};
using TreboqueCollection = TNvObjectList<TreboqueCollectionItem>;

class TLacresCollectionItem {
public:
    QString nLacre;
};
using TLacresCollection = TNvObjectList<TLacresCollectionItem>;

class TVolCollectionItem {
public:
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    Currency pesoL, pesoB;
    TLacresCollection Lacres;
};
using TVolCollection = TNvObjectList<TVolCollectionItem>;

class TTransp {
public:
    // Starts at the enumerator of value zero, which cannot be told from a deliberate choice of it.
    TdfModalidadeFrete modFrete{};
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    QString vagao;
    QString balsa;
};

} // namespace nvx::nfe
