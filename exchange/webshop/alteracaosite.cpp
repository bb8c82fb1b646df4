/*
 * Loads the items of a shop order with their stock, totals them by state, cancels items in memory
 * and writes the edited order back. ItensPedidoSite keeps each row's values as read beside the
 * editable ones; TrocaItemSite changes only the editable ones and marks the row.
 * GravaAlteracaoSite later compares the read values with the database and gives up if anyone
 * changed the order meanwhile. Only then does it charge, write the marked rows, adjust
 * reservations and move the status, committing at the end.
 */
#include "exchange/webshop/alteracaosite.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "exchange/webshop/statussite.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/financeiro.h"
#include "sales/pedido/itemapedir.h"
#include "sales/pedido/reserva.h"

using nvx::core::principal;

namespace nvx::exchange::webshop {

// The stored code "2" is shown as "V"; every other code is shown as it is.
QString ItemPedidoSite::bx() const
{
    return baixa == QLatin1String("2") ? QStringLiteral("V") : baixa;
}

// Takes only rows with env set, in nreg order, which itensComoLidos relies on when it compares
// them again. An item whose book is missing stays in the list with blank book data.
std::vector<ItemPedidoSite> ItensPedidoSite(db::Connection& conexao, int nped)
{
    std::vector<ItemPedidoSite> r;
    db::Query q(&conexao);
    q.setSql(QStringLiteral(
        "select o.nreg, o.nbook, o.di, o.baixa, o.qtde, o.qtbaixa, o.prunit, o.prlista, l.publisher, l.author, "
        "l.title, l.edition, l.ano, l.isbn1 "
        "from orc o left join livros l on l.nbook=o.nbook where o.nped=:n and o.env=:env order by o.nreg"));
    q.setParam(QStringLiteral("n"), nped);
    q.setParam(QStringLiteral("env"), true);
    q.open();
    for (; !q.eof(); q.next()) {
        ItemPedidoSite i;
        i.nreg = q[QStringLiteral("NREG")].asInteger();
        i.nbook = q[QStringLiteral("NBOOK")].asString().trimmed();
        i.di = q[QStringLiteral("DI")].asString().trimmed();
        // The Lida copies of baixa, qtde and qtbaixa must stay untouched by edits, since they are
        // what the save compares with the database.
        i.baixa = i.baixaLida = q[QStringLiteral("BAIXA")].asString().trimmed();
        i.qtde = i.qtdeLida = q[QStringLiteral("QTDE")].asInteger();
        i.qtbaixa = i.qtbaixaLida = q[QStringLiteral("QTBAIXA")].asInteger();
        i.prunit = q[QStringLiteral("PRUNIT")].asCurrency();
        i.prlista = q[QStringLiteral("PRLISTA")].asCurrency();
        i.editora = q[QStringLiteral("PUBLISHER")].asString().trimmed();
        i.autor = q[QStringLiteral("AUTHOR")].asString().trimmed();
        i.titulo = q[QStringLiteral("TITLE")].asString().trimmed();
        i.edicao = q[QStringLiteral("EDITION")].asString().trimmed();
        i.ano = q[QStringLiteral("ANO")].asString().trimmed();
        i.isbn = q[QStringLiteral("ISBN1")].asString().trimmed();
        r.push_back(i);
    }
    for (ItemPedidoSite& i : r)
        LeEstoqueSite(conexao, i);
    return r;
}

// The sums have no group by, so the query returns one row even for a book without stock in this
// branch, and coalesce turns its nulls into 0. That is why no eof check is needed.
void LeEstoqueSite(db::Connection& conexao, ItemPedidoSite& item)
{
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select coalesce(sum(disp), 0) as sdisp, coalesce(sum(dp), 0) as sdp, "
                            "coalesce(sum(qtped), 0) as sqtped, coalesce(sum(reserva), 0) as sreserva "
                            "from estoque where nbook=:n and filial=:f"));
    q.setParam(QStringLiteral("n"), item.nbook);
    q.setParam(QStringLiteral("f"), principal().vFilial);
    q.open();
    item.disp = q[QStringLiteral("SDISP")].asInteger();
    item.dp = q[QStringLiteral("SDP")].asInteger();
    item.qtped = q[QStringLiteral("SQTPED")].asInteger();
    item.reserva = q[QStringLiteral("SRESERVA")].asInteger();
}

