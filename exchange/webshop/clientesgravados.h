#pragma once
#include "exchange/webshop/clientesite.h"
#include <QHash>
#include <vector>

// The customers one shop file has already written, so that a customer who places
// several orders in the file is found, checked and written once: the rule run again
// with the same line writes nothing new (the row already holds the line's values, its
// delivery row is found by its street), so its first result stands. A line that finds
// its customer by the names, or whose customer's address differed from the stored one
// (each order records that difference), always runs the rule. Within the file's
// transaction only.
namespace nvx::exchange::webshop {

class ClientesGravados {
public:
    // The result of GravaClienteSite for `cliente`: the one recorded for the same line,
    // else the rule run now (and recorded when it can stand for the next such line).
    GravacaoClienteSite grava(db::Connection& c, const ClienteSite& cliente);
    // The same, a new customer's code taken by `novoCodigo`.
    GravacaoClienteSite grava(db::Connection& c, const ClienteSite& cliente, const std::function<QString()>& novoCodigo);
    // Reads at once, in place of those read before, the rows the rule looks its customer
    // up by for the CPF/CNPJs of `clientes`: the next grava of each takes its row from
    // here instead of asking, until the rule has run for a customer of the same digits.
    void leAntes(db::Connection& c, const std::vector<ClienteSite>& clientes);

private:
    struct Gravado {
        ClienteSite cliente;
        GravacaoClienteSite resultado;
    };
    QHash<QString, Gravado> porChave_; // by the document (or a foreigner's INSCR) the rule finds the row by
    QHash<QString, QString> chavePorCodigo_; // the key of porChave_ recorded for a customer code
    QHash<QString, int> municipios_;   // town codes by state and city
    // The rows read beforehand: by the CPF/CNPJ's digits, then by the value as given.
    QHash<QString, QHash<QString, LinhaClienteSite>> lidos_;
};

} // namespace nvx::exchange::webshop
