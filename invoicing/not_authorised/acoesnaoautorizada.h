#pragma once
#include <QDate>
#include <QString>

#include <stdexcept>

namespace nvx::db {
class Connection;
}

namespace nvx::invoicing {

// A document the tax authority did not authorise (NFISCAL with status 9), as the
// not-authorised-notes screen settles it, and the writes of each way out. Every write
// runs in one transaction that first takes the note's row under its lock and goes on
// only while it is still status 9 of the branch: two workstations never settle one
// note twice.
struct NotaNaoAutorizada {
    int nped = 0;
    int nf = 0;
    QString serie, tpnf, es, cliforn, tipocf, xml, retorno, natop;
    QDate dtemissao;
    double vlcontabil = 0;

    // The party letter of the note's kind: "C" customer, "F" supplier, "X" branch.
    QString letra() const;
    QString chave() const { return xml.left(44); }
};

// Raised when the note changed at another workstation since the list was read.
class NotaAlterada : public std::runtime_error {
public:
    NotaAlterada();
};

// Held by an action that goes to the authority before it writes ("Emitir",
// "Inutilizar", "Denegar"), for the whole action: a second workstation acting on the
// same note waits for it and then finds the note settled. A session lock of the
// server on PostgreSQL, kept across the transactions the action and the issuing
// service run; nothing on the file engine, which serves one workstation.
class AcaoNaNota {
public:
    AcaoNaNota(db::Connection& conexao, int nped);
    ~AcaoNaNota();
    AcaoNaNota(const AcaoNaNota&) = delete;
    AcaoNaNota& operator=(const AcaoNaNota&) = delete;

private:
    db::Connection& c_;
    int nped_;
    bool travada_ = false;
};

// The actions that ask the authority first, and the answer each needs.
enum class AcaoStatus { Emitir, Denegar, Inutilizar };

// The texts of the screen's refusals: empty when the action may go on with `tpnf`
// and `es`; otherwise the message ("Nota Cancelada sem autorização deve ser
// inutilizada" for a note whose order was cancelled, or the kind's refusal).
// `acao` is "Consultar", "XML", "Recuperar", "Denegar", "Inutilizar", "CancSAT",
// "Emitir" or "Visualizar".
QString RecusaDaAcao(const QString& acao, const QString& tpnf, const QString& es);

// What the authority's status `resposta` means for the action: true when it is the
// answer the action needs; otherwise `mensagem` gets the text to show (empty for an
// answer beginning "Erro", which the service has already shown).
bool StatusPermite(AcaoStatus acao, const QString& resposta, QString& mensagem);

// The writes of the ways out. Each raises NotaAlterada when the note is no longer
// listed, and database errors as they come; nothing is written then.
class AcoesNaoAutorizada {
public:
    AcoesNaoAutorizada(db::Connection& conexao, const QString& filial) : c_(conexao), filial_(filial) {}

    // Takes the document off: the invoice fields of the orders it covers cleared and
    // its row deleted; with `denegada` the denial row of NFINUTIL too.
    void RetiraNota(const NotaNaoAutorizada& n, bool denegada = false);
    // Whether the branch already holds the number in NFINUTIL (voided or denied).
    bool JaInutilizada(const NotaNaoAutorizada& n);
    // The recovered authorisation: status 0, the order marked for the exchange and
    // the audit row "RecupNFe" with `motivo`.
    void MarcaAutorizada(const NotaNaoAutorizada& n, const QString& motivo);
    // A SAT coupon handed to the coupon program (status 5).
    void EntregaSAT(const NotaNaoAutorizada& n);
    // Raises NotaAlterada unless the note is still listed, read under its lock (for
    // the actions that go to the authority before they write).
    void ConfereListada(int nped);
    // The note's row under its lock inside the caller's transaction; raises
    // NotaAlterada when it is no longer status 9 of the branch.
    void Trava(int nped);

private:
    db::Connection& c_;
    QString filial_;
};

} // namespace nvx::invoicing
