/*
 * Hands out invoice numbers per branch, type and series from the counter rows of `ctrdfe`, so that
 * two stations do not reserve the same one. A reservation marks the row as in use and also takes a
 * liveness mark, an advisory lock on PostgreSQL or a lock file elsewhere, which is lost when the
 * process dies. The hold is kept in `travas()` until DevolveNumero gives the number back or
 * LiberaImpressao keeps it, and LiberaTravasAbandonadas frees rows whose holder is gone. The
 * remaining functions check a typed number, find an issue date and apply the fiscal lock date.
 */
#include "core/bib/bib_numeronf.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/nrhd.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/programfolder.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <map>
#include <memory>
#include <stdexcept>

using nvx::core::DM;
using nvx::core::principal;

namespace Bib {

namespace {

// A hold of this process on one series: the number it reserved and, on the file
// engine, the lock file that tells other processes it is alive.
struct Trava {
    // DevolveNumero compares this with the row, so the counter steps back only if it still stands
    // at the number reserved here.
    int numero = 0;
    // Stays null on PostgreSQL, where the mark lives in the database session. Destroying the
    // object releases the lock file.
    std::unique_ptr<QLockFile> arquivo;
};

// The holds of this process, by connection and series.
std::map<QString, Trava>& travas()
{
    static std::map<QString, Trava> m;
    return m;
}

QString chaveTrava(const PostoNF& p, const QString& filial, const QString& tpnf, const QString& serie)
{
    // The connection name keeps the same series on two databases apart. The texts are joined as
    // given, without trimming, so a release must pass the same branch, type and series as the
    // reservation.
    return p.conexao->database().connectionName() + QLatin1Char('|') + filial + QLatin1Char('|') + tpnf
           + QLatin1Char('|') + serie;
}

bool servidor(const PostoNF& p)
{
    // Every backend other than PostgreSQL is handled as the file engine.
    return p.conexao->backend() == nvx::db::Backend::PostgreSQL;
}

// The advisory-lock keys of a series: a fixed class for document numbers and a
// 32-bit FNV-1a hash of branch, type and series (the same on every workstation).
constexpr int kClasseNumeracao = 0x4E564E46;
int chaveAviso(const QString& filial, const QString& tpnf, const QString& serie)
{
    // Trimming makes padded and unpadded texts hash alike. The separator keeps type "1" with
    // series "11" ("1|11") apart from type "11" with series "1" ("11|1").
    const QByteArray b = (filial.trimmed() + QLatin1Char('|') + tpnf.trimmed() + QLatin1Char('|') + serie.trimmed()).toUtf8();
    quint32 h = 2166136261u;
    for (const char ch : b) {
        // The cast to an unsigned byte keeps accented UTF-8 bytes from being sign-extended, which
        // would give a different hash where `char` is signed.
        h ^= quint8(ch);
        h *= 16777619u;
    }
    return int(h);
}

// The lock file of a series in the program folder; its name carries the series in
// hexadecimal, so no stored text can reach outside the folder.
QString arquivoTrava(const PostoNF& p, const QString& filial, const QString& tpnf, const QString& serie)
{
    const QByteArray id = (filial.trimmed() + QLatin1Char('_') + tpnf.trimmed() + QLatin1Char('_') + serie.trimmed()).toUtf8();
    // Branch "1", type "2" and series "3" make "1_2_3", stored as "ctrdfe-315f325f33.lock".
    // Stations exclude each other only if they use the same folder, so `pasta` has to point to a
    // shared one when it is given.
    return nvx::withTrailingSlash(p.pasta.isEmpty() ? nvx::programFolder() : p.pasta) + QStringLiteral("ctrdfe-") + QString::fromLatin1(id.toHex())
           + QStringLiteral(".lock");
}

// Takes the liveness mark of a series for this process; false when a live process
// holds it.
bool tomaVida(const PostoNF& p, Trava& t, const QString& filial, const QString& tpnf, const QString& serie)
{
    // Answers at once without waiting. The lock belongs to the session and not to the transaction,
    // so it outlasts the commit and goes when the connection ends. PostgreSQL grants it again to a
    // session that already has it, so callers look in `travas()` before asking.
    if (servidor(p))
        return p.conexao->scalar(QStringLiteral("select pg_try_advisory_lock(?, ?)"),
                                 {kClasseNumeracao, chaveAviso(filial, tpnf, serie)})
            .toBool();
    auto f = std::make_unique<QLockFile>(arquivoTrava(p, filial, tpnf, serie));
    // Only a holder whose process is gone is stale, however long it has been holding.
    f->setStaleLockTime(0);
    if (!f->tryLock(0)) {
        // Only "locked by someone else" may read as a busy series. Any other error, such as a
        // folder without write permission, is thrown, or the user would be told to wait for a
        // colleague who is not there.
        if (f->error() != QLockFile::LockFailedError)
            throw std::runtime_error(QStringLiteral("Não foi possível criar o controle de impressão de notas em %1")
                                         .arg(QFileInfo(f->fileName()).absolutePath())
                                         .toStdString());
        return false;
    }
    // The hold receives the file only once it is locked; on the exits above the local pointer
    // discards it.
    t.arquivo = std::move(f);
    return true;
}

void soltaVida(const PostoNF& p, Trava& t, const QString& filial, const QString& tpnf, const QString& serie)
{
    if (servidor(p)) {
        // A closed connection has ended its session, and the advisory lock went with it.
        if (p.conexao->isOpen())
            p.conexao->scalar(QStringLiteral("select pg_advisory_unlock(?, ?)"),
                              {kClasseNumeracao, chaveAviso(filial, tpnf, serie)});
        return;
    }
    t.arquivo.reset();
}

// Forgets this process's hold of a series, letting its liveness mark go.
void esqueceTrava(const PostoNF& p, const QString& filial, const QString& tpnf, const QString& serie)
{
    auto it = travas().find(chaveTrava(p, filial, tpnf, serie));
    if (it == travas().end())
        return;
    // The hold leaves the map before the mark is let go, so if the unlock throws, this process no
    // longer counts the series as its own.
    Trava t = std::move(it->second);
    travas().erase(it);
    soltaVida(p, t, filial, tpnf, serie);
}

QVariant agoraServidor(nvx::db::Connection& c)
{
    // The database clock is used so that the times written by different stations can be compared.
    return c.scalar(c.dialect().serverNowQuery());
}

QString onde()
{
    // Supplies three positional placeholders, in the order branch, type, series. Callers add
    // further conditions after it and must list their parameters in the same order.
    return QStringLiteral(" where filial=? and tpnf=? and serie=?");
}

} // namespace

PostoNF PostoAtual()
{
    nvx::core::Principal& p = principal();
    // Built afresh at each call from the current branch and station. The branch is part of the
    // hold's key, so it must be the same when a number is reserved and when it is released.
    return PostoNF{&DM->connection(), p.vFilial, nvx::core::textoNrHD(p.NrHDLocal), p.Dirdados};
}

// Reads the counter row under lock, takes the liveness mark and only then writes the new number. A
// row still marked in use does not refuse by itself: if its holder's mark can be taken, that
// process is gone and the series is taken over.
ReservaNF ReservaNumero(const PostoNF& posto, const QString& tpnf, const QString& serie)
{
    nvx::db::Connection& c = *posto.conexao;
    const QString& f = posto.filial;
    const QString chave = chaveTrava(posto, f, tpnf, serie);
    // True when this process already has the mark. If the row was meanwhile freed, the reservation
    // goes ahead on the existing mark without taking it a second time.
    const bool nossa = travas().count(chave) > 0;

    nvx::db::Transaction t(c);
    // The row's lock is held to the end of the transaction: on the server engine by
    // FOR UPDATE, on the file engine by the transaction itself (BEGIN IMMEDIATE).
    bool presa = false;
    // Negative results stand for the two refusals: -1 for no such series, -2 for a series this
    // process already holds. The query is local to the lambda, so it is gone before the update
    // below runs.
    const int numero = [&] {
        nvx::db::Query q(&c);
        q.setSql(QStringLiteral("select numero, imp from ctrdfe where filial=:f and tpnf=:t and serie=:s")
                 + (servidor(posto) ? QStringLiteral(" for update") : QString()));
        q.setParam(QStringLiteral("f"), f);
        q.setParam(QStringLiteral("t"), tpnf);
        q.setParam(QStringLiteral("s"), serie);
        q.open();
        if (q.eof())
            return -1;
        presa = q[QStringLiteral("IMP")].asBoolean();
        // A hold of our own still alive refuses like any other.
        if (presa && nossa)
            return -2;
        return q[QStringLiteral("NUMERO")].asInteger();
    }();
    if (numero == -1) {
        t.commit();
        return {SituacaoReserva::SerieNaoCadastrada, 0};
    }
    if (numero == -2) {
        t.commit();
        return {SituacaoReserva::EmUso, 0};
    }

    Trava nova;
    bool viva = nossa;
    // A holder that has just released the row lets its mark go right after its commit:
    // on a free row a moment's wait tells that apart from a live hold.
    for (int tentativa = 0; !viva && tentativa < (presa ? 1 : 20); ++tentativa) {
        // A row marked in use gets one try. A free row gets up to 20, with 5 ms before each but
        // the first, so at most 19 x 5 = 95 ms of waiting, spent while the row's lock is held.
        if (tentativa > 0)
            QThread::msleep(5);
        viva = tomaVida(posto, nova, f, tpnf, serie);
    }
    if (!viva) {
        t.commit();
        return {SituacaoReserva::EmUso, 0};
    }
    try {
        // The counter is only a starting point: numbers after it that already exist as own
        // invoices are skipped, and the number found is written back as the new counter.
        const int n = ProximoNumeroLivre(c, f, tpnf, serie, numero + 1);
        c.exec(QStringLiteral("update ctrdfe set numero=?, imp=%1, imp_estacao=?, imp_desde=?").arg(c.dialect().vTrue())
                   + onde(),
               {n, posto.estacao, agoraServidor(c), f, tpnf, serie});
        t.commit();
        // Recorded only after the commit, so a failed update leaves no hold in the map. An
        // existing hold keeps the lock file it already has.
        Trava& guardada = travas()[chave];
        guardada.numero = n;
        if (!nossa)
            guardada.arquivo = std::move(nova.arquivo);
        return {SituacaoReserva::Reservado, n};
    } catch (...) {
        if (!nossa)
            soltaVida(posto, nova, f, tpnf, serie);
        throw;
    }
}

QString ReservaNumeroNF(const QString& tpnf, const QString& serie)
{
    // An empty result means no number was reserved and the user has already been warned, so the
    // caller needs only to stop.
    const ReservaNF r = ReservaNumero(PostoAtual(), tpnf, serie);
    switch (r.situacao) {
    case SituacaoReserva::Reservado:
        return QString::number(r.numero);
    case SituacaoReserva::SerieNaoCadastrada:
        nvx::ui::warning(QStringLiteral("Atenção: Série não cadastrada. Entre em contato com a Norvane."));
        break;
    case SituacaoReserva::EmUso:
        nvx::ui::warning(QStringLiteral("Outro usuário está imprimindo. Aguarde."));
        break;
    }
    return QString();
}

int ProximoNumeroLivre(nvx::db::Connection& c, const QString& filial, const QString& tpnf, const QString& serie,
                       int candidato)
{
    // Only own invoices count (`nossanf`), so a supplier's invoice with the same number and series
    // does not use the number up.
    const QString sql = QStringLiteral("select count(*) from nfiscal where nf=? and serie=? and tpnf=? and filial=? and nossanf=%1")
                            .arg(c.dialect().vTrue());
    int n = candidato;
    // One query per number until one is free: from 101, with 101 and 102 already issued, the
    // answer is 103.
    while (c.scalar(sql, {n, serie, tpnf, filial}).toInt() > 0)
        ++n;
    return n;
}

int ProximoNumeroLivre(const QString& tpnf, const QString& serie, int candidato)
{
    // Only looks for a free number; nothing is reserved or written to the counter.
    return ProximoNumeroLivre(DM->connection(), principal().vFilial, tpnf, serie, candidato);
}

bool DevolveNumero(const PostoNF& posto, const QString& tpnf, const QString& serie)
{
    nvx::db::Connection& c = *posto.conexao;
    const QString& f = posto.filial;
    auto it = travas().find(chaveTrava(posto, f, tpnf, serie));
    // Without a hold in this process there is nothing to give back, so a second call after a
    // release does nothing and answers false.
    if (it == travas().end())
        return false;
    const QString livre = QStringLiteral("imp=%1, imp_estacao=null, imp_desde=null").arg(c.dialect().vFalse());
    int baixou = 0;
    {
        nvx::db::Transaction t(c);
        // Steps back only while the row still has this station and the reserved number: 103
        // becomes 102, and the next reservation tries 103 again. If the counter has moved on,
        // lowering it would offer a used number, so no row matches.
        baixou = c.exec(QStringLiteral("update ctrdfe set numero=numero-1, ") + livre + onde()
                            + QStringLiteral(" and imp_estacao=? and numero=?"),
                        {f, tpnf, serie, posto.estacao, it->second.numero});
        // The number is not given back, but the row must still be freed if this station has it.
        if (baixou == 0)
            c.exec(QStringLiteral("update ctrdfe set ") + livre + onde() + QStringLiteral(" and imp_estacao=?"),
                   {f, tpnf, serie, posto.estacao});
        t.commit();
    }
    // The mark goes only after the commit that frees the row. ReservaNumero counts on this order
    // when it retries for a moment on a free row.
    esqueceTrava(posto, f, tpnf, serie);
    return baixou > 0;
}

void DevolveNumeroNF(const QString& tpnf, const QString& serie, const QString& mensagem)
{
    if (!mensagem.isEmpty())
        nvx::ui::warning(mensagem);
    DevolveNumero(PostoAtual(), tpnf, serie);
}

void LiberaImpressao(const PostoNF& posto, const QString& tpnf, const QString& serie)
{
    nvx::db::Connection& c = *posto.conexao;
    const QString& f = posto.filial;
    if (travas().count(chaveTrava(posto, f, tpnf, serie)) == 0)
        return;
    // The counter is left alone, so the number stays used. The station condition keeps this from
    // freeing a row that another station has since taken.
    c.exec(QStringLiteral("update ctrdfe set imp=%1, imp_estacao=null, imp_desde=null").arg(c.dialect().vFalse()) + onde()
               + QStringLiteral(" and imp_estacao=?"),
           {f, tpnf, serie, posto.estacao});
    esqueceTrava(posto, f, tpnf, serie);
}

void LiberaImpressaoNF(const QString& tpnf, const QString& serie)
{
    LiberaImpressao(PostoAtual(), tpnf, serie);
}

// Goes through the rows in use of every branch, not just the one of `posto`, frees those whose
// holder is gone and returns a line of text for each one still held.
QStringList LiberaTravasAbandonadas(const PostoNF& posto)
{
    nvx::db::Connection& c = *posto.conexao;
    struct Linha {
        QString filial, tpnf, serie, estacao;
        QDateTime desde;
    };
    // The rows are copied out first, so the query is closed before the same table is updated.
    std::vector<Linha> presas;
    {
        nvx::db::Query q(&c);
        q.setSql(QStringLiteral("select filial, tpnf, serie, imp_estacao, imp_desde from ctrdfe where imp=%1 order by filial, tpnf, serie")
                     .arg(c.dialect().vTrue()));
        q.open();
        for (q.first(); !q.eof(); q.next())
            presas.push_back({q[QStringLiteral("FILIAL")].asString(), q[QStringLiteral("TPNF")].asString(),
                              q[QStringLiteral("SERIE")].asString(), q[QStringLiteral("IMP_ESTACAO")].asString(),
                              q[QStringLiteral("IMP_DESDE")].asDateTime()});
    }
    QStringList vivas;
    for (const Linha& l : presas) {
        // The mark is keyed by branch, so each row is probed with its own branch and the caller's
        // connection and folder.
        const PostoNF daLinha{posto.conexao, l.filial, posto.estacao, posto.pasta};
        bool abandonada = false;
        // A hold of this process counts as live without probing. On PostgreSQL the probe would
        // succeed for the same session and make our own reservation look abandoned.
        if (travas().count(chaveTrava(daLinha, l.filial, l.tpnf, l.serie)) == 0) {
            Trava sonda;
            // Getting the mark proves that no live process has it. It is kept during the update,
            // so no other station can reserve the series in between, and is let go afterwards.
            abandonada = tomaVida(daLinha, sonda, l.filial, l.tpnf, l.serie);
            if (abandonada) {
                c.exec(QStringLiteral("update ctrdfe set imp=%1, imp_estacao=null, imp_desde=null")
                               .arg(c.dialect().vFalse())
                           + onde() + QStringLiteral(" and imp=%1").arg(c.dialect().vTrue()),
                       {l.filial, l.tpnf, l.serie});
                soltaVida(daLinha, sonda, l.filial, l.tpnf, l.serie);
            }
        }
        if (!abandonada)
            vivas << QStringLiteral("Filial %1, %2 série %3, estação %4 desde %5")
                         .arg(l.filial.trimmed(), l.tpnf.trimmed(), l.serie.trimmed(), l.estacao.trimmed(),
                              l.desde.toString(QStringLiteral("dd/MM/yy HH:mm")));
    }
    return vivas;
}

QStringList LiberaTravasAbandonadas()
{
    return LiberaTravasAbandonadas(PostoAtual());
}

bool ValidaNumeroNF(const QString& numero)
{
    // A blank number is refused without a message; only text that is not an integer brings one up.
    if (numero.trimmed().isEmpty())
        return false;
    if (!TentaConverteInteiro(numero)) {
        nvx::ui::showMessage(QStringLiteral("Número de nota Inválido"));
        return false;
    }
    return true;
}

QString DataEmissaoNF(const QString& nf, const QString& cliforn, const QString& es)
{
    int numero = 0;
    if (!TentaConverteInteiro(nf, &numero))
        return QString();
    nvx::db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select dtemissao from nfiscal where nf=:nf and cliforn=:c and es=:es"));
    q.setParam(QStringLiteral("nf"), numero);
    q.setParam(QStringLiteral("c"), cliforn);
    q.setParam(QStringLiteral("es"), es);
    q.open();
    // The search uses neither series nor branch, so several invoices can match. The date is given
    // only when there is exactly one.
    if (q.recordCount() != 1)
        return QString();
    return q[QStringLiteral("DTEMISSAO")].asDate().toString(QStringLiteral("dd/MM/yy"));
}

// True means the date is blocked and the user has been told. A branch without a row or without a
// lock date blocks nothing.
bool ChecaTravaFiscal(const QDate& data)
{
    nvx::db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select travafiscal from empresa where filial=:f"));
    q.setParam(QStringLiteral("f"), principal().vFilial);
    q.open();
    if (q.eof())
        return false;
    const QDate trava = q[QStringLiteral("TRAVAFISCAL")].asDate();
    // The lock date itself is blocked: with a lock on 31/03, an order of 31/03 is stopped and one
    // of 01/04 passes.
    if (!trava.isValid() || trava < data)
        return false;
    nvx::ui::showMessage(QStringLiteral("A data do pedido é inferior a data da Trava Fiscal\r"
                                        "Procure o departamento financeiro/contábil."));
    return true;
}

} // namespace Bib
