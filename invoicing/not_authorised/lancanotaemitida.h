#pragma once
#include <QDate>
#include <QString>
#include <functional>

// An NF-e, NFC-e or SAT coupon the company issued elsewhere, posted as the operation it
// records from the order buffers, without the order screen: the checks the screen's
// save makes on such a note, the sale's payment as its finalisation dialog confirms it
// unseen, then the posting with the invoice row of the document, in one transaction.
namespace nvx::invoicing {

// What the import knows of the note beside the order buffers it filled (DM->AuxCtr
// from IniciaAuxCtr, DefineAuxCtr and DefineNFAuxCtr, DM->AuxPed with the matched
// items); the operation context (Op, vOP, vES, vTipoCF, vNPED 0) is set.
struct NotaEmitidaParaLancar {
    QString op;        // the operation's code
    QString cliforn;   // the party; "000001" the consumer
    QString tipo;      // "C" customer, "F" supplier
    QString tpnf, nf, chave;
    QString uf, fj;    // the recipient's state and person type, as the document has them
    QDate emissao;
    // Run inside the posting's transaction, last: the work table's row marked; it
    // raises to refuse the posting.
    std::function<void()> seguimento;
};

enum class ResultadoNotaEmitida {
    Lancada,  // the operation is recorded
    Recusada, // a check or the posting refused it, after its message; nothing recorded
    NaTela    // a note whose save asks what only the order screen gathers (an export,
              // a purchase's payables): nothing done, for the screen's path
};

// Posts the note. A refusal is told with the order screen's own message (and a
// future-delivery question answered "Não" stops the note); the buffers are emptied
// afterwards as the order screen leaves them, whatever the result but NaTela.
ResultadoNotaEmitida LancaNotaEmitida(const NotaEmitidaParaLancar& nota);

} // namespace nvx::invoicing
