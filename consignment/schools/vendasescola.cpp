/*
 * Builds and opens the statements behind the sales reports by school, and reworks the rows of two
 * of them in memory. TipoDoTitulo turns a report title into a kind, ExigeEscola tells whether that
 * kind needs a school, and AbreVendasEscola composes the kind's statement as a template with
 * markers. Selecao then replaces the markers with conditions, binds the criteria and opens the
 * query. The statements join quotes (ctrped, orc) and invoices (ctr, movcli) by union all, except
 * the detail of pending items, which reads quotes alone. Rows of the period kind are meant for
 * AgrupaPorData and those of the discount kind for PreencheFxDesc.
 */
#include "consignment/schools/vendasescola.h"
#include "platform/db/connection.h"
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <cmath>

namespace nvx::consignment {

namespace {

using Tipo = TipoVendasEscola;

// An inner join: once it is in a statement, an item whose code has no row in livros drops out. The
// leading space lets the text follow an item alias directly, as in "movcli i{L}".
const char* const kProduto = " join livros l on l.nbook = i.nbook";

// The statement of a kind with its criteria written in: {Q} and {V} are the quote
// and the invoice header conditions (headers h), {QI} and {VI} their item
// conditions (items i, products l), {T} the condition of a title t that counts.
class Selecao {
public:
    // The query is read only for its backend and is not kept. `baixasOrcamento` is the
    // ready-quoted list of item states a quote item may have; the detailed report passes a
    // narrower one than the default.
    Selecao(const CriteriosVendasEscola& c, const db::Query& q, const QString& baixasOrcamento = QStringLiteral("'R', 'F', 'S'"))
    {
        // The one-letter states and the codes the system writes in capitals are
        // compared as stored, without the case-insensitive comparison of typed texts.
        const bool pg = q.connection() && q.connection()->backend() == db::Backend::PostgreSQL;
        // Without a connection the SQLite form is used. Every coded column compared here must go
        // through this, or its comparison falls back to the column's own rules.
        const auto t = [pg](const char* coluna) -> QString {
            return QLatin1String(coluna) + (pg ? QStringLiteral("::text") : QStringLiteral(" collate binary"));
        };
        // SQLite reads the headers in their own order rather than by date: the period
        // covers most of a school year, and the items follow their headers' order.
        QString pedido = pg ? QStringLiteral(" and h.dtped >= :inicio and h.dtped < :fim")
                            : QStringLiteral(" and +h.dtped >= :inicio and +h.dtped < :fim");
        // Without a school the orders are still limited to those that carry some school, so other
        // sales stay out of the totals.
        if (c.escola.trimmed().isEmpty())
            pedido += QStringLiteral(" and coalesce(%1, '') <> ''").arg(t("h.instituicao"));
        else
            pedido += QStringLiteral(" and %1 = :escola").arg(t("h.instituicao"));
        if (c.somenteSite)
            pedido += QStringLiteral(" and h.nsite > 0");
        // The header holds only the student's number, so the grade is looked up among the students
        // of the same school. An order without a student matches no grade and drops out.
        if (!c.serie.trimmed().isEmpty())
            pedido += QStringLiteral(" and h.aluno in (select a.nreg from alunos a where a.escola = :escola and a.serie = :serie)");
        // The coalesce also shuts out a null payment form. The period, school, site and grade
        // conditions are appended here and to the invoice condition alike, so both sets are always
        // cut the same way.
        q_ = QStringLiteral("coalesce(%1, '') <> '' and %1 not in ('EV', 'EX') and %2 in ('P', 'F')").arg(t("h.fpg"), t("h.env"))
             + pedido;
        // An invoice needs at least one title in movfin to count. The exists only tests for one,
        // so an invoice with three titles still gives a single header row and its value is not
        // tripled.
        v_ = QStringLiteral("%1 = '2' and coalesce(%2, '') = '' and %3 = 'C' "
                            "and exists (select 1 from movfin t where t.nped = h.nped)")
                 .arg(t("h.op"), t("h.bx"), t("h.tipo"))
             + pedido;
        // A null state counts as not 'E'; without the coalesce the comparison would yield null and
        // the title would be lost.
        titulo_ = QStringLiteral("coalesce(%1, '') <> 'E'").arg(t("t.baixa"));
        QString item;
        if (!c.produto.trimmed().isEmpty())
            item += QStringLiteral(" and i.nbook = :produto");
        if (!c.secao.trimmed().isEmpty())
            item += QStringLiteral(" and l.cst = :secao");
        if (!c.editora.trimmed().isEmpty())
            item += QStringLiteral(" and l.publisher = :editora");
        // The product, section and publisher conditions follow the state list here and stand alone
        // for invoices, whose items have no state condition.
        qi_ = t("i.baixa") + QStringLiteral(" in (") + baixasOrcamento + QLatin1Char(')') + item;
        // The neutral first condition lets `item`, which is empty or begins with " and ", follow
        // it and keeps "and {VI}" valid when there is no item criterion.
        vi_ = QStringLiteral("1 = 1") + item;
        // Only the section and publisher conditions read columns of livros; the product condition
        // uses the item's own code and needs no join.
        produto_ = !c.secao.trimmed().isEmpty() || !c.editora.trimmed().isEmpty();
        // The end is the midnight after the last day and is compared with "<". For a period ending
        // on 31 March the bound is 1 April 00:00, so an order of 31 March at 18:00 is included.
        // The school code is put in capitals because it is compared as stored.
        params_ = {{QStringLiteral("inicio"), QDateTime(c.inicio, QTime(0, 0))},
                   {QStringLiteral("fim"), QDateTime(c.fim.addDays(1), QTime(0, 0))},
                   {QStringLiteral("escola"), c.escola.trimmed().toUpper()},
                   {QStringLiteral("serie"), c.serie.trimmed()},
                   {QStringLiteral("produto"), c.produto.trimmed()},
                   {QStringLiteral("secao"), c.secao.trimmed()},
                   {QStringLiteral("editora"), c.editora.trimmed()}};
    }

