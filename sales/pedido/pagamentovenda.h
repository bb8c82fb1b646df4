#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <optional>

// The payment rule of a sale, as the finalisation dialog "Finalização da Venda" applies
// it and as a sale saved without that dialog (the import of documents issued
// elsewhere) takes it: the salesperson, how the value to pay is laid out for the
// payment form, the instalments written to the payment buffer DM->AxPgto, and the
// checks of the rows before the sale goes on.
namespace nvx::sales {

// The NDOCTO of the single payment with discount: a row the sum of the instalments
// leaves aside.
inline const QString ParcelaUnicaVenda = QStringLiteral("PARCELA ÚNICA");
// Typed amounts that differ by this much or less count as equal.
inline const Currency ToleranciaVenda = Currency::fromDouble(0.001);

// What the payment rule reads of a payment form (FPG); all empty for an unknown code.
struct FormaPagamentoVenda {
    QString tipoPg, parc;
    bool ctarec = false;
    std::optional<int> prazo1, prazo2;
};
FormaPagamentoVenda LeFormaPagamentoVenda(const QString& codigo);

// The salesperson of a sale: the order's `doPedido` ("Vendedor" when the order names
// none), else the customer's own when he is in the salesperson table, else the user
// when he sells; empty when none of them.
QString VendedorDaVenda(const QString& doPedido, const QString& cliforn);
// The name of a salesperson of the table, active or not; none when there is none.
std::optional<QString> NomeDoVendedor(const QString& codigo);

// How the value to pay is laid out before anything is typed.
struct PlanoPagamento {
    enum Pagina {
        Reais,    // cash: one "R$" row of the amount received
        UmaForma, // one form, in `parcelas` instalments from `vencimento`
        Varias,   // several payments ("OU"), each typed
        Condicao  // the rows already laid out from the customer's payment condition
    };
    Pagina pagina = UmaForma;
    QString tipoPg;       // the form's kind (FPG.TIPOPG): "CH", "CC", ...
    QDate vencimento;     // the first due date on the one-form page
    QDate dataCartao;     // the first date of a card form
    Currency valorParcela; // each instalment on the one-form page
};

// Lays out the payment of `total` (the sale less its down payment), of which `st` is
// tax substitution, in `parcelas` instalments of the form `fpg` for the customer
// `cliforn`, issued on `emissao`. The payment buffer is emptied; for a form that
// creates receivables whose count matches the customer's payment condition the rows
// come from the condition at once (page Condicao), the first taking the remainder.
PlanoPagamento PlanejaPagamento(const QString& fpg, const QString& cliforn, int parcelas, Currency total, Currency st,
                                const QDate& emissao);

// The first due date of a card form `fpg` from the issue date: its PRAZO1 days, else
// 1 day for a form paid at once, else 31.
QDate DataCartaoDaForma(const QString& fpg, const QDate& emissao);

// Appends `parcelas` instalments of `valorParcela` of the form `fpg` to the payment
// buffer, the first due on `vencimento` (with the tax substitution `st` when there are
// several); cheques numbered on from `ndocto`, card instalments on the working day
// from `dataCartao` every PRAZO2 (30) days, the others monthly. The first of them
// takes what makes them add up to `valor`. Answers their sum before that correction.
Currency IncluiParcelasVenda(const QString& fpg, const QString& ndocto, const QString& complemento,
                             const QDate& vencimento, Currency valorParcela, Currency valor, int parcelas,
                             Currency st, const QDate& dataCartao, const QDate& emissao);

// A refusal of the payment: the message, whether it is shown as an error, the
// payment row it is about (0-based), -1 for none, and the field of the dialog.
struct RecusaPagamento {
    enum Campo { Nenhum, Vendedor, Vencimento, Documento };
    QString texto;
    bool atencao = false;
    int linha = -1;
    Campo campo = Nenhum;
};

// The checks of OK on every page: a salesperson `vendedor` chosen, the first due date
// `vencimento` not before the issue, the number of a cheque (`tipoPg` "CH") in digits.
std::optional<RecusaPagamento> RecusaDadosPagamento(const QString& vendedor, const QDate& vencimento,
                                                    const QDate& emissao, const QString& tipoPg, const QString& ndocto);

// The one-form page's instalment `valorParcela` against the value to pay.
std::optional<RecusaPagamento> RecusaParcelaUmaForma(Currency valorParcela, Currency st, int parcelas, Currency total);

// The rows of the payment buffer against the value to pay `total` with the change
// `troco`: each due date from the issue on, nothing deferred for the consumer, the cash
// above the change, the sum (less the change, single-instalment rows aside) the value
// to pay. `soma` takes the sum. The buffer is left on its first row.
std::optional<RecusaPagamento> RecusaLinhasPagamento(Currency total, Currency troco, bool consumidor,
                                                     const QDate& emissao, Currency& soma);

// The amount paid `pago` against the value to pay: not short of it, and the change not
// above the cash rows.
std::optional<RecusaPagamento> RecusaTroco(Currency pago, Currency total, Currency troco);

// The sum of the cash rows ("R$") of the payment buffer; its position is kept.
Currency SomaReaisPagamento();

// The cash page: `pago` against the value to pay, then the buffer emptied and the one
// "R$" row of `pago` due on the issue date written; `troco` takes the change.
std::optional<RecusaPagamento> LancaPagamentoReais(Currency pago, Currency total, const QDate& emissao, Currency& troco);

// True for the deferred kinds "BR", "DC" and "RR".
bool PagamentoAPrazo(const QString& tipo);

// What the dialog would hold on being confirmed without showing it.
struct PagamentoConfirmado {
    std::optional<RecusaPagamento> recusa; // none: confirmed, the rows in the buffer
    Currency troco;
};

// The value to pay confirmed as laid out by PlanejaPagamento, as OK pressed on it (and
// again on the review of several instalments): `vendedor` the one chosen, `ndocto` and
// `complemento` what the one-form page holds.
PagamentoConfirmado ConfirmaPagamento(const PlanoPagamento& plano, const QString& fpg, const QString& cliforn,
                                      const QString& vendedor, int parcelas, Currency total, Currency st,
                                      const QDate& emissao, const QString& ndocto, const QString& complemento);

// The checks of a sale's payment form before its payment is laid out: no deferred
// form (one that creates receivables) for the consumer, and not more instalments than
// the company allows (CONSUMIDOR, administrators and customers with a standard
// discount aside). `naParcela` tells which field the refusal is about.
struct RecusaFormaVenda {
    QString texto;
    bool naParcela = false;
};
std::optional<RecusaFormaVenda> RecusaFormaDaVenda(const QString& fpg, const QString& cliforn, int parcelas,
                                                   bool administrador);

// An NFC-e ("NC") or SAT coupon ("CE") carries only the payment forms with an NF-e
// payment-means code: the message when a row of the payment buffer has none.
QString RecusaFormasDoDocumento(const QString& tpnf);

// The payment of a sale saved without the finalisation dialog, as the dialog confirms
// it without being shown: the salesperson chosen from `vendedorPedido`, the value to
// pay laid out and confirmed; the rows are left in the payment buffer.
struct PagamentoSemDialogo {
    std::optional<RecusaPagamento> recusa;
    QString vendedor;
    Currency troco;
};
PagamentoSemDialogo ConfirmaPagamentoSemDialogo(const QString& fpg, const QString& cliforn,
                                                const QString& vendedorPedido, int parcelas, Currency venda,
                                                Currency sinal, Currency st, const QDate& emissao);

} // namespace nvx::sales
