/*
 * Reads and changes PEDFOR rows with NPED 0, and works out the prices such a row takes into an
 * order. Each of the two writes shares a transaction with its log row, so neither is kept without
 * the other. A row read earlier may have been ordered or deleted since, so the delete tests NPED
 * again and AindaSemPedido rechecks a whole list. PrecoItemPedido uses no database, only its
 * arguments.
 */
#include "orders/itenssempedido.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/comissao.h"
#include "stock/estoque/linhaestoque.h"

namespace nvx::orders {

void AbreItensSemPedido(db::Query& q, const QString& filial)
{
    q.close();
    // The inner join leaves out a row whose product is not in LIVROS. `estfil` is null, not 0,
    // when no other branch has a stock row for the product.
    q.setSql(QStringLiteral(
        "select p.nreg, p.nped, p.nbook, p.qtde, p.qtbaixa, p.prlista, p.prunit, p.desconto, p.vlvenda, p.di, "
        "p.filial, p.filorigem, p.shortn, p.priori, p.baixa, p.norc, "
        "l.author, l.title, l.edition, l.ano, l.publisher, l.cst, l.supplier, l.sellpr, l.list, l.disc, l.isbn1, "
        "l.moeda, l.tpprod, "
        "(select max(f.shortn) from cliforn f where f.tipo = 'F' and f.codigo = l.supplier) as fornec, "
        "(select sum(e.disp) + sum(e.dp) - sum(e.reserva) from estoque e "
        " where e.nbook = p.nbook and e.filial <> p.filorigem) as estfil "
        "from pedfor p join livros l on l.nbook = p.nbook "
        "where p.nped = 0 and p.filorigem = :filial order by p.shortn, l.title"));
    q.setParam(QStringLiteral("filial"), filial);
    q.open();
}

void IncluiItemManual(db::Connection& c, const ItemManual& item)
{
    const QString di = stock::DIMoeda(item.moeda);
    db::Transaction t(c);
    c.exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, di, "
                          "filial, filorigem, shortn, priori) values (0,?,?,0,?,?,?,?,?,?,?,?,0)"),
           {item.nbook, item.qtde, item.prlista, item.prunit, sales::DescontoItem(item.prlista, item.prunit),
            Bib::Arredonda(-2, item.qtde * item.prunit), di, item.filial, item.filorigem, item.shortn});
    stock::LinhasEstoque(c, item.filorigem).garante(item.nbook, di);
    Bib::GravaLogUS(QStringLiteral("IncItSPed"), QString::number(item.qtde), item.digitado, 0);
    t.commit();
}

bool ExcluiItemSemPedido(db::Connection& c, int nreg, const QString& nbook, int qtde)
{
    db::Transaction t(c);
    // The NPED test is part of the delete, so no gap is left between checking and deleting. A
    // count of 0 leaves before the log row and the commit.
    if (c.exec(QStringLiteral("delete from pedfor where nreg = ? and nped = 0"), {nreg}) == 0)
        return false;
    Bib::GravaLogUS(QStringLiteral("ExcItSPed"), QString::number(qtde), nbook, 0);
    t.commit();
    return true;
}

QList<int> AindaSemPedido(db::Connection& c, const QList<int>& nregs)
{
    QList<int> ficam;
    constexpr int Lote = 500;
    // 1200 numbers go out in lots of 500, 500 and 200, one named parameter each; an empty list
    // runs no statement. Without an order by, the result need not follow the order of `nregs`.
    for (int i = 0; i < nregs.size(); i += Lote) {
        const QList<int> lote = nregs.mid(i, Lote);
        QStringList nomes;
        for (int k = 0; k < lote.size(); ++k)
            nomes << QStringLiteral(":r%1").arg(k);
        db::Query q(&c);
        q.setSql(QStringLiteral("select nreg from pedfor where nped = 0 and nreg in (%1)").arg(nomes.join(QLatin1Char(','))));
        for (int k = 0; k < lote.size(); ++k)
            q.setParam(nomes[k].mid(1), lote[k]);
        q.open();
        for (; !q.eof(); q.next())
            ficam << q.field(0).asInteger();
    }
    return ficam;
}

std::optional<PedidoAbertoParte> PedidoAbertoDaParte(db::Connection& c, const QString& cliforn, const QString& op,
                                                     const QString& filial)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select nped, dtped from ctrped where cliforn = :cf and op = :op and filial = :fi "
                            "and (env is null or env = '') order by nped"));
    q.setParam(QStringLiteral("cf"), cliforn);
    q.setParam(QStringLiteral("op"), op);
    q.setParam(QStringLiteral("fi"), filial);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return PedidoAbertoParte{q.field(0).asInteger(), q.field(1).asDate()};
}

PrecoItem PrecoItemPedido(const QString& modo, bool emReais, double prlistaLinha, double list, double sellpr,
                          double disc, double descn, double cotacao)
{
    // The product's own discount wins and the supplier's counts only when that is 0 or less: 25
    // and 40 give 0.25, 0 and 40 give 0.40.
    const double d = disc > 0 ? disc / 100.0 : descn > 0 ? descn / 100.0 : 0.0;
    PrecoItem p;
    // In reais the row's own list price stands and `cotacao` is ignored. Otherwise, with rate 5,
    // `sellpr` 20, `list` 18 and 25% off, the list price is 100 and the supplier price 5 * 18 *
    // 0.75 = 67.50; mode "X" takes the 100 for both.
    p.prlista = emReais ? prlistaLinha : cotacao * sellpr;
    const double fornecedor = (emReais ? 1.0 : cotacao) * list * (1 - d);
    p.prunit = modo == QLatin1String("X") ? p.prlista : fornecedor;
    p.desconto = sales::DescontoItem(p.prlista, p.prunit);
    return p;
}

} // namespace nvx::orders
