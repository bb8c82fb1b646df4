#include "stock/balanco/ajustebalanco.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/journalsinmemory.h"
#include "platform/db/transaction.h"
#include "stock/balanco/consultabalanco.h"
#include "stock/balanco/contagem.h"
#include "stock/balanco/estadobalanco.h"
#include "stock/estoque/linhaestoque.h"
#include "stock/lancamento/lancamentoestoque.h"

#include <QHash>
#include <QSqlQuery>
#include <vector>

namespace nvx::stock {

namespace {

const QString kObs = QStringLiteral("Ajuste de Estoque");

} // namespace

SelecaoBalanco SelecionaBalanco(db::Connection& conn, const QString& filial, bool deposito, int folha, bool trava)
{
    const EstadoBalanco estado = LeEstadoBalanco(conn, filial);
    const bool pg = conn.dialect().isPostgres();
    // The publishers' short names are read once rather than looked up for every row
    // (keyed as the case-blind codes compare).
    QHash<QString, QString> editoras;
    {
        QSqlQuery& q = conn.select(QStringLiteral("select codigo, shortn from editoras"));
        while (q.next()) {
            const QString codigo = q.value(0).toString().toCaseFolded();
            if (!editoras.contains(codigo))
                editoras.insert(codigo, q.value(1).isNull() ? QString() : q.value(1).toString());
        }
        q.finish();
    }
    const SelecaoSql sql = SqlSelecaoBalanco(estado, filial, deposito, folha, pg,
                                             QStringLiteral("l.nbook, l.di, l.tpprod, l.moeda, l.list, l.prcusto, "
                                                            "coalesce({S}, 0), coalesce({C}, 0), l.publisher, e.nbook is null"));
    SelecaoBalanco r;
    const auto le = [&](ConsultaBalanco consulta, const QString& ordem) {
        consulta.sql += ordem;
        QSqlQuery& q = consulta.abre(conn);
        while (q.next())
            r.linhas << LinhaBalanco{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble(),
                                     q.value(8).isNull() ? QString() : editoras.value(q.value(8).toString().toCaseFolded()),
                                     q.value(6).toInt(), q.value(7).toInt(), q.value(9).toBool()};
        q.finish();
    };
    // On PostgreSQL the stock rows read are locked in code order by the read itself;
    // the file engine holds the whole database for the transaction already.
    le(sql.porEstoque, QStringLiteral(" order by 1") + (trava && pg ? QStringLiteral(" for update of e") : QString()));
    le(sql.porContagem, QStringLiteral(" order by g.nbook"));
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
    // An adjustment runs one or two journalled statements per item.
    const db::JournalsInMemory jornais(conn);
    db::Transaction t(conn);
    const SelecaoBalanco sel = SelecionaBalanco(conn, filial, deposito, folha, true);
    ResultadoBalanco r;
    r.foraDoBalanco = sel.foraDoBalanco;
    bool sobem = false, descem = false;
    for (const LinhaBalanco& l : sel.linhas)
        (l.contado > l.estoque ? sobem : descem) = true;
    const int total = (deposito ? 2 : 1) * int(sel.linhas.size());
    LinhasEstoque estoque(conn, filial);
    // A header with its items: `move` is the change of DISP or DP per unit of its items,
    // 0 for the shop side of a deposit pair.
    struct Cabecalho {
        QString op, es, cliforn;
        int move;
        int nped = 0;
        double valor = 0;
    };
    // Raising the deposit: into the shop, then from the shop to the deposit; lowering
    // it: out of the shop, then from the deposit into the shop. DISP stays as it is.
    const QString dp = QStringLiteral("DP");
    const auto cab = [](const char* op, const char* es, const QString& cliforn, int move) {
        return Cabecalho{QString::fromLatin1(op), QString::fromLatin1(es), cliforn, move};
    };
    std::vector<Cabecalho> sobe, desce;
    if (!deposito) {
        sobe = {cab("B", "E", QString(), 1)};
        desce = {cab("C", "S", QString(), -1)};
    } else {
        sobe = {cab("B", "E", QString(), 0), cab("9", "S", dp, 1)};
        desce = {cab("C", "S", QString(), 0), cab("A", "E", dp, -1)};
    }
    // Headers only for the side that gets items, numbered in the order above; then the
    // items of every header in one walk over the rows in the order they were read
    // (each part by product code; on PostgreSQL the order the stock rows were locked).
    for (auto* lado : {&sobe, &desce})
        for (Cabecalho& c : *lado)
            if (lado == &sobe ? sobem : descem) {
                c.nped = CabecalhoAjuste(conn, c.op, c.es, kObs, c.cliforn);
                r.npeds << c.nped;
            }
    for (const LinhaBalanco& l : sel.linhas) {
        const int qtde = std::abs(l.contado - l.estoque);
        const ProdutoEstoque p{l.nbook, l.di, l.tpprod, l.moeda, l.list, l.list, l.prcusto, true, l.shortn};
        for (Cabecalho& c : l.contado > l.estoque ? sobe : desce) {
            c.valor += ItemAjuste(conn, c.nped, p, c.es, qtde, l.list);
            if (c.move != 0) {
                DeltasEstoque d;
                (deposito ? d.dp : d.disp) = c.move * qtde;
                // A row read under the lock moves by a plain update; a counted-only
                // product's row is created.
                if (l.semLinha)
                    estoque.movimenta(l.nbook, l.di, d);
                else
                    estoque.movimentaExistente(l.nbook, l.di, d);
            }
            ++r.itens;
            if (progresso)
                progresso(r.itens, total);
        }
    }
    for (auto* lado : {&sobe, &desce})
        for (const Cabecalho& c : *lado)
            if (c.nped != 0)
                conn.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {c.valor, c.nped});
    t.commit();
    return r;
}

} // namespace nvx::stock
