#pragma once
// The bank of an account: its three-digit code, and its name given by the bank's writer.
#include <QString>

namespace nvx::cobranca {

class TcbBanco {
public:
    QString Codigo() const { return codigo_; }
    // Normalised to three digits (the last three when longer); '000', which an
    // empty value also gives, clears the code.
    void setCodigo(const QString& valor);
    // The name from the bank writer; throws EcbCobranca when there is none.
    QString Nome() const;

private:
    QString codigo_;
};

} // namespace nvx::cobranca
