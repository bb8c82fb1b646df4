#pragma once
// The payer of one boleto.
#include "boleto/component/tnvsacadoavalista.h"

#include <QString>

namespace nvx::boleto {

struct TNvSacado {
    QString NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP;
    TNvSacadoAvalista SacadoAvalista;
};

} // namespace nvx::boleto