    // Takes the template by value because replace works in place. A {L} already filled by `itens`
    // is simply not found here, so the product is never joined twice under the same alias.
    QString texto(QString sql) const
    {
        return sql.replace(QStringLiteral("{L}"), produto_ ? QLatin1String(kProduto) : QLatin1String(""))
            .replace(QStringLiteral("{QI}"), qi_)
            .replace(QStringLiteral("{VI}"), vi_)
            .replace(QStringLiteral("{Q}"), q_)
            .replace(QStringLiteral("{V}"), v_)
            .replace(QStringLiteral("{T}"), titulo_);
    }

    // Binds the criteria the statement names.
    void liga(db::Query& q, const QString& sql) const
    {
        // Not every statement names every criterion: the payment form report has no item
        // conditions, so its product and section are not bound. The word boundary keeps a key from
        // matching the start of a longer parameter name.
        for (auto p = params_.cbegin(); p != params_.cend(); ++p)
            if (sql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(p.key()))))
                q.setParam(p.key(), p.value());
    }

    // Closes the query before changing its text and binds after setting it, since the parameters
    // belong to the new statement.
    void abre(db::Query& q, const QString& modelo) const
    {
        const QString sql = texto(modelo);
        q.close();
        q.setSql(sql);
        liga(q, sql);
        q.open();
    }

private:
    QString q_, v_, qi_, vi_, titulo_;
    // True when the item conditions read the product, so that {L} has to become the join.
    bool produto_ = false;
    QMap<QString, QVariant> params_;
};

// Quote and invoice items with their headers and products.
// {L} joins the product when the statement reads it.
const char* const kItensOrc = " from ctrped h join orc i on i.nped = h.nped{L} where {Q} and {QI}";
// Both texts end in their where clause, so a caller may add a group by after them but no further
// join or table.
const char* const kItensVenda = " from ctr h join movcli i on i.nped = h.nped{L} where {V} and {VI}";

// The items of both sets; `comProduto` joins the product whatever the criteria.
QString itens(const char* colunasOrc, const char* colunasVenda, bool comProduto = false)
{
    QString sql = QStringLiteral("select ") + QLatin1String(colunasOrc) + QLatin1String(kItensOrc)
                  + QStringLiteral(" union all select ") + QLatin1String(colunasVenda) + QLatin1String(kItensVenda);
    // Needed when the columns themselves read livros, as with l.cst; otherwise {L} stays for
    // Selecao, which joins only if a criterion requires it.
    return comProduto ? sql.replace(QStringLiteral("{L}"), QLatin1String(kProduto)) : sql;
}

