#pragma once
// The guarantor of a title's payer (filled by the caller, printed by no layout).
#include "boleto/component/tnvboletotipos.h"

#include <QString>

namespace nvx::boleto {

struct TNvSacadoAvalista {
    TNvPessoa Pessoa = TNvPessoa::pNenhum;
    QString NomeAvalista, CNPJCPF, Logradouro, Numero, Complemento, Cidade, UF, CEP;
};

} // namespace nvx::boleto
