#pragma once
#include "orders/gravaresultado.h"
#include "orders/reversaoitem.h"
#include "platform/base/currency.h"

#include <QString>
#include <QStringList>
#include <vector>

// One payment for all of a customer's open, unpaid quotes of the branch: they become
// orders (status "P") with their items reserved, the shortfall listed for the
// supplier and the payment booked against the first quote's number. An amount below
// the quotes' value lowers every item's price in proportion; a slightly larger one
// goes to one single-unit item of the last quote. No screen here: the management
// screen takes the payment and confirms first, and opens the sale afterwards.
namespace nvx::orders {

struct OrcamentoSinal {
    int nped = 0;
    QString vendedor, obs;
    int entrega = 0, aluno = 0;
    Currency vlped;
    std::vector<ItemOrc> itens;
};

struct GrupoSinal {
    QString cliforn;
    QString op;          // the operation code of the first quote
    int referencia = 0;  // the first quote's number
    std::vector<OrcamentoSinal> orcamentos;
    Currency valor;      // the sum of the quotes' values
    QString texto;       // their numbers, each followed by a blank
    QString erro;        // why the group cannot be paid (a quote without list prices)
};

// The open, unpaid quotes of customer `cliforn` in branch `filial`, in number order,
// with their items.
GrupoSinal LeGrupoSinal(const QString& cliforn, const QString& filial);

// What paying `valor` does to the items and values, before anything is written.
struct PlanoSinal {
    std::vector<OrcamentoSinal> orcamentos; // items with their new prices
    std::vector<Currency> valores;          // each quote's new value
    double desconto = 0;                    // the discount percent of a smaller amount; 0 when none
};
PlanoSinal PlanejaSinal(const GrupoSinal& g, Currency valor);

// The repriced items over the discount limit `maximo` (percent, 0 for none).
bool AcimaDoDesconto(const PlanoSinal& p, double maximo);
// Some repriced item falls below the system's minimum margin.
bool AbaixoDaMargemMinima(const PlanoSinal& p);

// The notes line of quotes paid together.
QString LinhaPagamento(const GrupoSinal& g);

struct ResultadoSinal {
    QStringList avisos; // the to-order list's warnings, for after the commit
    QString obsNF;      // the invoice note of the sale: the notes line when several quotes were paid
};

// Books the payment (rows in DM->AxPgto when the amount is above 0) and turns the
// quotes into orders, in one transaction. A quote another workstation paid, changed
// or removed since it was read raises AlteradoEmOutraEstacao; any failure leaves
// every table as it was.
ResultadoSinal GravaSinalOrcamentos(const GrupoSinal& g, const PlanoSinal& p, const PagamentoSinal& pg,
                                    bool gravarSair);

} // namespace nvx::orders
