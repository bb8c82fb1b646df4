/*
 * Saves, deletes and re-prices school lists, stored as a CTRLISTA header with its LISTA items.
 * Each list is changed inside one transaction, and any exception leaves before the commit.
 * Concurrent edits are found by counting affected rows: an update or delete of an expected row
 * that touches none raises a conflict through `conflito`. Saving settles the header first, because
 * the items need its number.
 */
#include "consignment/schools/gravacaolista.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <stdexcept>

namespace nvx::consignment {

namespace {

using db::DbError;

void conflito(const QString& sql, const QString& detalhe)
{
    throw DbError::ofKind(DbError::Kind::Conflict, sql, detalhe);
}

// The institution is checked before a number is drawn from the counter, so a refused list uses
// none. Creation date and update date both start as `hoje`.
int novoCabecalho(db::Connection& c, const CabecalhoLista& cab, const QString& usuario, const QString& filial,
                  const QDate& hoje)
{
    if (!EhInstituicao(c, cab.cliforn.trimmed()))
        throw std::runtime_error("Selecione a escola/instituição da lista");
    const int nped = static_cast<int>(Bib::ProximoRegistro(c, QStringLiteral("CTRLISTA"), QStringLiteral("NPED")));
    c.exec(QStringLiteral("insert into ctrlista (nped, dtped, cliforn, serie, vlped, dtatual, obs, atualpr, usuario, "
                          "filial, atualizar) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S')"),
           {nped, hoje, cab.cliforn.trimmed(), cab.serie, cab.total, hoje, cab.obs, cab.atualpr, usuario, filial});
    return nped;
}

// A text compared with coalesce(column, ''): an empty one binds as '' rather than null.
QString texto(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }

// The where clause acts as an optimistic lock. Had someone else saved the list meanwhile with
// another series, note, user or total, no row matches and the save stops instead of overwriting
// theirs.
void reescreveCabecalho(db::Connection& c, const CabecalhoLista& cab, const QString& usuario, const QString& filial,
                        const QDate& hoje)
{
    // Institution and creation date stay; the rest only over what was read.
    const QString sql = QStringLiteral(
        "update ctrlista set serie = ?, vlped = ?, dtatual = ?, obs = ?, atualpr = ?, usuario = ?, filial = ?, "
        "atualizar = 'S' where nped = ? and coalesce(serie, '') = ? and coalesce(obs, '') = ? and "
        "coalesce(usuario, '') = ? and abs(coalesce(vlped, 0) - ?) < 0.005");
    // VLPED is compared within half a cent, since an exact match on a floating-point total could
    // fail on an unchanged row.
    const int n = c.exec(sql, {cab.serie, cab.total, hoje, cab.obs, cab.atualpr, usuario, filial, cab.nped,
                               texto(cab.lidoSerie), texto(cab.lidoObs), texto(cab.lidoUsuario), cab.lidoVlped});
    if (n == 0)
        conflito(sql, QStringLiteral("CTRLISTA %1").arg(cab.nped));
}

} // namespace

// The code is compared as given, so callers trim it first; an empty one is answered without a
// query.
bool EhInstituicao(db::Connection& conexao, const QString& codigo)
{
    if (codigo.isEmpty())
        return false;
    return conexao
               .scalar(QStringLiteral("select count(*) from cliforn where codigo = ? and tipo = 'C' and tipo_cli = 'I'"),
                       {codigo})
               .toInt() > 0;
}

int GravaLista(db::Connection& conexao, const CabecalhoLista& cabecalho, const QList<ItemLista>& itens,
               const QString& usuario, const QString& filial, const QDate& hoje)
{
    db::Transaction t(conexao);
    // The number must be known before the loop, as every item statement uses it. A positive `nped`
    // in the header is what marks an existing list.
    const int nped = cabecalho.nped > 0 ? cabecalho.nped : novoCabecalho(conexao, cabecalho, usuario, filial, hoje);
    if (cabecalho.nped > 0)
        reescreveCabecalho(conexao, cabecalho, usuario, filial, hoje);
    for (const ItemLista& i : itens) {
        const bool doBanco = i.nped > 0 && i.nreg > 0;
        // Deleted items leave the loop here, so their product's CADLOCAL isn't touched.
        if (i.st == QLatin1String("E")) {
            if (i.nped <= 0)
                continue; // added and deleted before the save
            const QString sql = QStringLiteral("delete from lista where nreg = ? and nped = ?");
            // Zero rows means the item was already removed elsewhere; the exception then undoes
            // the header change too.
            if (conexao.exec(sql, {i.nreg, nped}) == 0)
                conflito(sql, QStringLiteral("LISTA %1").arg(i.nreg));
            continue;
        }
        if (doBanco) {
            const QString sql = QStringLiteral("update lista set qtde = ?, prlista = ?, prunit = ?, di = ?, shortn = ?, "
                                               "filial = ? where nreg = ? and nped = ?");
            if (conexao.exec(sql, {i.qtde, i.prlista, i.prunit, i.di, i.shortn, i.filial, i.nreg, nped}) == 0)
                conflito(sql, QStringLiteral("LISTA %1").arg(i.nreg));
        } else {
            // An item lacking either NPED or NREG lands here and gets a fresh NREG. It is stored
            // under this list's `nped`, not the item's own.
            const qint64 nreg = Bib::ProximoRegistro(conexao, QStringLiteral("LISTA"), QStringLiteral("NREG"));
            conexao.exec(QStringLiteral("insert into lista (nreg, nped, nbook, qtde, prlista, prunit, di, shortn, filial) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {nreg, nped, i.nbook, i.qtde, i.prlista, i.prunit, i.di, i.shortn, i.filial});
        }
        conexao.exec(QStringLiteral("update livros set cadlocal = 'S' where nbook = ?"), {i.nbook});
    }
    t.commit();
    return nped;
}

void ExcluiLista(db::Connection& conexao, int nped)
{
    // Items and header go together, so a failure can't leave one without the other. A number that
    // doesn't exist deletes nothing and raises no error.
    db::Transaction t(conexao);
    conexao.exec(QStringLiteral("delete from lista where nped = ?"), {nped});
    conexao.exec(QStringLiteral("delete from ctrlista where nped = ?"), {nped});
    t.commit();
}

int AtualizaPrecosListas(db::Connection& conexao)
{
    QList<int> listas;
    {
        // A null ATUALPR counts as false, so such lists are re-priced too. The numbers are
        // collected and the query finished first, because the loop below runs further statements
        // on the same connection.
        QSqlQuery& q = conexao.select(
            QStringLiteral("select nped from ctrlista where coalesce(atualpr, ?) = ? order by nped"), {false, false});
        while (q.next())
            listas << q.value(0).toInt();
        q.finish();
    }
    struct Linha {
        qint64 nreg;
        int qtde;
        double prlista, prunit, sellpr;
        QString moeda;
    };
    int alteradas = 0;
    for (const int nped : listas) {
        db::Transaction t(conexao);
        QList<Linha> linhas;
        // The left join keeps items whose product is no longer in LIVROS; they keep their price
        // but must still count in the list's total.
        QSqlQuery& q = conexao.select(
            QStringLiteral("select l.nreg, l.qtde, l.prlista, l.prunit, lv.sellpr, lv.moeda from lista l "
                           "left join livros lv on (lv.nbook = l.nbook) where l.nped = ? order by l.nreg"),
            {nped});
        while (q.next())
            linhas.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                           q.value(4).toDouble(), q.value(5).toString()});
        q.finish();
        double soma = 0;
        // The changed rows in one statement: a list's items are rewritten at once.
        QString prunit, prlista, nregs;
        QVariantList valoresPrunit, valoresPrlista, valoresNreg;
        for (Linha& l : linhas) {
            // The list is kept in reais, as the item entry converts the price.
            const double atual = Bib::Arredonda(-2, Bib::ConverteMoeda(l.moeda, l.sellpr));
            // The extra 1e-9 absorbs floating-point noise, so a difference of exactly one cent
            // isn't taken as a change. Requiring a positive stored price also protects the
            // division below.
            if (atual > 0 && l.prlista > 0 && std::fabs(atual - l.prlista) > 0.01 + 1e-9) {
                // Must run before `prlista` is replaced, as the ratio needs the old one. An item
                // at 90 on a list price of 100 goes to 108 when the price becomes 120.
                l.prunit = l.prunit / l.prlista * atual;
                l.prlista = atual;
                prunit += QStringLiteral(" when ? then ?");
                prlista += QStringLiteral(" when ? then ?");
                nregs += nregs.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
                valoresPrunit << l.nreg << l.prunit;
                valoresPrlista << l.nreg << l.prlista;
                valoresNreg << l.nreg;
            }
            // Unchanged items are added as well, since the sum replaces the whole header total.
            // The absolute quantity makes negative ones count by size.
            soma += l.prunit * std::abs(l.qtde);
        }
        if (!valoresNreg.isEmpty()) {
            // By the list's number as well: its index finds the rows among every list's.
            conexao.exec(QStringLiteral("update lista set prunit = case nreg") + prunit
                             + QStringLiteral(" else prunit end, prlista = case nreg") + prlista
                             + QStringLiteral(" else prlista end where nped = ? and nreg in (") + nregs + QLatin1Char(')'),
                         valoresPrunit + valoresPrlista + QVariantList{nped} + valoresNreg);
            // The total is rewritten only together with item prices; a list without changes keeps
            // its stored VLPED.
            conexao.exec(QStringLiteral("update ctrlista set vlped = ? where nped = ?"), {soma, nped});
            ++alteradas;
        }
        t.commit();
    }
    return alteradas;
}

} // namespace nvx::consignment
