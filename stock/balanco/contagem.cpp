/*
 * Keeps the stock-take counts, one row per product and branch with four quantity columns.
 * ColunaContagem picks the column, SomaContagem adds to it in a single statement, and
 * IncluiContagem wraps that and the shelf location in one transaction, so neither is kept without
 * the other.
 */
#include "stock/balanco/contagem.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/lancamento/lancamentoestoque.h"

namespace nvx::stock {

QString ColunaContagem(bool deposito, int folha)
{
    const QString base = deposito ? QStringLiteral("DEP") : QStringLiteral("LJ");
    // Any sheet other than 2 falls back to the first.
    return folha == 2 ? base + QLatin1Char('2') : base;
}

void SomaContagem(db::Connection& conn, const QString& filial, const QString& nbook, bool deposito, int folha, int qtde)
{
    // The column is one of the four fixed names above, never typed text. A first
    // count makes the row with the other three counts 0.
    const QString c = ColunaContagem(deposito, folha);
    QVariantList valores{nbook, filial};
    // Runs in the order of the insert's columns: 3 units in the deposit on sheet 2 give 0, 0, 0,
    // 3.
    for (int f = 1; f <= 2; ++f)
        for (bool d : {false, true})
            valores << (ColunaContagem(d, f) == c ? qtde : 0);
    conn.exec(QStringLiteral("insert into ctg (nbook, filial, lj, dep, lj2, dep2) values (?, ?, ?, ?, ?, ?) "
                             "on conflict (nbook, filial) do update set %1 = coalesce(ctg.%1, 0) + excluded.%1")
                  .arg(c),
              valores);
}

void IncluiContagem(db::Connection& conn, const QString& nbook, const QString& di, bool deposito, int folha, int qtde,
                    const QString& local)
{
    db::Transaction t(conn);
    SomaContagem(conn, core::principal().vFilial, nbook, deposito, folha, qtde);
    if (!local.isEmpty()) {
        ProdutoEstoque p;
        p.nbook = nbook;
        p.di = di;
        GravaLocalEstoque(conn, p, local);
    }
    t.commit();
}

} // namespace nvx::stock
