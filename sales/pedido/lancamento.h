#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// Posting an invoiced operation from the order buffers (DM->AuxCtr, DM->AuxPed,
// DM->AxPgto): the header CTR, one movement row per item, the stock, purchase costs
// and differences, import declarations and export data, the write-offs of earlier
// operations, cash and receivables, commissions and the party's credit, all in one
// transaction of the main connection. Nothing of an operation is kept unless all of
// it is.
namespace nvx::sales {

// Takes the next operation number from its counter, in a short transaction of its
// own, and shows it in contexto().vNPED at once; 0 (and nothing taken) when the
// counter cannot be read. A number taken and never posted is skipped.
int CriaCtr(const QString& op);

// Why a posting failed: the step's name and the cause; `emUso` when another
// workstation held a row beyond the lock-wait limit.
// `recusa` when a step refused the operation for a reason the user is told as it is
// (RecusaLancamento), rather than for a failure.
struct FalhaLancamento {
    QString etapa;
    QString causa;
    bool emUso = false;
    bool recusa = false;
};

// What a step of the posting raises to refuse the operation with a message of its own
// ("Nota fiscal já cadastrada!"): the posting is undone and the message shown alone.
class RecusaLancamento : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of a posting.
struct ArgumentosLancamento {
    QString op{};        // operation code
    QString cfop{};
    QString natOp{};
    QString tabelaMov{}; // "movcli", "movfor" or "movfil"
    QString ufEmbarque{};
    QString localEmbarque{};
    bool quitadoNoSinal = false;
    bool numeroNFDepois = false;
    double cambio = 1.0;
    // The steps of the saving that belong with the operation (the invoice row of a
    // typed number, a supplier's vouchers, a price complement, a symbolic purchase's
    // adjustment): run last, in the posting's transaction, so that the operation and
    // they are recorded together or not at all. Named in a failure by `etapaSeguimento`.
    std::function<void()> seguimento{};
    QString etapaSeguimento{};
    // Above 0: the operation takes the first number from this one up that no CTR row
    // holds, under the CTR counter's lock and inside the posting's transaction (the
    // counter moves up to it when it is above), instead of the counter's next number.
    int numeroInicial = 0;
};

// The first operation number from `nped` up that no CTR row holds.
int AchaPedVazio(int nped);

// Posts the operation contexto().vNPED from the buffers; no message. On failure
// nothing of it is kept, the buffers are as before and the failure comes back.
// A deadlock between workstations is tried once more.
std::optional<FalhaLancamento> LancaOperacao(const ArgumentosLancamento& a);

// The message of a failed posting, naming the step (and a row held elsewhere).
QString MensagemFalhaLancamento(const FalhaLancamento& f);

// LancaOperacao; after a failure its message ("Não foi possível gravar o pedido na
// operação: " and the step) and false.
bool GravaOperacao(const ArgumentosLancamento& a);
// The same, from the arguments one by one (no follow-up steps).
bool GravaOperacao(const QString& op, const QString& cfop, const QString& natOp, const QString& tabelaMov,
                   const QString& ufEmbarque, const QString& localEmbarque, bool quitadoNoSinal, bool numeroNFDepois,
                   double cambio);

// CriaCtr then GravaOperacao with nothing in between; false when either failed
// ("Erro ao gerar número do pedido!" when no number could be taken).
bool PostaOperacao(const ArgumentosLancamento& a);

// For the current item of a purchase (contexto().Op beginning with "Compra" or
// "Consig", or "Vale/Compra"): the book's list and selling prices when its list price
// rose, its average cost and discount; the item's PRCUSTO takes the new cost.
// `pendente` is what the posting has moved of the product's stock (DISP + EXAME + DP +
// EV) and not written yet, this item included: the cost weighs the stock held before it.
void AtualizaCustoCompra(double cambio, int pendente = 0);

// The purchase-difference row of the current item, kept in the cached DM->DifPed
// until the posting writes it (purchases "Compra", "Vale/Compra" and "Consig").
void GravaDiferencaPedido();

// Links the current item's import-declaration row of the cached DM->DI (NREG = the
// item's NINT) to the movement row `nreg` of the operation, for an import.
void VinculaDIMovimento(qint64 nreg);

} // namespace nvx::sales
