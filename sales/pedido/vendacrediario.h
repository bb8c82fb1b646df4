#pragma once
#include "platform/base/currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// The store-credit sale's checks on its data and its recording from the order
// buffers (DM->AuxCtr, DM->AuxPed, DM->AxPgto): the items priced and linked to the
// salesperson's exam rows they settle, then posted as operation "N" with the sale's
// document date, commission, institution and CPF/CNPJ on its header, all in the
// posting's transaction.
namespace nvx::sales {

// Where the document date of a sale stands against the server date.
enum class DataDocumento { Valida, Futura, MaisDe30Dias };
DataDocumento ConfereDataDocumento(const QDate& documento, const QDate& hoje);

// The customer on DM->CF carries the company's own CNPJ/CPF (DM->Empr), digits
// compared.
bool VendaParaSiMesmo();

// The store-credit rows ("CL") of DM->AxPgto whose value exceeds the customer's
// available credit; AxPgto ends on its first row.
int PagamentosAcimaDoCredito(Currency credito);

// What the screen gives the recording beyond the buffers.
struct VendaCrediario {
    QString cfop;
    QString natOp;
    QDate dataDocumento;
    double comissao = 0;
    QString instituicao;
    // The customer's CPF/CNPJ digits; the header takes the consumer document's
    // (AuxCtr.CPFCNPJ) when one was given.
    QString cpfcnpjCliente;
    // A step recorded with the sale, in its transaction, after the header (the
    // invoice row of a SAT coupon); a failure undoes the whole sale.
    std::function<void()> notaFiscal;
};

// Records the sale: each item linked to the exam row it settles, at that row's prices
// (`BaixaExameVendedor`, the salesperson being AuxCtr.VENDEDOR), a number from the
// counter (contexto().vNPED), and the posting of operation "N" to "movcli" with the
// invoice number left for later. No message: on failure the text to show comes back,
// nothing of the sale is stored, vNPED is 0 and the buffers are as before the call.
std::optional<QString> GravaVendaCrediario(const VendaCrediario& venda);

} // namespace nvx::sales
