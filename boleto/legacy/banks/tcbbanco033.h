#pragma once
// The CNAB 400 remittance writer of bank 033 and its nosso-número digit.
#include "boleto/legacy/tcbbancoclasse.h"

namespace nvx::cobranca {

class TcbBanco033 : public TcbBancoClasse {
public:
    std::optional<bool> GerarRemessa(const TcbCobranca& cobranca, QList<QByteArray>& linhas) override;
    std::optional<QString> CalcularDigitoNossoNumero(const TcbTitulo& titulo) const override;
};

} // namespace nvx::cobranca
