#pragma once
#include "sales/pedido/lancamento.h"
#include <QDateTime>
#include <QString>
#include <optional>

// What the saving of an invoiced operation records with the operation itself, in the
// posting's transaction, so that the operation and these steps are kept together or
// not at all: the invoice row of a number typed for an existing invoice, the
// supplier's vouchers of a posterior purchase invoice ("NFP Compra"), the price
// complement of a complementary invoice ("Complementar") and the adjustment of a
// symbolic purchase ("Compra Simb").
namespace nvx::db {
class Connection;
}

namespace nvx::sales {

// The existing invoice an operation records (its number is in the header buffer).
struct NotaDigitada {
    QString arquivoXML;  // the document's file, when there is one
    QString chaveNFe;    // access key
    QString uf;          // the party's state
    QString pessoaFJ;    // "F" or "J"
    QDateTime emissao;
    bool nossaNF = false; // issued by this company
};

// Whether the incoming fiscal document of that party, number, document type, branch
// and series is recorded already.
bool NotaEntradaCadastrada(db::Connection& c, const QString& cliforn, int nf, const QString& tpnf,
                           const QString& filial, const QString& serie);
// Inside a posting's transaction: holds the party's registry row until the commit and
// raises "Nota fiscal já cadastrada!" when the note is recorded already.
void RecusaNotaEntradaCadastrada(db::Connection& c, const QString& cliforn, const QString& tipo, int nf,
                                 const QString& tpnf, const QString& filial, const QString& serie);

// Puts into `a` (the arguments of the posting, filled before) the follow-up steps that
// apply to the operation name contexto().Op and to `nota`, and the step name a failure
// shows; none when nothing applies. A supplier's note typed for an incoming operation
// is checked again inside the posting, under the lock of the party's registry row:
// when another workstation recorded it meanwhile the posting fails with
// "Nota fiscal já cadastrada!" and nothing of the operation stays.
void DefineSeguimentosGravacao(ArgumentosLancamento& a, const std::optional<NotaDigitada>& nota);

// Adds `passo` to the follow-up steps of `a`, after those already there, with its
// step name; nothing when `passo` is empty.
void AcrescentaSeguimento(ArgumentosLancamento& a, std::function<void()> passo, const QString& etapa);

// The adjustment of a symbolic purchase just posted with `compra`: operation "C"
// (CFOP "5949", "Ajuste de Compra Simbolica") of the same items, on a header of its
// own, out of the stock the purchase brought in, with the purchase's exchange rate,
// flags, embarkation and movement table. Runs inside the caller's transaction and
// raises when it cannot be posted. The header buffer, the direction and
// contexto().vNPED are left as they were, on the purchase.
void LancaAjusteCompraSimbolica(const ArgumentosLancamento& compra);

} // namespace nvx::sales
