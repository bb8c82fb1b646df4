/*
 * Moves separated quantities between order items, stock and picking rows, and records the
 * conference of an order. The screens first open an order, a party or the next picking row without
 * locks; the separation then reads the rows again under lock and makes its checks before the first
 * write. A separation changes the item, the stock row and the picking rows in one transaction, so
 * that their qtsep figures move together. Locks are taken in the order item, stock, picking, and
 * new code must keep to it or two stations could block each other. The conference locks the same
 * item rows before it sets the mark that separations test.
 */
#include "shipping/separacao/separacao.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_codigos.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <algorithm>

namespace nvx::shipping::separacao {

namespace {

// The result goes at the very end of a select, after its order by, and the lock lasts only inside
// an open transaction. `de` limits the lock to one table alias; without it the rows of all the
// joined tables would be locked, the order header among them.
QString trava(db::Connection& c, const QString& de = QString())
{
    // The file engine holds the whole database for the transaction; the server
    // locks the rows read until the step ends.
    if (!c.dialect().isPostgres())
        return QString();
    return de.isEmpty() ? QStringLiteral(" for update") : QStringLiteral(" for update of ") + de;
}

// The item rows a separation may touch: reserved customer items, open branch items.
QString filtroBaixa(TipoPedido tipo)
{
    return tipo == TipoPedido::Cliente ? QStringLiteral("it.baixa = 'R'")
                                       : QStringLiteral("(it.baixa is null or it.baixa = '')");
}

// A picking row does not name its item table, so the party code decides. ProximoPedido makes the
// same choice in SQL, and the two must agree or the separation would search the wrong table.
QString arqDoPicking(const QString& cliforn)
{
    // Branch orders carry the branch's code (at most three characters), customers
    // their six-character code.
    return Bib::CodigoDeFilial(cliforn) ? QStringLiteral("pedfil") : QStringLiteral("orc");
}

// Locks the item rows `sql` reads (in its key order) until the step ends. The rows
// are then read again by the caller in a statement of their own, so that after a
// wait the joined header (its conference mark) is read as committed, not as it was
// when the wait began.
void travaItens(db::Connection& c, const QString& sql, const QVariantList& params)
{
    if (c.dialect().isPostgres())
        c.select(sql + trava(c, QStringLiteral("it")), params).finish();
}

// Reads by position, so the order here must match colunasItem; change the two together.
ItemPedido leItem(QSqlQuery& q)
{
    ItemPedido it;
    it.nreg = q.value(0).toLongLong();
    it.nped = q.value(1).toInt();
    it.nbook = q.value(2).toString().trimmed();
    it.filial = q.value(3).toString().trimmed();
    it.qtde = q.value(4).toInt();
    it.qtsep = q.value(5).toInt();
    it.qtbaixa = q.value(6).toInt();
    it.conf = q.value(7).toString().trimmed();
    return it;
}

// Null quantities become 0 here, which lets the callers add and subtract without testing for null.
const QString colunasItem = QStringLiteral(
    "it.nreg, it.nped, it.nbook, it.filial, coalesce(it.qtde, 0), coalesce(it.qtsep, 0), coalesce(it.qtbaixa, 0), "
    "ctr.conf");

QList<ItemPedido> leItens(db::Connection& c, const QString& sql, const QVariantList& params)
{
    QList<ItemPedido> itens;
    QSqlQuery& q = c.select(sql, params);
    while (q.next())
        itens.append(leItem(q));
    q.finish();
    return itens;
}

// The rows of `alvo` the screen works on, optionally of one product and locked.
QList<ItemPedido> itensDoAlvo(db::Connection& c, const Alvo& alvo, const QString& nbook, bool travar)
{
    const Modo m = modoDe(alvo.tipo);
    QString sql = QStringLiteral("select %1 from %2 it join ctrped ctr on ctr.nped = it.nped where %3")
                      .arg(colunasItem, m.vArq, filtroBaixa(alvo.tipo));
    QVariantList p;
    // A nonzero order number selects that order alone, without looking at its env, which
    // AbrePedido has checked before. With 0 the party's orders are taken together, and env must
    // then be tested here.
    if (alvo.nped != 0) {
        sql += QStringLiteral(" and ctr.nped = ? and ctr.op = ?");
        p << alvo.nped << m.vOp;
    } else {
        sql += QStringLiteral(" and ctr.%1 = ? and ctr.op = ? and ctr.env = ?").arg(m.vCod);
        p << alvo.parte << m.vOp << m.vEnv;
    }
    if (!nbook.isEmpty()) {
        sql += QStringLiteral(" and it.nbook = ?");
        p << nbook;
    }
    // The fixed order has two uses: stations lock shared rows in the same sequence, and Separa
    // fills the items in it, so for one product the lowest order number is served first.
    sql += QStringLiteral(" order by it.nbook, it.nped, it.nreg");
    if (travar)
        travaItens(c, sql, p);
    return leItens(c, sql, p);
}

// The sums come from an aggregate without group by, which yields one row even when there are no
// items, so an order without items is still found, with zeros. The test on op makes an order of
// the other kind come back as not found, which AbreConferencia relies on.
Cabecalho leCabecalho(db::Connection& c, const Modo& m, int nped)
{
    Cabecalho cab;
    QSqlQuery& q = c.select(
        QStringLiteral("select ctr.nped, ctr.env, ctr.nsite, ctr.%1, ctr.vendedor, ctr.conf, ctr.fpg, ctr.parc, "
                       "ctr.vloutros, cl.nome, s.qtde, s.qtsep, s.qtbaixa "
                       "from ctrped ctr left join cliforn cl on cl.codigo = ctr.%1 and cl.tipo = ? "
                       "cross join (select coalesce(sum(qtde), 0) as qtde, coalesce(sum(qtsep), 0) as qtsep, "
                       "coalesce(sum(qtbaixa), 0) as qtbaixa from %2 where nped = ?) s "
                       "where ctr.nped = ? and ctr.op = ?")
            .arg(m.vCod, m.vArq),
        {m.vTipo, nped, nped, m.vOp});
    if (q.next()) {
        cab.achou = true;
        cab.nped = q.value(0).toInt();
        cab.env = q.value(1).toString().trimmed();
        cab.nsite = q.value(2).toInt();
        cab.parte = q.value(3).toString().trimmed();
        cab.vendedor = q.value(4).toString().trimmed();
        cab.conf = q.value(5).toString().trimmed();
        cab.fpg = q.value(6).toString().trimmed();
        cab.parc = q.value(7).toInt();
        cab.vlOutros = q.value(8).toDouble();
        cab.nome = q.value(9).toString().trimmed();
        cab.qtde = q.value(10).toInt();
        cab.qtsep = q.value(11).toInt();
        cab.qtbaixa = q.value(12).toInt();
    }
    q.finish();
    return cab;
}

// Raises the picking rows of an order and product still open by t, oldest wave
// first, each up to what it asks; what exceeds them stays on the last one.
void sobeApanha(db::Connection& c, int nped, const QString& nbook, int t)
{
    struct Linha {
        qint64 idsep;
        int falta;
    };
    QList<Linha> linhas;
    // The rows are locked as they are read, so the missing quantities worked out below cannot
    // change before the updates.
    QSqlQuery& q = c.select(QStringLiteral("select idsep, coalesce(qtde, 0) - coalesce(qtsep, 0) from axitsep "
                                           "where nped = ? and nbook = ? and separado is null order by napanha, idsep")
                                + trava(c),
                            {nped, nbook});
    while (q.next())
        linhas.append({q.value(0).toLongLong(), q.value(1).toInt()});
    q.finish();
    for (int i = 0; i < linhas.size() && t > 0; ++i) {
        // With rows missing 2 and 3 and t = 4, the first gets 2 and the last the other 2. With t =
        // 6 the last gets 4, one more than it asks. A row missing nothing is passed over unless it
        // is the last, and without rows nothing is written.
        const int d = i + 1 == linhas.size() ? t : std::min(t, std::max(0, linhas[i].falta));
        if (d <= 0)
            continue;
        // The case sees the row's old qtsep, so d has to be added there as well: with qtde 5,
        // qtsep 3 and d = 2 the row reaches 5 and is marked 'S'.
        c.exec(QStringLiteral("update axitsep set qtsep = coalesce(qtsep, 0) + ?, "
                              "separado = case when coalesce(qtsep, 0) + ? >= qtde then 'S' else null end where idsep = ?"),
               {d, d, linhas[i].idsep});
        t -= d;
    }
}

// Takes k back from the picking rows of an order and product, newest wave first,
// none below 0, reopening each row it touches.
void baixaApanha(db::Connection& c, int nped, const QString& nbook, int k)
{
    QList<QPair<qint64, int>> linhas;
    // Rows already marked as separated are read too, unlike in sobeApanha, since what is given
    // back may come from a row that is complete.
    QSqlQuery& q = c.select(QStringLiteral("select idsep, qtsep from axitsep where nped = ? and nbook = ? and qtsep > 0 "
                                           "order by napanha desc, idsep desc")
                                + trava(c),
                            {nped, nbook});
    while (q.next())
        linhas.append({q.value(0).toLongLong(), q.value(1).toInt()});
    q.finish();
    for (const auto& [idsep, qtsep] : linhas) {
        if (k <= 0)
            break;
        // With k = 4 and rows holding 2 (newest) and 3, the first drops to 0 and the second to 1.
        // If the rows hold less than k in all, the rest is dropped without an error.
        const int d = std::min(k, qtsep);
        c.exec(QStringLiteral("update axitsep set qtsep = qtsep - ?, separado = null where idsep = ?"), {d, idsep});
        k -= d;
    }
}

// `q` is signed, positive to separate and negative to give back. The result stops at 0: a stored 3
// with q = -5 becomes 0. A product without a stock row in the branch changes nothing, so callers
// needing one must check first.
void moveEstoque(db::Connection& c, const QString& nbook, const QString& filial, int q)
{
    c.exec(QStringLiteral("update estoque set qtsep = case when coalesce(qtsep, 0) + ? < 0 then 0 "
                          "else coalesce(qtsep, 0) + ? end where nbook = ? and filial = ?"),
           {q, q, nbook, filial});
}

int somaSep(const QList<ItemPedido>& itens)
{
    int s = 0;
    for (const ItemPedido& it : itens)
        s += it.qtsep;
    return s;
}

} // namespace

// The values are positional and must keep the order in which Modo takes them. Table and column
// names cannot be bound as parameters, so the statements here insert these fixed texts with arg.
Modo modoDe(TipoPedido tipo)
{
    if (tipo == TipoPedido::Filial)
        return {QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("pedfil"), QStringLiteral("E"),
                QStringLiteral("filial")};
    return {QStringLiteral("C"), QStringLiteral("O"), QStringLiteral("orc"), QStringLiteral("P"),
            QStringLiteral("cliforn")};
}

// For 10 ordered, 4 separated and 3 already taken off, 3 remain open. An item served beyond its
// order, such as 5, 4 and 3, counts as 0 and not -2, so it does not reduce the open quantity of
// other items when Separa adds them up.
int QtdeAberta(int qtde, int qtsep, int qtbaixa)
{
    return std::max(0, qtde - qtsep - qtbaixa);
}

int QtdeAberta(const ItemPedido& item)
{
    return QtdeAberta(item.qtde, item.qtsep, item.qtbaixa);
}

// The first check that fails decides the message, and the items are read only when all have
// passed. The header stays filled in when the order was found but refused. No lock is held
// afterwards, so Separa repeats the conference check on what it reads under lock.
Abertura AbrePedido(db::Connection& c, TipoPedido tipo, int nped, bool fatConf)
{
    Abertura a;
    a.cab = leCabecalho(c, modoDe(tipo), nped);
    if (!a.cab.achou)
        a.erro = QStringLiteral("Pedido não encontrado");
    else if (a.cab.env == QLatin1String("F") || a.cab.env.isEmpty())
        a.erro = QStringLiteral("Orçamento/Pedido em aberto ou Finalizado.");
    else if (fatConf && a.cab.conf == QLatin1String("S"))
        a.erro = QStringLiteral("Pedido conferido pra despachar. Fature antes de fazer esta separação.");
    else
        a.itens = itensDoAlvo(c, {tipo, nped, {}}, {}, false);
    return a;
}

// Opens the party's orders as one target, so no order number or conference mark is put in the
// header. The joins to items and party are inner ones: a party without matching items ends in the
// error.
Abertura AbreParte(db::Connection& c, TipoPedido tipo, const QString& parte)
{
    const Modo m = modoDe(tipo);
    Abertura a;
    QSqlQuery& q = c.select(
        QStringLiteral("select ctr.vendedor, cl.nome, coalesce(sum(it.qtde), 0), coalesce(sum(it.qtsep), 0), "
                       "coalesce(sum(it.qtbaixa), 0) from ctrped ctr join %1 it on it.nped = ctr.nped "
                       "join cliforn cl on cl.codigo = ctr.%2 and cl.tipo = ? "
                       "where ctr.%2 = ? and ctr.op = ? and ctr.env = ?%3 group by ctr.vendedor, cl.nome")
            .arg(m.vArq, m.vCod, tipo == TipoPedido::Filial ? QStringLiteral(" and it.baixa is null") : QString()),
        {m.vTipo, parte, m.vOp, m.vEnv});
    if (q.next()) {
        a.cab.achou = true;
        a.cab.parte = parte;
        a.cab.vendedor = q.value(0).toString().trimmed();
        a.cab.nome = q.value(1).toString().trimmed();
        a.cab.qtde = q.value(2).toInt();
        a.cab.qtsep = q.value(3).toInt();
        a.cab.qtbaixa = q.value(4).toInt();
    }
    q.finish();
    if (!a.cab.achou)
        a.erro = QStringLiteral("Não existem pendências para este cliente/filial");
    else
        a.itens = itensDoAlvo(c, {tipo, 0, parte}, {}, false);
    return a;
}

// Positive `q` separates, negative gives back, and 0 only runs the checks. The quantity may be
// spread over several items of the target, and qtsep answers the product's separated total in it.
Resultado Separa(db::Connection& c, const Alvo& alvo, const QString& nbook, int q, const QString& filial, bool fatConf)
{
    Resultado r;
    // The transaction must be open before the first locked read, or the locks would not last until
    // the updates. The refusals below return before anything is written.
    db::Transaction t(c);
    const QList<ItemPedido> itens = itensDoAlvo(c, alvo, nbook, true);
    if (itens.isEmpty()) {
        r.erro = QStringLiteral("Este produto não consta como reservado ou está cancelado/esgotado");
        return r;
    }
    const ItemPedido& primeiro = itens.first();
    if (fatConf && primeiro.conf == QLatin1String("S")) {
        r.erro = QStringLiteral("Pedido conferido pra despachar. Fature antes de fazer esta separação");
        return r;
    }
    int aberto = 0;
    for (const ItemPedido& it : itens)
        aberto += QtdeAberta(it);
    const int separado = somaSep(itens);
    r.qtsep = separado;
    // With 4 open and 3 separated in all the items, q may run from -3 to 4.
    if (aberto < q || q + separado < 0) {
        r.erro = QStringLiteral("Código: %1  Pedido: %2  Separado: %3  Vendido: %4\rNão foi possível separar o produto. "
                                "Verifique.")
                     .arg(primeiro.nbook)
                     .arg(primeiro.qtde)
                     .arg(primeiro.qtsep)
                     .arg(primeiro.qtbaixa);
        return r;
    }
    // The stock row is locked after the items and before the picking rows, which sobeApanha and
    // baixaApanha lock further down.
    QSqlQuery& e = c.select(QStringLiteral("select coalesce(disp, 0), coalesce(qtsep, 0) from estoque "
                                           "where nbook = ? and filial = ?")
                                + trava(c),
                            {nbook, filial});
    const bool temEstoque = e.next();
    const int disp = temEstoque ? e.value(0).toInt() : 0;
    const int sepEstoque = temEstoque ? e.value(1).toInt() : 0;
    e.finish();
    // The stock counts what other orders have separated too: with disp 10 and 8 separated, q = 3
    // is refused because 11 exceeds 10. Giving back skips this limit, so it works even when disp
    // has since fallen, but a stock row must exist in either case.
    if (!temEstoque || (q > 0 && sepEstoque + q > disp)) {
        r.erro = QStringLiteral("Qtde maior que a disponível em estoque. Verifique.");
        return r;
    }
    r.ok = true;
    if (q == 0)
        return r;
    const QString arq = modoDe(alvo.tipo).vArq;
    int resta = q > 0 ? q : -q;
    for (const ItemPedido& it : itens) {
        if (resta <= 0)
            break;
        // Items open by 2 and 5 with q = 4 receive 2 and 2. When giving back, an item yields at
        // most what it has separated.
        const int d = q > 0 ? std::min(resta, QtdeAberta(it)) : std::min(resta, it.qtsep);
        if (d <= 0)
            continue;
        const int sinal = q > 0 ? d : -d;
        c.exec(QStringLiteral("update %1 set qtsep = coalesce(qtsep, 0) + ? where nreg = ?").arg(arq), {sinal, it.nreg});
        // The picking rows follow item by item, because they are found by the item's own order
        // number.
        if (q > 0)
            sobeApanha(c, it.nped, it.nbook, d);
        else
            baixaApanha(c, it.nped, it.nbook, d);
        resta -= d;
    }
    // The checks above ensure that the items can absorb the whole of q, so the stock moves once by
    // q and matches the sum of the item changes.
    moveEstoque(c, nbook, filial, q);
    t.commit();
    r.qtsep = separado + q;
    return r;
}

// The minimum over no rows is null and reads as 0, so 0 means that no numbered wave is open. Rows
// of the per-customer list carry no wave number and do not count.
int ApanhaAtual(db::Connection& c, const QString& filial)
{
    return c.scalar(QStringLiteral("select min(napanha) from axitsep where filial = ? and separado is null"), {filial})
        .toInt();
}

namespace {

// ProximoPedido and itensDaApanha share this condition, so that the item offered to the operator
// is one that the separation will also accept. Any name other than pedfil is treated as orc.
QString condicaoItemApanha(const QString& arq)
{
    return arq == QLatin1String("pedfil") ? QStringLiteral("ctr.env = 'E'") : QStringLiteral("it.baixa = 'R'");
}

// The first item of an order and product still open, among the rows it may touch.
QList<ItemPedido> itensDaApanha(db::Connection& c, const QString& arq, int nped, const QString& nbook, bool travar)
{
    // The order by nreg matches the one ProximoPedido uses within a picking row, so both arrive at
    // the same first open item while nothing changes in between.
    const QString sql = QStringLiteral("select %1 from %2 it join ctrped ctr on ctr.nped = it.nped "
                                       "where it.nbook = ? and it.nped = ? and %3 order by it.nreg")
                            .arg(colunasItem, arq, condicaoItemApanha(arq));
    if (travar)
        travaItens(c, sql, {nbook, nped});
    return leItens(c, sql, {nbook, nped});
}

// The pointer leads into the list given, which must stay alive and unchanged while it is used;
// null means that nothing is open.
const ItemPedido* primeiroAberto(const QList<ItemPedido>& itens)
{
    for (const ItemPedido& it : itens)
        if (QtdeAberta(it) > 0)
            return &it;
    return nullptr;
}

const QString msgJaSeparado = QStringLiteral("Item já separado ou cancelado. Devolva ao estoque.");

} // namespace

// Only looks, without a lock: another station may take the same row before it is confirmed, which
// is why SeparaItemApanha checks everything again.
Espera ProximoPedido(db::Connection& c, int napanha, const QString& filial, const QString& nbook)
{
    Espera e;
    // One statement: the wave's waiting rows of the product, each joined to the still
    // open items of its order in its own item table (customer items reserved, branch
    // items released), the first in list order. Each half starts from the wave's rows,
    // so the item tables are reached by order and product and never scanned for every
    // open item of a bestseller.
    const QString metade = QStringLiteral(
        "select a.idsep as idsep, a.cliforn as cliforn, a.nomecli as nomecli, a.dtped as dtped, it.nreg as nreg, "
        "a.nped as nped, a.nbook as nbook, it.filial as filial, coalesce(it.qtde, 0) as qtde, "
        "coalesce(it.qtsep, 0) as qtsep, coalesce(it.qtbaixa, 0) as qtbaixa, ctr.conf as conf "
        "from axitsep a join %1 it on it.nped = a.nped and it.nbook = a.nbook "
        "join ctrped ctr on ctr.nped = it.nped "
        "where a.napanha = ? and a.filial = ? and a.nbook = ? and a.separado is null and %3 = '%1' and %2 "
        "and coalesce(it.qtde, 0) - coalesce(it.qtsep, 0) - coalesce(it.qtbaixa, 0) > 0");
    // Compared with each half's own table name, this keeps a picking row out of the half that its
    // party code does not belong to. An order number found in both tables thus cannot bring in the
    // other table's item.
    const QString tabela = Bib::SqlSeFilial(QStringLiteral("a.cliforn"), QStringLiteral("'pedfil'"),
                                            QStringLiteral("'orc'"));
    // The three values are given once for each half. Ordering and limit stand outside the union,
    // so the one row kept is the lowest idsep of both tables together, and its lowest nreg.
    QSqlQuery& q = c.select(
        QStringLiteral("select x.idsep, x.cliforn, x.nomecli, x.dtped, x.nreg, x.nped, x.nbook, x.filial, x.qtde, "
                       "x.qtsep, x.qtbaixa, x.conf from (%1 union all %2) x order by x.idsep, x.nreg limit 1")
            .arg(metade.arg(QStringLiteral("orc"), condicaoItemApanha(QStringLiteral("orc")), tabela),
                 metade.arg(QStringLiteral("pedfil"), condicaoItemApanha(QStringLiteral("pedfil")), tabela)),
        {napanha, filial, nbook, napanha, filial, nbook});
    if (q.next()) {
        e.achou = true;
        e.idsep = q.value(0).toLongLong();
        e.cliforn = q.value(1).toString().trimmed();
        e.nomecli = q.value(2).toString().trimmed();
        e.dtped = q.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        e.item.nreg = q.value(4).toLongLong();
        e.item.nped = q.value(5).toInt();
        e.item.nbook = q.value(6).toString().trimmed();
        e.item.filial = q.value(7).toString().trimmed();
        e.item.qtde = q.value(8).toInt();
        e.item.qtsep = q.value(9).toInt();
        e.item.qtbaixa = q.value(10).toInt();
        e.item.conf = q.value(11).toString().trimmed();
    }
    q.finish();
    if (e.achou)
        return e;
    // No open item: a waiting row of the product means it was separated elsewhere.
    const bool aguardando = c.scalar(QStringLiteral("select count(*) from axitsep where napanha = ? and filial = ? "
                                                    "and nbook = ? and separado is null"),
                                     {napanha, filial, nbook})
                                .toInt() > 0;
    e.erro = aguardando ? msgJaSeparado : QStringLiteral("Não existem pedidos aguardando este produto, nesta apanha");
    return e;
}

// The whole of `q` goes to one item and one picking row, unlike Separa, which spreads it. Negative
// `q` gives back, and 0 only checks.
Resultado SeparaItemApanha(db::Connection& c, qint64 idsep, int q, const QString& filial, bool fatConf)
{
    Resultado r;
    db::Transaction t(c);
    // This read takes no lock, because the picking row has to be locked last; it only tells which
    // item rows to lock. Whether the row is still open is asked again below, once it is locked.
    QSqlQuery& l = c.select(QStringLiteral("select nped, nbook, cliforn from axitsep where idsep = ?"), {idsep});
    if (!l.next()) {
        l.finish();
        r.erro = msgJaSeparado;
        return r;
    }
    const int nped = l.value(0).toInt();
    const QString nbook = l.value(1).toString().trimmed();
    const QString arq = arqDoPicking(l.value(2).toString());
    l.finish();
    // Item rows first, then the stock row, then the picking row: the order every
    // separation takes its locks in.
    const QList<ItemPedido> itens = itensDaApanha(c, arq, nped, nbook, true);
    // The value read is not used; the statement is there to take the stock row's lock in its turn,
    // before moveEstoque changes it.
    c.select(QStringLiteral("select nbook from estoque where nbook = ? and filial = ?") + trava(c), {nbook, filial})
        .finish();
    QSqlQuery& a = c.select(QStringLiteral("select separado from axitsep where idsep = ?") + trava(c), {idsep});
    // The row counts as open when it still exists and its mark is null or blank; one deleted in
    // the meantime is refused like a closed one.
    const bool aberta = a.next() && a.value(0).toString().trimmed().isEmpty();
    a.finish();
    const ItemPedido* it = primeiroAberto(itens);
    // When giving back, the item may be fully separated and so no longer open: with 5 ordered and
    // 5 separated, q = -1 finds no open item and works on the first one instead.
    if (it == nullptr && !itens.isEmpty() && q < 0)
        it = &itens.first();
    if (it == nullptr || !aberta) {
        r.erro = msgJaSeparado;
        return r;
    }
    if (fatConf && it->conf == QLatin1String("S")) {
        r.erro = QStringLiteral("Este cliente tem pedido conferido pra despachar. Fature antes de continuar");
        return r;
    }
    // For 5 ordered, 2 separated and 1 taken off, q may run from -2 to 2.
    if (QtdeAberta(*it) < q || it->qtsep + q < 0) {
        r.erro = QStringLiteral("A quantidade digitada é maior que a quantidade a separar");
        return r;
    }
    r.ok = true;
    r.qtsep = it->qtsep;
    if (q == 0)
        return r;
    c.exec(QStringLiteral("update %1 set qtsep = coalesce(qtsep, 0) + ? where nreg = ?").arg(arq), {q, it->nreg});
    moveEstoque(c, nbook, filial, q);
    // A row with qtde 3 and qtsep 1 is marked 'S' by q = 2, and ProximoPedido then passes it over.
    // While it stays short of qtde the mark remains null and the row is offered again.
    c.exec(QStringLiteral("update axitsep set qtsep = coalesce(qtsep, 0) + ?, "
                          "separado = case when coalesce(qtsep, 0) + ? >= qtde then 'S' else null end where idsep = ?"),
           {q, q, idsep});
    t.commit();
    r.qtsep = it->qtsep + q;
    return r;
}

// Closing sets the mark on the rows still open and leaves every quantity as it is, so what was not
// separated stays open on the orders. `fechou` may be null; otherwise it turns true only after
// rows were closed.
QString FechaApanha(db::Connection& c, const QString& filial, int napanha, bool* fechou)
{
    if (fechou)
        *fechou = false;
    if (!core::UsuarioTemDireito(QStringLiteral("ADMIN")))
        return QStringLiteral("Usuário sem permissão para esta rotina.");
    if (ApanhaAtual(c, filial) == 0)
        return QStringLiteral("Não existe apanha aberta, que possa ser encerrada");
    // One statement: the wave typed is closed only while it is still the current one.
    const int n = c.exec(QStringLiteral("update axitsep set separado = 'S' where filial = ? and napanha = ? "
                                        "and separado is null and napanha = (select min(a.napanha) from axitsep a "
                                        "where a.filial = ? and a.separado is null)"),
                         {filial, napanha, filial});
    // No row changed means that the number is not the current wave, or that another station closed
    // it after the check above.
    if (n == 0)
        return QStringLiteral("Nr digitado diferente do esperado");
    if (fechou)
        *fechou = true;
    return QStringLiteral("A apanha %1 foi fechada").arg(napanha);
}

// Items of the same product are added together, and products with nothing separated are left out,
// which ConfereOrdem counts on when comparing. `arq` becomes part of the statement, so it must be
// one of the two item table names.
QMap<QString, int> SeparadosDoPedido(db::Connection& c, int nped, const QString& arq)
{
    QMap<QString, int> m;
    QSqlQuery& q = c.select(
        QStringLiteral("select nbook, sum(qtsep) from %1 where nped = ? and qtsep > 0 group by nbook").arg(arq), {nped});
    while (q.next())
        m.insert(q.value(0).toString().trimmed(), q.value(1).toInt());
    q.finish();
    return m;
}

// The number alone does not tell the kind of order, so it is tried as a customer order first and
// then as a branch order. An order already conferred is not refused; jaConferido leaves that
// decision to the caller.
Conferencia AbreConferencia(db::Connection& c, int nped)
{
    Conferencia cf;
    cf.cab = leCabecalho(c, modoDe(TipoPedido::Cliente), nped);
    cf.arq = QStringLiteral("orc");
    if (!cf.cab.achou) {
        cf.cab = leCabecalho(c, modoDe(TipoPedido::Filial), nped);
        cf.arq = QStringLiteral("pedfil");
    }
    if (!cf.cab.achou)
        cf.erro = QStringLiteral("Pedido não encontrado");
    else if (cf.cab.env == QLatin1String("F") || cf.cab.env.isEmpty())
        cf.erro = QStringLiteral("Orçamento em aberto ou Pedido finalizado");
    else {
        cf.jaConferido = cf.cab.conf == QLatin1String("S");
        cf.separados = SeparadosDoPedido(c, nped, cf.arq);
    }
    return cf;
}

// With the mark null the order no longer reads as 'S', so separations that respect the conference
// accept it again.
void LimpaConferencia(db::Connection& c, int nped)
{
    c.exec(QStringLiteral("update ctrped set conf = null where nped = ?"), {nped});
}

ResultadoConferencia ConfereOrdem(db::Connection& c, int nped, const QString& arq, int separadoMostrado,
                                  const QMap<QString, int>& contados)
{
    ResultadoConferencia r;
    // The name goes into the statement text, so it is reduced to one of two fixed tables; anything
    // but pedfil means orc.
    const QString tabela = arq == QLatin1String("pedfil") ? QStringLiteral("pedfil") : QStringLiteral("orc");
    db::Transaction t(c);
    // The item rows locked: a separation of this order waits until the conference ends.
    c.select(QStringLiteral("select nreg from %1 where nped = ? order by nreg").arg(tabela) + trava(c), {nped}).finish();
    r.separados = SeparadosDoPedido(c, nped, tabela);
    for (int v : std::as_const(r.separados))
        r.totalSeparado += v;
    // Something was separated after the screen read the order: with 8 shown and 9 now, the count
    // is out of date and nothing is marked. A drop in the total is not caught here but by the
    // comparison below, if the counts differ.
    if (r.totalSeparado > separadoMostrado) {
        r.estado = EstadoConferencia::MaisSeparados;
        return r;
    }
    QMap<QString, int> contadosPositivos;
    // Zero counts are dropped because r.separados has no zeros: {A: 2, B: 0} must equal {A: 2}. A
    // negative count is kept and so makes the maps differ.
    for (auto i = contados.cbegin(); i != contados.cend(); ++i)
        if (i.value() != 0)
            contadosPositivos.insert(i.key(), i.value());
    // The maps are equal only with the same products and the same quantity for each, so a product
    // missing, extra or miscounted refuses the conference.
    if (contadosPositivos != r.separados) {
        r.estado = EstadoConferencia::Diferente;
        return r;
    }
    // The mark is written while the item rows are still locked, so a separation that was waiting
    // for them reads 'S' once it goes on.
    c.exec(QStringLiteral("update ctrped set conf = 'S' where nped = ?"), {nped});
    t.commit();
    r.estado = EstadoConferencia::Conferido;
    return r;
}

} // namespace nvx::shipping::separacao
