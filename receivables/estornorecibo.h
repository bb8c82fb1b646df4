#pragma once
// A customer's receipt cancelled with everything the wallet write-off recorded for it
// put back, as one step: the cash rows reversed, the payments voided, the titles
// reopened (a part settlement given back its settled part), the excess credit used
// up and the store credit spent given back, the receipt marked and the event logged.
#include <QDate>
#include <QString>
#include <stdexcept>

namespace nvx::db {
class Connection;
}

namespace nvx::receivables {

// A cancellation refused: nothing was written.
class ErroRecibo : public std::runtime_error {
public:
    explicit ErroRecibo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

struct CancelamentoRecibo {
    int recibo = 0;
    QString motivo;
    QString usuario; // the logged-in user, who must be an administrator
    QString filial;  // the logged-in branch (the new credit's)
    QString caixa;   // the workstation's cash register
    QDate hoje;      // the server's date
};

// The refusals that need no question, in order: "Recibo já cancelado!" and the old
// receipt without links to its financial rows; empty when it may be cancelled.
QString ChecaCancelamentoRecibo(db::Connection& conexao, int recibo);

// The lowest cash-closing number above 0 of the payments of the receipt whose
// closing is marked closed; 0 when none.
int FechamentoDoRecibo(db::Connection& conexao, int recibo);

// Cancels the receipt in one transaction. Raises ErroRecibo for a user without the
// administrator right, a receipt cancelled meanwhile, an old receipt, and any row no
// longer as the receipt left it ("O título N foi alterado depois deste recibo. O
// recibo não foi cancelado.").
void CancelaRecibo(db::Connection& conexao, const CancelamentoRecibo& c);

} // namespace nvx::receivables
