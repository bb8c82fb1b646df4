#include "orders/reservas/baixaitens.h"
#include "core/bib/bib_logs.h"
#include "core/sistema/principal.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <memory>
#include <vector>
#include <algorithm>

namespace nvx::orders {

namespace {

struct ItemLido {
    qint64 nreg = 0;
    int nped = 0;
    QString nbook, di, filial, baixa, filialItem;
    int qtde = 0, qtbaixa = 0;
};

QString tabelaBaixa(TipoBaixa tipo)
{
    return tipo == TipoBaixa::Fornecedor ? QStringLiteral("pedfor") : QStringLiteral("reserva");
}

// The items with their order's branch, locked on PostgreSQL until the step ends
// (the file engine holds the whole database for the transaction), in key order.
QList<ItemLido> leItensTravados(db::Connection& c, const QString& tabela, QList<qint64> nregs)
{
    std::sort(nregs.begin(), nregs.end());
    nregs.erase(std::unique(nregs.begin(), nregs.end()), nregs.end());
    const QString trava = c.dialect().isPostgres() ? QStringLiteral(" for update") : QString();
    QList<ItemLido> itens;
    constexpr int Lote = 300;
    for (int i = 0; i < nregs.size(); i += Lote) {
        const QList<qint64> lote = nregs.mid(i, Lote);
        QVariantList v;
        for (qint64 n : lote)
            v << n;
        QSqlQuery& q = c.select(
            QStringLiteral("select i.nreg, i.nped, i.nbook, i.di, i.qtde, i.qtbaixa, i.baixa, h.filial, i.filial"
                           " from %1 i join ctrped h on h.nped = i.nped where i.nreg in (%2) order by i.nreg%3")
                .arg(tabela, QStringList(lote.size(), QStringLiteral("?")).join(QLatin1Char(',')), trava),
            v);
        while (q.next())
            itens.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                          q.value(3).toString().trimmed(), q.value(7).toString().trimmed(), q.value(6).toString().trimmed(),
                          q.value(8).toString().trimmed(), q.value(4).toInt(), q.value(5).toInt()});
        q.finish();
    }
    return itens;
}

// One to-order row of the product in the branch that asks for exactly `qtde`, still
// not on any order.
void tiraDaListaAPedir(db::Connection& c, const QString& filial, const QString& nbook, int qtde)
{
    const QVariant nreg = c.scalar(
        QStringLiteral("select min(nreg) from pedfor where nped = 0 and nbook = ? and filial = ? and qtde = ?"),
        {nbook, filial, qtde});
    if (!nreg.isNull())
        c.exec(QStringLiteral("delete from pedfor where nreg = ? and nped = 0"), {nreg});
}

} // namespace

QString BaixaPedido(db::Connection& c, int nped, const QString& tabela)
{
    QSqlQuery& grupos = c.select(
        QStringLiteral("select coalesce(baixa, '') from %1 where nped = ? group by coalesce(baixa, '')").arg(tabela), {nped});
    int n = 0;
    bool aberto = false;
    while (grupos.next()) {
        ++n;
        aberto = aberto || grupos.value(0).toString().trimmed().isEmpty();
    }
    grupos.finish();
    const QString estado = n == 1 ? QStringLiteral("C") : aberto ? QStringLiteral("E") : QStringLiteral("F");
    c.exec(QStringLiteral("update ctrped set env = ?, dtatual = ? where nped = ?"), {estado, core::agoraServidor(), nped});
    return estado;
}

ResultadoBaixa CancelaItensPedido(db::Connection& c, TipoBaixa tipo, const QList<qint64>& nregs, EstadoPedido estado)
{
    ResultadoBaixa r;
    if (nregs.isEmpty())
        return r;
    const QString tabela = tabelaBaixa(tipo);
    const bool fornecedor = tipo == TipoBaixa::Fornecedor;
    db::Transaction t(c);
    const QList<ItemLido> itens = leItensTravados(c, tabela, nregs);
    QSet<qint64> lidos;
    QMap<QString, QStringList> produtosPorFilial;
    for (const ItemLido& i : itens) {
        lidos.insert(i.nreg);
        if (i.baixa.isEmpty())
            produtosPorFilial[i.filial] << i.nbook;
    }
    // A row deleted meanwhile is named like one closed elsewhere.
    for (qint64 n : nregs)
        if (!lidos.contains(n))
            r.jaBaixados << QString::number(n);
    for (auto it = produtosPorFilial.cbegin(); it != produtosPorFilial.cend(); ++it)
        stock::TravaLinhasEstoque(c, it.key(), it.value());
    QHash<QString, stock::LinhasEstoque*> estoques;
    std::vector<std::unique_ptr<stock::LinhasEstoque>> donos;
    QList<int> pedidos;
    for (const ItemLido& i : itens) {
        if (!i.baixa.isEmpty()
            || c.exec(QStringLiteral("update %1 set baixa = '0', qtbaixa = qtde where nreg = ? and coalesce(baixa, '') = ''")
                          .arg(tabela),
                      {i.nreg})
                   == 0) {
            r.jaBaixados << i.nbook;
            continue;
        }
        ++r.cancelados;
        const int aberto = i.qtde - i.qtbaixa;
        r.itens.append({i.nbook, i.filialItem, aberto});
        stock::LinhasEstoque*& linhas = estoques[i.filial];
        if (!linhas) {
            donos.push_back(std::make_unique<stock::LinhasEstoque>(c, i.filial));
            linhas = donos.back().get();
        }
        stock::DeltasEstoque d;
        (fornecedor ? d.qtped : d.reserva) = -aberto;
        if (aberto != 0)
            linhas->movimenta(i.nbook, i.di, d);
        if (fornecedor)
            Bib::GravaLogUS(c, QStringLiteral("ExcItPedFF"), QString(), i.nbook, i.nped);
        else if (aberto > 0)
            tiraDaListaAPedir(c, i.filial, i.nbook, aberto);
        if (!pedidos.contains(i.nped))
            pedidos << i.nped;
    }
    for (int nped : pedidos) {
        if (estado == EstadoPedido::Recalcula)
            BaixaPedido(c, nped, tabela);
        else
            c.exec(QStringLiteral("update ctrped set env = 'C', dtatual = ? where nped = ? and not exists "
                                  "(select 1 from %1 i where i.nped = ? and coalesce(i.baixa, '') <> '0')")
                       .arg(tabela),
                   {core::agoraServidor(), nped, nped});
    }
    t.commit();
    return r;
}

} // namespace nvx::orders
