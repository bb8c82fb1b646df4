#pragma once
#include "stock/recalculo/regrascontagem.h"

#include <QString>

// The supplier and customer link passes (vinculos.h) as the engine sees them, so a
// batch tells in one grouped statement which products the passes can only reset: a
// product none of whose items finds an earlier item to write off or reopen gets each
// item's links cleared and nothing more, and needs none of its items on the client.
// The texts are SQL over the columns of an item (alias `item`) and of its header
// (alias `cabecalho`), built from literals only; the aliases are the statement's own.
namespace nvx::stock {

struct PassoVinculos {
    // The pass clears the item's links (BAIXA '', QTBAIXA 0) before matching.
    QString reinicia;
    // The item writes off, or reopens, earlier items of the product.
    QString procura;
    // A searching item the passes take straight to the item its stored link names, or
    // whose party depends on what is read on the client (a credit sale's salesperson).
    QString direto;
    // The key an item is found under as a candidate, and the key a searching item looks
    // under. Keys of one product that meet (an earlier candidate under the key a later
    // item looks for) make the product's links worth rebuilding item by item; keys are
    // wider than the passes' matches, never narrower.
    QString chaveCandidato;
    QString chaveProcura;
};

// For TabelaMovimento::Fornecedor (VinculaFornecedores) or ::Cliente (VinculaClientes).
// With `normalizadas` the columns are read as ExpressaoColuna's normalized ones.
PassoVinculos PassoVinculosSql(TabelaMovimento tabela, const QString& item, const QString& cabecalho,
                               bool normalizadas = false);

} // namespace nvx::stock
