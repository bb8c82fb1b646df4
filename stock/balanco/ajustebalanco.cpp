#include "stock/balanco/ajustebalanco.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/balanco/consultabalanco.h"
#include "stock/balanco/contagem.h"
#include "stock/balanco/estadobalanco.h"
#include "stock/estoque/linhaestoque.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QSqlQuery>

namespace nvx::stock {

namespace {

const QString kObs = QStringLiteral("Ajuste de Estoque");

} // namespace

SelecaoBalanco SelecionaBalanco(db::Connection& conn, const QString& filial, bool deposito, int folha, bool trava)
{
    const EstadoBalanco estado = LeEstadoBalanco(conn, filial);
    const bool pg = conn.dialect().isPostgres();
    const SelecaoSql sql = SqlSelecaoBalanco(estado, filial, deposito, folha, pg,
                                             QStringLiteral("l.nbook, l.di, l.tpprod, l.moeda, l.list, l.prcusto, "
                                                            "coalesce({S}, 0), coalesce({C}, 0), (select ed.shortn from "
                                                            "editoras ed where ed.codigo = l.publisher)"));
    SelecaoBalanco r;
    const auto le = [&](ConsultaBalanco consulta, const QString& ordem, bool semLinha) {
        consulta.sql += ordem;
        QSqlQuery& q = consulta.abre(conn);
        while (q.next())
            r.linhas << LinhaBalanco{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                                     q.value(8).isNull() ? QString() : q.value(8).toString(), q.value(6).toInt(),
                                     q.value(7).toInt(), semLinha};
        q.finish();
    };
    // On PostgreSQL the stock rows read are locked in code order by the read itself;
    // the file engine holds the whole database for the transaction already.
    le(sql.diferencas, QStringLiteral(" order by 1") + (trava && pg ? QStringLiteral(" for update of e") : QString()), false);
    le(sql.contadosSemLinha, QStringLiteral(" order by g.nbook"), true);
    // Counted products outside the kind: listed, left alone.
    ConsultaBalanco fora;
    fora.params.insert(QStringLiteral("filial"), filial);
    const QString tipo = CondicaoTipoBalanco(estado, fora.params);
    fora.sql = QStringLiteral("select g.nbook from ctg g left join livros l on l.nbook = g.nbook "
                              "where g.filial = :filial and coalesce(g.%1, 0) <> 0 and not (%2 and l.nbook is not null) "
                              "order by g.nbook")
                   .arg(ColunaContagem(deposito, folha), tipo);
    QSqlQuery& q = fora.abre(conn);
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
            const ProdutoEstoque p{l->nbook, l->di, l->tpprod, l->moeda, l->list, l->list, l->prcusto, true, l->shortn};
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
