#pragma once
// The CNAB 400 remittance writer of bank 341 and its name.
#include "boleto/legacy/tcbbancoclasse.h"

namespace nvx::cobranca {

class TcbBanco341 : public TcbBancoClasse {
public:
    std::optional<bool> GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas) override;
    std::optional<QString> GetNomeBanco() const override;
};

} // namespace nvx::cobranca
