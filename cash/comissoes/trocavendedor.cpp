/*
 * Moves an order to a new salesperson by rewriting its rows in ctr, movfin and movcli. The lookup
 * for the screen and the write share lePedido; the write asks it for a lock and decides from that
 * fresh read, not from what the screen showed. TrocaVendedor validates first, then updates the
 * receivables, then either the exam rows (operation "N") or the orders whose items point back to
 * this one, and last the header and the log. A refusal is thrown as RecusaCaixa before the commit,
 * so it must stay inside the transaction's scope to leave nothing written.
 */
#include "cash/comissoes/trocavendedor.h"
#include "cash/fechamentocaixa.h"
#include "core/admin/direitos.h"
#include "core/bib/bib_logs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QSqlQuery>
#include <vector>

namespace nvx::cash::comissoes {

namespace {

// The order's header with the names the screen shows; on the server engine locked
// for the rest of the transaction when `trava`, before it is read (a join locked
// together would lose the row another workstation just moved).
std::optional<PedidoTroca> lePedido(db::Connection& c, int nped, bool trava)
{
    // The row lock lasts until the transaction ends, so a caller passing `trava` needs one open.
    // An order that does not exist locks nothing and is answered by the empty read below.
    if (trava && c.dialect().isPostgres())
        c.select(QStringLiteral("select nped from ctr where nped=? for update"), {nped}).finish();
    // The inner join on vendedor makes an order with an unregistered salesperson count as not
    // found, while the left joins let a missing customer or institution come back with an empty
    // name.
    QSqlQuery& q = c.select(QStringLiteral("select c.vlped, c.comissao, c.op, c.vendedor, v.nome, c.cliforn, cl.nome,"
                                           " c.instituicao, i.nome from ctr c"
                                           " join vendedor v on v.codigo = c.vendedor"
                                           " left join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C'"
                                           " left join cliforn i on i.codigo = c.instituicao and i.tipo = 'C'"
                                           " where c.nped = ?"),
                            {nped});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    // Trimming matters for `op`: PodeTrocarVendedor demands exactly one character, so a padded "N
    // " would be refused.
    const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    PedidoTroca p;
    p.nped = nped;
    p.vlped = q.value(0).toDouble();
    p.comissao = q.value(1).toDouble();
    p.op = t(2);
    p.vendedor = t(3);
    p.nomeVend = t(4);
    p.cliforn = t(5);
    p.nomeCli = t(6);
    p.instituicao = t(7);
    p.nomeInst = t(8);
    q.finish();
    return p;
}

// One item of the sale. `nregAnt` is the movcli row it was taken from, 0 when there is none.
struct ItemVenda {
    int nreg = 0, nregAnt = 0, qtde = 0;
    QString nbook;
};

// The list is read whole and the cursor finished before returning, because trocaExame runs further
// statements on the same connection for each item.
std::vector<ItemVenda> itensDaVenda(db::Connection& c, int nped)
{
    std::vector<ItemVenda> itens;
    QSqlQuery& q = c.select(QStringLiteral("select nreg, coalesce(nregant, 0), qtde, nbook from movcli where nped=?"
                                           " order by nreg"),
                            {nped});
    while (q.next())
        itens.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString()});
    q.finish();
    return itens;
}

// The store-credit sale's books given back to the old salesperson's exam and taken
// from the new one's: for each item the first open exam row of the book that covers
// it, locked and read again inside the transaction.
void trocaExame(db::Connection& c, int nped, const QString& codCliente)
{
    // "of m" limits the lock to the exam item rows; the joined ctr headers stay unlocked.
    const QString trava = c.dialect().isPostgres() ? QStringLiteral(" for update of m") : QString();
    for (const ItemVenda& item : itensDaVenda(c, nped)) {
        // Gives the quantity back to the old exam row and reopens it. With qtbaixa 5 and an item
        // of 2 it becomes 3; with 2 or less it becomes 0.
        if (item.nregAnt > 0)
            c.exec(QStringLiteral("update movcli set baixa='', qtbaixa = case when coalesce(qtbaixa, 0) > ?"
                                  " then qtbaixa - ? else 0 end where nreg=?"),
                   {item.qtde, item.qtde, item.nregAnt});
        // One row must cover the whole item: two open rows with 1 left each do not serve an item
        // of 2. As the query runs again per item, a second item of the same book sees the balance
        // already reduced by the first.
        QSqlQuery& q = c.select(QStringLiteral("select m.nreg from ctr c join movcli m on m.nped = c.nped"
                                               " where c.cliforn=? and c.op='1' and m.nbook=?"
                                               " and (m.baixa is null or m.baixa='')"
                                               " and m.qtde - coalesce(m.qtbaixa, 0) >= ? order by m.nreg")
                                    + trava,
                                {codCliente, item.nbook, item.qtde});
        const int exame = q.next() ? q.value(0).toInt() : 0;
        q.finish();
        // Earlier items may already have been updated here; leaving without a commit is what
        // undoes them.
        if (exame == 0)
            throw RecusaCaixa(QStringLiteral("O vendedor não dispõe do produto ") + item.nbook.trimmed()
                              + QStringLiteral(" em exame para atender esta operação."));
        // The sum is repeated in the case because SQL evaluates both expressions on the old
        // values. For qtde 5, qtbaixa 3 and an item of 2, qtbaixa becomes 5 and baixa 'N', which
        // takes the row out of the open rows searched above.
        c.exec(QStringLiteral("update movcli set qtbaixa = coalesce(qtbaixa, 0) + ?,"
                              " baixa = case when coalesce(qtbaixa, 0) + ? >= qtde then 'N' else baixa end where nreg=?"),
               {item.qtde, item.qtde, exame});
        // Points the item at its new exam row, so that a further move gives the quantity back to
        // the right one.
        c.exec(QStringLiteral("update movcli set nregant=? where nreg=?"), {exame, item.nreg});
    }
}

} // namespace

