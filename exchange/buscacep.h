#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::exchange {

// An address as the postal-code service gives it, each text cut to the width of the
// party column it goes to.
struct EnderecoCEP {
    QString Endereco, Complemento, Bairro, Cidade, UF, DDD;
    int CodMUN = 0;
};

// Asks the postal-code service (the installation setting "CEP/Servico", an https
// address where "{cep}" stands for the eight digits; a time-out of "CEP/TempoLimite"
// seconds, 10 by default) for the address of `cep`. True with `endereco` filled when
// the service answered 200 with a JSON object whose state is one of the 27 and whose
// IBGE code is a municipality of that state in MUNICIPIOS; keys missing from the
// answer leave their fields empty. Anything else (no eight digits, no answer in time,
// an untrusted certificate, another status, malformed JSON) answers false, raising
// nothing.
bool BuscaCEP(db::Connection& conexao, const QString& cep, EnderecoCEP& endereco);

} // namespace nvx::exchange
