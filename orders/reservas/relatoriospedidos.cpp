/*
 * Turns each report's criteria into one statement and leaves the caller's query open on the
 * result. The functions share a sequence: compose the text, close the query, set the text, bind,
 * open. An optional value is bound under the same test that added its clause, so the two tests
 * must change together. An item counts as open while its baixa is null or empty, and the last day
 * of a period is turned into an exclusive limit by a shared helper.
 */
#include "orders/reservas/relatoriospedidos.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <utility>

namespace nvx::orders {

namespace {

// On or before the day, whatever the time of the operation.
QDateTime depoisDoDia(const QDate& dia)
{
    // Midnight of the next day, to be compared with "<": for 31 March it is 1 April 00:00, so an
    // operation of 31 March at 23:59 still counts.
    return QDateTime(dia.addDays(1), QTime(0, 0));
}

} // namespace

// The quantity is what remains: 5 sold with 2 settled gives 3. A null qtbaixa is taken as 0,
// because a null in the subtraction would make the whole quantity null.
void AbreEntregaFutura(db::Query& q, const CriteriosEntregaFutura& c)
{
    // The open-item test written with "or": the server then plans the join in bulk.
    QString sql = QStringLiteral(
        "select h.dtped, h.nped, h.cliforn, h.nf, i.nbook, i.qtde - coalesce(i.qtbaixa, 0) as qtde, l.author, l.title, "
        "l.edition, coalesce(f.nome, '') as nome, coalesce(f.contato, '') as contato, coalesce(f.telres, '') as telres "
        "from ctr h join movcli i on i.nped = h.nped join livros l on l.nbook = i.nbook "
        "left join cliforn f on f.codigo = h.cliforn and f.tipo = :tipo "
        "where h.op = :op and (i.baixa is null or i.baixa = '') and h.dtped < :fim");
    // Only the start may be missing; the end day is bound without a test and must be valid.
    if (c.inicio.isValid())
        sql += QStringLiteral(" and h.dtped >= :inicio");
    if (!c.cliente.isEmpty())
        sql += QStringLiteral(" and h.cliforn = :cliente");
    if (!c.vendedor.isEmpty())
        sql += QStringLiteral(" and h.vendedor = :vendedor");
    // Sorted by the customer's code, not the name, so that customers with equal or empty names are
    // not mixed.
    sql += QStringLiteral(" order by h.cliforn, h.nped, l.title");
    q.close();
    q.setSql(sql);
    q.setParam(QStringLiteral("tipo"), QStringLiteral("C"));
    q.setParam(QStringLiteral("op"), QStringLiteral("I"));
    q.setParam(QStringLiteral("fim"), depoisDoDia(c.fim));
    if (c.inicio.isValid())
        q.setParam(QStringLiteral("inicio"), QDateTime(c.inicio, QTime(0, 0)));
    if (!c.cliente.isEmpty())
        q.setParam(QStringLiteral("cliente"), c.cliente);
    if (!c.vendedor.isEmpty())
        q.setParam(QStringLiteral("vendedor"), c.vendedor);
    q.open();
}

void AbrePendenciasFiliais(db::Query& q, const CriteriosPendenciasFiliais& c)
{
    // Items whose publisher is not registered are listed under a name of their own; a
    // product without a stock row here shows 0 available.
    QString sql = QStringLiteral(
        "select h.dtped, h.nped, h.op, h.cliforn, i.nreg, i.nbook, i.qtde, i.prunit, i.prlista, i.env, l.isbn1, "
        "l.author, l.title, l.edition, l.ano, l.di, l.sellpr, l.tpprod, l.moeda, l.prcusto, l.list, l.publisher, "
        "coalesce(e.nome, :semeditora) as nome, coalesce(s.disp, 0) as disp "
        "from ctrped h join pedfil i on i.nped = h.nped join livros l on l.nbook = i.nbook "
        "left join cliforn e on e.codigo = l.publisher and e.tipo = :tipoed "
        "left join estoque s on s.nbook = i.nbook and s.filial = :atual "
        "where h.op = :op and (i.baixa is null or i.baixa = '') and (i.env is null or i.env = :enviado) "
        "and h.filial = :ordena and h.cliforn = :pedida and h.dtped < :limite");
    // A null disp does not pass this test, so products without a stock row disappear here instead
    // of showing 0.
    if (c.soDisponiveis)
        sql += QStringLiteral(" and s.disp > 0");
    // Here nome is the selected column, so items without a registered publisher sort together
    // under their substitute name. The item number last fixes the order of otherwise equal lines.
    sql += QStringLiteral(" order by nome, l.title, h.nped, i.nreg");
    q.close();
    q.setSql(sql);
    q.setParam(QStringLiteral("semeditora"), nvx::u8("(não cadastrada)"));
    q.setParam(QStringLiteral("tipoed"), QStringLiteral("F"));
    q.setParam(QStringLiteral("atual"), c.atual);
    q.setParam(QStringLiteral("op"), QStringLiteral("X"));
    q.setParam(QStringLiteral("enviado"), false);
    // The header's filial is the branch that ordered and its cliforn the branch asked. With atual
    // 001 and outra 002, deste binds 001 and 002, and otherwise 002 and 001. The stock shown is
    // that of atual in both directions.
    q.setParam(QStringLiteral("ordena"), c.deste ? c.atual : c.outra);
    q.setParam(QStringLiteral("pedida"), c.deste ? c.outra : c.atual);
    q.setParam(QStringLiteral("limite"), depoisDoDia(c.limite));
    q.open();
}

void AbreProdutosPedidos(db::Query& q, const CriteriosProdutosPedidos& c)
{
    // One half of the union: the items of `tabela` with the party of kind `tipo`; the
    // parameters carry the half's suffix so that each name is bound once.
    const auto metade = [&](const char* tabela, const QString& n) {
        // The arguments are the quantity, the table, the suffix and the item's state. For suffix
        // 1, :fil%3 becomes :fil1 wherever it occurs. Pending items show what is open, 5 less 2
        // settled being 3, while written-off ones show the full 5. A baixa of blanks alone does
        // not count as written off.
        QString s = QStringLiteral(
                        "select h.filial, h.nped, h.dtped, h.cliforn, i.nreg, i.nbook, i.qtbaixa, i.prunit, %1 as qtde, "
                        "l.author, l.title, l.edition, l.publisher, coalesce(pe.shortn, '') as editora, "
                        "coalesce(f.nome, '') as nome, coalesce(f.contato, '') as contato, coalesce(f.telcom, '') as telcom, "
                        "coalesce(s.disp, 0) as disp "
                        "from ctrped h join %2 i on i.nped = h.nped join livros l on l.nbook = i.nbook "
                        "left join estoque s on s.nbook = i.nbook and s.filial = :fil%3 "
                        "left join cliforn f on f.codigo = h.cliforn and f.tipo = :tipo%3 "
                        "left join cliforn pe on pe.codigo = l.publisher and pe.tipo = :tipoed%3 "
                        "where h.filial = :filial%3 and h.env = :env%3 and h.dtped < :fim%3 and %4")
                        .arg(c.pendentes ? QStringLiteral("i.qtde - coalesce(i.qtbaixa, 0)") : QStringLiteral("i.qtde"),
                             QLatin1String(tabela), n,
                             c.pendentes ? QStringLiteral("(i.baixa is null or i.baixa = '')")
                                         : QStringLiteral("length(ltrim(coalesce(i.baixa, ''))) > 0"));
        if (c.inicio.isValid())
            s += QStringLiteral(" and h.dtped >= :inicio") + n;
        // This filter and the next both test the header's party in both halves, so a supplier's
        // code also leaves out the branch orders whose party has another code.
        if (!c.fornecedor.isEmpty())
            s += QStringLiteral(" and h.cliforn = :forn") + n;
        if (!c.outraFilial.isEmpty())
            s += QStringLiteral(" and h.cliforn = :outra") + n;
        if (!c.nbook.isEmpty())
            s += QStringLiteral(" and i.nbook = :nbook") + n;
        return s;
    };
    q.close();
    // The union is sorted by column position: 4 is the party, 2 the order and 11 the title. A
    // column inserted earlier in the select list shifts these numbers. "union all" keeps equal
    // rows of the two halves apart.
    q.setSql(metade("pedfor", QStringLiteral("1")) + QStringLiteral(" union all ") + metade("pedfil", QStringLiteral("2"))
             + (c.porProduto ? QStringLiteral(" order by 4, 11") : QStringLiteral(" order by 4, 2, 11")));
    // These pairs must agree with the calls above: suffix 1 is pedfor with parties of kind F,
    // suffix 2 is pedfil with kind X.
    for (const auto& [n, tipo] : {std::pair{QStringLiteral("1"), QStringLiteral("F")}, std::pair{QStringLiteral("2"), QStringLiteral("X")}}) {
        q.setParam(QStringLiteral("fil") + n, c.filial);
        q.setParam(QStringLiteral("filial") + n, c.filial);
        q.setParam(QStringLiteral("tipo") + n, tipo);
        // The publisher is looked up as kind F in both halves, even where the order's party is a
        // branch.
        q.setParam(QStringLiteral("tipoed") + n, QStringLiteral("F"));
        q.setParam(QStringLiteral("env") + n, QStringLiteral("E"));
        q.setParam(QStringLiteral("fim") + n, depoisDoDia(c.fim));
        if (c.inicio.isValid())
            q.setParam(QStringLiteral("inicio") + n, QDateTime(c.inicio, QTime(0, 0)));
        if (!c.fornecedor.isEmpty())
            q.setParam(QStringLiteral("forn") + n, c.fornecedor);
        if (!c.outraFilial.isEmpty())
            q.setParam(QStringLiteral("outra") + n, c.outraFilial);
        if (!c.nbook.isEmpty())
            q.setParam(QStringLiteral("nbook") + n, c.nbook);
    }
    q.open();
}

} // namespace nvx::orders
