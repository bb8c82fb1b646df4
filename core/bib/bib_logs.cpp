/*
 * Writes the program's trails: the user log, the web-shop status log and the audit table. The
 * inserts take the server's time, and the user, branch or till from principal(), so callers pass
 * only what happened. GravaLogSite asks NotaAutorizada before it stores an invoice, and that check
 * runs on the shared query DM->AuxNF, closing whatever was open in it.
 */
#include "core/bib/bib_logs.h"
#include "core/bib/bib_sql.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"

using nvx::core::DM;
using nvx::core::principal;

namespace Bib {

namespace {

// An invoice number as typed; false when it is not a number.
bool numeroNota(const QString& nf, int& numero)
{
    bool ok = false;
    // toInt gives 0 on failure, so the flag, not the number, tells a bad text from a typed 0.
    // "12A" fails as a whole, and so does a number too large for an int.
    numero = nf.trimmed().toInt(&ok);
    return ok;
}

} // namespace

void GravaLogUS(const QString& op, const QString& cliforn, const QString& nbook, int nped)
{
    DM->connection().exec(
        QStringLiteral("insert into logus (dtop, usuario, op, nped, nbook, cliforn) values (?,?,?,?,?,?)"),
        {DataHoraServidor(), principal().vUsuario, op, nped, nbook, cliforn});
}

// Writes through the connection given, so the row is kept or undone with the transaction open on
// it.
void GravaLogUS(nvx::db::Connection& c, const QString& op, const QString& cliforn, const QString& nbook, int nped)
{
    c.exec(QStringLiteral("insert into logus (dtop, usuario, op, nped, nbook, cliforn) values (?,?,?,?,?,?)"),
           {nvx::core::agoraServidor(), principal().vUsuario, op, nped, nbook, cliforn});
}

void GravaLogSite(int stsite, int nsite, int nped, const QString& nf, const QString& serie, const QString& tpnf,
                  const QString& vendedor)
{
    // Typed nulls: the three invoice columns stay null together unless the invoice proves
    // authorised below, and the log row is written either way.
    QVariant numero(QMetaType::fromType<int>()), serieNota(QMetaType::fromType<QString>()),
        tipoNota(QMetaType::fromType<QString>());
    int n = 0;
    if (!nf.trimmed().isEmpty() && numeroNota(nf, n) && NotaAutorizada(nf, serie, tpnf)) {
        numero = n;
        serieNota = serie;
        tipoNota = tpnf;
    }
    DM->connection().exec(QStringLiteral("insert into logsite (dtstatus, stsite, nsite, nped, nf, serie, tpnf,"
                                         " vendedor, filial) values (?,?,?,?,?,?,?,?,?)"),
                          {DataHoraServidor(), stsite, nsite, nped, numero, serieNota, tipoNota, vendedor, principal().vFilial});
}

bool NotaAutorizada(const QString& nf, const QString& serie, const QString& tpnf)
{
    int numero = 0;
    if (!numeroNota(nf, numero))
        return false;
    nvx::db::Query& q = DM->AuxNF;
    q.close();
    q.setSql(QStringLiteral("select statusnf from nfiscal where (nf=:nf) and (serie=:serie) and (tpnf=:tpnf)"
                            " and (nossanf=:nossanf)"));
    q.setParam(QStringLiteral("nf"), numero);
    q.setParam(QStringLiteral("serie"), serie);
    q.setParam(QStringLiteral("tpnf"), tpnf);
    q.setParam(QStringLiteral("nossanf"), true);
    q.open();
    // Only status 0 counts as authorised. The null test has to come before the number is read, so
    // that an invoice still without a status is not taken for one with status 0.
    const bool autorizada = !q.isEmpty() && !q.field(0).isNull() && q.field(0).asInteger() == 0;
    q.close();
    return autorizada;
}

void AtualizaNFLogSite(int nsite, const QString& nf, const QString& serie, const QString& tpnf)
{
    int numero = 0;
    if (!numeroNota(nf, numero))
        return; // the statement could not be written: nothing happens, as for any failure
    // Only the order's log rows from status 97 up get the invoice; one at 96 keeps what it had.
    // Unlike GravaLogSite, this does not ask NotaAutorizada.
    ExecutaSQL(QStringLiteral("update logsite set nf=?, serie=?, tpnf=? where (nsite=?) and (stsite>=97)"),
               {numero, serie, tpnf, nsite});
}

void GravaEvento(const QString& tpev, const QString& tipo, const QString& cliforn, const QString& nbook, int nf,
                 int nped, const QString& motivo, const QString& descricao)
{
    GravaEvento(DM->connection(), tpev, tipo, cliforn, nbook, nf, nped, motivo, descricao);
}

void GravaEvento(nvx::db::Connection& conexao, const QString& tpev, const QString& tipo, const QString& cliforn,
                 const QString& nbook, int nf, int nped, const QString& motivo, const QString& descricao)
{
    // The type is cut to 10 characters before it is compared and stored. The description is kept
    // for "ALTFPG" alone; with another type the caller's text is dropped and the column is null.
    const QString tipoEvento = tpev.left(10);
    const QVariant desc = tipoEvento == QStringLiteral("ALTFPG") ? QVariant(descricao)
                                                                 : QVariant(QMetaType::fromType<QString>());
    conexao.exec(QStringLiteral("insert into auditoria (dtev, tpev, nped, usuario, tipo, cliforn, nbook,"
                                         " nf, motivo, descricao, filial, caixa) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                          {DataHoraServidor(), tipoEvento, nped, principal().vUsuario, tipo, cliforn, nbook, nf, motivo, desc,
                           principal().vFilial, principal().vNCaixa});
}

} // namespace Bib
