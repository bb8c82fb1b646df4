/*
 * Builds a branch's serving queue in AXATPED, lists its orders with how far the queue covers them,
 * and supports the invoicing of one order. GeraFilaAtendimento reads the waiting items, shares out
 * the stock product by product and rewrites the branch's rows inside one transaction. The list,
 * HoraFila and ItensFilaPedido then read those rows, so what they show is as old as the last run.
 * An invoicing first takes the items from ItensFilaPedido, which checks that they are still open,
 * and later calls BaixaFilaPedido, which deletes the rows and raises a refusal if they are already
 * gone. CalculaSinal does not touch the queue: it works from payments and earlier invoiced items.
 */
#include "shipping/atendimento/atendimento.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_geracao.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/lancamento.h"

#include <QSqlQuery>
#include <algorithm>

namespace nvx::shipping::atendimento {

QString MensagemJaFaturado()
{
    return QStringLiteral("Este pedido já foi faturado ou o relatório foi refeito em outra estação. "
                          "Gere um novo relatório.");
}

namespace {

// One waiting item of the queue run, with what its queue row carries.
struct ItemEspera {
    qint64 nreg = 0;
    int nped = 0, qtde = 0, qtbaixa = 0;
    QString nbook, shortn, parte, conf, publisher, isbn, titulo, locest;
    // Kept as variants so that a null survives: the two dates go from the select into the insert
    // unconverted, and a null DISP can be told from a stock of 0.
    QVariant disp, entrega, dtped;
};

// The waiting items of both kinds, by product, authorisation and item. DISP is the
// branch's DISP + DP of the product (null without stock row); the party of a branch
// order is the ordering branch. Product and stock data come in the same statement.
QString sqlItensEspera()
{
    const QString parte =
        Bib::SqlSeFilial(QStringLiteral("c.cliforn"), QStringLiteral("c.filial"), QStringLiteral("c.cliforn"));
    // One template for both legs: %1 is the item table, %2 its condition. Sharing the column list
    // keeps the two selects aligned, as the union matches columns by position.
    const QString perna = QStringLiteral(
        "select it.nreg as nreg, it.nped as nped, it.nbook as nbook, it.shortn as shortn, "
        "coalesce(it.qtde, 0) as qtde, coalesce(it.qtbaixa, 0) as qtbaixa, c.entrega as entrega, "
        "c.dtped as dtped, c.dtautoriza as dtautoriza, c.conf as conf, ") +
        parte + QStringLiteral(" as parte from %1 it join ctrped c on c.nped = it.nped "
                               "where %2 and coalesce(it.qtde, 0) > coalesce(it.qtbaixa, 0)");
    // The placeholders are positional, so their order in the final text (released flag, branch
    // here, branch in the other leg, branch of the stock row) must stay that of
    // ParametrosItensEspera.
    const QString orc = perna.arg(QStringLiteral("orc"),
                                  QStringLiteral("it.env = ? and it.baixa = 'R' and c.filial = ?"));
    const QString pedfil = perna.arg(QStringLiteral("pedfil"),
                                     QStringLiteral("c.env = 'E' and (it.baixa is null or it.baixa = '') "
                                                    "and c.cliforn = ?"));
    return QStringLiteral(
               "select w.nreg, w.nped, w.nbook, w.shortn, w.qtde, w.qtbaixa, w.entrega, w.dtped, w.conf, w.parte, "
               "e.disp, e.locest, lv.publisher, lv.isbn1, lv.title, lv.author, lv.edition, lv.ano "
               "from (%1 union all %2) w "
               // A product has one stock row in the branch: read by its key for each
               // waiting item, not the branch's whole stock grouped first.
               "left join (select nbook, coalesce(disp, 0) + coalesce(dp, 0) as disp, locest "
               "from estoque where filial = ?) e on e.nbook = w.nbook "
               "left join livros lv on lv.nbook = w.nbook "
               "order by w.nbook, w.dtautoriza, w.nreg")
        .arg(orc, pedfil);
}

// Reads by column position, so a change to the outer select list must be followed here. Texts are
// trimmed, which also makes the product comparison in the run independent of padding.
QList<ItemEspera> leItensEspera(db::Connection& c, const QString& filial)
{
    QList<ItemEspera> lista;
    QSqlQuery& q = c.select(sqlItensEspera(), ParametrosItensEspera(filial));
    while (q.next()) {
        ItemEspera k;
        k.nreg = q.value(0).toLongLong();
        k.nped = q.value(1).toInt();
        k.nbook = q.value(2).toString().trimmed();
        k.shortn = q.value(3).toString().trimmed();
        k.qtde = q.value(4).toInt();
        k.qtbaixa = q.value(5).toInt();
        k.entrega = q.value(6);
        k.dtped = q.value(7);
        k.conf = q.value(8).toString().trimmed();
        k.parte = q.value(9).toString().trimmed();
        k.disp = q.value(10);
        k.locest = q.value(11).toString().trimmed();
        k.publisher = q.value(12).toString().trimmed();
        k.isbn = q.value(13).toString().trimmed();
        k.titulo = Bib::TituloComposto(q.value(14).toString(), q.value(15).toString(), q.value(16).toString(),
                                  q.value(17).toString());
        lista.append(k);
    }
    q.finish();
    return lista;
}

// Blank texts are stored in the queue as null instead of as empty strings.
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

QString SqlItensEspera()
{
    return sqlItensEspera();
}

// The released flag comes first, then the branch three times: for the quotes' header, for the
// supplier side of the branch orders and for the stock row.
QVariantList ParametrosItensEspera(const QString& filial)
{
    return {true, filial, filial, filial};
}

QString SqlInsereFila()
{
    return QStringLiteral(
        "insert into axatped (nreg, nped, nbook, dtped, conf, cliforn, publisher, isbn, title, shortn, qtde, "
        "hora, entrega, locest, filial) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

GeracaoFila GeraFilaAtendimento(db::Connection& c, const QString& filial,
                                const std::function<void(int, int)>& progresso)
{
    return Bib::ExecutaGeracao<GeracaoFila>(c, [&](GeracaoFila& g) {
        // A second run of the branch waits here, up to the lock-wait limit; the queue
        // it replaces is whole until this one commits.
        Bib::TravaSerie(c, QStringLiteral("AXATPED") + filial);
        // Read after the lock is taken, so a run that had to wait works from the items as they
        // stand once the earlier one is over.
        const QList<ItemEspera> itens = leItensEspera(c, filial);
        if (itens.isEmpty()) {
            g.erro = QStringLiteral("Não existem itens a atender");
            return;
        }
        // Deleted only once there is something to put in its place; the return above leaves the
        // old rows alone.
        c.exec(QStringLiteral("delete from axatped where filial = ?"), {filial});
        // Taken once, before the loop, because SqlHoraFila reads the time from a single row and
        // counts on every row of the run carrying the same one.
        const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
        const QString insere = SqlInsereFila();
        const int n = static_cast<int>(itens.size());
        int i = 0;
        // Each turn handles one product, and relies on the statement's order to have its items
        // side by side, earliest authorisation first. With 5 in stock and open quantities of 3, 4
        // and 2, the first item gets 3, the second the remaining 2, and the third gets no queue
        // row.
        while (i < n) {
            const QString nbook = itens[i].nbook;
            // The stock is joined by product, so the first item's figure speaks for the whole
            // group. A missing stock row counts as 0, and a stock of 0 or less queues nothing.
            int disponivel = itens[i].disp.isNull() ? 0 : itens[i].disp.toInt();
            int j = i;
            for (; j < n && itens[j].nbook == nbook && disponivel > 0; ++j) {
                const ItemEspera& k = itens[j];
                const int aberto = k.qtde - k.qtbaixa;
                // A quantity of 0 or less must not reach the subtraction below, where a negative
                // one would raise the available stock.
                if (aberto <= 0)
                    continue;
                const int q = std::min(disponivel, aberto);
                // The values follow the column order of SqlInsereFila. The quantity written is the
                // share given, which may be less than what the item has open.
                c.exec(insere, {k.nreg, k.nped, k.nbook, k.dtped, textoOuNulo(k.conf), k.parte,
                                textoOuNulo(k.publisher), textoOuNulo(k.isbn), k.titulo, textoOuNulo(k.shortn), q,
                                agora, k.entrega, textoOuNulo(k.locest), filial});
                ++g.linhas;
                disponivel -= q;
            }
            // Passes over the items left when the stock ran out. It also guarantees progress: with
            // no stock at all the loop above takes no step, and without this one the outer loop
            // would never end.
            while (j < n && itens[j].nbook == nbook)
                ++j;
            i = j;
            // Told once per product, with the waiting items passed so far, including those that
            // got nothing.
            if (progresso)
                progresso(i, n);
        }
        g.hora = agora;
    });
}

QString SqlHoraFila()
{
    // A run writes all its rows with one HORA and nothing else adds rows, so the
    // first row by the queue's key answers: the greatest HORA would read every row
    // of the branch's queue (tens of thousands) for the label and the opening test.
    return QStringLiteral("select hora from axatped where filial = ? order by nped, nreg limit 1");
}

QDateTime HoraFila(db::Connection& c, const QString& filial)
{
    return c.scalar(SqlHoraFila(), {filial}).toDateTime();
}

QString SqlListaAtendimento(bool site)
{
    // Each source is read once per order: the items' sums of the branch's waiting
    // orders in one grouped pass (an order without a released item is left out), and
    // the queue's sums of the branch in another, joined to the headers by number.
    const QString cabecalho = QStringLiteral(
        "c.nped as nped, c.dtped as dtped, cl.nome as nome, cl.fj as fj, c.vendedor as vendedor, "
        "c.nsite as nsite, c.stsite as stsite, c.instituicao as instituicao, c.vlped as vlped, c.fpg as fpg, "
        "c.entrega as entrega, c.autoriza as autoriza, c.transp as transp, c.aluno as aluno, ");
    // TQTDE counts released items only, while TQTBAIXA adds up the whole order. TQTNAT is the
    // quantity still open on items whose BAIXA is E or C, which the band counts as covered.
    const QString orc = QStringLiteral(
        "select %1 c.cliforn as cliforn, i.tqtde as tqtde, i.tqtbaixa as tqtbaixa, i.tqtnat as tqtnat "
        "from ctrped c join (select o.nped as nped, sum(case when o.env = :liberado then o.qtde end) as tqtde, "
        "sum(o.qtbaixa) as tqtbaixa, "
        "sum(case when o.baixa in ('E', 'C') then coalesce(o.qtde, 0) - coalesce(o.qtbaixa, 0) end) as tqtnat "
        "from ctrped h join orc o on o.nped = h.nped where h.env = 'P' and h.filial = :filial group by o.nped "
        "having sum(case when o.env = :liberado then 1 else 0 end) > 0) i on i.nped = c.nped "
        "left join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C' "
        "where c.env = 'P' and c.filial = :filial")
                            .arg(cabecalho);
    // Here the branch is the supplier (CLIFORN) and the ordering branch stands in FILIAL, so
    // FILIAL is given out as the party and its name is looked up under type X.
    const QString pedfil = QStringLiteral(
        "select %1 c.filial as cliforn, i.tqtde as tqtde, i.tqtbaixa as tqtbaixa, 0 as tqtnat "
        "from ctrped c join (select p.nped as nped, sum(p.qtde) as tqtde, sum(p.qtbaixa) as tqtbaixa "
        "from ctrped h join pedfil p on p.nped = h.nped where h.env = 'E' and h.cliforn = :filial "
        "group by p.nped) i on i.nped = c.nped "
        "left join cliforn cl on cl.codigo = c.filial and cl.tipo = 'X' "
        "where c.env = 'E' and c.cliforn = :filial")
                               .arg(cabecalho);
    // A left join, so orders with nothing queued stay in the list, with a null TQTSEP and band 0.
    // CONF was copied from the order's header by the run, so min() merely picks the one value of
    // the group.
    const QString fila = QStringLiteral(
        "left join (select a.nped as nped, sum(a.qtde) as tqtsep, min(a.conf) as conf from axatped a "
        "where a.filial = :filial group by a.nped) f on f.nped = x.nped");
    // The band without division: the covered part times 100 against the quantity.
    const QString coberto = QStringLiteral("(coalesce(x.tqtbaixa, 0) + coalesce(x.tqtnat, 0) + coalesce(f.tqtsep, 0)) * 100");
    return QStringLiteral("select x.nped, x.dtped, x.nome, x.fj, x.vendedor, x.nsite, x.stsite, x.instituicao, "
                          "x.vlped, x.fpg, x.entrega, x.autoriza, x.transp, x.aluno, x.cliforn, x.tqtde, "
                          "x.tqtbaixa, x.tqtnat, f.tqtsep as tqtsep, f.conf as conf, "
                          "case when coalesce(f.tqtsep, 0) <= 0 then 0 "
                          "when %3 >= 100 * coalesce(x.tqtde, 0) then 3 "
                          "when %3 >= 50 * coalesce(x.tqtde, 0) then 2 else 1 end as perc "
                          "from (%1 union all %2) x %4 %5 order by x.nped")
        .arg(orc, pedfil, coberto, fila, site ? QStringLiteral("where x.nsite > 0") : QString());
}

void AbreListaAtendimento(db::Query& q, const QString& filial, bool site)
{
    q.close();
    q.setSql(SqlListaAtendimento(site));
    // Named parameters, because the statement uses the branch in several places and the released
    // flag twice; one value serves them all.
    q.setParam(QStringLiteral("filial"), filial);
    q.setParam(QStringLiteral("liberado"), true);
    q.open();
}

// Must keep the same thresholds as the PERC case in SqlListaAtendimento. For 10 ordered, 2 written
// off and 3 queued, 500 is below 1000 but reaches 500, giving band 2; with 2 queued, 400 gives
// band 1.
int BandaAtendimento(int tqtde, int tqtbaixa, int tqtnat, int tqtsep)
{
    if (tqtsep <= 0)
        return 0;
    const qint64 coberto = qint64(tqtbaixa + tqtnat + tqtsep) * 100;
    if (coberto >= 100 * qint64(tqtde))
        return 3;
    return coberto >= 50 * qint64(tqtde) ? 2 : 1;
}

// A list price of 80 sold at 60 gives 25; a unit price above the list price gives a negative
// discount.
double ItemFila::desconto() const
{
    return prlista > 0 ? (1 - prunit / prlista) * 100 : 0;
}

double ItemFila::valor() const
{
    return Bib::Arredonda(-2, prunit * qtde);
}

// The quote item is matched by both NREG and NPED, since queue rows come from two item tables. A
// row without a matching quote item has an open quantity of 0, so a positive queued quantity on it
// is refused.
QList<ItemFila> ItensFilaPedido(db::Connection& c, const QString& filial, int nped, QString* erro)
{
    QList<ItemFila> itens;
    bool aberto = true;
    QSqlQuery& q = c.select(
        QStringLiteral("select a.nreg, a.nbook, a.shortn, a.qtde, o.prlista, o.prunit, lv.tpprod, lv.prcusto, lv.di, "
                       "lv.isbn1, lv.title, lv.author, lv.edition, lv.ano, "
                       "coalesce(o.qtde, 0) - coalesce(o.qtbaixa, 0) "
                       "from axatped a left join orc o on o.nreg = a.nreg and o.nped = a.nped "
                       "left join livros lv on lv.nbook = a.nbook "
                       "where a.filial = ? and a.nped = ? order by a.nreg"),
        {filial, nped});
    while (q.next()) {
        ItemFila k;
        k.nreg = q.value(0).toLongLong();
        k.nbook = q.value(1).toString().trimmed();
        k.shortn = q.value(2).toString().trimmed();
        k.qtde = q.value(3).toInt();
        k.prlista = q.value(4).toDouble();
        k.prunit = q.value(5).toDouble();
        k.tpprod = q.value(6).toString().trimmed();
        k.prcusto = q.value(7).toDouble();
        k.di = q.value(8).toString().trimmed();
        k.isbn = q.value(9).toString().trimmed();
        k.titulo = Bib::MontaDescricao(q.value(11).toString().trimmed(), q.value(10).toString().trimmed(),
                                       q.value(12).toString().trimmed(), q.value(13).toString().trimmed());
        // If 3 are queued and the item stands at QTDE 5 and QTBAIXA 2, it passes; once QTBAIXA
        // reaches 3 only 2 are open and it fails.
        if (q.value(14).isNull() || k.qtde > q.value(14).toInt())
            aberto = false;
        itens.append(k);
    }
    q.finish();
    // All or nothing: one item that is no longer open empties the whole answer, so an order is
    // never returned in part.
    if (itens.isEmpty() || !aberto) {
        if (erro)
            *erro = MensagemJaFaturado();
        return {};
    }
    return itens;
}

int BaixaFilaPedido(db::Connection& c, const QString& filial, int nped)
{
    // The count of deleted rows is the check itself: when another station has already written the
    // order off, nothing is left to delete and the exception stops this sale.
    if (c.exec(QStringLiteral("delete from axatped where filial = ? and nped = ?"), {filial, nped}) <= 0)
        throw sales::RecusaLancamento(MensagemJaFaturado().toStdString());
    QSqlQuery& q = c.select(QStringLiteral("select nsite, env from ctrped where nped = ?"), {nped});
    // The header is read as it stands now, so the sale must have set ENV before this call for a
    // complete delivery to be seen. The values are copied out before finish() ends the access to
    // the row.
    const bool achou = q.next();
    const int nsite = achou ? q.value(0).toInt() : 0;
    const bool entregue = achou && q.value(1).toString().trimmed() == QLatin1String("F");
    q.finish();
    if (nsite <= 0)
        return 0;
    const int status = entregue ? 99 : 97;
    c.exec(QStringLiteral("update ctrped set stsite = ?, atualizar = 'S' where nped = ?"), {status, nped});
    return status;
}

// VLOUTROS is deducted from the payment only on a later invoice; the first one takes the full
// amount whatever its value.
SinalPedido CalculaSinal(db::Connection& c, int nped, int nsite, const QString& ndocto, int tqtbaixa,
                         Currency vloutros)
{
    SinalPedido s;
    const bool documento = Bib::NumeroValido(ndocto.trimmed());
    QVariant soma;
    // The site number takes precedence. Without one, payments are searched by document number if
    // it is valid, otherwise by order number.
    if (nsite >= 1)
        soma = c.scalar(QStringLiteral("select sum(vlpgto) from movfin where nsite = ?"), {nsite});
    else
        soma = c.scalar(QStringLiteral("select sum(vlpgto) from movfin where norc = ?"),
                        {documento ? ndocto.trimmed().toLongLong() : qint64(nped)});
    s.pago = soma.isNull() ? Currency() : Currency::fromDouble(soma.toDouble());
    if (s.pago <= Currency())
        return s;
    if (tqtbaixa == 0) {
        s.sinal = s.pago;
        return s;
    }
    // With a valid document number the invoiced items of all orders sharing it are summed. The 1
    // or 0 flag switches that half off otherwise, so an unusable number cannot pull in other
    // orders.
    const QVariant faturado = c.scalar(
        QStringLiteral("select sum(o.vlvenda) from orc o join ctrped c on c.nped = o.nped "
                       "where o.baixa = 'F' and (c.nped = ? or (? = 1 and c.ndocto = ?))"),
        {nped, documento ? 1 : 0, ndocto.trimmed()});
    // With 100 paid, 70 already invoiced and 10 in VLOUTROS, this invoice takes 20; with 95
    // invoiced the rest is negative and the down payment stays 0.
    const Currency resto = s.pago - (Currency::fromDouble(faturado.toDouble()) + vloutros);
    if (resto > Currency())
        s.sinal = resto;
    return s;
}

} // namespace nvx::shipping::atendimento
