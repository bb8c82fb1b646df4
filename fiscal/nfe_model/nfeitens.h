/*
 * Describes one item of the document as a tree of plain values: TDetCollectionItem joins the
 * product in TProd with its taxes in TImposto. Product subgroups that occur once, such as veicProd
 * and comb, are held by value and so exist for every product, while repeating ones are lists that
 * start without entries. No field is derived from another, so quantities, prices and totals must
 * be set together by the code that fills the item.
 */
#pragma once
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaonfe.h"
#include "fiscal/nfe_model/nfeimpostos.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tnvobjectlist.h"
#include "platform/base/currency.h"

#include <QString>

// The document model's items: det with its product (prod), the product
// subgroups (vehicle, batches, medicines, weapons, fuel, import declarations,
// export details, NVE codes) and its taxes.
namespace nvx::nfe {

// TProd always contains this group, so its presence says nothing about the product being a
// vehicle; only the content can.
class TveicProd {
public:
    TdfTipoOperacao tpOP{};
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TdfCondicaoVeiculo condVeic{};
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

// The lot number, quantity and dates also exist in TmedCollectionItem. The two lists are
// independent, and a lot entered in one does not appear in the other.
class TRastroCollectionItem {
public:
    QString nLote;
    Currency qLote;
    TDateTime dFab;
    TDateTime dVal;
    QString cAgreg;
};
using TRastroCollection = TNvObjectList<TRastroCollectionItem>;

class TmedCollectionItem {
public:
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    TDateTime dFab;
    TDateTime dVal;
    Currency vPMC;
};
using TmedCollection = TNvObjectList<TmedCollectionItem>;

class TarmaCollectionItem {
public:
    TdfTipoArma tpArma{};
    QString nSerie;
    QString nCano;
    QString descr;
};
using TarmaCollection = TNvObjectList<TarmaCollectionItem>;

class TCIDE {
public:
    Currency qBCProd, vAliqProd, vCIDE;
};
// A type of its own with only bases and amounts, not the TICMS of the item's taxes. The ICMS
// inside TComb and the one inside TImposto are filled separately.
class TICMSComb {
public:
    Currency vBCICMS, vICMS, vBCICMSST, vICMSST;
};
class TICMSInter {
public:
    Currency vBCICMSSTDest, vICMSSTDest;
};
class TICMSCons {
public:
    Currency vBCICMSSTCons, vICMSSTCons;
    QString UFcons;
};
class Tencerrante {
public:
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni, vEncFin;
};

// UFcons exists twice, here and inside ICMSCons, and the two are not kept equal. Take care which
// level is meant.
class TComb {
public:
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP, pGNn, pGNi;
    Currency vPart;
    QString CODIF;
    Currency qTemp;
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
};

class TAdiCollectionItem {
public:
    int nAdicao = 0;
    int nSeqAdi = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
using TAdiCollection = TNvObjectList<TAdiCollectionItem>;

// Each declaration owns its own list of additions, so an addition is reached only through its
// declaration.
class TDICollectionItem {
public:
    QString nDi;
    TDateTime dDi;
    QString xLocDesemb;
    QString UFDesemb;
    TDateTime dDesemb;
    TdfTipoViaTransp tpViaTransp{};
    Currency vAFRMM;
    TdfTipoIntermedio tpIntermedio{};
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
};
using TDICollection = TNvObjectList<TDICollectionItem>;

class TNVECollectionItem {
public:
    QString NVE;
};
using TNVECollection = TNvObjectList<TNVECollectionItem>;

class TdetExportCollectionItem {
public:
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
};
using TdetExportCollection = TNvObjectList<TdetExportCollectionItem>;

class TProd {
public:
    QString cProd;
    // The number is stored and not taken from the position in the list, so removing or reordering
    // items does not renumber them.
    int nItem = 0;
    QString cEAN;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    // The unit price is a double while quantity and total are Currency. The total is not computed:
    // with a quantity of 2 and a price of 45.5, vProd stays 0 until the caller sets 91.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString uTrib;
    // The taxable unit, quantity and price do not follow the commercial ones. Where both are the
    // same, the caller copies them.
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TdfIndicadorTotal IndTot{};
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    // The default is named here, unlike the other enum fields, which start at the enumerator of
    // value zero.
    TdfIndEscala indEscala = ieNenhum;
    QString CNPJFab;
    QString cBenef;
};

class TDetCollectionItem {
public:
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
};
using TDetCollection = TNvObjectList<TDetCollectionItem>;

} // namespace nvx::nfe
