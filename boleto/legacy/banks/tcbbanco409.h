#pragma once
// The CNAB 400 remittance writer of bank 409.
#include "boleto/legacy/tcbbancoclasse.h"

namespace nvx::cobranca {

class TcbBanco409 : public TcbBancoClasse {
public:
    std::optional<bool> GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas) override;
};

} // namespace nvx::cobranca