std::optional<PedidoTroca> AchaPedidoTroca(db::Connection& c, int nped)
{
    return lePedido(c, nped, false);
}

// The length test is needed because contains() also accepts an empty string and runs such as "IL".
bool PodeTrocarVendedor(const QString& op)
{
    return op.size() == 1 && QStringLiteral("2ILN4").contains(op);
}

void TrocaVendedor(db::Connection& c, int nped, const NovoVendedor& novo)
{
    if (!core::UsuarioTemDireito(QStringLiteral("TROCAVD")))
        throw RecusaCaixa(QStringLiteral("Usuário sem permissão para esta rotina."));
    db::Transaction tr(c);
    // The checks below use this locked read, since the order may have changed after
    // AchaPedidoTroca showed it.
    const std::optional<PedidoTroca> p = lePedido(c, nped, true);
    if (!p)
        throw RecusaCaixa(QStringLiteral("Pedido não encontrado"));
    if (!PodeTrocarVendedor(p->op))
        throw RecusaCaixa(QStringLiteral("Este pedido não é uma Venda ou Devolução"));
    const bool crediario = p->op == QLatin1String("N");
    if (novo.vendedor.trimmed().isEmpty() || (crediario && novo.instituicao.trimmed().isEmpty()))
        throw RecusaCaixa(QStringLiteral("Preencha todos os campos antes de continuar"));
    // The coalesce keeps two cases apart: no row means an unregistered salesperson, while a row
    // with a null customer code gives an empty `codCliente`.
    QSqlQuery& v = c.select(QStringLiteral("select coalesce(cod_cliente, '') from vendedor where codigo=?"),
                            {novo.vendedor.trimmed()});
    const bool registrado = v.next();
    const QString codCliente = registrado ? v.value(0).toString().trimmed() : QString();
    v.finish();
    if (!registrado)
        throw RecusaCaixa(QStringLiteral("Vendedor não cadastrado"));
    // The order of these values follows the three placeholders of the statement below, which stops
    // at "where nped" so that it can end either in a list of linked orders or in "=?". The order's
    // own number is appended last in both uses. An empty institution turns null in nullif, and
    // coalesce then keeps the stored one.
    const QVariantList valores{novo.vendedor.trimmed(), novo.comissao, novo.instituicao.trimmed()};
    const QString novoCabecalho = QStringLiteral("update ctr set vendedor=?, comissao=?,"
                                                 " instituicao=coalesce(nullif(?, ''), instituicao) where nped");
    // Receivables.
    c.exec(QStringLiteral("update movfin set vendedor=?, comissao=? where nped=?"),
           {novo.vendedor.trimmed(), novo.comissao, nped});
    // The later returns and the cancellation of the sale follow it, or the exam books.
    if (crediario)
        trocaExame(c, nped, codCliente);
    else
        c.exec(novoCabecalho + QStringLiteral(" in (select r.nped from movcli r join movcli m on r.nregant = m.nreg"
                                              " where m.nped=? and r.nped <> m.nped)"),
               valores + QVariantList{nped});
    // The header.
    c.exec(novoCabecalho + QStringLiteral("=?"), valores + QVariantList{nped});
    // Logged before the commit, so the log row and the move stand or fall together.
    Bib::GravaLogUS(c, QStringLiteral("TrocaVend"), p->cliforn, QString(), nped);
    tr.commit();
}

} // namespace nvx::cash::comissoes
