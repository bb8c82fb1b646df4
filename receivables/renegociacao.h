#pragma once
#include "platform/base/currency.h"
#include "receivables/parcelaalterada.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace nvx::db {
class Connection;
}

// The store-credit renegotiation of one customer's open boleto instalments, without
// screen: fine and interest on a listed instalment, the reissue of the marked boletos
// and the agreement that replaces marked instalments by new ones, each written as one
// transaction; and the dated collection note kept on the customer.
namespace nvx::receivables {

// The agreement cannot take one of the marked instalments; nothing was written.
class AcordoRecusado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

extern const char* const kCreditoEmpenhado;

// An instalment whose description starts with "ACORDO" accrues from its base due
// date and base value; any other from its payment date and value to pay.
bool ParcelaDeAcordo(const QString& descricao);

// The dates and values a listed instalment gets from its fine and interest.
struct JurosParcela {
    QDate dtVencto, dtPgto;
    Currency vlPgto, vlAcresc;
};

// The base of the computation of an instalment (B and V) and the payment date P:
// the server date `hoje` when later than the instalment's payment date.
struct BaseJuros {
    QDate base, pagamento;
    Currency valor;
};
BaseJuros BaseDeJuros(const QString& descricao, const QDate& dtVencto, Currency vlVencto, const QDate& dtPgto,
                      Currency vlPgto, const QDate& hoje);

// What the instalment holds once the value to pay `vlPgto` has been fixed for the
// base and payment dates (rounded to cents, the addition being the value less the
// base value).
JurosParcela AplicaJuros(const BaseJuros& base, Currency vlPgto, Currency vlVencto);

// Fine and interest of one instalment at the rates of the settings row, as the fine
// and interest dialog computes them.
JurosParcela CalculaJurosParcela(const QString& descricao, const QDate& dtVencto, Currency vlVencto,
                                 const QDate& dtPgto, Currency vlPgto, const QDate& hoje, double juros, double multa);

// True when the instalment has store credit pledged to it (a discount and a CREDCL
// row pointing at it).
bool TemCreditoEmpenhado(db::Connection& c, qint64 nreg, Currency vlDesc);

// An instalment listed on the screen: its NREG and the discount read with it.
struct ParcelaListada {
    qint64 nreg = 0;
    Currency vlDesc;
};

// Those of `parcelas` that TemCreditoEmpenhado refuses, read by one statement for all
// of them (one per block of keys on a very long list).
QSet<qint64> ComCreditoEmpenhado(db::Connection& c, const std::vector<ParcelaListada>& parcelas);

// Whether a boleto reissued with `nroNovo` replaces the stored one by a new row:
// not when the numbers are equal; for bank 104 only when their first 9 characters
// differ.
bool NovoBoleto(const QString& codigoBanco, const QString& nroNovo, const QString& nroGuardado);

// One marked instalment of a reissue, with the values read when it was listed.
struct Reemissao {
    qint64 nreg = 0;          // the stored MOVFIN row
    Currency vlLido;          // its VLPGTO as listed
    QString nroLido;          // its bank number as listed
    // The list row as it is issued; NDOCTO, NROBANCO, COMPL, BANCO and CONTA are
    // filled by the numbering when the row takes a new number.
    QString ndocto, nrobanco, compl_, banco, conta;
    QDate dtVencto, dtPgto;
    Currency vlVencto, vlAcresc, vlTotal;
    bool novoNumero = false;  // the row takes a new number (set by the caller)
    bool forcaNovaLinha = false; // a boleto registered at the bank whose date or value changed
    qint64 nregNovo = 0;      // set when a new row replaced the stored one
};

struct EntradaReemissao {
    QString codigoBanco;      // the first three characters of the settings code
    QString cliforn;
    QDateTime agora;          // the server's date and time (DT_DOCTO)
    // Draws the number of a row (inside the transaction, on the same connection).
    std::function<void(Reemissao&)> numera;
    // Adds the row's title to the boleto run; raising fails the whole reissue.
    std::function<void(const Reemissao&)> titulo;
};

// The marked rows reissued as one step: each is numbered when it must be, then
// either replaced by a new row (which takes the customer's collection agent and
// bonus; the stored row withdrawn) or updated in place. Each stored row must still
// be open with the value listed: if one is not, ParcelaAlterada and nothing is
// written.
void GravaReemissao(db::Connection& c, const EntradaReemissao& e, std::vector<Reemissao>& linhas);

// One marked instalment of an agreement, as listed.
struct ParcelaAcordo {
    qint64 nreg = 0;
    Currency vlLido;   // its VLPGTO as listed
    Currency vlVencto; // its base value (for a single payment, the value to pay)
};

// One instalment of the new plan, in its order.
struct NovaParcela {
    QString fpg;
    QDate vencimento;
    Currency valor;
};

struct Acordo {
    QString cliforn, nomeCliente, filial, caixa;
    std::vector<ParcelaAcordo> marcadas; // in list order; the first gives the order's data
    std::vector<NovaParcela> novas;
    Currency total;                      // the sum of the marked instalments' totals
};

// The next instalment number of the order for the customer: the highest COMPL
// (compared as numbers) of its MOVFIN rows, plus one; 1 when there is none.
int ProximaParcela(db::Connection& c, int nped, const QString& cliforn);

// Writes the agreement as one step and answers its group number: each marked
// instalment copied into AGRFIN and withdrawn, the new instalments inserted with
// the bases split in proportion (the last takes the remainder, so that they add up
// to the marked bases). AcordoRecusado for a single-payment instalment or one with
// pledged credit, ParcelaAlterada for one changed meanwhile: nothing is written.
qint64 GravaAcordo(db::Connection& c, const Acordo& acordo);

// Adds the dated note to the customer's collection history as stored now (another
// workstation's note is kept) and answers the history stored.
QString GravaNotaCobranca(db::Connection& c, const QString& cliforn, const QDateTime& agora, const QString& operador,
                          const QString& nota);

} // namespace nvx::receivables
