/*
 * Changes the stock rows of one branch by adding deltas to what is stored, so callers pass
 * movements and not new balances. LinhasEstoque builds its two movement statements on first use
 * and reuses them for later products. The free functions cover a single movement, the locking of
 * many rows beforehand, and the choice of a di code from a currency.
 */
#include "stock/estoque/linhaestoque.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/sqlparams.h"

namespace nvx::stock {

namespace {

// On a new row the deltas become the opening figures; on an existing one they are added, so -3 on
// a disp of 10 leaves 7. di is written only on insert, so an existing row keeps its own. The text
// ends inside the set list so that more assignments can be appended.
const QString kMovimento = QStringLiteral(
    "insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, qtsep, dtatu, atualizar) "
    "values (?,?,?,?,?,?,?,?,?,?,?,?,'S') on conflict (nbook, filial) do update set "
    "disp = estoque.disp + excluded.disp, dp = estoque.dp + excluded.dp, "
    "reserva = estoque.reserva + excluded.reserva, qtped = estoque.qtped + excluded.qtped, "
    "exame = estoque.exame + excluded.exame, consig = estoque.consig + excluded.consig, "
    "ev = estoque.ev + excluded.ev, qtsep = estoque.qtsep + excluded.qtsep, "
    "dtatu = excluded.dtatu, atualizar = 'S'");

// Has no where clause yet: leMarketplaces appends the marks and then the condition. It must not be
// run as it stands, since it would change every row.
const QString kAtualizacao = QStringLiteral(
    "update estoque set disp = disp + ?, dp = dp + ?, reserva = reserva + ?, qtped = qtped + ?, exame = exame + ?, "
    "consig = consig + ?, ev = ev + ?, qtsep = qtsep + ?, dtatu = ?, atualizar = 'S'");

} // namespace

// The server time is read once, so all rows written through one object carry the same dtatu.
LinhasEstoque::LinhasEstoque(db::Connection& conexao, const QString& filial)
    : conexao_(conexao), filial_(filial), agora_(core::TDataHoraServidor(conexao).pegaDataHora())
{
}

void LinhasEstoque::leMarketplaces()
{
    // The marketplace marks are read on the first movement only: a row merely made
    // sure of clears none.
    if (marketplacesLidos_)
        return;
    for (const QString& mp : Bib::CodigosMarketplace(conexao_))
        // A code is a column name of ESTOQUE: only plain identifiers go into the statement.
        if (db::isPlainIdentifier(mp))
            marketplaces_ += QStringLiteral(", ") + mp + QStringLiteral(" = null");
    // For codes a and b the appended text is ", a = null, b = null". In the insert it belongs to
    // the conflict branch, so it only affects rows that already exist.
    movimento_ = kMovimento + marketplaces_;
    atualizacao_ = kAtualizacao + marketplaces_ + QStringLiteral(" where nbook = ? and filial = ?");
    marketplacesLidos_ = true;
}

void LinhasEstoque::movimenta(const QString& nbook, const QString& di, const DeltasEstoque& d)
{
    leMarketplaces();
    conexao_.exec(movimento_, {nbook, filial_, di, d.disp, d.dp, d.reserva, d.qtped, d.exame, d.consig, d.ev, d.qtsep,
                               agora_});
}

// Tries the plain update first and falls back to the insert when no row was changed. If the row
// appears between the two, the conflict branch of movimenta still adds the deltas. The key values
// come last here, following the order of the placeholders.
void LinhasEstoque::movimentaExistente(const QString& nbook, const QString& di, const DeltasEstoque& d)
{
    leMarketplaces();
    if (conexao_.exec(atualizacao_, {d.disp, d.dp, d.reserva, d.qtped, d.exame, d.consig, d.ev, d.qtsep, agora_, nbook,
                                     filial_})
        == 0)
        movimenta(nbook, di, d);
}

// Makes sure a row exists, with zero figures; one already there keeps everything, including its
// dtatu.
void LinhasEstoque::garante(const QString& nbook, const QString& di)
{
    conexao_.exec(QStringLiteral("insert into estoque (nbook, filial, di, disp, dp, reserva, qtped, exame, consig, ev, "
                                 "qtsep, dtatu, atualizar) values (?,?,?,0,0,0,0,0,0,0,0,?,'S') "
                                 "on conflict (nbook, filial) do nothing"),
                  {nbook, filial_, di, agora_});
}

void MovimentaEstoque(db::Connection& conexao, const QString& filial, const QString& nbook, const QString& di,
                      const DeltasEstoque& d)
{
    // The temporary object reads the server time and the marketplace codes again on each call, so
    // a loop over many products is better served by one LinhasEstoque.
    LinhasEstoque(conexao, filial).movimenta(nbook, di, d);
}

// Locks the existing rows of these products until the transaction ends, so it needs to run inside
// the transaction that will change them. Codes without a row lock nothing. On other databases, or
// with an empty list, it does nothing.
void TravaLinhasEstoque(db::Connection& conexao, const QString& filial, QStringList nbooks)
{
    if (!conexao.dialect().isPostgres() || nbooks.isEmpty())
        return;
    // Taking the locks in one common order keeps two transactions with overlapping products from
    // waiting on each other in a circle.
    nbooks.sort();
    nbooks.removeDuplicates();
    constexpr int Lote = 200;
    // Keeps each statement's parameter list short: 450 codes go as 200, 200 and 50.
    for (int i = 0; i < nbooks.size(); i += Lote) {
        const QStringList lote = nbooks.mid(i, Lote);
        QVariantList v{filial};
        for (const QString& n : lote)
            v << n;
        conexao.exec(QStringLiteral("select nbook from estoque where filial = ? and nbook in (%1) order by nbook for update")
                         .arg(QStringList(lote.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                     v);
    }
}

QString DIMoeda(const QString& moeda)
{
    // Only a capital "D", ignoring surrounding spaces, gives "I"; every other currency, an empty
    // one included, gives "D".
    return moeda.trimmed() == QLatin1String("D") ? QStringLiteral("I") : QStringLiteral("D");
}

} // namespace nvx::stock
