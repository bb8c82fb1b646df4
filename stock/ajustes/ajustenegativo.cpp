/*
 * Clears a branch's negative stock in two reads: the first only gathers the product codes to lock,
 * the second takes the quantities and prices that are posted. One header is created for the run,
 * each row adds an item and a stock movement, and the summed total goes into the header last. The
 * whole run sits in one transaction, committed after that total is written.
 */
#include "stock/ajustes/ajustenegativo.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QSqlQuery>

namespace nvx::stock {

namespace {

struct Negativo {
    ProdutoEstoque produto;
    int qtde = 0;
};

} // namespace

ResultadoAjusteNegativo AjustaEstoqueNegativo(db::Connection& conn, const std::function<void(int, int)>& progresso)
{
    const QString filial = core::principal().vFilial;
    db::Transaction t(conn);
    QStringList nbooks;
    {
        QSqlQuery& q = conn.select(QStringLiteral("select nbook from estoque where filial = ? and disp < 0"), {filial});
        while (q.next())
            nbooks << q.value(0).toString();
        // conn.select returns a reference, so leaving the block does not end the query; finish
        // releases its cursor before the next statement.
        q.finish();
    }
    TravaLinhasEstoque(conn, filial, nbooks);
    // Read again under the lock: what a sale moved meanwhile is what is cleared.
    std::vector<Negativo> linhas;
    {
        QSqlQuery& q = conn.select(QStringLiteral("select e.nbook, l.di, l.tpprod, l.moeda, l.list, l.sellpr, l.prcusto, "
                                                "e.disp from estoque e left join livros l on l.nbook = e.nbook "
                                                "where e.filial = ? and e.disp < 0 order by e.nbook"),
                                 {filial});
        // The values fill ProdutoEstoque by position, list before sellpr, and DISP changes sign:
        // -4 becomes a quantity of 4.
        while (q.next())
            linhas.push_back({{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                               q.value(6).toDouble()},
                              -q.value(7).toInt()});
        q.finish();
    }
    ResultadoAjusteNegativo r;
    // Returns before a header is written, with nped still 0.
    if (linhas.empty())
        return r;
    r.nped = CabecalhoAjuste(conn, QStringLiteral("B"), QStringLiteral("E"), QStringLiteral("Ajuste de Estoque Negativo"));
    LinhasEstoque estoque(conn, filial);
    double total = 0;
    for (const Negativo& n : linhas) {
        total += ItemAjuste(conn, r.nped, n.produto, QStringLiteral("E"), n.qtde, n.produto.list);
        DeltasEstoque d;
        d.disp = n.qtde;
        estoque.movimenta(n.produto.nbook, n.produto.di, d);
        if (progresso)
            progresso(++r.itens, int(linhas.size()));
    }
    // The items need the header's number, so its value is known only now: 4 at 40 and 1 at 60 give
    // 220.
    conn.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {total, r.nped});
    t.commit();
    return r;
}

} // namespace nvx::stock