// The freight and other expenses of the orders the order criteria select, as a
// column of the kind's own statement (worked out once).
const char* const kFrete = ", (select sum(f.frete) from (select coalesce(h.vloutros, 0) as frete from ctrped h where {Q} "
                           "union all select coalesce(h.vlfrete, 0) from ctr h where {V}) f) as frete";

// Per product (nome, publisher, nbook, isbn1, title and `somas`) over the item rows
// x, summed before the products are read, by publisher name and title. SQLite groups
// the codes as stored, without the case-insensitive collation's comparisons: product
// codes are kept in capitals.
QString porProduto(const db::Query& q, const QString& somas, const QString& linhas, bool comFrete = false)
{
    const bool sqlite = q.connection() && q.connection()->backend() == db::Backend::SQLite;
    // `somas` and `linhas` must agree on the column names, and `linhas` must supply nbook. The
    // publisher is left-joined, so a product without one is kept with a null name, while a code
    // missing from livros drops out.
    return QStringLiteral("select e.nome, l.publisher, y.*, l.isbn1, l.title") + (comFrete ? QLatin1String(kFrete) : QLatin1String(""))
           + QStringLiteral(" from (select x.nbook, ") + somas
           + QStringLiteral(" from (") + linhas + QStringLiteral(") x group by x.nbook")
           + (sqlite ? QStringLiteral(" collate binary") : QString())
           + QStringLiteral(") y join livros l on l.nbook = y.nbook left join cliforn e on e.codigo = "
                            "l.publisher and e.tipo = 'F' order by e.nome, l.title, y.nbook");
}

// The value of a quote (its items' sales value and other expenses) and of an invoice
// (its value, or with a section its items' of that section, and its freight).
QString valoresPedidos(const CriteriosVendasEscola& c, const char* chave)
{
    // Only a section switches the invoice from its header value to its items. With items of 2 x 30
    // in the section and a freight of 10, the invoice is worth 70 whatever vlped holds.
    const QString venda = c.secao.trimmed().isEmpty()
                              ? QStringLiteral("coalesce(h.vlped, 0)")
                              : QStringLiteral("coalesce((select sum(i.qtde * i.prunit) from movcli i{L} where i.nped = h.nped "
                                               "and {VI}), 0)");
    // One row per header, with the items summed in a subselect so that the header's expenses are
    // added once. Quote items of 3 x 20 with other expenses of 5 give 65; a quote with no matching
    // items still gives its 5.
    return QStringLiteral("select %1 as cod, coalesce((select sum(i.qtde * i.prunit) from orc i{L} where i.nped = h.nped "
                          "and {QI}), 0) + coalesce(h.vloutros, 0) as valor "
                          "from ctrped h where {Q} union all select %1, %2 + coalesce(h.vlfrete, 0) from ctr h where {V}")
        .arg(QLatin1String(chave), venda);
}

// Titles of quotes without a web-shop number through NORC, of web-shop quotes through
// NSITE, of invoices through NPED.
QString titulos(const char* colunas, const char* colunasVenda)
{
    // The first two parts exclude each other by nsite, so a quote's titles are not counted through
    // both links.
    return QStringLiteral("select %1 from ctrped h join movfin t on t.norc = h.nped where {Q} and coalesce(h.nsite, 0) = 0 "
                          "and {T} union all select %1 from ctrped h join movfin t on t.nsite = h.nsite where {Q} and "
                          "h.nsite > 0 and {T} union all select %2 from ctr h join movfin t on t.nped = h.nped where {V} and {T}")
        .arg(QLatin1String(colunas), QLatin1String(colunasVenda));
}

