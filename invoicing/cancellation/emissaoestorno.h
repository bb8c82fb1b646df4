#pragma once
#include <QString>
#include <vector>

namespace nvx::db {
class Connection;
}

// The reversal NF-e of an authorised note past its cancellation term, apart from its
// screen: built from the cancellation records the reversal has just written and
// recorded on them, inside the reversal's own transaction, so that the orders are
// cancelled together with a numbered reversal note or not at all.
namespace nvx::invoicing {

struct ArgumentosNFe;

// The item buffer AuxPed emptied (created when closed) and the product-type table
// open, before stored items are loaded into it.
void ReabreAuxPed();

// The document's salesperson, carrier, freight payer, species, weights, volumes,
// web-shop number and tracking code, from the header buffer AuxCtr.
void ComplementoDoCabecalho(ArgumentosNFe& a);

// The operation of the reversal NF-e of a note of operation `op` ("8" → "6", "7" and
// "Q" → "5", "K" and "I" → "G"); empty for any other.
QString CodigoEstorno(const QString& op);

// The nature of operation of every reversal NF-e.
extern const QString kNaturezaEstorno;

// One reversal NF-e: what the screen gives, and what the step found and made.
struct EmissaoEstorno {
    QString opNota;   // the reversed note's operation
    QString esNota;   // its direction
    QString tipoReg;  // registry type of its party: "C", "F" or "X"
    QString nomeArq;  // its item table
    QString motivo;
    QString chave;    // its access key
    QString serie;    // the workstation's NF-e series

    QString codigo, cfop, numero, arquivoXML;
    int nped = 0;         // the first cancellation record, carrier of the reversal note
    bool reservado = false;
    // Why the step failed, to be shown after the rollback: the report of the item
    // check, the numbering's or the builder's text, or the recording step's name.
    QString mensagem;
    QString etapaGravacao;
};

// The follow-up step of the reversal of `registros` (the cancellation records, in
// order): the buffers loaded from them, the items checked and their taxes written
// back, the number reserved, the document built and the invoice row, the series'
// lock and the records' numbers written. Raises on any failure with `e.mensagem`
// (or `e.etapaGravacao`) set; shows nothing.
void EmiteNFeEstornoNaTransacao(EmissaoEstorno& e, db::Connection& c, const std::vector<int>& registros);

} // namespace nvx::invoicing
