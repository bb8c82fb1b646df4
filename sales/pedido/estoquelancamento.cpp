/*
 * Gathers the stock changes of a posting in memory, one entry per product, and then adds them to
 * the ESTOQUE rows of a branch. The gathering calls touch only produtos_, whose key order becomes
 * the write order. aplica first creates missing rows and sets the catalog mark, then writes the
 * sums: product by product, or through aplicaEmLotes on PostgreSQL. It empties the map last, so
 * the same object can gather again, while a statement that raises leaves the entries in place.
 * TravaEstoqueProdutos shares no state with the class and serves callers that must hold the rows
 * earlier.
 */
#include "sales/pedido/estoquelancamento.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/sqlparams.h"

#include <algorithm>
#include <vector>

namespace nvx::sales {

namespace {

// %1 takes one value group per product. An existing row keeps its quantities and DI because the
// conflict is ignored, so the statement can run for every product without looking first.
const QString kCriaLinha = QStringLiteral("insert into estoque (nbook, filial, di, disp, reserva, qtped, exame, consig,"
                                          " dp, ev, qtsep) values %1 on conflict (nbook, filial) do nothing");
// Binds product, branch and DI; the eight zeros are the quantity columns from disp to qtsep.
const QString kLinhaVazia = QStringLiteral("(?,?,?,0,0,0,0,0,0,0,0)");

} // namespace

void EstoqueLancamento::movimenta(const QString& nbook, const QString& op, const QString& di, int qtde,
                                  const DeltasEstoque& d)
{
    // Leaves before the map is touched: an entry made here would have aplica create and stamp a
    // row for a product that does not move.
    if (d.nada)
        return;
    Produto& p = produtos_[nbook];
    p.soma.disp += d.disp * qtde;
    p.soma.dp += d.dp * qtde;
    p.soma.exame += d.exame * qtde;
    p.soma.ev += d.ev * qtde;
    p.soma.consig += d.consig * qtde;
    p.soma.qtped += d.qtped * qtde;
    p.soma.reserva += d.reserva * qtde;
    // When a product appears in several items, the DI of the last one is written.
    p.di = di;
    p.movido = true;
    // Once set it stays set, whatever operation a later item of the same product has.
    p.entradaCompra = p.entradaCompra || op == QLatin1String("5") || op == QLatin1String("6");
}

void EstoqueLancamento::baixaPedido(const QString& nbook, int qtde)
{
    // May create the entry with movido still false; aplica then lowers QTPED but keeps the stored
    // DI and the marketplace columns. baixaSeparado works the same way.
    produtos_[nbook].qtpedBaixado += qtde;
}

void EstoqueLancamento::baixaSeparado(const QString& nbook, int qtde)
{
    produtos_[nbook].separado += qtde;
}

int EstoqueLancamento::pendente(const QString& nbook) const
{
    // find and not operator[], which would add an empty entry that aplica would write.
    const auto it = produtos_.find(nbook);
    if (it == produtos_.end())
        return 0;
    const DeltasEstoque& s = it->second.soma;
    return s.disp + s.exame + s.dp + s.ev;
}

void EstoqueLancamento::aplica(db::Connection& c, const QString& filial)
{
    if (produtos_.empty())
        return;
    // The marketplace codes, read once for the posting. A code is a column name of
    // ESTOQUE: only plain identifiers go into a statement.
    QStringList marketplaces;
    for (const QString& mp : Bib::CodigosMarketplace(c))
        if (db::isPlainIdentifier(mp))
            marketplaces << mp;
    // Adds one assignment per code, each with its leading comma, so that no codes at all still
    // leaves a valid statement.
    QString limpa;
    for (const QString& mp : marketplaces)
        limpa += QStringLiteral(", %1=null").arg(mp);
    // QTPED takes the movement first, stops at 0, then takes the write-off and stops at 0 again:
    // stored 3, moved 2 and written off 4 gives 5, then 1; written off 6 gives 0. QTSEP has no
    // such floor.
    const QString sql =
        QStringLiteral("update estoque set disp=coalesce(disp,0)+?, dp=coalesce(dp,0)+?, exame=coalesce(exame,0)+?,"
                       " ev=coalesce(ev,0)+?, consig=coalesce(consig,0)+?,"
                       " qtped=case when (case when coalesce(qtped,0)+?<0 then 0 else coalesce(qtped,0)+? end)-?<0 then 0"
                       " else (case when coalesce(qtped,0)+?<0 then 0 else coalesce(qtped,0)+? end)-? end,"
                       " reserva=case when coalesce(reserva,0)+?<0 then 0 else coalesce(reserva,0)+? end,"
                       " qtsep=coalesce(qtsep,0)-?, dtatu=?, atualizar='S', di=coalesce(?,di)%1"
                       " where nbook=? and filial=?");
    // The marketplaces learn of a moved row again; a write-off alone leaves them.
    const QString sqlMovido = sql.arg(limpa), sqlBaixa = sql.arg(QString());
    // Read once, so that every row of the posting carries the same DTATU.
    const QDateTime agora = core::agoraServidor();
    // The time as every row's statement binds it, converted once.
    const QVariant agoraNaBase = c.toDb(agora);
    // Missing rows first, and the catalog mark of entries of products out of stock
    // (read before this posting's movement), a batch of products per statement.
    std::vector<const std::pair<const QString, Produto>*> todos;
    for (const auto& par : produtos_)
        todos.push_back(&par);
    // 450 products go out as batches of 200, 200 and 50.
    constexpr size_t Lote = 200;
    for (size_t i = 0; i < todos.size(); i += Lote) {
        QStringList linhas, entradas;
        // The branch comes first because its placeholder stands before the product list in the
        // catalog statement.
        QVariantList v, e{filial};
        for (size_t j = i; j < std::min(todos.size(), i + Lote); ++j) {
            linhas << kLinhaVazia;
            v << todos[j]->first << filial << todos[j]->second.di;
            if (todos[j]->second.entradaCompra) {
                entradas << QStringLiteral("?");
                e << todos[j]->first;
            }
        }
        // Has to precede the updates, which change only rows that exist and would pass over a
        // missing product without an error.
        c.exec(kCriaLinha.arg(linhas.join(QLatin1Char(','))), v);
        // A row created just above has DISP 0, so a product new to the branch counts as out of
        // stock here.
        if (!entradas.isEmpty())
            c.exec(QStringLiteral("update livros set cadlocal='S' where exists (select 1 from estoque where"
                                  " estoque.nbook=livros.nbook and estoque.filial=? and coalesce(estoque.disp,0)=0)"
                                  " and nbook in (%1)")
                       .arg(entradas.join(QLatin1Char(','))),
                   e);
    }
    // aplicaEmLotes is const and leaves the map alone, so it is emptied here.
    if (c.dialect().isPostgres()) {
        aplicaEmLotes(c, filial, agora, marketplaces);
        produtos_.clear();
        return;
    }
    for (const auto& [nbook, p] : produtos_) {
        const DeltasEstoque& s = p.soma;
        // The order follows the placeholders: the QTPED expression repeats its terms and needs the
        // movement four times and the write-off twice, RESERVA needs its sum twice. A null DI
        // makes coalesce keep the stored one.
        QVariantList v{s.disp, s.dp, s.exame, s.ev, s.consig, s.qtped, s.qtped, p.qtpedBaixado, s.qtped, s.qtped,
                       p.qtpedBaixado, s.reserva, s.reserva, p.separado, agoraNaBase,
                       p.movido ? QVariant(p.di) : QVariant(QMetaType::fromType<QString>())};
        v << nbook << filial;
        c.exec(p.movido ? sqlMovido : sqlBaixa, v);
    }
    produtos_.clear();
}

// The server engine gets a batch of products per statement: their rows locked in
// product-code order first (as the row-by-row updates take them), then one UPDATE
// over the batch's values, with the very expressions of the row-by-row statement.
void EstoqueLancamento::aplicaEmLotes(db::Connection& c, const QString& filial, const QDateTime& agora,
                                      const QStringList& marketplaces) const
{
    QString limpa;
    // One statement covers moved and merely written-off products together, so the choice to clear
    // a column is made per row by v.movido.
    for (const QString& mp : marketplaces)
        limpa += QStringLiteral(", %1=case when v.movido then null else e.%1 end").arg(mp);
    const QString sql = QStringLiteral(
        "update estoque e set disp=coalesce(e.disp,0)+v.disp, dp=coalesce(e.dp,0)+v.dp, exame=coalesce(e.exame,0)+v.exame,"
        " ev=coalesce(e.ev,0)+v.ev, consig=coalesce(e.consig,0)+v.consig,"
        " qtped=case when (case when coalesce(e.qtped,0)+v.qtped<0 then 0 else coalesce(e.qtped,0)+v.qtped end)-v.baixado<0"
        " then 0 else (case when coalesce(e.qtped,0)+v.qtped<0 then 0 else coalesce(e.qtped,0)+v.qtped end)-v.baixado end,"
        " reserva=case when coalesce(e.reserva,0)+v.reserva<0 then 0 else coalesce(e.reserva,0)+v.reserva end,"
        " qtsep=coalesce(e.qtsep,0)-v.separado, dtatu=?, atualizar='S', di=coalesce(v.di,e.di)%1"
        " from (values %2) v(nbook, disp, dp, exame, ev, consig, qtped, baixado, reserva, separado, di, movido)"
        " where e.nbook=v.nbook and e.filial=?");
    // Parameters in a values list have no column to take a type from, hence the casts; they also
    // give a null DI its type.
    const QString linha = QStringLiteral("(cast(? as citext),cast(? as integer),cast(? as integer),cast(? as integer),"
                                         "cast(? as integer),cast(? as integer),cast(? as integer),cast(? as integer),"
                                         "cast(? as integer),cast(? as integer),cast(? as citext),cast(? as boolean))");
    // With 12 values per product, a full batch binds 2400 values plus the time and the branch.
    constexpr int Lote = 200;
    auto it = produtos_.begin();
    while (it != produtos_.end()) {
        QStringList linhas, marcas;
        // The time is bound first because dtatu=? stands before the values list in the statement;
        // the branch is added last for the same reason.
        QVariantList trava{filial}, v{agora};
        // The iterator is shared with the outer loop, so each batch starts where the one before it
        // stopped.
        for (int n = 0; n < Lote && it != produtos_.end(); ++n, ++it) {
            const auto& [nbook, p] = *it;
            const DeltasEstoque& s = p.soma;
            linhas << linha;
            marcas << QStringLiteral("?");
            trava << nbook;
            v << nbook << s.disp << s.dp << s.exame << s.ev << s.consig << s.qtped << p.qtpedBaixado << s.reserva
              << p.separado << (p.movido ? QVariant(p.di) : QVariant(QMetaType::fromType<QString>())) << p.movido;
        }
        v << filial;
        // An UPDATE with FROM gives no promise about the order in which it locks rows, so the
        // ordered selection takes them first. The locks last until the transaction ends, so the
        // caller needs one open.
        c.exec(QStringLiteral("select nbook from estoque where filial=? and nbook in (%1) order by nbook for update")
                   .arg(marcas.join(QLatin1Char(','))),
               trava);
        c.exec(sql.arg(limpa, linhas.join(QLatin1Char(','))), v);
    }
}

void TravaEstoqueProdutos(QStringList nbooks, const QString& filial)
{
    db::Connection& c = core::DM->connection();
    if (!c.dialect().isPostgres())
        return;
    // Sorting the whole list keeps the order across batches as well; the order by of the selection
    // acts only within one batch.
    nbooks.sort();
    nbooks.removeDuplicates();
    constexpr int Lote = 200;
    for (int i = 0; i < nbooks.size(); i += Lote) {
        const QStringList lote = nbooks.mid(i, Lote);
        QStringList linhas;
        QVariantList v;
        for (const QString& nbook : lote) {
            linhas << kLinhaVazia;
            v << nbook << filial << QString();
        }
        // A selection for update locks only rows it finds, so the missing ones must exist before
        // it runs.
        c.exec(kCriaLinha.arg(linhas.join(QLatin1Char(','))), v);
    }
    // Rows are locked in the order the sorted selection returns them.
    const auto trava = [&](const QString& sql, bool comFilial) {
        for (int i = 0; i < nbooks.size(); i += Lote) {
            const QStringList lote = nbooks.mid(i, Lote);
            QVariantList v;
            if (comFilial)
                v << filial;
            for (const QString& nbook : lote)
                v << nbook;
            c.exec(sql.arg(QStringList(lote.size(), QStringLiteral("?")).join(QLatin1Char(','))), v);
        }
    };
    // All batches of stock rows are locked before the first product row.
    trava(QStringLiteral("select nbook from estoque where filial=? and nbook in (%1) order by nbook for update"), true);
    trava(QStringLiteral("select nbook from livros where nbook in (%1) order by nbook for update"), false);
}

} // namespace nvx::sales