// One row per order with its own value beside the sums of its titles. The titles are summed in
// subselects, since joining them together with the items would multiply both sums.
QString sqlAuditoria(const CriteriosVendasEscola& c)
{
    // %1 takes the link between title and order, which differs for each of the three parts; {T}
    // stays in place until Selecao fills it.
    const QString titulosDe = QStringLiteral("from movfin t where %1 and {T}");
    const QString orc = QStringLiteral(
        "select h.nped, h.op, h.nsite, h.dtped, h.cliforn, h.aluno, h.ndocto, h.vlped, "
        "(select sum(i.qtde) from orc i where i.nped = h.nped) as qtde, "
        "(select sum(t.vlvencto) %1) as faturado, (select sum(t.vldesc) %1) as desconto from ctrped h where {Q} and %2");
    const QString sem = orc.arg(titulosDe.arg(QStringLiteral("t.norc = h.nped")), QStringLiteral("coalesce(h.nsite, 0) = 0"));
    const QString site = orc.arg(titulosDe.arg(QStringLiteral("t.nsite = h.nsite")), QStringLiteral("h.nsite > 0"));
    const QString venda = QStringLiteral(
        "select h.nped, h.op, h.nsite, h.dtped, h.cliforn, h.aluno, h.boleto, h.vlped, "
        "(select sum(i.qtde) from movcli i where i.nped = h.nped), (select sum(t.vlvencto) %1), (select sum(t.vldesc) %1) "
        "from ctr h where {V}").arg(titulosDe.arg(QStringLiteral("t.nped = h.nped")));
    // The customer type is tested in the join and not in a where, so an order whose customer is
    // not found is still listed, with an empty name.
    QString sql = QStringLiteral("select x.*, c.nome, a.nome as nomealuno, a.serie from (") + sem + QStringLiteral(" union all ")
                  + site + QStringLiteral(" union all ") + venda
                  + QStringLiteral(") x left join cliforn c on c.codigo = x.cliforn and c.tipo = 'C' "
                                   "left join alunos a on a.nreg = x.aluno");
    // Keeps the orders that do not match their titles. An order of 100 billed at 95 with a
    // discount of 5 is left out, as 100 - 95 - 5 = 0; billed at 90 it leaves 5 and is listed. The
    // null test is needed because an order without titles has a null sum, which no comparison
    // would select. The cent of tolerance absorbs rounding.
    if (c.resumo)
        sql += QStringLiteral(" where x.faturado is null or x.vlped - x.faturado - coalesce(x.desconto, 0) > 0.01 "
                              "or x.faturado - coalesce(x.desconto, 0) - x.vlped > 0.01");
    using O = CriteriosVendasEscola::Ordem;
    switch (c.ordem) {
    case O::Pedido: return sql + QStringLiteral(" order by x.nped, x.op");
    case O::Pai: return sql + QStringLiteral(" order by c.nome, a.nome, x.nped");
    case O::Aluno: return sql + QStringLiteral(" order by a.nome, x.nped");
    case O::Serie: return sql + QStringLiteral(" order by a.serie, a.nome, x.nped");
    }
    // An order value outside the cases above leaves the rows in no set order.
    return sql;
}

// The rows of each grade numbered from 1 by student (num), each counting one (um).
QString numerado(const QString& sql, const char* ordem)
{
    // `sql` must supply a serie column, and `ordem` names its columns through y. It should tell
    // apart all rows of a grade, or equal rows may swap numbers between runs.
    return QStringLiteral("select y.*, row_number() over (partition by y.serie order by %1) as num, 1 as um from (")
               .arg(QLatin1String(ordem))
           + sql + QStringLiteral(") y order by y.serie, num");
}

// The student's grade and name of each row x (by ALUNO); a row without a student
// goes under an empty grade and name.
const char* const kAluno = " left join alunos a on a.nreg = x.aluno ";

} // namespace

// The position in the table plus one is the kind's value, so the table must keep the order of the
// enumeration: "Vendas por Seção", second here, gives 2. Blanks around the title are ignored, but
// case and accents must match. An unknown title gives Nenhum.
TipoVendasEscola TipoDoTitulo(const QString& titulo)
{
    static const char* const titulos[] = {"Resumo por Escola", "Vendas por Seção", "Vendas por Formas de Pagto",
                                          "Vendas por Período", "Auditoria por Escola", "Vendas por Faixa de Desconto",
                                          "Demonstrativo por Escola", "Vendas por Alunos", "Detalhado por Escola",
                                          "Vendas por Produtos"};
    for (int i = 0; i < 10; ++i)
        if (titulo.trimmed() == QString::fromUtf8(titulos[i]))
            return TipoVendasEscola(i + 1);
    return Tipo::Nenhum;
}

// These kinds list single orders or students of one school. The returns of Demonstrativo also
// compare with :escola directly, with no form for an empty school.
bool ExigeEscola(TipoVendasEscola tipo, const CriteriosVendasEscola& c)
{
    switch (tipo) {
    case Tipo::Auditoria:
    case Tipo::FaixaDesconto:
    case Tipo::Demonstrativo:
    case Tipo::Alunos: return true;
    case Tipo::Detalhado: return c.porAlunos;
    default: return false;
    }
}

