#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::shipping::atendimento {

// A party's name and the address its goods go to: the delivery address `entrega`
// when above 0 and it exists (with its contact), else the party's own.
struct EnderecoParte {
    bool achou = false;
    QString nome, contato, rua, numero, complemento, bairro, cidade, uf, cep;

    // street + " " + number + " " + complement + " - " + city + " " + state + " CEP: " + postal code
    QString linha() const;
};

// `tipo` "C", "X" or "F"; the party kind a code's length gives when empty (three
// characters or fewer a branch "X", else a customer "C").
EnderecoParte LeEnderecoParte(db::Connection& c, const QString& codigo, int entrega, QString tipo = {});

} // namespace nvx::shipping::atendimento
