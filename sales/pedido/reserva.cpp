/*
 * Moves the reserved quantity of products at the logged-in branch, with one multi-row
 * insert-or-update for each block of up to 50 products. The shorter overloads only fill in
 * arguments and end in the last one, which merges the items by product, writes the stock rows,
 * clears the marketplace marks and commits when the transaction is its own. An empty list ends
 * before any statement is run.
 */
#include "sales/pedido/reserva.h"
#include "core/bib/bib_estoque.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace nvx::sales {

void AtualizaReserva(db::Connection& conn, const QString& nbook, const QString& di, int qtde)
{
    AtualizaReservas(conn, {{nbook, di, qtde}});
}

void AtualizaReservas(db::Connection& conn, const std::vector<ItemReserva>& itens)
{
    // Tested here as well, so that an empty list does not cost the reading of the marketplace
    // codes.
    if (!itens.empty())
        AtualizaReservas(conn, itens, Bib::CodigosMarketplace());
}

void AtualizaReservas(db::Connection& conn, const std::vector<ItemReserva>& itens, const QStringList& marketplaces)
{
    AtualizaReservas(conn, itens, marketplaces, nullptr);
}

void AtualizaReservas(db::Connection& conn, const std::vector<ItemReserva>& itens, const QStringList& marketplaces,
                      QHash<QString, int>* estoque)
{
    // One row per product (a statement may change a row once), keeping the items' order
    // and the last origin flag given for it.
    std::vector<ItemReserva> produtos;
    // Keyed by the case-folded code: "ab1" with 2 and "AB1" with 3 become one row of 5, under the
    // spelling that came first.
    QHash<QString, size_t> posicao;
    for (const ItemReserva& i : itens) {
        const QString chave = i.nbook.toCaseFolded();
        const auto p = posicao.constFind(chave);
        if (p == posicao.constEnd()) {
            posicao.insert(chave, produtos.size());
            produtos.push_back(i);
        } else {
            produtos[*p].qtde += i.qtde;
            produtos[*p].di = i.di;
        }
    }
    if (produtos.empty())
        return;
    const core::Principal& p = core::principal();
    // In the caller's transaction when there is one (its all-or-nothing covers these
    // rows: no savepoint of their own), otherwise in one of its own.
    std::optional<db::Transaction> propria;
    if (!conn.inTransaction())
        propria.emplace(conn);
    const QDateTime agora = p.fDataHoraServidor->pegaDataHora();
    // Each product binds five values, so a command carries at most 250. With 120 products the loop
    // runs three times: 50, 50 and 20.
    constexpr size_t PorComando = 50;
    for (size_t k = 0; k < produtos.size(); k += PorComando) {
        const size_t fim = std::min(produtos.size(), k + PorComando);
        QStringList tuplas;
        QVariantList valores;
        for (size_t j = k; j < fim; ++j) {
            tuplas << QStringLiteral("(?, ?, 0, 0, ?, 0, 0, 0, 0, 0, ?, ?, 'S')");
            valores << produtos[j].nbook << p.vFilial << produtos[j].qtde << produtos[j].di << agora;
        }
        // `excluded.reserva` is the quantity of this call, so the sum is made on the row as the
        // server holds it: 7 with -2 gives 5, and a null reserve counts as 0.
        const QString sql =
            QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep, di, "
                           "dtatu, atualizar) values ")
            + tuplas.join(QStringLiteral(", "))
            + QStringLiteral(" on conflict (nbook, filial) do update set reserva = coalesce(estoque.reserva, 0) + "
                             "excluded.reserva, dtatu = excluded.dtatu, atualizar = 'S', di = excluded.di");
        if (!estoque) {
            conn.exec(sql, valores);
            continue;
        }
        // `returning` answers for inserted and updated rows alike. The keys are case-folded, so
        // the caller has to look products up in the same form.
        QSqlQuery& q = conn.select(sql + QStringLiteral(" returning nbook, coalesce(disp, 0) + coalesce(dp, 0)"), valores);
        while (q.next())
            estoque->insert(q.value(0).toString().toCaseFolded(), q.value(1).toInt());
        q.finish();
    }
    if (!marketplaces.isEmpty())
        for (const ItemReserva& i : produtos)
            Bib::LimpaMarketplacesEstoque(i.nbook, p.vFilial, marketplaces);
    if (propria)
        propria->commit();
}

} // namespace nvx::sales
