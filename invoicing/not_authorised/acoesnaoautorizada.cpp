/*
 * Decides whether a note left at status 9 may be issued, denied, voided or recovered, and writes
 * the outcome to the database. RecusaDaAcao filters by the kind of document and StatusPermite by
 * the authority's answer; neither touches the database. The methods that settle a note open a
 * transaction and call Trava before their first change, so a note that has left status 9 raises
 * NotaAlterada before anything is changed. AcaoNaNota adds a lock of the whole session, for an
 * action that runs over several transactions.
 */
#include "invoicing/not_authorised/acoesnaoautorizada.h"
#include "core/bib/bib_logs.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/field.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>

#include <vector>

namespace nvx::invoicing {

QString NotaNaoAutorizada::letra() const
{
    // A tipocf other than "CL" and "FF", an empty one included, falls to "X".
    return tipocf == QLatin1String("CL") ? QStringLiteral("C")
        : tipocf == QLatin1String("FF")  ? QStringLiteral("F")
                                         : QStringLiteral("X");
}

NotaAlterada::NotaAlterada()
    : std::runtime_error("Esta nota já foi alterada em outra estação. Atualize a lista.")
{
}

QString RecusaDaAcao(const QString& acao, const QString& tpnf, const QString& es)
{
    // This test comes first and wins over the refusals by kind: "Consultar" on a "CE" with es "C"
    // gets this text, not the one about electronic notes. "Emitir" and "Visualizar" meet no other
    // test here.
    if (es == QLatin1String("C") && acao != QLatin1String("Inutilizar") && acao != QLatin1String("XML"))
        return QStringLiteral("Nota Cancelada sem autorização deve ser inutilizada");
    const bool ce = tpnf == QLatin1String("CE");
    if (acao == QLatin1String("Consultar") && ce)
        return QStringLiteral("Só é possível CONSULTAR Notas Eletrônicas na SEFAZ");
    if (acao == QLatin1String("XML") && ce)
        return QStringLiteral("Só é possível visualizar o XML de Notas Eletrônicas");
    if (acao == QLatin1String("Recuperar") && ce)
        return QStringLiteral("Só é possível RECUPERAR Notas Eletrônicas");
    // Narrower than the neighbouring tests, which turn on "CE" alone: here "NC" is refused too.
    if (acao == QLatin1String("Denegar") && tpnf != QLatin1String("NE"))
        return QStringLiteral("Só é possível DENEGAR Nota Fiscal Eletrônica");
    if (acao == QLatin1String("Inutilizar") && ce)
        return QStringLiteral("Só é possível inutilizar NFe/NFCe");
    if (acao == QLatin1String("CancSAT") && !ce)
        return QStringLiteral("Só é possível CANCELAR SAT nesta rotina");
    return QString();
}

bool StatusPermite(AcaoStatus acao, const QString& resposta, QString& mensagem)
{
    // Cleared first, so that a true result or an "Erro" answer leaves no text from an earlier
    // call.
    mensagem.clear();
    // Issuing and voiding both need a number the authority does not know; denying needs the denial
    // already registered there.
    const QString precisa = acao == AcaoStatus::Denegar ? QStringLiteral("Denegada") : QStringLiteral("Inexistente");
    if (resposta == precisa)
        return true;
    if (resposta.startsWith(QLatin1String("Erro")))
        return false;
    const QString nome = acao == AcaoStatus::Emitir ? QStringLiteral("emitir")
        : acao == AcaoStatus::Denegar               ? QStringLiteral("denegar")
                                                    : QStringLiteral("inutilizar");
    // Each text sends the user to the way out that fits the answer. A pair without its own text
    // falls to the last one: Inutilizar with "Inutilizada" gives "Não é possível inutilizar esta
    // nota. Status: Inutilizada".
    if (resposta == QLatin1String("Autorizada"))
        mensagem = QStringLiteral("Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar");
    else if (resposta == QLatin1String("Cancelada"))
        mensagem = acao == AcaoStatus::Inutilizar ? QStringLiteral("Nota CANCELADA na SEFAZ. Utilize a rotina Cancelar NFe/NFCe")
                                                  : QStringLiteral("Nota CANCELADA na SEFAZ. Utilize a rotina Cancelar NFe");
    else if (resposta == QLatin1String("Denegada"))
        mensagem = QStringLiteral("Nota DENEGADA na SEFAZ. Clique no botão Denegar");
    else if (resposta == QLatin1String("Inutilizada") && acao == AcaoStatus::Emitir)
        mensagem = QStringLiteral("Nota INUTILIZADA na SEFAZ. Entre em contato com a Norvane");
    else if (resposta == QLatin1String("Inutilizada") && acao == AcaoStatus::Denegar)
        mensagem = QStringLiteral("Nota INUTILIZADA na SEFAZ. Clique no botão Inutilizar");
    else
        mensagem = QStringLiteral("Não é possível ") + nome + QStringLiteral(" esta nota. Status: ") + resposta;
    return false;
}

namespace {
// The class of the server's session locks taken on not-authorised notes.
constexpr int kClasseTravaNota = 9230;
} // namespace

AcaoNaNota::AcaoNaNota(db::Connection& conexao, int nped) : c_(conexao), nped_(nped)
{
    // The two-integer key joins the class with the order number, so actions on different notes do
    // not wait for each other. The call blocks until the other session lets go.
    if (c_.dialect().isPostgres()) {
        c_.scalar(QStringLiteral("select pg_advisory_lock(?, ?)"), {kClasseTravaNota, nped_});
        travada_ = true;
    }
}

AcaoNaNota::~AcaoNaNota()
{
    if (!travada_)
        return;
    // An exception leaving a destructor would end the program, so a failed unlock is swallowed.
    try {
        c_.scalar(QStringLiteral("select pg_advisory_unlock(?, ?)"), {kClasseTravaNota, nped_});
    } catch (...) {
        // A lost connection frees the session's locks with it.
    }
}

void AcoesNaoAutorizada::Trava(int nped)
{
    // The no-op update takes the row's lock (the write lock on SQLite) and tells at
    // once whether the note is still listed.
    if (c_.exec(QStringLiteral("update nfiscal set statusnf=statusnf where nped=? and statusnf=9 and filial=?"),
                {nped, filial_})
        != 1)
        throw NotaAlterada();
}

void AcoesNaoAutorizada::ConfereListada(int nped)
{
    // The rollback frees the row at once, since this is a check and not a reservation. The note
    // may still change afterwards, which is why the writing methods call Trava again.
    db::Transaction t(c_);
    Trava(nped);
    t.rollback();
}

bool AcoesNaoAutorizada::JaInutilizada(const NotaNaoAutorizada& n)
{
    return c_.scalar(QStringLiteral("select count(*) from nfinutil where filial=? and nf=? and serie=?"),
                     {filial_, n.nf, n.serie})
               .toInt()
        > 0;
}

void AcoesNaoAutorizada::RetiraNota(const NotaNaoAutorizada& n, bool denegada)
{
    db::Transaction t(c_);
    Trava(n.nped);
    // An "NE" may cover several orders, found by the invoice fields they share; another kind
    // covers its own order. The numbers are gathered before the updates, because these set to null
    // the very columns the select matches on.
    std::vector<int> pedidos;
    QSqlQuery& q = n.tpnf == QLatin1String("NE")
        ? c_.select(QStringLiteral("select nped from ctr where nf=? and serie=? and tpnf=? and cliforn=? and es=?"
                                   " and filial=? order by nped"),
                    {n.nf, n.serie, n.tpnf, n.cliforn, n.es, filial_})
        : c_.select(QStringLiteral("select nped from ctr where nped=?"), {n.nped});
    while (q.next())
        pedidos.push_back(int(db::Field::toInt(q.value(0))));
    q.finish();
    for (const int nped : pedidos)
        for (const char* tabela : {"caixa", "movfin", "ctr"})
            c_.exec(QStringLiteral("update %1 set nf=null, serie=null, tpnf=null where nped=?").arg(QLatin1String(tabela)),
                    {nped});
    // The denial row goes in the same transaction as the delete, so the number cannot leave
    // NFISCAL without being kept in NFINUTIL. The 'D' tells it is a denial.
    if (denegada)
        c_.exec(QStringLiteral("insert into nfinutil (filial, nf, serie, dtemissao, status, es, tipo, cliforn, xml)"
                               " values (?,?,?,?,'D',?,?,?,?)"),
                {filial_, n.nf, n.serie, n.dtemissao, n.es, n.letra(), n.cliforn, n.chave()});
    c_.exec(QStringLiteral("delete from nfiscal where nped=?"), {n.nped});
    t.commit();
}

void AcoesNaoAutorizada::MarcaAutorizada(const NotaNaoAutorizada& n, const QString& motivo)
{
    db::Transaction t(c_);
    Trava(n.nped);
    Bib::GravaEvento(QStringLiteral("RecupNFe"), n.letra(), n.cliforn, QString(), n.nf, n.nped, motivo, motivo);
    c_.exec(QStringLiteral("update nfiscal set statusnf=0 where nped=?"), {n.nped});
    c_.exec(QStringLiteral("update ctr set atualizar='S' where nped=?"), {n.nped});
    t.commit();
}

void AcoesNaoAutorizada::EntregaSAT(const NotaNaoAutorizada& n)
{
    db::Transaction t(c_);
    Trava(n.nped);
    // Leaving status 9 is what stops a second delivery: the next Trava on this note finds no row
    // and raises NotaAlterada.
    c_.exec(QStringLiteral("update nfiscal set statusnf=5 where nped=?"), {n.nped});
    t.commit();
}

} // namespace nvx::invoicing
