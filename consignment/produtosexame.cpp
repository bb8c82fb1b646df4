/*
 * Opens the queries on books out on exam or at events, as sums per customer or as items, and
 * formats the period and stock texts that go with them. Both queries wrap an inner select over
 * movcli and ctr, named x and filtered by condicoesExame, and join the customer's data outside it.
 * abreExame binds the criteria by parameter name and opens the caller's query. AbreItensExame also
 * adds two calculated fields to that query, which stay on it for later openings.
 */
#include "consignment/produtosexame.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::consignment {

namespace {

// The conditions use the aliases c, m and l. The alias l exists in the inner select only if the
// caller joins livros, which both callers do exactly when a publisher is given; the two tests must
// stay alike or the SQL fails.
QString condicoesExame(const CriteriosExame& k)
{
    QString w = QStringLiteral(" where c.op = :op and c.filial = :filial and c.dtped < :depoisdofim"
                               " and coalesce(trim(m.baixa), '') = ''");
    if (k.inicio.isValid())
        w += QStringLiteral(" and c.dtped >= :inicio");
    if (!k.nbook.isEmpty())
        w += QStringLiteral(" and m.nbook = :nbook");
    if (!k.cliente.isEmpty())
        w += QStringLiteral(" and c.cliforn = :cliente");
    if (!k.editora.isEmpty())
        w += QStringLiteral(" and l.publisher = :editora");
    return w;
}

void abreExame(db::Query& q, db::Connection& c, const QString& sql, const CriteriosExame& k)
{
    q.close();
    q.setConnection(&c);
    q.setSql(sql);
    // Values are set only for parameters the SQL holds, so criteria left out of the conditions are
    // skipped here.
    const QStringList nomes = q.paramNames();
    const auto define = [&](const char* nome, const QVariant& v) {
        if (nomes.contains(QLatin1String(nome), Qt::CaseInsensitive))
            q.setParam(QLatin1String(nome), v);
    };
    define("op", k.evento ? QStringLiteral("E") : QStringLiteral("1"));
    define("filial", k.filial);
    // Midnight after the last day, compared with "<": an end on the 30th still takes in items
    // dated 18:00 that day.
    define("depoisdofim", QDateTime(k.fim.addDays(1), QTime(0, 0)));
    define("inicio", QDateTime(k.inicio, QTime(0, 0)));
    define("nbook", k.nbook);
    define("cliente", k.cliente);
    define("editora", k.editora);
    q.open();
}

// Fits only a query whose inner select is named x. The type belongs in the join and not in a
// where, so that rows without a registered customer stay.
const char* const kClienteExame = " left join cliforn f on f.codigo = x.cliforn and f.tipo = 'C'";

} // namespace

void AbreResumoExame(db::Query& q, db::Connection& c, const CriteriosExame& k)
{
    // The inner join is added only for the publisher filter; otherwise items whose book has no
    // livros row still count.
    const QString livros = k.editora.isEmpty() ? QString() : QStringLiteral(" join livros l on l.nbook = m.nbook");
    // Summing happens before the customer is joined, so the customer's columns need no grouping.
    // Items of 10 with 4 settled and 5 with a null qtbaixa give qtde 15, qtbaixa 4 and aberto 11.
    abreExame(q, c,
              QStringLiteral("select x.cliforn, x.qtde, x.qtbaixa, x.qtde - x.qtbaixa as aberto, f.nome, f.contato, f.telres, f.telcom from"
                             " (select c.cliforn, sum(m.qtde) as qtde, sum(coalesce(m.qtbaixa, 0)) as qtbaixa"
                             " from movcli m join ctr c on c.nped = m.nped%1%2 group by c.cliforn) x%3 order by x.cliforn")
                  .arg(livros, condicoesExame(k), QLatin1String(kClienteExame)),
              k);
}

