#pragma once
#include <QString>

namespace nvx::db {
class Query;
}

// Appends stored items (an order reopened, a quote copied, a school list, an invoice
// reversed or replaced ...) to the item buffer AuxPed, adding each to the header
// totals of AuxCtr.
namespace nvx::sales {

// Why the items are loaded; it decides what is carried over from the stored rows.
enum class FinalidadeItens {
    Ped,             // a quote, reservation or supplier order reopened
    Copia,           // a quote or order copied into a new one
    Lista,           // items taken from a list into an order
    PedForn,         // a supplier order from pending items
    NFPos,           // posterior invoice of stored sales
    NFPosImportacao, // the same for an import, keeping the stored taxes
    CupomCgr,        // invoice of event coupon sales
    ExpCgr,          // event stock export
    TrocaVend,       // salesperson reassignment
    TrocaNF,         // invoice or order substitution, keeping the stored taxes
    NFeSubst,        // NF-e replacing consumer coupons: CFOP 5929/6929, no tax values
    NaoAutorizada,   // an invoice that was not authorised, reloaded
    EstornaNFe,      // an invoice reversed: negative quantities, stored taxes kept
};

// The stored rows to load: either a query the caller built, its values bound as
// parameters (opened here when closed), or the rows of one order in an item table.
// Each row has at least NBOOK, QTDE, DI, SHORTN, FILIAL, PRLISTA and PRUNIT. A query
// that joins the catalog may also give the product's AUTHOR, TITLE, EDITION, ANO, ISBN1
// and its registered type as LVTPPROD: the products are then not read again.
struct OrigemItens {
    db::Query* consulta = nullptr;
    QString tabela; // with `nped`: movcli, movfor, movfil, orc, pedfil, reserva, pedfor or lista
    int nped = 0;

    static OrigemItens Pedido(const QString& tabela, int nped) { return {nullptr, tabela, nped}; }
    static OrigemItens Consulta(db::Query& q) { return {&q, {}, 0}; }
};

// Appends the rows of `origem` for operation `op` with item state `st` ("A" the stored
// operation reopened, "I" its items going into another one, empty from a list screen).
// `tabela` is the item table the rows come from, for the descriptions of the earlier
// documents and the product-type correction; a table given in `origem` counts when it
// is empty. For NaoAutorizada and EstornaNFe a stored product type that differs from
// the product's current one is asked about, and Yes writes the current type into the
// stored row. A row that cannot be loaded raises; the rows before it stay loaded and
// counted. AuxPed ends on its first row.
void CarregaAuxPed(const QString& op, const QString& st, const OrigemItens& origem, FinalidadeItens finalidade,
                   const QString& tabela = {});

} // namespace nvx::sales
