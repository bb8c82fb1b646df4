#pragma once
#include "orders/resultadoorcamento.h"
#include "platform/base/currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

// Recording a quote's result as the customer's order, and its status when the result
// screen closes. No screen here: the result screen asks its questions first and hands
// over the answers; each routine is one transaction.
namespace nvx::orders {

// A payment document as it may be stored: a card number (13 to 19 digits) keeps only
// its last four; any other document (the number quotes paid together share, a boleto
// or authorisation text) stays as it is.
QString DocumentoGuardado(const QString& documento);

// The down payment answered by the payment dialog: form, instalments, amount.
struct PagamentoSinal {
    QString fpg;
    int parc = 0;
    Currency sinal;
};
// Reads the dialog's 12-character answer: the form (2 characters, not blank), the
// instalments (2 digits) and the amount in cents (8 digits). Nothing for any other text.
std::optional<PagamentoSinal> LeCodigoPagamento(const QString& codigo);

// Books the down payment of the rows in DM->AxPgto against quote `nped` (for quotes
// paid together the first one's number), `norc` the quote numbers named in the
// descriptions. In the caller's transaction.
void GravaSinal(int nped, const QString& norc, const QString& cliforn, const QDateTime& data, const QString& fpg);

// Why recording or closing stopped: the message to show, the step named. Nothing of
// the step was kept.
class ErroGravacaoResultado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the result screen gathered before recording.
struct GravacaoResultado {
    int nped = 0;
    QString cliforn;
    QString vendedor;       // the quote's salesperson
    int nsite = 0;          // web-shop order number; 0 for a shop quote
    QString fpgSite;        // payment form, instalments and value of a web-shop order
    int parcSite = 1;
    Currency vlpedSite;
    Currency total;         // the marked value with freight and other expenses
    Currency frete;
    PagamentoSinal sinal;   // the down payment; its rows are in DM->AxPgto when above 0
    QString autoriza;       // authorisation or boleto number typed for a web-shop order
    int stsite = 0;         // the web-shop status of recording (2, 3, 12; 0 for a shop quote)
    bool gravarSair = false; // EMPRESA.GRAVAR_SAIR_ATORC: nothing goes to the to-order list
};

struct ResultadoGravacao {
    QDateTime dtAutoriza;
    // The to-order list's warnings, to show now that the work is committed.
    QStringList avisos;
};

// Records the result in one transaction: the quote header taken from open to "P"
// (refused when another workstation recorded or deleted it), the payment rows (down
// payment or web-shop payment, with their status log and the audit of a payment
// confirmed by hand), the marks and quantities of every row, the header's value and
// payment, the reserve of every marked row and the shortfall of each product on the
// to-order list. A failure raises ErroGravacaoResultado and leaves every table as
// it was.
ResultadoGravacao GravaResultado(const GravacaoResultado& g, const std::vector<ItemResultado>& itens);

// The order status of a quote when its result screen closes.
struct FechamentoOrcamento {
    int nped = 0;
    int nsite = 0;
    QString vendedor;
    QString tipoEnv;        // "P", "F", "C" once recorded; empty otherwise
    int qtde = 0, nat = 0, vendido = 0;
    bool vendeu = false;    // a sale was invoiced while the screen was open
    QString nf, serie, tpnf; // that sale's invoice
    QString motivos;        // not-served reasons given: "" none, "E" only sold out, "C"/"A" some cancellation
    QString status;         // the web-shop status shown ("3 - PAGO"), or empty
    QString autoriza;
    QDateTime dtAutoriza;
};

struct StatusFechamento {
    bool grava = false;
    QString env;
    std::optional<int> stsite; // unchanged when empty
    bool loga = false;
};

// The status the header gets: "C" when every marked item was not served, "F" when
// every one was invoiced or not served, else "P"; the web-shop status by what
// happened while the screen was open. Nothing when nothing was marked or recorded.
StatusFechamento CalculaStatusFechamento(const FechamentoOrcamento& f);

// Writes it, with its web-shop log, in a transaction of its own. False when there was
// nothing to write.
bool GravaStatusFechamento(const FechamentoOrcamento& f);

} // namespace nvx::orders