void AbreItensExame(db::Query& q, db::Connection& c, const CriteriosExame& k, bool agrupado)
{
    // The tests run left to right, so a missing DM, a closed Empr or an absent field ends in title
    // order, as does any value but "T".
    const QString ordemTitulo = DM && DM->Empr.active() && DM->Empr.findField(QStringLiteral("ORDEMPED"))
                                        && DM->Empr[QStringLiteral("ORDEMPED")].asString().trimmed() == QLatin1String("T")
                                    ? QStringLiteral("l.author, l.title, l.edition")
                                    : QStringLiteral("l.title, l.author, l.edition");
    // By product, the customer comes last; otherwise first. x.nbook after the title keeps the rows
    // of one product together even when two products share title, author and edition.
    const QString ordem = (k.porProduto ? QString() : QStringLiteral("x.cliforn, ")) + ordemTitulo
                          + (k.porProduto ? QStringLiteral(", x.nbook, x.cliforn") : QStringLiteral(", x.nbook"));
    const QString juncaoEditora = k.editora.isEmpty() ? QString() : QStringLiteral(" join livros l on l.nbook = m.nbook");
    // Both forms give the same columns, with nulls for the order data when grouped, so one outer
    // select serves both. Grouping takes the largest price: 2 at 10.00 and 3 at 12.00 become 5 at
    // 12.00, with a vltotal of 60.00.
    const QString itens =
        agrupado ? QStringLiteral("select c.cliforn, m.nbook, max(m.shortn) as shortn, max(m.prunit) as prunit,"
                                  " sum(m.qtde - coalesce(m.qtbaixa, 0)) as qtde, null as nped, null as nf, null as dtped"
                                  " from movcli m join ctr c on c.nped = m.nped%1%2 group by c.cliforn, m.nbook")
                 : QStringLiteral("select c.cliforn, m.nbook, m.shortn, m.prunit, m.qtde - coalesce(m.qtbaixa, 0) as qtde,"
                                  " c.nped, c.nf, c.dtped from movcli m join ctr c on c.nped = m.nped%1%2");
    // The query is closed before fields are added, and the check for "Titulo" keeps a reused query
    // from getting them twice.
    q.close();
    if (!q.findField(QStringLiteral("Titulo"))) {
        q.addCalcField(QStringLiteral("Titulo"), db::FieldType::String, 200);
        q.addCalcField(QStringLiteral("Valor"), db::FieldType::Float);
        // The handler captures nothing and works on the dataset it is passed, so it outlives this
        // call. It needs author, title, edition, ano and prunit in the outer select.
        q.onCalcFields = [](db::DataSet& ds) {
            ds[QStringLiteral("Titulo")] =
                Bib::MontaDescricao(ds[QStringLiteral("author")].asString(), ds[QStringLiteral("title")].asString(),
                                    ds[QStringLiteral("edition")].asString(), ds[QStringLiteral("ano")].asString());
            ds[QStringLiteral("Valor")] = ds[QStringLiteral("prunit")].asFloat();
        };
    }
    // The inner select's own places are filled before it is inserted as %1 here.
    abreExame(q, c,
              QStringLiteral("select x.nped, x.nf, x.dtped, x.cliforn, x.nbook, x.shortn, x.prunit, x.qtde,"
                             " x.qtde * coalesce(x.prunit, 0) as vltotal, l.title, l.author, l.edition, l.ano, l.publisher,"
                             " l.isbn1, f.nome, f.contato, f.telres, f.telcom from (%1) x"
                             " left join livros l on l.nbook = x.nbook%2 order by %3")
                  .arg(itens.arg(juncaoEditora, condicoesExame(k)), QLatin1String(kClienteExame), ordem),
              k);
}

// The leading blank lets the text follow directly after a title.
QString PeriodoExame(const CriteriosExame& k)
{
    const QString fim = k.fim.toString(QStringLiteral("dd/MM/yy"));
    return k.inicio.isValid() ? QString(QStringLiteral(" de ") + k.inicio.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" até ") + fim)
                              : QString(QStringLiteral(" até ") + fim);
}

QString EstDisp(db::Connection& c, const QString& nbook, const QString& filial)
{
    // Nulls count as 0, so 12 in disp and a null dp give 12; without a row the scalar has no value
    // and "0" is returned.
    const QVariant v = c.scalar(QStringLiteral("select coalesce(disp, 0) + coalesce(dp, 0) from estoque where nbook = ? and filial = ?"),
                                {nbook, filial});
    return v.isValid() && !v.isNull() ? Bib::FormataNumero("###,##0", v.toDouble()) : QStringLiteral("0");
}

} // namespace nvx::consignment