// Each case opens `q` on the kind's statement; Nenhum returns at once and leaves the query as it
// was.
void AbreVendasEscola(db::Query& q, TipoVendasEscola tipo, const CriteriosVendasEscola& c)
{
    switch (tipo) {
    case Tipo::Nenhum: return;
    case Tipo::Resumo:
        // Sums one value per order into one row per school, largest first; "order by 3" means the
        // third column, so moving the value column changes the sorting.
        Selecao(c, q).abre(q, QStringLiteral("select x.cod, c.nome, sum(x.valor) as valor from (") + valoresPedidos(c, "h.instituicao")
                               + QStringLiteral(") x left join cliforn c on c.codigo = x.cod and c.tipo = 'C' "
                                                "group by x.cod, c.nome order by 3 desc, x.cod"));
        return;
    case Tipo::Secao:
        // The section code is itself read from livros, so the join is forced. The freight total is
        // repeated on every row and must be taken once, not summed over the rows.
        Selecao(c, q).abre(q, QStringLiteral("select x.cod, s.nome, sum(x.valor) as valor") + QLatin1String(kFrete) + QStringLiteral(" from (")
                               + itens("l.cst as cod, i.qtde * i.prunit as valor", "l.cst, i.qtde * i.prunit", true)
                               + QStringLiteral(") x left join secao s on s.codigo = x.cod group by x.cod, s.nome "
                                                "order by 3 desc, x.cod"));
        return;
    case Tipo::FormaPagto:
        // Sums the titles by their own payment form, not the order's, so an order paid in two
        // forms is split between two rows.
        Selecao(c, q).abre(q, QStringLiteral("select x.cod, p.nome, sum(x.valor) as valor from (")
                               + titulos("t.fpg as cod, t.vlvencto as valor", "t.fpg, t.vlvencto")
                               + QStringLiteral(") x left join fpg p on p.codigo = x.cod group by x.cod, p.nome "
                                                "order by 3 desc, x.cod"));
        return;
    case Tipo::Periodo:
        // Leaves one row per order because dtped may carry a time of day; AgrupaPorData does the
        // sum per day.
        Selecao(c, q).abre(q, QStringLiteral("select x.cod as dtped, x.valor from (") + valoresPedidos(c, "h.dtped")
                               + QStringLiteral(") x order by x.cod"));
        return;
    case Tipo::Auditoria: Selecao(c, q).abre(q, sqlAuditoria(c)); return;
    case Tipo::FaixaDesconto: {
        // The same columns and grouping serve both halves. Each order is summed by itself, so a
        // quote and an invoice with equal numbers stay separate rows.
        const QString somas = QStringLiteral("select h.nped, h.dtped, h.cliforn, sum(i.qtde) as qtde, "
                                             "sum(i.qtde * i.prlista) as vdlista, sum(i.qtde * i.prunit) as vendas");
        const QString porPedido = QStringLiteral(" group by h.nped, h.dtped, h.cliforn");
        Selecao(c, q).abre(q, QStringLiteral("select x.*, c.nome") + QLatin1String(kFrete) + QStringLiteral(" from (") + somas + QLatin1String(kItensOrc) + porPedido
                               + QStringLiteral(" union all ") + somas + QLatin1String(kItensVenda) + porPedido
                               + QStringLiteral(") x left join cliforn c on c.codigo = x.cliforn and c.tipo = 'C' "
                                                "order by x.nped"));
        return;
    }
    case Tipo::Demonstrativo:
        // Sales fill the first pair of sums and returns the second, with zeros in the other pair.
        // A student who bought 3 books at 20 and returned 1 gets quantity 3, value 60 and returned
        // quantity 1 on a single row. The return's item leads through nregant to the item sold,
        // and from there to the student and school of the sale.
        Selecao(c, q).abre(
            q, numerado(QStringLiteral("select coalesce(a.serie, '') as serie, coalesce(a.nome, '') as nomealuno, x.aluno, "
                                       "sum(x.qtde) as qtde, sum(x.valor) as valor, sum(x.qtdev) as qtdev, "
                                       "sum(x.vldev) as vldev from (")
                            + itens("h.aluno, i.qtde, i.qtde * i.prunit as valor, 0 as qtdev, 0 as vldev",
                                    "h.aluno, i.qtde, i.qtde * i.prunit, 0, 0")
                            // Returns dated in the period of items sold to the school, whenever sold.
                            + QStringLiteral(" union all select s.aluno, 0, 0, r.qtde, r.vlvenda from ctr d join movcli r "
                                             "on r.nped = d.nped join movcli o on o.nreg = r.nregant join ctr s on s.nped = "
                                             "o.nped where d.op = '4' and coalesce(d.bx, '') = '' and d.tipo = 'C' and "
                                             "d.dtped >= :inicio and d.dtped < :fim and s.instituicao = :escola) x")
                            + QLatin1String(kAluno) + QStringLiteral("group by coalesce(a.serie, ''), coalesce(a.nome, ''), x.aluno"),
                        "y.nomealuno, y.aluno"));
        return;
    case Tipo::Alunos:
        // Quotes ('O') and invoices ('V') are kept apart, so a student with both has two rows and
        // takes two numbers; `parte` in the ordering fixes which comes first.
        Selecao(c, q).abre(
            q, numerado(QStringLiteral("select coalesce(a.serie, '') as serie, coalesce(a.nome, '') as nomealuno, x.aluno, "
                                       "x.parte, sum(x.qtde) as qtde, sum(x.vdlista) as vdlista, sum(x.vendas) as vendas from (")
                            + itens("h.aluno, 'O' as parte, i.qtde, i.qtde * i.prlista as vdlista, i.qtde * i.prunit as vendas",
                                    "h.aluno, 'V', i.qtde, i.qtde * i.prlista, i.qtde * i.prunit")
                            + QStringLiteral(") x") + QLatin1String(kAluno)
                            + QStringLiteral("group by coalesce(a.serie, ''), coalesce(a.nome, ''), x.aluno, x.parte"),
                        "y.nomealuno, y.aluno, y.parte"));
        return;
    case Tipo::Detalhado: {
        // Quote items count with what was delivered of them; invoice items as delivered.
        QString fonte = QStringLiteral("select h.nped, h.dtped, h.aluno, i.nbook, i.qtde, i.qtbaixa") + QLatin1String(kItensOrc);
        // Invoice items count as fully delivered, so their pending quantity is 0 and they have no
        // place among pending items only. A quote item of 10 with 4 delivered leaves 6.
        if (!c.somentePendencias)
            fonte += QStringLiteral(" union all select h.nped, h.dtped, h.aluno, i.nbook, i.qtde, i.qtde") + QLatin1String(kItensVenda);
        const Selecao s(c, q, c.somentePendencias ? QStringLiteral("'R'") : QStringLiteral("'R', 'F'"));
        // By students each item is a row of its own, ordered by grade, name and title; otherwise
        // the quantities are summed per product.
        if (c.porAlunos)
            s.abre(q, QStringLiteral("select coalesce(a.serie, '') as serie, coalesce(a.nome, '') as nomealuno, x.nped, "
                                     "x.dtped, x.nbook, l.isbn1, l.title, x.qtde, x.qtbaixa, x.qtde - x.qtbaixa as pendencia from (")
                          + fonte + QStringLiteral(") x join livros l on l.nbook = x.nbook") + QLatin1String(kAluno)
                          + QStringLiteral("order by 1, 2, l.title, x.nped"));
        else
            s.abre(q, porProduto(q, QStringLiteral("sum(x.qtde) as qtde, sum(x.qtbaixa) as qtbaixa, sum(x.qtde - x.qtbaixa) as "
                                                "pendencia"),
                                 fonte));
        return;
    }
    case Tipo::Produtos:
        // The product is joined inside the item rows only when neither publisher nor product is
        // given. Either way porProduto joins livros afterwards, so an item without a product row
        // does not appear.
        Selecao(c, q).abre(q, porProduto(q, QStringLiteral("sum(x.qtde) as qtde, sum(x.vdlista) as vdlista, sum(x.vendas) as vendas"),
                                      itens("i.nbook, i.qtde, i.qtde * i.prlista as vdlista, i.qtde * i.prunit as vendas",
                                            "i.nbook, i.qtde, i.qtde * i.prlista, i.qtde * i.prunit"),
                                      c.editora.trimmed().isEmpty() && c.produto.trimmed().isEmpty()));
        return;
    }
}