// A reserved item is split by what was invoiced: 5 units at 10.00 with qtbaixa 2 add 30.00 to
// reservado and 20.00 to vendido. Items with a code other than R, E, C or 2 count nowhere. cobrar
// is carried along but is not part of total.
TotaisPedidoSite TotaisSite(const std::vector<ItemPedidoSite>& itens, Currency frete, Currency boleto, Currency cobrar)
{
    TotaisPedidoSite t;
    for (const ItemPedidoSite& i : itens) {
        if (i.baixa == QLatin1String("R")) {
            t.reservado += i.prunit * qint64(i.qtde - i.qtbaixa);
            t.vendido += i.prunit * qint64(i.qtbaixa);
        } else if (i.baixa == QLatin1String("E")) {
            t.esgotado += i.valor();
        } else if (i.baixa == QLatin1String("C")) {
            t.cancelado += i.valor();
        } else if (i.baixa == QLatin1String("2")) {
            t.vendido += i.valor();
        }
    }
    t.frete = frete;
    t.boleto = boleto;
    t.cobrar = cobrar;
    t.total = t.reservado + t.esgotado + t.cancelado + t.vendido + t.frete + t.boleto;
    return t;
}

// Cancels the open part of one item and returns its quantity. For a reserved row with qtde 5 and
// qtbaixa 2 it returns 3: the row becomes 2 sold units with liberar 3, and a new row holds 3
// cancelled units. The index must be valid, as it is not checked.
int TrocaItemSite(std::vector<ItemPedidoSite>& itens, size_t item)
{
    ItemPedidoSite& i = itens[item];
    const bool reservado = i.baixa == QLatin1String("R");
    const int aberto = reservado ? i.qtde - i.qtbaixa : i.qtde;
    i.alterado = true;
    i.liberar = reservado ? aberto : 0;
    if (reservado && i.qtbaixa > 0) {
        // The invoiced part stays sold as a row of its own; the open part is cancelled.
        ItemPedidoSite cancelado = i;
        i.qtde = i.qtbaixa;
        i.baixa = QStringLiteral("2");
        // nreg 0 marks a row not yet stored: the save inserts it, and the comparison with the
        // database skips it.
        cancelado.nreg = 0;
        cancelado.qtde = aberto;
        cancelado.qtbaixa = 0;
        cancelado.baixa = QStringLiteral("C");
        // The original row already carries the quantity to release; keeping it here too would
        // release the reservation twice.
        cancelado.liberar = 0;
        // push_back may move the vector's storage and leave the reference i dangling, so nothing
        // may use i after this.
        itens.push_back(cancelado);
        return aberto;
    }
    // Without an invoiced part the row itself is cancelled whole. A sold row of 4 returns 4 but
    // has liberar 0, as it held no reservation.
    i.baixa = QStringLiteral("C");
    i.qtbaixa = 0;
    return aberto;
}

namespace {

// True when the order's items that the shop shows are still the ones read.
bool itensComoLidos(db::Connection& c, const AlteracaoSite& a)
{
    // Rows added by TrocaItemSite have nreg 0 and sit at the end, so the rest are still in nreg
    // order and can be walked in step with the query. A row added, removed or changed in the
    // database gives false.
    std::vector<const ItemPedidoSite*> lidos;
    for (const ItemPedidoSite& i : a.itens)
        if (i.nreg > 0)
            lidos.push_back(&i);
    db::Query q(&c);
    q.setSql(QStringLiteral("select nreg, baixa, qtde, qtbaixa from orc where nped=:n and env=:env order by nreg"));
    q.setParam(QStringLiteral("n"), a.nped);
    q.setParam(QStringLiteral("env"), true);
    q.open();
    size_t k = 0;
    for (; !q.eof(); q.next(), ++k) {
        if (k >= lidos.size())
            return false;
        const ItemPedidoSite& i = *lidos[k];
        if (q[QStringLiteral("NREG")].asInteger() != i.nreg
            || q[QStringLiteral("BAIXA")].asString().trimmed() != i.baixaLida
            || q[QStringLiteral("QTDE")].asInteger() != i.qtdeLida
            || q[QStringLiteral("QTBAIXA")].asInteger() != i.qtbaixaLida)
            return false;
    }
    return k == lidos.size();
}

} // namespace

