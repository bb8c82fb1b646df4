#pragma once
#include <QString>

namespace nvx::db {
class Connection;
}

// Shared routine unit Bib, theme "store credit and receivables": a customer's store
// credit (CREDCL) measured and spent, its write-off in the cash book (CAIXA), the
// customer's open receivables, the boletos, receivables and payment groups of an
// order, and the undoing of an imported order. Amounts are rounded to cents with
// Arredonda before they are stored or compared. Each writer is one transaction, a
// savepoint inside the caller's when there is one; a failure raises and leaves
// nothing of the step.
namespace Bib {

// Open credit of the customer: credito minus vlbaixa of its rows with Baixa "N".
double SaldoCreditoCliente(const QString& cliforn);
// Open receivables (tipo "C", baixa "N", fpg "BR", "RR" or "DC") of the customer.
double SaldoDevedorCliente(const QString& cliforn);

// False, after "Não existe crédito do cliente suficiente para esta operação", when a
// store-credit payment row ("CL") of DM->AxPgto exceeds the credit by more than 0.01.
bool ChecaSaldoCredito(double disponivel);

// Spends `valor` of the customer's open credit rows (of order `nped` and kind `tipo`
// when an order is given, otherwise every open row by order number), each row with a
// conditional update; a row spent meanwhile elsewhere raises "O crédito do cliente foi
// utilizado em outra estação. Refaça a operação." and credit that runs out raises
// "Não existe crédito do cliente suficiente para esta operação"; the caller's step
// then rolls back. A row larger than what is left is split: a spent part and a new
// open row ("SALDO - " + description) numbered from the PROXCOD counter.
void UtilizaCreditoCliente(const QString& cliforn, const QString& nped, const QString& tipo, int nregfin, int nregcx,
                           double valor);
void UtilizaCreditoCliente(nvx::db::Connection& conexao, const QString& cliforn, const QString& nped,
                           const QString& tipo, int nregfin, int nregcx, double valor);

// Inserts one CAIXA row of payment form "CL" dated with the server's date; its NREG.
int GravaCaixaCredito(int nped, const QString& cliforn, const QString& nf, const QString& descricao,
                      const QString& filial, double valor);
int GravaCaixaCredito(nvx::db::Connection& conexao, int nped, const QString& cliforn, const QString& nf,
                      const QString& descricao, const QString& filial, double valor);
// Posts the credit row spent by receivable `nregfin` for `valor` (matched to the
// cent) into the cash book and marks it spent; raises "Crédito do cliente não
// encontrado para a baixa no caixa." when there is none.
void BaixaCreditoCaixa(int nregfin, double valor);
void BaixaCreditoCaixa(nvx::db::Connection& conexao, int nregfin, double valor);

// TOTALNF of the order being entered plus qtde times prunit of the books on exam.
double TotalPedidoExame();

// Cancels the open boleto receivables of the order (loose ones, or the single
// "UNICA" boleto); a failure is silent.
void CancelaBoletosPedido(const QString& nped, bool avulsos);
// The same on `conexao`, inside the caller's step: a failure raises.
void CancelaBoletosPedido(nvx::db::Connection& conexao, int nped, bool avulsos);
// Opens DM->Fin on the open receivables of the order, of its quote, or of the
// web-shop order (tried again without its first two characters).
void AbreMovFin(const QString& nped, const QString& nsite);
// The quote the order came from, "0" when none.
QString NumeroOrcamentoOrigem(const QString& nped);
// Opens DM->AgrFin on the payment groups of the invoice (or of the order when the
// invoice number is empty); true when any row.
bool AchaAgrFin(const QString& nf, const QString& serie, const QString& tpnf, const QString& cliforn,
                const QString& nped);

// The description of a financial row: unchanged for kinds "", "R", "O" and "P";
// otherwise its first 50 characters and " NF " + invoice, or " Ped " + the order of
// row `nreg` of the item table. Item tables: MOVCLI, MOVFOR, MOVFIL, RESERVA, ORC,
// PEDFOR, PEDFIL; any other name throws std::invalid_argument.
QString ComplementaDescricao(const QString& descricao, const QString& tabela, const QString& tipo,
                             const QString& nf, int nreg);
// The same when the order of row `nreg` was already read with the row (empty when
// there is no such row): what a statement joining the earlier item gives.
QString ComplementaDescricao(const QString& descricao, const QString& tipo, const QString& nf,
                             const QString& npedAnterior);

// Splits item row `nreg` of an item table into its written-off part (qtbaixa) and a
// new row of the rest, in one transaction. Amount columns are shared in proportion to
// the quantities, the new row's rounded to cents and the written-off row keeping the
// original minus it, so both sum to the original; unit prices, discount and rates
// stay. Throws std::invalid_argument for another table.
void DesdobraItem(const QString& tabela, int nreg, const QString& novoNbook, const QString& estadoNovo,
                  const QString& estadoBaixado);

// Deletes the order's CTRPED and ORC rows in one transaction (a failure leaves both,
// silently) and answers the message that says why.
QString DesfazPedidoImportado(int nped, int nsite, const QString& item, const QString& tipoMotivo);

} // namespace Bib