// Rebuilds `dias` from scratch, so it can be filled again for another report. It uses the columns
// cod, nome and valor, as the school, section and payment form rows do; nome is left unset.
// `pedidos` must be open and ends past its last row.
void AgrupaPorData(db::DataSet& pedidos, db::MemDataSet& dias)
{
    dias.clearFields();
    dias.addField(QStringLiteral("cod"), db::FieldType::Date);
    dias.addField(QStringLiteral("nome"), db::FieldType::String, 10);
    dias.addField(QStringLiteral("valor"), db::FieldType::Float);
    dias.createDataSet();
    // The key is the date without its time, and a new key starts at 0: two orders of one day worth
    // 100 and 50 give one row of 150. The map also yields the days in ascending order, and a day
    // without orders gets no row.
    QMap<QDate, double> soma;
    for (pedidos.first(); !pedidos.eof(); pedidos.next())
        soma[pedidos[QStringLiteral("dtped")].value().toDate()] += pedidos[QStringLiteral("valor")].asFloat();
    for (auto d = soma.cbegin(); d != soma.cend(); ++d) {
        dias.append();
        dias[QStringLiteral("cod")] = d.key();
        dias[QStringLiteral("valor")] = d.value();
        dias.post();
    }
    dias.first();
}

// The percentage is the discount from list value to sales value. From 200 to 190 it is 5.00, band
// 1; from 200 to 189.98 it is 5.01, band 2.
FaixaDeDesconto FaixaDe(double vdlista, double vendas)
{
    // Without a list value there is nothing to divide by, so the default result is returned.
    if (vdlista == 0)
        return {};
    // To hundredths of a percent, so that 5 % is band 1 and 5.01 % band 2 whatever
    // the binary fractions of the values.
    const double perc = std::round((vdlista - vendas) / vdlista * 10000) / 100;
    // Band 0 is for no discount after rounding: 4 off 100000 is 0.004 %, which rounds to 0. Each
    // upper limit belongs to its band, and above 20 % all goes to band 5.
    const int faixa = perc == 0 ? 0 : perc <= 5 ? 1 : perc <= 10 ? 2 : perc <= 15 ? 3 : perc <= 20 ? 4 : 5;
    return {faixa, perc};
}

