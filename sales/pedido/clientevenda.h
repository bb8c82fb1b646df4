#pragma once
#include "platform/base/currency.h"
#include <QString>
#include <optional>

// What the screens that take a customer for a sale check and show of it (the order
// screen and the subscription screen), on the customer's row in DM->CF.
namespace nvx::sales {

// The credit-bureau flag and the overdue instalments of the customer `cliforn` of
// DM->CF, for an operation `op`: in mode "CHECAR" a flagged customer is refused, and
// overdue instalments (due before today less the company's tolerance) refuse a sale
// when the company blocks them, otherwise the user is asked. True when refused, after
// the message; nothing is checked in another mode.
bool RecusaRestricoesCliente(const QString& cliforn, const QString& op, const QString& modo);

// Open receivables, the exam-and-order total and the store credit of the customer.
struct SaldosCliente {
    Currency aberto, exame, credito;
};
SaldosCliente LeSaldosCliente(const QString& cliforn);

// The lines shown beside a customer of DM->CF, each empty when it has nothing to show.
struct ExibicaoCliente {
    QString credito;  // "Cred Cliente: " and the store credit
    QString saldo;    // "A Receber: " and the open receivables
    QString nome, endereco, contato, cgc;
    QString vendedor; // the customer's salesperson, when registered
    bool documentoNFe = false; // a CPF/CNPJ, abroad or foreign: an NF-e can name it
};
ExibicaoCliente ExibeCliente(const SaldosCliente& saldos);

// For a sale (operations 2 and I, not "Venda Cgr") to a customer with future-delivery
// items not shipped yet: asks whether to go on. True when the user stops.
bool RecusaEntregaFutura(const QString& cliforn, const QString& op);

// What an order takes from its customer's row in DM->CF: the payment defaults of one
// who buys on terms (operations 2, I and L with a payment condition), the carrier and
// freight payer (not for "T"), and the tax position.
struct PadroesClienteVenda {
    std::optional<QString> fpg; // the customer's form ("BR" when none), when he buys on terms
    QString parcelas;           // the instalments of his condition, with `fpg`
    QString transp, freteCta;   // empty: the order's are kept
    QString uf, fj;             // the company's state and "F" when the row has none
    bool contribuinte = false;  // a legal person with a state registration
};
PadroesClienteVenda PadroesDoCliente(const QString& op, const QString& ufEmpresa);

} // namespace nvx::sales
