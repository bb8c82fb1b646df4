#pragma once
#include "platform/base/currency.h"
#include <QString>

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

} // namespace nvx::sales
