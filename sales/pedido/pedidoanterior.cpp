#include "sales/pedido/pedidoanterior.h"
#include "core/principal/pendencias.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QVariantMap>
#include <algorithm>

namespace nvx::sales {

namespace {

using core::DM;

// Headers "dated after" a day are those stamped after its midnight, on both engines.
QDateTime inicioDoDia(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// Purchases without an invoice row.
const QString kSemNota = QStringLiteral("not exists (select 1 from nfiscal n where n.nped = c.nped)");

} // namespace

void CarregaComprasDevolucao(const QString& fornecedor, const QString& filial, bool consignacoes, const QDate& desde)
{
    core::AbreCabecalhos(DM->AxDevFF1,
                   QStringLiteral("select dtped, nped, filial, op, nf, vendedor from ctr where cliforn = :c and filial = :f"
                                  " and dtped > :d and ")
                       + (consignacoes ? QStringLiteral("op = '5'") : QStringLiteral("op in ('6', 'M')"))
                       + QStringLiteral(" order by dtped, nped"),
                   {{QStringLiteral("c"), fornecedor}, {QStringLiteral("f"), filial}, {QStringLiteral("d"), inicioDoDia(desde)}});
}

QHash<QString, int> DevolucoesSimbolicas(db::Connection& conn, const QString& fornecedor, const QString& filial,
                                         const QDate& desde)
{
    db::Query q(&conn);
    q.setSql(QStringLiteral("select m.nbook, sum(m.qtde - coalesce(m.qtbaixa, 0)) as qtnf from movfor m"
                            " inner join ctr c on c.nped = m.nped"
                            " where c.cliforn = :c and c.tipo = 'F' and c.op = 'Q' and (m.baixa is null or m.baixa = '')"
                            " and c.dtped > :d and c.filial = :f group by m.nbook order by m.nbook"));
    q.setParam(QStringLiteral("c"), fornecedor);
    q.setParam(QStringLiteral("d"), inicioDoDia(desde));
    q.setParam(QStringLiteral("f"), filial);
    q.open();
    QHash<QString, int> somas;
    for (q.first(); !q.eof(); q.next())
        somas.insert(q[QStringLiteral("nbook")].asString(), q[QStringLiteral("qtnf")].asInteger());
    return somas;
}

void AbateDevolucoesSimbolicas(db::DataSet& lista, QHash<QString, int> devolvidas)
{
    lista.first();
    while (!lista.eof()) {
        const QString nbook = lista[QStringLiteral("nbook")].asString();
        int qtde = lista[QStringLiteral("qtde")].asInteger();
        // A unit returned symbolically settles one consigned unit, so what one row
        // took off is not taken again from the next row of the product.
        if (auto it = devolvidas.find(nbook); it != devolvidas.end() && it.value() > 0) {
            const int abate = std::min(it.value(), std::max(qtde, 0));
            it.value() -= abate;
            qtde -= abate;
            lista.edit();
            lista[QStringLiteral("qtde")] = qtde;
            lista.post();
        }
        if (qtde > 0 && qtde > lista[QStringLiteral("disp")].asInteger())
            lista.next();
        else
            lista.remove();
    }
    lista.first();
}

void CarregaPedidosFilial(const QString& destino, const QString& filial)
{
    core::AbreCabecalhos(DM->AxReserva1,
                   QStringLiteral("select distinct c.dtped, c.nped, c.op, c.travapr, c.vendedor, c.conf, c.nsite from ctrped c"
                                  " inner join pedfil p on p.nped = c.nped"
                                  " where c.op = 'X' and c.env = 'E' and c.filial = :d and c.cliforn = :f"
                                  " and p.env = :e and p.baixa is null order by c.dtped"),
                   {{QStringLiteral("d"), destino}, {QStringLiteral("f"), filial}, {QStringLiteral("e"), false}});
}

bool EhPedidoDevolucaoAnterior(db::Connection& conn, int nped, const QString& fornecedor, const QString& op)
{
    return conn.scalar(QStringLiteral("select count(*) from ctr where nped = ? and cliforn = ? and op = ?"),
                       {nped, fornecedor, op})
               .toInt()
           > 0;
}

std::vector<std::pair<QString, int>> ItensPedidoAnterior(db::Connection& conn, int nped)
{
    db::Query q(&conn);
    q.setSql(QStringLiteral("select nbook, qtde from movfor where nped = :n order by nreg"));
    q.setParam(QStringLiteral("n"), nped);
    q.open();
    std::vector<std::pair<QString, int>> itens;
    for (q.first(); !q.eof(); q.next())
        itens.emplace_back(q[QStringLiteral("nbook")].asString(), q[QStringLiteral("qtde")].asInteger());
    return itens;
}

void BxPedAntCompra(db::Connection& conn, const QString& fornecedor)
{
    db::Transaction t(conn);
    // Each statement works out the items as they stand when it runs and, on the
    // server, leaves a header another workstation holds (rewriting or posting it) to
    // that workstation, instead of waiting for it and then writing a stale sum.
    const QString livres = conn.dialect().isPostgres() ? QStringLiteral(" for update of c skip locked") : QString();
    const QString vales = QStringLiteral("select c.nped from ctr c where c.cliforn = ? and c.op = '6' and ") + kSemNota;
    const QString comItens = QStringLiteral(" and exists (select 1 from movfor m where m.nped = c.nped)");
    const QString semItens = QStringLiteral(" and not exists (select 1 from movfor m where m.nped = c.nped)");
    const QString soma = QStringLiteral("(select sum(m.qtde * m.prunit) from movfor m where m.nped = %1.nped)");

    // Headers with items whose value is not their items' sum (to the ten-thousandth)
    // take the sum.
    conn.exec(QStringLiteral("update ctr set vlped = round(cast(") + soma.arg(QStringLiteral("ctr"))
                  + QStringLiteral(" as numeric), 4) where nped in (") + vales + comItens
                  + QStringLiteral(" and abs(coalesce(c.vlped, 0) - ") + soma.arg(QLatin1Char('c'))
                  + QStringLiteral(") >= 0.00005") + livres + QLatin1Char(')'),
              {fornecedor});
    // Headers with a value and no item left go.
    conn.exec(QStringLiteral("delete from ctr where nped in (") + vales + semItens
                  + QStringLiteral(" and coalesce(c.vlped, 0) <> 0") + livres + QLatin1Char(')'),
              {fornecedor});
    t.commit();
}

} // namespace nvx::sales
