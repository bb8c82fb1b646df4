#pragma once
// A party of a title (the payer, and the base of the beneficiary).
#include "boleto/legacy/tcbcontabancaria.h"
#include "boleto/legacy/tcbendereco.h"
#include "boleto/legacy/tcbtipos.h"

#include <QString>

namespace nvx::cobranca {

class TcbPessoa {
public:
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC; // CPF or CNPJ, digits as the caller gives them
    QString Nome;
    TcbEndereco Endereco;
    TcbContaBancaria ContaBancaria;
};

} // namespace nvx::cobranca
