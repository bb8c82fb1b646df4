#include "stock/balanco/ajustebalanco.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/balanco/contagem.h"
#include "stock/estoque/linhaestoque.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QSqlQuery>

namespace nvx::stock {

namespace {

const QString kObs = QStringLiteral("Ajuste de Estoque");

// The products of the stock-take's kind, as a condition on LIVROS l.
QString condicaoTipo(db::Connection& conn, const QString& filial, QVariantList& params)
{
    QSqlQuery& q = conn.select(QStringLiteral("select tp_bal, gr_bal from empresa where filial = ?"), {filial});
    int tipo = 0;
    QString grupo;
    if (q.next()) {
        tipo = q.value(0).toInt();
        grupo = q.value(1).toString().trimmed();
    }
    q.finish();
    if (tipo == 1 || tipo == 2) {
        params << grupo;
        return tipo == 1 ? QStringLiteral("l.cst = ?") : QStringLiteral("l.publisher = ?");
    }
    return QStringLiteral("1 = 1");
}

} // namespace

SelecaoBalanco SelecionaBalanco(db::Connection& conn, const QString& filial, bool deposito, int folha, bool trava)
{
    const QString c = QStringLiteral("g.") + ColunaContagem(deposito, folha);
    const QString s = deposito ? QStringLiteral("e.dp") : QStringLiteral("e.disp");
    QVariantList tipoParams;
    const QString tipo = condicaoTipo(conn, filial, tipoParams);
    SelecaoBalanco r;
    const auto le = [&](const QString& sql, const QVariantList& params, bool semLinha) {
        QSqlQuery& q = conn.select(sql, params);
        while (q.next())
            r.linhas << LinhaBalanco{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                                     q.value(6).toInt(), q.value(7).toInt(), semLinha};
        q.finish();
    };
    // The stock rows of the kind whose stock is not the count (a product not counted counts 0).
    le(QStringLiteral("select e.nbook, l.di, l.tpprod, l.moeda, l.list, l.prcusto, coalesce(%1, 0), coalesce(%2, 0) "
                      "from estoque e join livros l on l.nbook = e.nbook "
                      "left join ctg g on g.nbook = e.nbook and g.filial = e.filial "
                      "where e.filial = ? and %3 and coalesce(%1, 0) <> coalesce(%2, 0) order by e.nbook%4")
           .arg(s, c, tipo, trava && conn.dialect().isPostgres() ? QStringLiteral(" for update of e") : QString()),
       QVariantList{filial} + tipoParams, false);
    // Counted products of the kind without a stock row in the branch.
    le(QStringLiteral("select g.nbook, l.di, l.tpprod, l.moeda, l.list, l.prcusto, 0, %1 from ctg g "
                      "join livros l on l.nbook = g.nbook where g.filial = ? and %1 > 0 and %2 and not exists "
                      "(select 1 from estoque e where e.nbook = g.nbook and e.filial = g.filial) order by g.nbook")
           .arg(c, tipo),
       QVariantList{filial} + tipoParams, true);
    // Counted products outside the kind: listed, left alone.
    QSqlQuery& q = conn.select(QStringLiteral("select g.nbook from ctg g left join livros l on l.nbook = g.nbook "
                                              "where g.filial = ? and coalesce(%1, 0) <> 0 and not (%2 and l.nbook is not null) "
                                              "order by g.nbook")
                                   .arg(c, tipo),
                               QVariantList{filial} + tipoParams);
    while (q.next())
        r.foraDoBalanco << q.value(0).toString();
    q.finish();
    return r;
}

ResultadoBalanco AjusteBal(db::Connection& conn, bool deposito, int folha,
                           const std::function<void(int, int)>& progresso)
{
    const QString filial = core::principal().vFilial;
    db::Transaction t(conn);
    const SelecaoBalanco sel = SelecionaBalanco(conn, filial, deposito, folha, true);
    ResultadoBalanco r;
    r.foraDoBalanco = sel.foraDoBalanco;
    QList<const LinhaBalanco*> entradas, saidas;
    for (const LinhaBalanco& l : sel.linhas)
        (l.contado > l.estoque ? entradas : saidas) << &l;
    const int total = (deposito ? 2 : 1) * int(sel.linhas.size());
    LinhasEstoque estoque(conn, filial);
    // One header with its items; `move` is the change of DISP or DP per unit of the item,
    // 0 for the shop side of a deposit pair.
    const auto cabecalho = [&](const QList<const LinhaBalanco*>& linhas, const char* op, const char* es,
                               const QString& cliforn, int move) {
        if (linhas.isEmpty())
            return;
        const int nped = CabecalhoAjuste(conn, QString::fromLatin1(op), QString::fromLatin1(es), kObs, cliforn);
        double valor = 0;
        for (const LinhaBalanco* l : linhas) {
            const int qtde = std::abs(l->contado - l->estoque);
            const ProdutoEstoque p{l->nbook, l->di, l->tpprod, l->moeda, l->list, l->list, l->prcusto};
            valor += ItemAjuste(conn, nped, p, QString::fromLatin1(es), qtde, l->list);
            if (move != 0) {
                DeltasEstoque d;
                (deposito ? d.dp : d.disp) = move * qtde;
                estoque.movimenta(l->nbook, l->di, d);
            }
            ++r.itens;
            if (progresso)
                progresso(r.itens, total);
        }
        conn.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {valor, nped});
        r.npeds << nped;
    };
    const QString dp = QStringLiteral("DP");
    if (!deposito) {
        cabecalho(entradas, "B", "E", QString(), 1);
        cabecalho(saidas, "C", "S", QString(), -1);
    } else {
        // Raising the deposit: into the shop, then from the shop to the deposit; lowering
        // it: out of the shop, then from the deposit into the shop. DISP stays as it is.
        cabecalho(entradas, "B", "E", QString(), 0);
        cabecalho(entradas, "9", "S", dp, 1);
        cabecalho(saidas, "C", "S", QString(), 0);
        cabecalho(saidas, "A", "E", dp, -1);
    }
    t.commit();
    return r;
}

} // namespace nvx::stock