// Returns Feito only after the commit; each other result leaves before any payment, item or status
// is written. avisos may be null, in which case warnings from the items to order are dropped.
ResultadoAlteracao GravaAlteracaoSite(db::Connection& conexao, const AlteracaoSite& a, QStringList* avisos)
{
    const QString codigo = MascaraCartao(a.codigo);
    const bool cobra = a.cobrar > Currency();
    if (cobra && codigo.isEmpty())
        return ResultadoAlteracao::FaltaFinanceiro;

    db::Transaction t(conexao);
    // Sets stsite to itself: the data stay the same, but the count tells whether the order exists,
    // and the write holds the row for this transaction while the checks below run.
    if (conexao.exec(QStringLiteral("update ctrped set stsite=stsite where nped=?"), {a.nped}) == 0)
        return ResultadoAlteracao::NaoEncontrado;
    db::Query q(&conexao);
    q.setSql(QStringLiteral("select nsite, stsite, env, cliforn, vendedor from ctrped where nped=:n"));
    q.setParam(QStringLiteral("n"), a.nped);
    q.open();
    const int nsite = q[QStringLiteral("NSITE")].asInteger();
    const QString cliforn = q[QStringLiteral("CLIFORN")].asString().trimmed();
    const QString vendedor = q[QStringLiteral("VENDEDOR")].asString().trimmed();
    // The status, env and items must all equal what the user saw, or the edit would overwrite
    // someone else's change.
    if (q[QStringLiteral("STSITE")].asInteger() != a.stsiteLido
        || q[QStringLiteral("ENV")].asString().trimmed() != a.envLido || !itensComoLidos(conexao, a))
        return ResultadoAlteracao::Alterado;

    if (cobra) {
        // The change of an order charges its receivables alone: no sale row.
        sales::PagamentoSite pg;
        pg.nsite = nsite;
        pg.cliforn = cliforn;
        pg.valor = a.valor;
        pg.fpg = a.fpg;
        pg.ndocto = codigo;
        pg.data = a.data;
        // A plan of zero or fewer instalments is charged as one.
        pg.parcelas = std::max(1, a.parc);
        pg.vendedor = vendedor;
        pg.baixa = a.fpg == QLatin1String("DP") ? QStringLiteral("S") : QStringLiteral("N");
        pg.comCaixa = false;
        sales::GravaPagamentoSite(pg);
        conexao.exec(QStringLiteral("update ctrped set dtautoriza=?, autoriza=? where nped=?"),
                     {Bib::DataHoraServidor(), codigo, a.nped});
    }

    const QString filial = principal().vFilial;
    for (const ItemPedidoSite& i : a.itens) {
        if (!i.alterado)
            continue;
        // A blank di counts as "D" both for an inserted row and for the reservation, so the two
        // agree. The update of an existing row leaves its stored di alone.
        const QString di = i.di.isEmpty() ? QStringLiteral("D") : i.di;
        if (i.nreg > 0) {
            conexao.exec(QStringLiteral("update orc set baixa=?, qtde=?, qtbaixa=? where nreg=?"),
                         {i.baixa, i.qtde, i.qtbaixa, i.nreg});
        } else {
            // env is set so that the next ItensPedidoSite reads this row too; qtbaixa and qtsep
            // start at 0.
            conexao.exec(QStringLiteral("insert into orc (nped, filial, nbook, di, qtde, qtbaixa, qtsep, prunit, "
                                        "prlista, shortn, env, baixa) values (?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)"),
                         {a.nped, filial, i.nbook, di, i.qtde, i.prunit.toDouble(), i.prlista.toDouble(),
                          Bib::ShortEditora(i.editora), true, i.baixa});
        }
        // The open quantity goes back with a minus sign, 3 units as -3. For a split row only the
        // sold part has liberar above 0, so this happens once.
        if (i.liberar > 0)
            sales::AtualizaReserva(conexao, i.nbook, di, -i.liberar);
        // A changed row still in state R reserves its full qtde and is also put on the list of
        // items to order. TrocaItemSite never leaves a row in R, so such rows come from another
        // edit. A warning is passed on but does not stop the save.
        if (i.baixa == QLatin1String("R")) {
            sales::AtualizaReserva(conexao, i.nbook, di, i.qtde);
            const QString aviso = sales::IncluiItemAPedir(conexao, QStringLiteral("O"), filial, filial, i.nbook,
                                                          QStringLiteral("R$"), i.qtde, a.nped);
            if (!aviso.isEmpty() && avisos)
                *avisos << aviso;
        }
    }

    conexao.exec(QStringLiteral("update ctrped set obs=? where nped=?"), {a.obs, a.nped});
    conexao.exec(QStringLiteral("update ctrped set env='P' where nped=?"), {a.nped});
    MudaStatusSite(conexao, a.nped, StatusSite::PedidoAlterado);
    Bib::GravaLogUS(QStringLiteral("AltPedSite"), cliforn, QString(), a.nped);
    // Comes last so that the order's rows, written through this connection, take effect together.
    t.commit();
    return ResultadoAlteracao::Feito;
}

} // namespace nvx::exchange::webshop
