/*
 * Builds and opens the price-list query from a set of criteria. Small helpers supply the SQL for
 * the listed units, the row condition and the sort order, and AbreListaPrecos joins them around a
 * stock source. That source is either the ESTOQUE table or the sends to an event summed per
 * product; both carry the alias `e` and the same column names, so the rest of the statement does
 * not change. The caption functions turn a screen caption into a kind and a kind into its title.
 */
#include "stock/listas/listaprecos.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"


namespace nvx::stock {

namespace {

// The units each kind lists and totals, over the stock columns of `e`.
QString unidadesDoTipo(const CriteriosListaPrecos& c)
{
    // With disp 10, dp 5, exame 2, consig 4 and reserva 3, own stock gives 10 and the plain
    // available stock 12.
    if (c.tipo == TipoListaPrecos::Disponivel)
        return c.proprio ? QStringLiteral("(e.disp + e.dp + e.exame - e.consig - e.reserva)")
                         : QStringLiteral("(e.disp + e.dp - e.reserva)");
    return QStringLiteral("e.disp");
}

// The minimum and promotion kinds return just their own condition, so products with nothing in
// stock are listed too. Estoque leaves the switch and takes the last return. A null quantity makes
// the sums in the Disponivel conditions null, which drops the row.
QString condicaoDoTipo(const CriteriosListaPrecos& c)
{
    switch (c.tipo) {
    case TipoListaPrecos::Minimo: return QStringLiteral(" and l.estmin > 0");
    case TipoListaPrecos::Promocao: return QStringLiteral(" and l.statcd = 'P'");
    case TipoListaPrecos::Disponivel:
        return c.proprio ? QStringLiteral(" and e.disp + e.dp + e.exame - e.consig > 0"
                                          " and e.disp + e.dp + e.exame - e.consig > e.reserva")
                         : QStringLiteral(" and e.disp + e.dp > 0 and e.disp + e.dp > e.reserva");
    case TipoListaPrecos::Estoque: break;
    }
    return QStringLiteral(" and (e.disp > 0 or e.dp > 0)");
}

// The names are columns of the outer select, so `editora` sorts by the publisher's name and not by
// its code. The group comes first because the report and the workbook start a new group whenever
// its value changes. The closing nbook settles ties: group 1 with order 2 gives "editora, title,
// author, edition, nbook".
QString ordemDaLista(const CriteriosListaPrecos& c)
{
    QString o;
    if (c.grupo == 1)
        o = QStringLiteral("editora, ");
    else if (c.grupo == 2)
        o = QStringLiteral("especialidade, ");
    if (c.ordem == 1)
        o += QStringLiteral("author, title, edition, ");
    else if (c.ordem == 2)
        o += QStringLiteral("title, author, edition, ");
    return o + QStringLiteral("nbook");
}

} // namespace

TipoListaPrecos TipoDaLegenda(const QString& legenda)
{
    // Compares with the very texts NomeTipoListaPrecos returns, letter case included, so rewording
    // a title there also changes which caption selects the kind.
    for (TipoListaPrecos t : {TipoListaPrecos::Minimo, TipoListaPrecos::Promocao, TipoListaPrecos::Disponivel})
        if (legenda == NomeTipoListaPrecos(t))
            return t;
    return TipoListaPrecos::Estoque;
}

QString NomeTipoListaPrecos(TipoListaPrecos tipo)
{
    switch (tipo) {
    case TipoListaPrecos::Minimo: return QStringLiteral("Estoque Mínimo");
    case TipoListaPrecos::Promocao: return QStringLiteral("Produtos em Promoção");
    case TipoListaPrecos::Disponivel: return QStringLiteral("Estoque Disponível (Sem reserva)");
    case TipoListaPrecos::Estoque: break;
    }
    return QStringLiteral("Lista de Preços do Estoque");
}

void AbreListaPrecos(db::Query& q, db::Connection& c, const CriteriosListaPrecos& k)
{
    const bool evento = !k.evento.isEmpty();
    // The stock columns `e`: the branch's rows, or the event's sends summed per product
    // (what is still there, what was sent); a cancelled send is not at the event.
    QString fonte;
    // The sums take the names of stock columns: qtde 10 with qtbaixa 3 gives disp 7 and reserva
    // 10. The constant zeros exist so that the outer select finds every column it names.
    if (evento) {
        fonte = QStringLiteral(
            "(select m.nbook, sum(m.qtde - coalesce(m.qtbaixa, 0)) as disp, 0 as dp, 0 as exame, 0 as consig,"
            " sum(m.qtde) as reserva from movcli m join ctr c on c.nped = m.nped"
            " where c.cliforn = :evento and c.op = 'E' and c.filial = :filial and coalesce(c.bx, '') <> '0' group by m.nbook) e");
    } else {
        fonte = QStringLiteral("estoque e");
    }
    const QString preco = k.custo ? QStringLiteral("l.prcusto") : QStringLiteral("l.sellpr");
    // The units listed and the units valued can differ: with disp 4 and dp 6, the Estoque list
    // shows 4 in qtdlista while vltotal values 10.
    const QString unidades = unidadesDoTipo(k);
    // Lista de Preços totals the shop and the deposit together.
    const QString totalizadas = !evento && k.tipo == TipoListaPrecos::Estoque ? QStringLiteral("(e.disp + e.dp)") : unidades;
    // Only the first letter of the currency counts: null or anything starting with R keeps the
    // price as it is. Other currencies multiply by the rate in moedas, or by 1 when there is none,
    // so 20 at a rate of 5 becomes 100.
    const QString valor = QStringLiteral("coalesce(%1, 0) * case when upper(substr(coalesce(l.moeda, 'R'), 1, 1)) = 'R'"
                                         " then 1 else coalesce(md.valor, 1) end")
                              .arg(preco);
    // The inner select is wrapped so that the order can use computed names such as editora and
    // especialidade. Its "where 1 = 1" lets each optional condition below start with "and".
    QString sql = QStringLiteral(
                      "select * from (select l.nbook, l.isbn1, e.disp, e.dp, e.exame, e.consig, e.reserva, l.author,"
                      " l.title, l.ano, l.edition, l.list, l.di, l.publisher, l.subj1, l.estmin, l.moeda,"
                      " %1 as sellpr, f.shortn, f.nome as editora, s.nome as especialidade, %2 as valor,"
                      " %3 as qtdlista, (%2) * %4 as vltotal"
                      " from %5 join livros l on l.nbook = e.nbook"
                      " left join cliforn f on f.codigo = l.publisher and f.tipo = 'F'"
                      " left join espec s on s.codigo = l.subj1"
                      " left join moedas md on md.codigo = l.moeda where 1 = 1")
                      .arg(preco, valor, unidades, totalizadas, fonte);
    // The event source has already filtered by branch and exposes no filial column, so this test
    // would fail there; the kind's condition is left out along with it.
    if (!evento) {
        sql += QStringLiteral(" and e.filial = :filial") + condicaoDoTipo(k);
    }
    if (!k.editora.isEmpty()) {
        sql += QStringLiteral(" and l.publisher = :editora");
    }
    if (!k.espec.isEmpty()) {
        sql += QStringLiteral(" and (l.subj1 = :espec or l.subj2 = :espec or l.subj3 = :espec)");
    }
    sql += QStringLiteral(") x order by ") + ordemDaLista(k);
    // The caller may pass a query still open on an earlier list, so it is closed before its
    // connection and text change.
    q.close();
    q.setConnection(&c);
    q.setSql(sql);
    // The text decides which parameters exist: :evento is there only for an event, :editora and
    // :espec only when filled in. Asking for the names first avoids setting one the statement
    // lacks, and :espec, used three times, is set once by name.
    const QStringList nomes = q.paramNames();
    const auto define = [&](const char* nome, const QString& v) {
        if (nomes.contains(QLatin1String(nome), Qt::CaseInsensitive))
            q.setParam(QLatin1String(nome), v);
    };
    define("evento", k.evento);
    define("filial", k.filial);
    define("editora", k.editora);
    define("espec", k.espec);
    q.open();
}

QString TituloListaPrecos(const CriteriosListaPrecos& k, const QString& nomeEvento, const QString& nomeEditora,
                          const QString& nomeEspec)
{
    // The event's name is cut to 50 characters. The suffixes depend on the criteria and not on the
    // names, so a filter with an empty name still prints its label.
    QString t = k.evento.isEmpty() ? NomeTipoListaPrecos(k.tipo) : nomeEvento.left(50);
    if (!k.editora.isEmpty())
        t += QStringLiteral(" - Editora: ") + nomeEditora;
    if (!k.espec.isEmpty())
        t += QStringLiteral(" - Espec: ") + nomeEspec;
    return t;
}

} // namespace nvx::stock
