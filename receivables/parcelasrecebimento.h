#pragma once
// A payment received split into instalments on the wallet write-off screen.
#include "receivables/baixacarteira.h"

namespace nvx::receivables {

// The payment form's rules, from its FPG row.
struct FormaRecebimento {
    QString codigo, tipopg, parc;
    int prazo1 = 0, prazo2 = 0;
};

// The first due date of a card payment: the next business day after the write-off
// date + PRAZO1 days (without PRAZO1, + 31 days for a form in instalments and + 1 day
// otherwise).
QDate VencimentoCartao(const FormaRecebimento& f, const QDate& dtBaixa);

// `n` instalments of the payment `p` (its value the total): each the total / n cut to
// whole cents, the difference on the first; cheque numbers counted up by one; card
// instalments PRAZO2 days apart (30 when empty) on business days, other forms on the
// same day of each following month.
QList<PagamentoCarteira> Parcelas(const PagamentoCarteira& p, int n, const FormaRecebimento& f, const QDate& dtBaixa);

} // namespace nvx::receivables
