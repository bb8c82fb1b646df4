#pragma once
#include <QString>

// What a posted operation settles of the earlier ones: supplier and branch orders the
// goods arrive for, quotes and reservations a sale serves, future-delivery sales a
// shipment delivers, exam, consignment and event movements a sale or return closes;
// the closing of served quotes and reservations and the salesperson's commission per
// item. Each earlier row is read under its lock and its settled quantity moved in
// the statement, so two postings settling one row add up. They run inside the
// caller's transaction and raise on failure.
namespace nvx::sales {

class EstoqueLancamento;

// Set when the write-offs served a quote or a reservation. With `estoque`, the stock
// changes of the write-offs (QTPED, QTSEP) are gathered there for the posting to write
// with its own; without it they are written at once.
struct AtendimentosBaixa {
    bool orcamento = false;
    bool reserva = false;
    EstoqueLancamento* estoque = nullptr;
};

// Writes off what the current item of DM->AuxPed settles for operation `op`;
// `tabelaMov` is the movement table of the posting ("movcli", "movfor", "movfil").
void BaixaOperacaoAnterior(const QString& op, const QString& tabelaMov, AtendimentosBaixa& atendidos);

// Closes the quotes of the header buffer's party that wait for nothing more and marks
// those this operation (contexto().vNPED) served, with their web-shop status.
void FechaOrcamentos();

// Closes the party's order headers that have no open reservation item.
void FechaReservas();

// Writes the commission rate of each MOVCLI row of contexto().vNPED, in row order, for
// the header buffer's salesperson by the rule tables (ComissaoItem): the discount is
// taken off the list price (0 for an item without a list price), and a rate above 0
// is stored.
void GravaComissaoItens(const QString& cliforn);

} // namespace nvx::sales
