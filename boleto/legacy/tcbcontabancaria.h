#pragma once
// A party's bank account: bank, agency and account with their digits.
#include "boleto/legacy/tcbbanco.h"

#include <QString>

namespace nvx::cobranca {

class TcbContaBancaria {
public:
    TcbBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString NomeCliente;
};

} // namespace nvx::cobranca