// Expects the rows of the FaixaDesconto statement, one per order, and files each under its band.
// Like AgrupaPorData it discards the former contents and leaves the result on its first row.
void PreencheFxDesc(db::DataSet& pedidos, db::MemDataSet& fx)
{
    fx.clearFields();
    fx.addField(QStringLiteral("FAIXA"), db::FieldType::Integer);
    fx.addField(QStringLiteral("PERC"), db::FieldType::Float);
    fx.addField(QStringLiteral("NPED"), db::FieldType::Integer);
    fx.addField(QStringLiteral("DTPED"), db::FieldType::Date);
    fx.addField(QStringLiteral("CLIFORN"), db::FieldType::String, 8);
    fx.addField(QStringLiteral("NOME"), db::FieldType::String, 60);
    fx.addField(QStringLiteral("QTDE"), db::FieldType::Integer);
    fx.addField(QStringLiteral("VDLISTA"), db::FieldType::Float);
    fx.addField(QStringLiteral("VENDAS"), db::FieldType::Float);
    fx.createDataSet();
    // Keeps the rows of a band together, by rising percentage and then order number, although they
    // arrive sorted by order number alone.
    fx.setIndexFieldNames(QStringLiteral("FAIXA;PERC;NPED"));
    for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
        const double lista = pedidos[QStringLiteral("vdlista")].asFloat(), vendas = pedidos[QStringLiteral("vendas")].asFloat();
        const FaixaDeDesconto f = FaixaDe(lista, vendas);
        fx.append();
        fx[QStringLiteral("FAIXA")] = f.faixa;
        fx[QStringLiteral("PERC")] = f.perc;
        fx[QStringLiteral("NPED")] = pedidos[QStringLiteral("nped")].value();
        fx[QStringLiteral("DTPED")] = pedidos[QStringLiteral("dtped")].value().toDate();
        fx[QStringLiteral("CLIFORN")] = pedidos[QStringLiteral("cliforn")].value();
        fx[QStringLiteral("NOME")] = pedidos[QStringLiteral("nome")].value();
        fx[QStringLiteral("QTDE")] = pedidos[QStringLiteral("qtde")].value();
        fx[QStringLiteral("VDLISTA")] = lista;
        fx[QStringLiteral("VENDAS")] = vendas;
        fx.post();
    }
    fx.first();
}

} // namespace nvx::consignment
