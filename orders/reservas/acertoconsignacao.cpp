/*
 * Works out, from reads alone, how many units of each consigned product are to be settled with one
 * supplier. DevolucoesSimbolicasPendentes gives the pending return quantities, which MontaAcerto
 * takes as an argument and does not read itself, so both calls need the same criteria. MontaAcerto
 * lists the supplier's products first, then fills those lines from later statements through a
 * product-to-index map. It filters and sorts only at the end, because the indexes depend on the
 * lines staying in place.
 */
#include "orders/reservas/acertoconsignacao.h"
#include "platform/db/connection.h"

#include <QSqlQuery>
#include <algorithm>

namespace nvx::orders {

namespace {

// The supplier's open consignment entries of the branch, from one invoice or since a day.
QString entradasDoFornecedor(const CriteriosAcerto& k, QVariantList& v)
{
    // The values go into v in the order of the placeholders in the returned text; a new condition
    // has to extend both together, since the pair is reused in several statements.
    v << k.fornecedor << k.filial;
    QString w = QStringLiteral("h.op = '5' and h.cliforn = ? and h.filial = ? and coalesce(i.baixa, '') = ''");
    if (k.nfConsig > 0) {
        w += QStringLiteral(" and h.nf = ?");
        v << k.nfConsig;
    } else {
        w += QStringLiteral(" and h.dtped >= ?");
        // Midnight of the following day excludes the whole of `desde`: with 10 March, entries
        // count from 11 March 00:00.
        v << QDateTime(k.desde.addDays(1), QTime(0, 0));
    }
    return w;
}

} // namespace

QHash<QString, int> DevolucoesSimbolicasPendentes(db::Connection& c, const CriteriosAcerto& k)
{
    QVariantList v{k.fornecedor, k.filial, QDateTime(k.desde.addDays(1), QTime(0, 0))};
    QString sql = QStringLiteral(
        "select i.nbook, sum(i.qtde - i.qtbaixa) from ctr h join movfor i on i.nped = h.nped "
        "where h.op = 'Q' and h.tipo = 'F' and h.cliforn = ? and h.filial = ? and coalesce(i.baixa, '') = '' "
        "and h.dtped >= ?");
    if (k.nfConsig > 0) {
        sql += QStringLiteral(" and i.nf_ant = ?");
        v << k.nfConsig;
    }
    QHash<QString, int> r;
    QSqlQuery& q = c.select(sql + QStringLiteral(" group by i.nbook"), v);
    // Products whose quantities net to zero are left out; the lookup in MontaAcerto gives 0 for
    // them anyway.
    while (q.next())
        if (const int n = q.value(1).toInt(); n != 0)
            r[q.value(0).toString().trimmed()] = n;
    q.finish();
    return r;
}

ResultadoAcerto MontaAcerto(db::Connection& c, const CriteriosAcerto& k, const QHash<QString, int>& devsimb)
{
    QVariantList v;
    const QString doFornecedor = entradasDoFornecedor(k, v);
    // The same product set as a subquery; a statement that embeds it must bind v at that point.
    const QString produtos = QStringLiteral("select i.nbook from ctr h join movfor i on i.nped = h.nped where ") + doFornecedor;
    QList<LinhaAcerto> linhas;
    QHash<QString, int> pos;
    {
        // The inner join drops products without a livros row; max() over the livros columns only
        // picks one value, as the grouping is by nbook alone.
        QSqlQuery& q = c.select(
            QStringLiteral("select i.nbook, sum(i.qtde - i.qtbaixa), max(i.prunit), max(l.title), max(l.edition), "
                           "max(l.publisher), max(l.di), max(l.tpprod), max(l.isbn1) "
                           "from ctr h join movfor i on i.nped = h.nped join livros l on l.nbook = i.nbook where ")
                + doFornecedor + QStringLiteral(" group by i.nbook order by i.nbook"),
            v);
        while (q.next()) {
            LinhaAcerto l;
            l.nbook = q.value(0).toString().trimmed();
            l.csg = q.value(1).toInt();
            l.prunit = q.value(2).toDouble();
            const QString ed = q.value(4).toString().trimmed();
            l.titulo = q.value(3).toString().trimmed() + (ed.isEmpty() ? QString() : QStringLiteral(" - ") + ed);
            l.publisher = q.value(5).toString().trimmed();
            l.di = q.value(6).toString().trimmed();
            l.tpprod = q.value(7).toString().trimmed();
            l.isbn1 = q.value(8).toString().trimmed();
            pos[l.nbook] = linhas.size();
            linhas << l;
        }
        q.finish();
    }
    ResultadoAcerto r;
    if (linhas.isEmpty())
        return r;
    {
        // The publishers' names, cut to six characters.
        QHash<QString, QString> nomes;
        QSqlQuery& q = c.select(QStringLiteral("select f.codigo, f.nome from cliforn f where f.tipo = 'F' and f.codigo in "
                                               "(select l.publisher from livros l where l.nbook in (")
                                    + produtos + QStringLiteral("))"),
                                v);
        while (q.next())
            nomes[q.value(0).toString().trimmed()] = q.value(1).toString().trimmed().left(6);
        q.finish();
        for (LinhaAcerto& l : linhas)
            l.fornec = nomes.value(l.publisher);
    }
    {
        QVariantList vt{k.filial};
        vt << v;
        QSqlQuery& q = c.select(QStringLiteral("select i.nbook, sum(i.qtde - i.qtbaixa) from ctr h join movfor i on i.nped = h.nped "
                                               "where h.op = '5' and h.filial = ? and coalesce(i.baixa, '') = '' "
                                               "and i.nbook in (")
                                    + produtos + QStringLiteral(") group by i.nbook"),
                                vt);
        // The subquery does not join livros, so it can return products that have no line; those
        // are skipped.
        while (q.next())
            if (auto it = pos.constFind(q.value(0).toString().trimmed()); it != pos.constEnd())
                linhas[*it].tconsig = q.value(1).toInt();
        q.finish();
    }
    QList<bool> temEstoque(linhas.size(), false);
    QList<int> dispDp(linhas.size(), 0); // the positive ones of DISP and DP
    {
        QVariantList ve;
        QString filtro;
        if (k.soFilial) {
            filtro = QStringLiteral("e.filial = ? and ");
            ve << k.filial;
        }
        ve << v;
        QSqlQuery& q = c.select(QStringLiteral("select e.nbook, sum(e.disp), sum(e.dp), sum(e.exame), sum(e.ev), sum(e.qtped) "
                                               "from estoque e where ")
                                    + filtro + QStringLiteral("e.nbook in (") + produtos + QStringLiteral(") group by e.nbook"),
                                ve);
        while (q.next()) {
            auto it = pos.constFind(q.value(0).toString().trimmed());
            if (it == pos.constEnd())
                continue;
            LinhaAcerto& l = linhas[*it];
            temEstoque[*it] = true;
            l.disp = q.value(1).toInt() + q.value(2).toInt();
            l.exame = q.value(3).toInt();
            l.ev = q.value(4).toInt();
            l.qtped = q.value(5).toInt();
            // Each sum is floored at zero on its own: disp -2 and dp 5 count 5 here, while l.disp
            // shows 3.
            dispDp[*it] = std::max(0, q.value(1).toInt()) + std::max(0, q.value(2).toInt());
        }
        q.finish();
    }
    for (int i = 0; i < linhas.size(); ++i) {
        LinhaAcerto& l = linhas[i];
        // Recorded before the filters below, so a product can be named here and still get no line.
        if (!temEstoque[i])
            r.semEstoque << l.nbook;
        // Held: only the positive balances count; a negative one does not reduce it.
        const int retido = dispDp[i] + std::max(0, l.exame) + std::max(0, l.ev);
        l.devsimb = devsimb.value(l.nbook);
        // What was consigned and is no longer accounted for: with tconsig 10, devsimb 1, retido 5
        // and qtped 1, vendido is 3.
        const int vendido = l.tconsig - l.devsimb - retido - l.qtped;
        if (k.acertoTotal) {
            // A total settlement also keeps a product with nothing sold while this supplier's
            // consignment exceeds the pending returns.
            if (vendido < 1 && l.csg - l.devsimb < 1)
                continue;
            l.qtde = l.csg - l.devsimb;
        } else {
            if (vendido < 1)
                continue;
            // vendido comes from every supplier's consignment, so it is capped at this one's: csg
            // 2 and vendido 3 settle 2.
            l.qtde = std::min(l.csg, vendido);
        }
        r.linhas << l;
    }
    // Stable, so equal titles keep the nbook order of the first statement.
    std::stable_sort(r.linhas.begin(), r.linhas.end(),
                     [](const LinhaAcerto& a, const LinhaAcerto& b) { return a.titulo < b.titulo; });
    return r;
}

} // namespace nvx::orders
