/*
 * Holds plain values for the groups that close a document, with public fields and no methods.
 * Groups that occur once are single objects, and repeating ones are lists built on TNvObjectList.
 * Nothing is checked or computed here, so whoever fills an object must keep its fields consistent.
 */
#pragma once
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/tnvobjectlist.h"
#include "platform/base/currency.h"

#include <QString>

// The document model's closing groups: intermediary, additional information,
// export, purchase, sugar-cane supply and the technical responsible.
namespace nvx::nfe {

class TinfIntermed {
public:
    QString CNPJ;
    QString idCadIntTran;
};

// A free field of the additional information: name and text.
class TObservacao {
public:
    QString xCampo;
    QString xTexto;
};
// The item types for obsCont and obsFisco have the same fields but are distinct, so the compiler
// refuses one list where the other is wanted.
class TobsContCollectionItem : public TObservacao {};
using TobsContCollection = TNvObjectList<TobsContCollectionItem>;
class TobsFiscoCollectionItem : public TObservacao {};
using TobsFiscoCollection = TNvObjectList<TobsFiscoCollectionItem>;

class TprocRefCollectionItem {
public:
    QString nProc;
    TdfIndicadorProcesso indProc{};
};
using TprocRefCollection = TNvObjectList<TprocRefCollectionItem>;

class TInfAdic {
public:
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

class TExporta {
public:
    QString UFembarq, xLocEmbarq;
    QString UFSaidaPais, xLocExporta, xLocDespacho;
};

class TCompra {
public:
    QString xNEmp, xPed, xCont;
};

class TForDiaCollectionItem {
public:
    int dia = 0;
    Currency qtde;
};
using TForDiaCollection = TNvObjectList<TForDiaCollectionItem>;

class TDeducCollectionItem {
public:
    QString xDed;
    Currency vDed;
};
using TDeducCollection = TNvObjectList<TDeducCollectionItem>;

class TCana {
public:
    QString safra;
    QString ref;
    TForDiaCollection fordia;
    // These totals, like vTotDed and vLiqFor below, are stored and not derived: changing fordia or
    // deduc leaves them as they were.
    double qTotMes = 0, qTotAnt = 0, qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor, vTotDed, vLiqFor;
};

class TinfRespTec {
public:
    QString CNPJ, xContato, email, fone;
    int idCSRT = 0;
    QString hashCSRT;
};

} // namespace nvx::nfe
