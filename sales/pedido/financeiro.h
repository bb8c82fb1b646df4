#pragma once
#include "platform/base/currency.h"
#include <QDateTime>
#include <QString>

// The cash book (CAIXA) and the receivables and payables (MOVFIN) written from the
// payment buffer DM->AxPgto when an operation is posted, when a quote's down payment
// is taken and when a web-shop order is confirmed. Both routines write on the data
// module's connection inside the caller's transaction and write nothing of their own
// outside it: a failure raises std::runtime_error with the message the caller shows
// ("Erro ao gravar tabela CAIXA:\n..."), and the caller's rollback undoes the rows
// already written, so the business step is kept or lost whole.
namespace nvx::sales {

// What is being posted. Codes are the stored ones: `op` an operation code ("2", "I",
// "6", "O", ...), `tipoCF` "C" or "F".
struct LancamentoFinanceiro {
    int nped = 0;            // operation number; the quote number for operation "O"
    int nsite = 0;           // web-shop order number, 0 when none
    QString cliforn;         // party code
    Currency valor;          // order total
    QString tipoCF;          // "C" customer or "F" supplier
    QString cgr;             // event code, written with the event register "9"
    QString op;              // operation code
    QString fpg;             // the order's payment form
    QString nf;              // invoice number, empty when none (yet)
    QString serie;
    QString tpnf;            // document type ("NE", "NC", "CE", ...)
    QString baixa = QStringLiteral("N"); // "S" when the payments are settled at once
    QString norc;            // quote number, for descriptions
    QString nossoNumero;     // the bank's number of a boleto
    QDateTime data;          // posting date
    bool numeroNFDepois = false; // the NF-e number is stamped later (GravaNumeroNF)
    QString vendedor;        // salesperson of the order; empty when none
    bool gastaCreditoLoja = true; // a "CL" row spends the customer's store credit
    QString nomeParte;       // the party's NOME when the caller has its row at hand; read when empty
};

// The sale row ("D", "Venda " + form name) for a sale of the counter (operations 2,
// I, L and N without a web-shop number), then, for the operations that move money
// (2, I, L, N, M, O, and 6 unless the main window's operation is "Vale/Compra" or
// "Compra Simb"), one cash row ("C") and one receivable or payable per payment row:
// rows of kind "SN" are skipped, a form with CTAREC writes no cash row unless the
// payments are settled, a boleto of 1.00 or less gets no receivable, "PARCELA ÚNICA"
// becomes the single instalment with discount, a store-credit row ("CL") spends the
// customer's credit rows, and with the order's form "R$" only the first row counts.
// Descriptions are cut to 70 characters. The cost centre of MOVFIN is the setting
// "Financeiro/PlanoCentroCusto": "2" gives "03.012" and "18.075", anything else
// "00.01" for receivables and "07.01" for payables.
void GravaFinanceiro(const LancamentoFinanceiro& l);

// The cost centre of a receivable (`receber`) or a payable by the setting
// "Financeiro/PlanoCentroCusto", as GravaFinanceiro books them.
QString CentroCusto(bool receber);

// The sale row alone, for an order already paid by its down payment, always on the
// workstation's register. `norc` and `nossoNumero` are not used. A failure is logged
// and raised like GravaFinanceiro's.
void GravaCaixa(const LancamentoFinanceiro& l);

// The payment of a web-shop or marketplace order, posted by the order's site number
// for a customer under operation "2" (no order number).
struct PagamentoSite {
    int nsite = 0;
    QString cliforn;
    Currency valor;              // the amount posted
    QString fpg;                 // payment form
    QString ndocto;              // document of the instalments
    QDate data;                  // posting date and start of the instalments' terms
    int parcelas = 1;
    Currency credito;            // loyalty credit: the instalments cover the rest and a "CL" row follows
    QString vendedor;            // salesperson of the order; empty when none
    QString baixa = QStringLiteral("N");
    bool gastaCreditoLoja = true; // a "CL" row spends the customer's store credit
    bool comCaixa = true;        // the sale row of the cash book (GravaCaixa) before the receivables
    QString nomeCliforn;         // the customer's NOME when the caller has its row at hand; read when empty
};

// Fills the payment buffer with the instalments (GeraParcelas, then the loyalty
// credit's row), then writes the sale row when asked and the rows of GravaFinanceiro,
// in the caller's transaction.
void GravaPagamentoSite(const PagamentoSite& p);

} // namespace nvx::sales
