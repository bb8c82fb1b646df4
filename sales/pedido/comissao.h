#pragma once
#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
}

// The commission of a salesperson on one sale item, from the rules kept in the
// salesperson registry: bands of discount per product (COMPROD), publisher
// (COMEDITORA), section (COMSECAO) and customer (COMCLI), each row giving the rate
// paid when the item's discount lies between DESCMIN and DESCMAX.
namespace nvx::sales {

// What the rate of an item depends on.
struct ItemComissao {
    QString vendedor;   // salesperson code
    QString nbook;      // product
    QString editora;    // the product's publisher (LIVROS.PUBLISHER)
    QString secao;      // the product's section (LIVROS.CST)
    QString cliente;    // the operation's customer
    double desconto = 0; // the item's discount in percent, see DescontoItem
};

// (list price - unit price) / list price x 100; 0 without a list price.
double DescontoItem(double prlista, double prunit);

// The item's commission percentage. 0 for a salesperson of type 0 ("Geral": no rate
// per item) or one not registered. For type 1 ("Perfil") the first level, in the
// order product, publisher, section, customer, at which exactly one band of the
// salesperson and the item's key holds the discount gives the rate; a level with two
// such bands gives nothing, like a level with none. Without any, the salesperson's
// general COMISSAO.
double ComissaoItem(db::Connection& conexao, const ItemComissao& item);

// The two halves of ComissaoItem, for the items of one operation with the salesperson
// read once: his general COMISSAO when he is of type 1, none otherwise; and an item's
// rate by the rule levels, `geral` when no level gives one.
std::optional<double> ComissaoGeralPerfil(db::Connection& conexao, const QString& vendedor);
double ComissaoPerfil(db::Connection& conexao, const ItemComissao& item, double geral);

// The rule tables and their key columns, for the registry's checks.
enum class RegraComissao { Secao, Editora, Produto, Cliente };

// The table of a rule level and its key column (lower case).
struct TabelaRegra {
    const char* tabela;
    const char* chave;
};
TabelaRegra TabelaDaRegra(RegraComissao regra);

// True when another band of the same salesperson and key in the table shares part of
// [descmin, descmax]; `exceto` is the key's band being changed (its old DESCMIN and
// DESCMAX), ignored when negative.
bool FaixaSobreposta(db::Connection& conexao, RegraComissao regra, const QString& vendedor, const QString& chave,
                     double descmin, double descmax, double excetoMin = -1, double excetoMax = -1);

} // namespace nvx::sales
