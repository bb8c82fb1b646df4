#pragma once
// The payer of a boleto: the CLIFORN row of the customer, as the facade reads it.
#include <QString>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

struct PagadorBoleto {
    QString CODIGO, NOME, RAZSOCIAL, FJ, CGC, ENDERECO, NUM, COMPLEMENTO, BAIRRO, CIDADE, ESTADO, CEP, EMAIL, EMAILBOL;
    // The collection address, used instead of the main one when ENDC is filled.
    QString ENDC, CEPC, CIDC, UFC;

    // The party of that code and kind ("C" customer, "F" supplier); false when
    // there is not exactly one.
    static bool le(db::Connection& conexao, const QString& tipo, const QString& codigo, PagadorBoleto* pagador);
};

} // namespace nvx::receivables
