#pragma once
// The payer of a boleto: the CLIFORN row of the customer, as the facade reads it.
#include <QString>
#include <QStringList>

#include <map>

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
    // The parties of those codes and kind read in blocks, by code; a code of no
    // party, or of more than one, is left out.
    static std::map<QString, PagadorBoleto> leVarios(db::Connection& conexao, const QString& tipo,
                                                     const QStringList& codigos);
};

} // namespace nvx::receivables
