#pragma once
// The beneficiary of a title, with its code or agreement number at the bank.
#include "boleto/legacy/tcbpessoa.h"

namespace nvx::cobranca {

class TcbCedente : public TcbPessoa {
public:
    QString CodigoCedente;
    QString DigitoCodigoCedente;
};

} // namespace nvx::cobranca
