#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nvx::db {
class Connection;
}

namespace nvx::invoicing {

// Cancelling a recorded operation (an order posted to CTR with its items, cash rows,
// receivables, credits and stock) together with the other orders of its invoice.
// The screens create one per cancellation, without a window: they open the operation,
// run the checks (or give the headers to reverse themselves), give the reason and run
// the reversal, which writes everything in one transaction or nothing.
class CancelamentoNF {
public:
    // The operation chosen for cancellation, with its party's registry row.
    struct Operacao {
        int nped = 0;
        QString op, bx, cliforn, tipo, es, fpg, caixa, vendedor, cgr, serie, tpnf, nome;
        int parc = 0, nf = 0, nsite = 0;
        double comissao = 0, vlped = 0;
        QDate dtped;
        bool vendedorNulo = true;
    };
    // One CTR header covered by the invoice, to be reversed.
    struct Cabecalho {
        int nped = 0;
        QString op, cliforn, tipo, nome;
        int nf = 0, nsite = 0;
        double vlped = 0, vloutros = 0, vlfrete = 0, vlipi = 0;
    };
    // Why the reversal did not end: the step and the cause.
    struct Falha {
        QString etapa;
        QString causa;
        bool emUso = false;
    };

    // `vNomeArq` the item table of the party kind: "movcli", "movfor" or "movfil".
    explicit CancelamentoNF(const QString& vNomeArq = QStringLiteral("movcli"));

    // Reads the operation `nped` joined with its items and its party of registry type
    // `tipo` ("C", "F" or "X"); false when there is no such operation.
    bool AbreOperacao(int nped, const QString& tipo);

    // The checks of the operation: fills AxNF, sets ExcluirOP, LimparNF and vDesc,
    // shows its own messages and questions; true when the cancellation may go on.
    bool ChecaCancNF();
    // Asks the reason in the reason dialog; true with the text in Memo.
    bool MotivoCancNF();
    // Reverses every header of AxNF in one transaction, repeating the checks that can
    // change under the locks; after a refusal or a failure (its message shown) nothing
    // is changed and the answer is false. Afterwards DM->Ctr is open on the last
    // cancellation record written.
    bool CancelaNF();

    // The reversal without messages: nothing when it ended, else why.
    std::optional<Falha> Estorna();

    // The summary of the invoice's orders that the questions show.
    QString Resumo() const;
    // The invoice's headers: the operation alone without a note number, else every
    // header of the same party, number, series, type and direction in the branch.
    std::vector<Cabecalho> CabecalhosDaNota() const;

    QString vNomeArq;
    Operacao Ctr;
    std::vector<Cabecalho> AxNF;
    QString Memo;
    bool ExcluirOP = false;
    bool LimparNF = false;
    double vDesc = 0;
    // The way the cancellation was asked for (the extemporaneous one), said in the
    // audit row's reason.
    QString Modo;
    // The operation's cash was found closed and an administrator chose to go on.
    bool CaixaFechadoAceito = false;

    // A step of the caller that belongs with the reversal (such as the coupon's
    // cancellation number on the new record): run last, inside its transaction, with
    // the number of the last cancellation record.
    std::function<void(db::Connection&, int)> seguimento;
    QString etapaSeguimento;

    // The cancellation records written by the last reversal, in order.
    std::vector<int> Registros;

    // The message of a failed reversal.
    static QString MensagemFalha(const Falha& f);

private:
    // The checks under the locks; throws the refusal's text.
    void RechecaNaTransacao(db::Connection& c);
    void DesfazGruposBoletos(db::Connection& c);
    void Exclui(db::Connection& c, const QString& mov);
    void Estorna(db::Connection& c, const QString& mov);
    int RegistroCancelamento(db::Connection& c, const Cabecalho& h);
    void CaixaDoPedido(db::Connection& c, const Cabecalho& h, int registro);

    QString etapa_;
};

} // namespace nvx::invoicing
