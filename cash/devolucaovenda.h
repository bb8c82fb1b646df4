#pragma once
#include "platform/base/currency.h"

#include <QString>

namespace nvx::db {
class DataSet;
}

// The consumer return at the counter, apart from its screen: the returned rows of the
// item buffer DM->AuxPed made from the sale's rows, the header buffer DM->AuxCtr kept
// equal to the credit they make, and the posting of the return with everything that
// belongs to it in one transaction.
namespace nvx::cash {

// The consumer test: the code "000001" or a name beginning "CLIENTE".
bool EhConsumidor(const QString& codigo, const QString& nome);

// Fills the current AuxPed row (in insertion or edition) for `qtde` units of the sale
// row on which `venda` stands (the MOVCLI columns of the sale, with the header's NF).
// With a fiscal document the tax values and bases are scaled to the returned part of
// the row, to the cent; the rates stay as sold, and a whole row gives the sale's values.
void PreencheItemDevolucao(db::DataSet& venda, int qtde, const QString& cfop);

// What the current AuxPed row counts in the return: VALOR + VST + VIPI (the taxes are
// only there for a sale with a fiscal document).
Currency ValorDevolvido(db::DataSet& item);

// Takes the current AuxPed row out of the header buffer's totals, exactly as
// SomaItemAuxCtr put it in (its taxes included).
void TiraItemDevolucao();

// The return to post: operation "4" from the buffers for the customer of AuxCtr.
struct Devolucao {
    QString cfop, natOp;
    QString obs1, obs2;
    // The consumer sale whose rows pass to the customer (0: none).
    int npedVendaConsumidor = 0;
    QString cliente;
    // With a document: its number, series and the invoice row's values.
    QString nf, serie, uf, fj, arquivoXML;
};

// Posts the return (header, items, write-offs, credit) and, in the same transaction,
// its notes, its invoice row when it has a document and the consumer sale passed to
// the customer. False after the posting's message; nothing of it kept.
bool GravaDevolucao(const Devolucao& d);

} // namespace nvx::cash
