#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The export invoices of CTRINV (header) and INVOICE (items) as they are stored: the
// save of one invoice, its deletion and its marking as sold, each one transaction,
// and the price rules the entry window, the print and the sale share.
namespace nvx::db {
class Connection;
class DataSet;
}

namespace nvx::invoicing {

struct CabecalhoInvoice {
    int nped = 0;        // 0: a new invoice
    QString cliforn, moeda, via, tipo, transp, especie, peso, pesoLiq, filial;
    double txCambio = 0, vlPed = 0, vlFrete = 0, vlOutros = 0;
    QDate dtVencto;
    int qtCompl = 0;
};

struct ItemInvoice {
    int nreg = 0;        // key of the stored INVOICE row; 0 before the first save
    QString nbook;
    int qtde = 0;
    double prLista = 0, prUnit = 0;
    bool removido = false;
};

// Saves the invoice and its items in one transaction: a new invoice takes its number
// from the CTRINV counter, the server date and the branch of `cab`; a stored one keeps
// its customer, date and branch (and its carrier when `cab.transp` is empty). Stored
// items are updated, new ones inserted, removed ones deleted. On success the number
// is returned, every kept item carries its NREG and the removed ones are gone from
// `itens`; on failure it raises with nothing stored and `itens` as it was.
int GravaInvoice(db::Connection& c, const CabecalhoInvoice& cab, std::vector<ItemInvoice>& itens);

// Deletes the invoice and its items in one transaction; false (nothing deleted) when
// it was sold, also by another workstation a moment before.
bool ExcluiInvoice(db::Connection& c, int nped);

// Inside the posting of the sale: marks the invoice sold by the sale `npedvd`,
// only when it is not sold yet; otherwise raises RecusaLancamento "A venda desta
// invoice já foi gerada" so that the sale is not recorded.
void MarcaInvoiceVendida(db::Connection& c, int nped, int npedvd);

// Appends to the item buffer `buffer` (DM->AuxPed) one row per INVOICE row of the
// invoice `nped`, in NREG order, with its product's description, publisher, ISBN,
// cost, type and DI, the line's discount and value and the state `st`; `cadaLinha`
// runs after each row is posted. The invoice's number and NREG go with each row when
// `comChave`.
void CarregaItensInvoice(db::Connection& c, int nped, db::DataSet& buffer, const QString& st, bool comChave,
                         const std::function<void()>& cadaLinha = {});

// A column of the current row: its text trimmed, its number.
QString TextoCampo(db::DataSet& ds, const char* campo);
double NumeroCampo(db::DataSet& ds, const char* campo);

// (list − unit) / list × 100; 0 for a list price of 0.
double DescontoLinha(double prLista, double prUnit);

// What the customer discount of an invoice line is chosen from.
struct DescontosClienteInvoice {
    double descN = 0;                      // the customer's general discount
    std::optional<double> produto;         // its discount for the product (CFLV)
    std::optional<double> editora;         // its discount for the publisher (CFDESC)
    bool editoraFornecedor = false;        // the publisher is a registered supplier
    double descCliEditora = 0;             // that supplier's DESCCLI
};
// The discount percent, in this order: the product's, the publisher's, the general
// one when the publisher is no registered supplier, the supplier's customer discount
// when above 0, the general one. None without a general discount above 0.
std::optional<double> DescontoClienteInvoice(const DescontosClienteInvoice& d);

} // namespace nvx::invoicing
