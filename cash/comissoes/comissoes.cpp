/*
 * Computes commissions and sales per salesperson from orders, instalments, cash entries and
 * invoices, finishing signs, totals and sorting in C++. Statement text is assembled from
 * templates, run through cada, and each row goes to a callback that reads columns by position, so
 * a select list and its callback must change together. The summaries gather rows in an Acumulador
 * and look up names once the sums are in. Reports that run several statements create a
 * LeituraVendas before the first one and hold it until they return.
 */
#include "cash/comissoes/comissoes.h"
#include "cash/filtrovendas/leituravendas.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <tuple>
#include <functional>

namespace nvx::cash::comissoes {

namespace {

// The sales operations, the sale return, and the forms received through instalments.
constexpr const char* kVendas = "('2','I','L','N')";
// The store-credit reports take these forms from MOVFIN and exclude them from the cash book, so
// one receipt is not counted from both tables.
constexpr const char* kFormasParcela = "('BR','RR','DC')";

// A NULL amount, such as the sum of nothing but NULLs, counts as zero instead of stopping the
// report.
Currency dinheiro(const QVariant& v)
{
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

// Accepts a date column as a date, a date and time, or text. For text only the first ten
// characters matter: "2024-03-05 10:20:00" gives 5 March 2024. NULL or unreadable text gives an
// invalid date, which callers test with isValid.
QDate data(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Trimming lets codes padded with blanks match as hash keys and in comparisons; NULL becomes an
// empty text.
QString texto(const QVariant& v)
{
    return v.toString().trimmed();
}

// The rate is a percentage: 200.00 at 2.5 gives 5.00. An operation with a NULL rate earns no
// commission.
Currency comissaoDe(Currency valor, const QVariant& perc)
{
    return perc.isNull() ? Currency() : valor * (perc.toDouble() / 100.0);
}

// Runs `sql` and hands every row to `linha`; the rows are read before the next
// statement runs on the connection.
void cada(db::Connection& c, const QString& sql, const QVariantList& p, const std::function<void(const QSqlQuery&)>& linha)
{
    QSqlQuery& q = c.select(sql, p);
    while (q.next())
        linha(q);
}

// Only the two constant lists are pasted into the statement; dates and codes stay as bound ?
// marks. A template without markers passes through unchanged.
QString sqlDe(const char* modelo)
{
    return QString::fromLatin1(modelo)
        .replace(QLatin1String("%VENDAS%"), QLatin1String(kVendas))
        .replace(QLatin1String("%PARCELA%"), QLatin1String(kFormasParcela));
}

// Both ends of the period; date-and-time columns are compared below the day after the end.
QVariantList periodo(const QDate& inicio, const QDate& fim)
{
    // For 1 to 31 March this binds 1 March and 1 April, so an entry of 31 March at 18:30 is still
    // inside. Statements using it must therefore compare with >= and <, not with <= or between.
    return {inicio, fim.addDays(1)};
}

// The rows of `origem` ("from T x where ...") as (`chave`, valor) for a join with their
// headers: on the file engine summed per key first, so each header is read once; the
// server joins the rows as they are, which it plans better.
QString porPedido(db::Connection& c, const char* chave, const char* valor, const QString& origem)
{
    // The key may be a list such as "mf.nped, mf.comissao", which keeps instalments of one order
    // apart when their rates differ. Both forms need the caller to sum x.valor: entries of 30 and
    // 20 arrive as one row of 50 or as two rows, and the outer sum is 50 either way.
    const QString k = QString::fromLatin1(chave);
    return c.dialect().isPostgres()
               ? QStringLiteral("(select %1, %2 as valor %3)").arg(k, QLatin1String(valor), origem)
               : QStringLiteral("(select %1, sum(%2) as valor %3 group by %1)").arg(k, QLatin1String(valor), origem);
}

// Accumulates salespeople by code, in the order first met.
class Acumulador {
public:
    // The reference points into the list and is only good until another salesperson is added,
    // because appending may move the lines.
    LinhaResumo& de(const QString& codigo)
    {
        auto i = indice_.find(codigo);
        if (i != indice_.end())
            return resumo.linhas[*i];
        // The size before the append is the position the new line will get, so the index entry has
        // to be made first.
        indice_.insert(codigo, int(resumo.linhas.size()));
        resumo.linhas.append(LinhaResumo{codigo, {}, {}, {}});
        return resumo.linhas.last();
    }
    // Totals arrive unsigned for returns, and code "4" turns them into subtractions; other codes
    // add their total as stored. A sale of 1000 and a return of 200, both at 3 percent, leave
    // vendas 800, comissao 24, vendasBrutas 1000 and devolucoes 200.
    void soma(const QString& codigo, const QString& op, Currency total, const QVariant& perc)
    {
        LinhaResumo& l = de(codigo);
        const Currency com = comissaoDe(total, perc);
        if (op == QLatin1String("4")) {
            l.vendas -= total;
            l.comissao -= com;
            resumo.devolucoes += total;
        } else {
            l.vendas += total;
            l.comissao += com;
            resumo.vendasBrutas += total;
        }
    }
    // The salesperson's name, or the code when the name is empty or unknown.
    void nomeia(db::Connection& c)
    {
        // Call this after the last soma, since a line added later would keep an empty name.
        // Reading the whole table once avoids one query per salesperson.
        QHash<QString, QString> nomes;
        cada(c, QStringLiteral("select codigo, nome from vendedor"), {},
             [&](const QSqlQuery& q) { nomes.insert(texto(q.value(0)), texto(q.value(1))); });
        for (LinhaResumo& l : resumo.linhas) {
            const QString nome = nomes.value(l.codigo);
            l.vendedor = nome.isEmpty() ? l.codigo : nome;
        }
    }
    Resumo resumo;

private:
    QHash<QString, int> indice_;
};

// The cash entries (forms other than the instalment ones) of sales due in the
// period, not cancelled, grouped by salesperson and rate in one statement.
void somaCaixa(db::Connection& c, Acumulador& a, const QDate& inicio, const QDate& fim, bool soClientes)
{
    // The two date marks sit inside the subquery and are the only ones in the statement, so
    // periodo supplies them all. The coalesce keeps entries without a payment form: a NULL
    // compared through "not in" would drop them.
    QString sql = QStringLiteral("select c.vendedor, c.comissao, sum(x.valor) from ")
                  + porPedido(c, "cx.nped", "cx.valor",
                              sqlDe("from caixa cx where cx.dc = 'C' and coalesce(cx.fpg, '') not in %PARCELA% "
                                    "and cx.dtvencto >= ? and cx.dtvencto < ?"))
                  + sqlDe(" x join ctr c on c.nped = x.nped %CLIENTE% where c.op in %VENDAS% "
                          "and (c.bx is null or c.bx <> '0') group by c.vendedor, c.comissao order by c.vendedor");
    // The inner join serves as a filter, leaving only orders whose party is a customer; without it
    // orders of other parties count too.
    sql.replace(QLatin1String("%CLIENTE%"),
                soClientes ? QLatin1String("join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C'") : QLatin1String());
    cada(c, sql, periodo(inicio, fim), [&](const QSqlQuery& q) {
        // The statement admits sales operations only, so a fixed "2" is passed to make soma add
        // the amount.
        a.soma(texto(q.value(0)), QStringLiteral("2"), dinheiro(q.value(2)), q.value(1));
    });
}

} // namespace

Resumo ResumoComissoes(db::Connection& c, Base base, const QDate& inicio, const QDate& fim)
{
    // Held for the whole function so that the instalment, cash and name statements agree with one
    // another.
    LeituraVendas leitura(c);
    Acumulador a;
    bool algum = false;
    // Shared by both branches, so both select lists must keep the order salesperson, operation,
    // rate, sum.
    const auto linha = [&](const QSqlQuery& q) {
        algum = true;
        a.soma(texto(q.value(0)), texto(q.value(1)), dinheiro(q.value(3)), q.value(2));
    };
    // Receipts use the rate stored on the instalment, not the order's, and are dated by dtbaixa.
    // The cash entries are added to the same accumulator afterwards, so a salesperson with both
    // gets a single line.
    if (base == Base::Recebimento) {
        cada(c,
             QStringLiteral("select c.vendedor, c.op, x.comissao, sum(x.valor) from ")
                 + porPedido(c, "mf.nped, mf.comissao", "mf.vlpgto",
                             QStringLiteral("from movfin mf join cliforn cl on cl.codigo = mf.cliforn and cl.tipo = 'C' "
                                            "where mf.dtbaixa >= ? and mf.dtbaixa < ?"))
                 + sqlDe(" x join ctr c on c.nped = x.nped "
                         "where (c.op in %VENDAS% or c.bx in ('2','I','L') or c.op = '4') and (c.bx is null or c.bx <> '0') "
                         "group by c.vendedor, c.op, x.comissao order by c.vendedor"),
             periodo(inicio, fim), linha);
        // Comparing line counts is enough: a cash row that adds no line found its salesperson
        // already present, which means the first statement had rows and algum is already true.
        const int antes = int(a.resumo.linhas.size());
        somaCaixa(c, a, inicio, fim, true);
        algum = algum || a.resumo.linhas.size() > antes;
    } else {
        // The first condition keeps its outer parentheses because it is joined to the date test
        // with "and"; without them the "or" would let in orders of any date. Only the second
        // demands an invoice number and drops cancelled orders.
        const char* condicao = base == Base::Faturamento
                                   ? "(c.op in ('2','I','L','4','N') or c.bx in %VENDAS%)"
                                   : "c.op in ('2','I','L','4','N') and c.nf > 0 and (c.bx is null or c.bx <> '0')";
        cada(c,
             sqlDe("select c.vendedor, c.op, c.comissao, sum(c.vlped) from ctr c where c.dtped >= ? and c.dtped < ? and ")
                 + sqlDe(condicao) + QStringLiteral(" group by c.vendedor, c.op, c.comissao order by c.vendedor"),
             periodo(inicio, fim), linha);
    }
    // Based on rows read, not on amounts: a sale of 100 and a return of 100 total zero but still
    // count as movement.
    a.resumo.semMovimento = !algum;
    a.nomeia(c);
    // The stable sort leaves salespeople with equal net sales in the order they were first met.
    std::stable_sort(a.resumo.linhas.begin(), a.resumo.linhas.end(),
                     [](const LinhaResumo& x, const LinhaResumo& y) { return x.vendas > y.vendas; });
    return a.resumo;
}

Resumo ResumoComissoesCredito(db::Connection& c, const QDate& inicio, const QDate& fim)
{
    LeituraVendas leitura(c);
    Acumulador a;
    // Takes the rate stored on each instalment and restricts MOVFIN to the instalment forms with
    // no nominal value. The cash statement that follows excludes those same forms.
    cada(c,
         QStringLiteral("select c.vendedor, x.comissao, sum(x.valor) from ")
             + porPedido(c, "mf.nped, mf.comissao", "mf.vlpgto",
                         sqlDe("from movfin mf where mf.dtbaixa >= ? and mf.dtbaixa < ? and mf.fpg in %PARCELA% "
                               "and mf.nominal is null"))
             + QStringLiteral(" x join ctr c on c.nped = x.nped group by c.vendedor, x.comissao order by c.vendedor"),
         periodo(inicio, fim), [&](const QSqlQuery& q) {
             // Returns are not subtracted from the store-credit receipts.
             a.soma(texto(q.value(0)), QStringLiteral("2"), dinheiro(q.value(2)), q.value(1));
         });
    somaCaixa(c, a, inicio, fim, false);
    // Every row read creates or finds a line, so an empty list means neither statement returned
    // anything.
    a.resumo.semMovimento = a.resumo.linhas.isEmpty();
    a.nomeia(c);
    // soma has filled these two as a side effect; they are cleared, so this report carries figures
    // only in its lines.
    a.resumo.vendasBrutas = Currency();
    a.resumo.devolucoes = Currency();
    return a.resumo;
}

// A code outside the sales and return ones falls through to the cancellation word.
// DetalheComissoes can deliver such rows, because it also selects orders by c.bx.
QString NomeOperacao(const QString& op)
{
    if (op == QLatin1String("2") || op == QLatin1String("L"))
        return QStringLiteral("Venda");
    if (op == QLatin1String("N"))
        return QStringLiteral("VendaCred");
    if (op == QLatin1String("I"))
        return QStringLiteral("VendaEF");
    if (op == QLatin1String("4"))
        return QStringLiteral("Dev Venda");
    return QStringLiteral("CancVenda");
}

QList<LinhaDetalhe> DetalheComissoes(db::Connection& c, Base base, const QString& vendedor, const QDate& inicio,
                                     const QDate& fim)
{
    // The three statements return the same eleven columns in the same order, padded with '' and
    // null, and take their parameters as start, day after end, salesperson. That is what lets one
    // callback read them all.
    QString sql;
    switch (base) {
    case Base::Recebimento:
        sql = QStringLiteral(
            "select mf.nped, mf.dtpgto, c.op, mf.vlpgto, mf.comissao, c.cliforn, cl.nome, mf.compl, mf.dtvencto, mf.nf, "
            "mf.nrobanco from movfin mf join cliforn cl on cl.codigo = mf.cliforn and cl.tipo = 'C' "
            "join ctr c on c.nped = mf.nped where mf.dtpgto >= ? and mf.dtpgto < ? and c.vendedor = ? "
            "and mf.baixa = 'S' and (c.op in ('2','I','L','N','4') or c.bx in ('2','I','L','4'))");
        break;
    case Base::Faturamento:
        sql = QStringLiteral(
            "select c.nped, c.dtped, c.op, c.vlped, c.comissao, c.cliforn, cl.nome, '', null, null, null from ctr c "
            "left join cliforn cl on cl.codigo = c.cliforn and cl.tipo = c.tipo where c.dtped >= ? and c.dtped < ? "
            "and c.vendedor = ? and (c.op in ('2','I','L','N','4') or c.bx in ('2','I','L'))");
        break;
    case Base::EmissaoNF:
        // The first column here is the invoice number, so the nped of each resulting line holds
        // that instead of an order number.
        sql = QStringLiteral(
            "select n.nf, n.dtemissao, c.op, n.vlcontabil, c.comissao, n.cliforn, cl.nome, '', null, null, null "
            "from nfiscal n join ctr c on c.nped = n.nped left join cliforn cl on cl.codigo = n.cliforn and cl.tipo = 'C' "
            "where n.dtemissao >= ? and n.dtemissao < ? and c.vendedor = ? and c.op in ('2','I','L','N','4') "
            "and (c.bx is null or c.bx <> '0')");
        break;
    }
    QList<LinhaDetalhe> l;
    QVariantList p = periodo(inicio, fim);
    p << vendedor;
    cada(c, sql, p, [&](const QSqlQuery& q) {
        LinhaDetalhe d;
        const QString numero = texto(q.value(0));
        // "C001234" becomes number 1234 with complement "C"; the letter would otherwise make toInt
        // return 0.
        if (numero.startsWith(QLatin1Char('C'))) {
            // A coupon: its number follows the letter.
            d.nped = numero.mid(1, 6).toInt();
            d.complemento = QStringLiteral("C");
        } else {
            d.nped = numero.toInt();
            d.complemento = texto(q.value(7));
        }
        d.dtped = data(q.value(1));
        d.op = texto(q.value(2));
        d.valor = dinheiro(q.value(3));
        // The sign changes before the commission is worked out, so the commission turns negative
        // with it: a return of 200 at 5 percent gives -200 and -10.
        if (d.op == QLatin1String("4"))
            d.valor = -d.valor;
        d.perc = q.value(4).toDouble();
        d.comissao = comissaoDe(d.valor, q.value(4));
        d.cliforn = texto(q.value(5));
        d.nome = texto(q.value(6));
        d.dtvencto = data(q.value(8));
        d.nf = q.value(9).toInt();
        d.nrobanco = texto(q.value(10));
        l.append(d);
    });
    // Order numbers decide within one date, and lines equal in both keep the order in which they
    // were read.
    std::stable_sort(l.begin(), l.end(), [](const LinhaDetalhe& x, const LinhaDetalhe& y) {
        return x.dtped != y.dtped ? x.dtped < y.dtped : x.nped < y.nped;
    });
    return l;
}

// Derived by subtraction, which works because open and previously paid lines are always part of
// what fell due in the period. With 1000 due, 200 open and 300 paid before, 500 was paid normally.
TotalExtrato Extrato::pagoNormal() const
{
    return {devido.valor - aberto.valor - pagoAntes.valor, devido.comissao - aberto.comissao - pagoAntes.comissao};
}

// What came in during the period whatever its due date: 500 paid normally, 100 early and 50 late
// make 650.
TotalExtrato Extrato::total() const
{
    const TotalExtrato n = pagoNormal();
    return {n.valor + recAntecipado.valor + recAtrasado.valor, n.comissao + recAntecipado.comissao + recAtrasado.comissao};
}

// Both raw values have the same scale, so it cancels out: 250 of 1000 gives 25. The zero test
// prevents a division by zero when nothing was due.
double Extrato::percentual(const TotalExtrato& t) const
{
    return devido.valor.raw() == 0 ? 0.0 : double(t.valor.raw()) * 100.0 / double(devido.valor.raw());
}

Extrato ExtratoComissao(db::Connection& c, const QString& vendedor, const QDate& inicio, const QDate& fim)
{
    LeituraVendas leitura(c);
    Extrato e;
    // Gives a fraction, not a percentage: a stored 3 becomes 0.03, ready to multiply the value.
    const auto taxa = [](const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble() / 100.0; };
    const auto parcela = [](const QVariant& v) {
        const QString t = texto(v);
        return t.isEmpty() ? QStringLiteral(" ") : t;
    };
    // An instalment qualifies by write-off date or by due date, and one that meets both tests
    // still comes back as one row. Hence the period is bound twice, after the salesperson.
    cada(c,
         sqlDe("select mf.nped, mf.dtlcto, mf.compl, cl.nome, cl.telres, mf.dtbaixa, mf.dtpgto, mf.vlpgto, mf.comissao "
               "from movfin mf join cliforn cl on cl.codigo = mf.cliforn and cl.tipo = 'C' join ctr c on c.nped = mf.nped "
               "where c.vendedor = ? and ((mf.dtbaixa >= ? and mf.dtbaixa < ?) or (mf.dtpgto >= ? and mf.dtpgto < ?)) "
               "and (c.bx is null or c.bx <> '0') and mf.fpg in %PARCELA% and coalesce(mf.baixa, '') <> 'E' "
               "and mf.nominal is null"),
         {vendedor, inicio, fim.addDays(1), inicio, fim.addDays(1)}, [&](const QSqlQuery& q) {
             LinhaExtrato l;
             l.nped = q.value(0).toInt();
             l.dtlcto = data(q.value(1));
             l.parcela = parcela(q.value(2));
             l.nome = texto(q.value(3));
             l.telres = texto(q.value(4));
             const QDate baixa = data(q.value(5));
             // A write-off after the period's end is left out, so the instalment shows as still
             // open on that date. With a period ending 31 March, one received on 2 April has no
             // dtbaixa.
             if (baixa.isValid() && baixa <= fim)
                 l.dtbaixa = baixa;
             l.dtpgto = data(q.value(6));
             l.valor = dinheiro(q.value(7));
             l.taxa = taxa(q.value(8));
             e.linhas.append(l);
         });
    cada(c,
         sqlDe("select c.nped, c.dtped, cx.valor, cx.compl, cx.dtvencto, c.comissao, cl.nome, cl.telres from ctr c "
               "join caixa cx on cx.nped = c.nped join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C' "
               "where c.op in %VENDAS% and cx.dc = 'C' and coalesce(cx.fpg, '') not in %PARCELA% "
               "and cx.dtvencto >= ? and cx.dtvencto < ? and c.vendedor = ? and (c.bx is null or c.bx <> '0')"),
         {inicio, fim.addDays(1), vendedor}, [&](const QSqlQuery& q) {
             LinhaExtrato l;
             l.nped = q.value(0).toInt();
             l.dtlcto = data(q.value(1));
             l.valor = dinheiro(q.value(2));
             l.parcela = parcela(q.value(3));
             // A cash entry is received when due, so both dates are its due date. It therefore
             // lands in devido and in neither aberto nor pagoAntes, and ends up in pagoNormal.
             l.dtbaixa = l.dtpgto = data(q.value(4));
             l.taxa = taxa(q.value(5));
             l.nome = texto(q.value(6));
             l.telres = texto(q.value(7));
             e.linhas.append(l);
         });
    std::stable_sort(e.linhas.begin(), e.linhas.end(), [](const LinhaExtrato& x, const LinhaExtrato& y) {
        return x.dtpgto != y.dtpgto ? x.dtpgto < y.dtpgto : x.nome < y.nome;
    });
    const auto soma = [](TotalExtrato& t, const LinhaExtrato& l) {
        t.valor += l.valor;
        t.comissao += l.comissao;
    };
    // Each line is classified twice, by receipt and by due date. For March, due 10 March and
    // received 5 February adds to pagoAntes and devido, while due 10 March and unpaid adds to
    // aberto and devido.
    for (LinhaExtrato& l : e.linhas) {
        l.comissao = l.valor * l.taxa;
        if (!l.dtbaixa.isValid())
            soma(e.aberto, l);
        else if (l.dtbaixa < inicio)
            soma(e.pagoAntes, l);
        // Lines due outside the period were selected by their write-off date, so they were
        // received within it: due in February is late, due in April is early.
        if (l.dtpgto >= inicio && l.dtpgto <= fim)
            soma(e.devido, l);
        else if (l.dtpgto < inicio)
            soma(e.recAtrasado, l);
        else
            soma(e.recAntecipado, l);
    }
    return e;
}

namespace {

// The customers' operations by document date, not cancelled, of the operations given.
QString ondeVendas(const char* ops, bool porVendedor)
{
    // The marks come in the order start, day after end, then salesperson if asked for, matching
    // parametros. An order with a NULL tipo is treated as a customer's.
    return QStringLiteral("from ctr c join cliforn cl on cl.codigo = c.cliforn and cl.tipo = 'C' "
                          "where coalesce(c.tipo, 'C') = 'C' and c.dt_docto >= ? and c.dt_docto < ? "
                          "and (c.bx is null or c.bx <> '0') and c.op in ")
        + QString::fromLatin1(ops) + (porVendedor ? QStringLiteral(" and c.vendedor = ?") : QString());
}

QVariantList parametros(const QDate& inicio, const QDate& fim, const QString& vendedor)
{
    QVariantList p = periodo(inicio, fim);
    // A null QString means all salespeople, while an empty but non-null one is bound as a code.
    // The choice must agree with porVendedor in ondeVendas, or marks and values differ in number.
    if (!vendedor.isNull())
        p << vendedor;
    return p;
}

// A subquery rather than a join, so the order stays one row and its value is not repeated per
// item; an order without items gives 0.
constexpr const char* kItens = "(select coalesce(sum(m.qtde), 0) from movcli m where m.nped = c.nped)";

} // namespace

QList<LinhaVenda> VendasAnaliticas(db::Connection& c, const QString& vendedor, const QDate& inicio, const QDate& fim)
{
    LeituraVendas leitura(c);
    QList<LinhaVenda> l;
    for (const char* ops : {kVendas, "('4')"}) {
        // The third character of the list is the first operation code: '2' in the sales list, '4'
        // in "('4')". The salesperson filter is always present in this statement, so vendedor must
        // not be a null QString.
        const bool devolucao = ops[2] == '4';
        cada(c, QStringLiteral("select c.nped, c.dt_docto, cl.nome, c.vlped, c.comissao ") + ondeVendas(ops, true),
             parametros(inicio, fim, vendedor), [&](const QSqlQuery& q) {
                 LinhaVenda v{q.value(0).toInt(), data(q.value(1)), texto(q.value(2)), dinheiro(q.value(3)), {}};
                 v.comissao = comissaoDe(v.valor, q.value(4));
                 if (devolucao) {
                     v.valor = -v.valor;
                     v.comissao = -v.comissao;
                 }
                 l.append(v);
             });
    }
    // When number and date are both equal, the sale stays ahead of the return because sales were
    // read first.
    std::stable_sort(l.begin(), l.end(), [](const LinhaVenda& x, const LinhaVenda& y) {
        return x.nped != y.nped ? x.nped < y.nped : x.dtDocto < y.dtDocto;
    });
    return l;
}

namespace {

// Walks the operations (sales then returns) and hands each one with its sign and items.
void cadaOperacao(db::Connection& c, const QString& vendedor, const QDate& inicio, const QDate& fim,
                  const std::function<void(const QSqlQuery&, int sinal)>& f)
{
    for (const char* ops : {kVendas, "('4')"}) {
        // The callback gets amounts and items as stored and has to apply this sign itself.
        const int sinal = ops[2] == '4' ? -1 : 1;
        cada(c,
             QStringLiteral("select c.vendedor, c.dt_docto, c.vlped, c.comissao, ") + QString::fromLatin1(kItens) +
                 QLatin1Char(' ') + ondeVendas(ops, !vendedor.isNull()),
             parametros(inicio, fim, vendedor), [&](const QSqlQuery& q) { f(q, sinal); });
    }
}

} // namespace

QList<LinhaSintetica> VendasMensais(db::Connection& c, const QString& vendedor, const QDate& inicio, const QDate& fim)
{
    LeituraVendas leitura(c);
    QList<LinhaSintetica> l;
    QHash<qint64, int> indice; // year, month and sign
    // A null salesperson becomes an empty code here, so the filter stays in place and the result
    // does not widen to everyone.
    cadaOperacao(c, vendedor.isNull() ? QStringLiteral("") : vendedor, inicio, fim, [&](const QSqlQuery& q, int sinal) {
        const QDate d = data(q.value(1));
        // Doubling leaves the lowest bit free for the sign: sales of March 2024 get 202403 * 2 =
        // 404806 and its returns 404807, giving each month up to two lines.
        const qint64 chave = (d.year() * 100 + d.month()) * 2 + (sinal < 0 ? 1 : 0);
        auto i = indice.find(chave);
        if (i == indice.end()) {
            i = indice.insert(chave, int(l.size()));
            LinhaSintetica s;
            s.ano = d.year();
            s.mes = d.month();
            l.append(s);
        }
        // Taken only after a possible append, which could move the lines and invalidate an earlier
        // reference.
        LinhaSintetica& s = l[*i];
        const Currency valor = dinheiro(q.value(2));
        ++s.pedidos;
        // Items stay positive on a returns line, whereas its value and commission go negative.
        s.itens += q.value(4).toDouble();
        s.valor += sinal < 0 ? -valor : valor;
        const Currency com = comissaoDe(valor, q.value(3));
        s.comissao += sinal < 0 ? -com : com;
        s.devolucao = sinal < 0;
    });
    // By month, the sales before the returns.
    std::stable_sort(l.begin(), l.end(), [](const LinhaSintetica& x, const LinhaSintetica& y) {
        return std::tuple(x.ano, x.mes, x.devolucao) < std::tuple(y.ano, y.mes, y.devolucao);
    });
    return l;
}

QList<LinhaSintetica> ResumoVendas(db::Connection& c, const QDate& inicio, const QDate& fim)
{
    LeituraVendas leitura(c);
    QList<LinhaSintetica> l;
    QHash<QString, int> indice;
    // The null QString drops the salesperson filter, so one pass covers everyone.
    cadaOperacao(c, QString(), inicio, fim, [&](const QSqlQuery& q, int sinal) {
        const QString codigo = texto(q.value(0));
        auto i = indice.find(codigo);
        if (i == indice.end()) {
            i = indice.insert(codigo, int(l.size()));
            LinhaSintetica s;
            s.vendedor = codigo;
            l.append(s);
        }
        LinhaSintetica& s = l[*i];
        const Currency valor = dinheiro(q.value(2));
        const Currency com = comissaoDe(valor, q.value(3));
        // Each operation counts once; returned items come off the items sold.
        ++s.pedidos;
        // An order of 10 items and a return of 2 leave 8 items but count as two operations.
        s.itens += sinal * q.value(4).toDouble();
        s.valor += sinal < 0 ? -valor : valor;
        s.comissao += sinal < 0 ? -com : com;
    });
    QHash<QString, QString> nomes;
    cada(c, QStringLiteral("select codigo, nome from vendedor"), {},
         [&](const QSqlQuery& q) { nomes.insert(texto(q.value(0)), texto(q.value(1))); });
    // A code missing from the table leaves the name empty; unlike in nomeia, the code does not
    // take its place.
    for (LinhaSintetica& s : l)
        s.nomeVendedor = nomes.value(s.vendedor);
    // Codes are unique among the lines, so there are no ties and a plain sort gives a fixed order.
    std::sort(l.begin(), l.end(), [](const LinhaSintetica& x, const LinhaSintetica& y) { return x.vendedor < y.vendedor; });
    return l;
}

} // namespace nvx::cash::comissoes
