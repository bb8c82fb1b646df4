#pragma once
#include "fiscal/nfe_model/dfconversao.h"
#include "fiscal/nfe_model/dfconversaoimpostos.h"
#include "fiscal/nfe_model/tdatetime.h"
#include "fiscal/nfe_model/tnvobjectlist.h"
#include "platform/base/currency.h"

#include <QString>

// The document model's parties: issuer, tax-office issue, recipient, pick-up
// and delivery places, and the persons authorised to download the XML.
namespace nvx::nfe {

// The address of the issuer and of the recipient.
class TEndereco {
public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
};
class TenderEmit : public TEndereco {};
class TenderDest : public TEndereco {};

class TEmit {
public:
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TdfCRT CRT = crtRegimeNormal;
};

class TAvulsa {
public:
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    TDateTime dEmi;
    Currency vDAR;
    QString repEmi;
    TDateTime dPag;
};

class TDest {
public:
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TenderDest EnderDest;
    TdfindIEDest indIEDest{};
    QString IE;
    QString ISUF;
    QString IM;
    QString Email;
};

// A pick-up or delivery place: party and address in one group (country 0 until set).
class TLocal : public TEndereco {
public:
    QString CNPJCPF;
    QString xNome;
    QString Email;
    QString IE;
};
class TRetirada : public TLocal {};
class TEntrega : public TLocal {};

class TautXMLCollectionItem {
public:
    QString CNPJCPF;
};
using TautXMLCollection = TNvObjectList<TautXMLCollectionItem>;

} // namespace nvx::nfe
