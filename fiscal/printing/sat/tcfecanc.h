#pragma once
#include "fiscal/nfe_model/tsignature.h"
#include "fiscal/printing/sat/cfegrupos.h"

#include <QString>

// The cancellation of a SAT sale coupon (CFeCanc) held in memory, read from
// the file the coupon program leaves for each cancellation. Its groups are
// smaller than the sale's; identification and issuer share their common part
// with the sale's.
namespace nvx::cfecanc {

using cfe::TEmissao;

class TInfCFe : public TEmissao {
public:
    Currency versao;
    QString ID;     // key of the cancellation coupon, without the "CFe" prefix
    QString chCanc; // key of the cancelled sale as written, with its "CFe" prefix
    // dhEmi, dEmi and hEmi from TEmissao: the moment of the cancelled sale
};

class Tide : public cfe::TideBase {};

class TEmit : public cfe::TEmitBase {};

class TDest {
public:
    QString CNPJCPF;
};

class TTotal {
public:
    Currency vCFe;
};

using cfe::TobsFiscoCollection;
using cfe::TobsFiscoCollectionItem;

class TInfAdic {
public:
    TobsFiscoCollection obsFisco;
};

class TCFeCanc {
public:
    TCFeCanc() = default;
    TCFeCanc(const TCFeCanc&) = delete;
    TCFeCanc& operator=(const TCFeCanc&) = delete;

    TInfCFe infCFe;
    Tide ide;
    TEmit Emit;
    TDest Dest;
    TTotal Total;
    TInfAdic InfAdic;
    nfe::TSignature Signature;
    QString XMLOriginal;
    QString NomeArquivo;

    void Clear();
    // Empties the cancellation but keeps infCFe, the fixed part of ide and
    // the issuer.
    void ClearSessao();

    // As TCFe::LoadFromFile, for a cancellation file.
    bool LoadFromFile(const QString& caminho);
    // Reads the cancellation from its text (always cleared first) and keeps
    // the text in XMLOriginal.
    void SetXMLString(const QString& texto);
    QString AsXMLString() const { return XMLOriginal; }
};

} // namespace nvx::cfecanc
