#pragma once
#include "platform/base/currency.h"
#include <QString>
#include <QStringList>

// The rules of the order validation that need no screen: the operations a company may
// make with itself, the CNPJ root of a transfer, the years of the invoices a return
// refers to, and the typed invoice totals against the computed ones.
namespace nvx::sales {

// True when the operation code is one of the characters of `codigos` ("2IL").
bool CodigoEm(const QString& op, const char* codigos);

// True for the operations the company may make with its own CNPJ: the codes "9" to
// "H" (transfers, entries, exits, events, stock entry) and the non-invoiced orders
// O, P, R and X.
bool OperacaoConsigoMesma(const QString& op);

// True when both documents have digits and their digits are the same.
bool MesmoDocumento(const QString& documento, const QString& outro);

// True when the first eight digits of both documents (the root of a CNPJ) are the same.
bool MesmaRaizCNPJ(const QString& documento, const QString& outro);

// The years of issue ("18", "19", ...; empty when unknown) of the invoices the items of
// a return refer to, in ascending order. True when they mix the first year known with a
// later different one up to "18": such a return cannot go to a final consumer in
// another state.
bool AnosReferenciaMisturados(const QStringList& anosEmOrdem);

// The totals of an invoice, typed from a supplier's document or computed on the header
// buffer: total, discount, products, ICMS base and value, ICMS-ST base and value, IPI.
struct TotaisNF {
    Currency total, desconto, produtos, baseICMS, icms, baseICMSST, icmsST, ipi;
};

// The header buffer's totals (DM->AuxCtr): the discount is the list total less the
// net total, the products the list total.
TotaisNF TotaisCalculadosNF();

// Empty when the typed totals agree with the computed ones, otherwise the message that
// says where they first differ. Amounts are compared rounded to whole units (halves
// away from zero). With a typed total above 1.00, other than on a purchase voucher,
// the total, discount and products are compared; otherwise each typed tax amount above
// 0, and the message shows both amounts.
QString DiferencaTotaisNF(const TotaisNF& lancados, const TotaisNF& calculados, bool valeCompra);

// The party `cf` of the order positioned in DM->CF, by the party kind of the operation
// context ("CL" customer, "FF" supplier, "FI" branch), when it stands elsewhere.
void PosicionaParte(const QString& tipoCF, const QString& cf);
// The CNPJ/CPF of the party `cf` when DM->CF stands on it; empty otherwise.
QString DocumentoDaParte(const QString& cf);

// The first checks of an order before it is saved or issued, each with its message:
// an NFC-e (`tpnf` "NC") is for a sale in person, not one with a carrier `transp`; the
// company does not trade with itself (`documentoParte` against its CNPJ) but in the
// operations it may. Empty when they pass.
QString RecusaDocumentoDoPedido(const QString& op, const QString& tpnf, const QString& transp,
                                const QString& documentoParte, const QString& cgcEmpresa);
// The message of an order with no party, by the party kind.
QString MensagemSemParte(const QString& tipoCF);

} // namespace nvx::sales
