#pragma once
#include "fiscal/printing/sat/tcfe.h"
#include "fiscal/printing/sat/tcfecanc.h"

#include <QString>

// The SAT component as this system uses it: the holder of the sale and
// cancellation coupons read from the coupon program's files, and the link to
// the receipt that prints them. The SAT device is never addressed: the
// library NomeDLL names is stored and never opened.
namespace nvx::sat {

class TNvSATExtratoBase;

class TNvSAT {
public:
    TNvSAT() = default;
    // Leaves the linked receipt without a component.
    ~TNvSAT();
    TNvSAT(const TNvSAT&) = delete;
    TNvSAT& operator=(const TNvSAT&) = delete;

    cfe::TCFe& CFe() { return FCFe; }
    const cfe::TCFe& CFe() const { return FCFe; }
    cfecanc::TCFeCanc& CFeCanc() { return FCFeCanc; }
    const cfecanc::TCFeCanc& CFeCanc() const { return FCFeCanc; }

    // The receipt (not owned), linked both ways: the previous receipt loses
    // its link to this component, the new one gets it.
    TNvSATExtratoBase* Extrato() const { return FExtrato; }
    void SetExtrato(TNvSATExtratoBase* extrato);

    // A new value is trimmed and stored; a folder (a value ending in a path
    // delimiter) gets "SAT.DLL" appended.
    QString NomeDLL() const { return FNomeDLL; }
    void SetNomeDLL(const QString& valor);

    // The prefix that makes a full key of the 44 digits.
    static QString PrefixoCFe() { return QStringLiteral("CFe"); }

    // Starts the cancellation from the sale: version, cancelled key, the
    // sale's moment, the software house, its signature, the register and the
    // consumer.
    void CFe2CFeCanc();

    // The sale receipt of CFe. ENvSATErro when no receipt is linked or no
    // coupon is loaded; the receipt's own errors pass.
    void ImprimirExtrato();
    // The cancellation receipt of CFe and CFeCanc. ENvSATErro when no receipt
    // is linked or no cancellation is loaded.
    void ImprimirExtratoCancelamento();

private:
    TNvSATExtratoBase& ExtratoParaImprimir() const;

    cfe::TCFe FCFe;
    cfecanc::TCFeCanc FCFeCanc;
    TNvSATExtratoBase* FExtrato = nullptr;
    QString FNomeDLL;
};

} // namespace nvx::sat
