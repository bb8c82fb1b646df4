/*
 * Lists the order items that hold a separated quantity in a branch and converts their unit prices
 * to reais. One statement unites customer items and branch items, with the party taken from a
 * different header column in each half. The currency rates are loaded first into a hash, and each
 * row read is valued from it in memory. Nothing is written or locked, so the list is a picture of
 * the moment.
 */
#include "shipping/separacao/auditoria.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QSqlQuery>

namespace nvx::shipping::separacao {

namespace {

// Codes are trimmed here and again on the product's currency, so padded columns still match. A
// code that occurs twice keeps the row read last.
QHash<QString, double> cotacoes(db::Connection& c)
{
    QHash<QString, double> r;
    QSqlQuery& q = c.select(QStringLiteral("select codigo, valor from moedas"));
    while (q.next())
        r.insert(q.value(0).toString().trimmed(), q.value(1).toDouble());
    q.finish();
    return r;
}

// Reais (a code beginning with "R", or none) stay as they are; another currency is
// multiplied by its rate, 1 when it is unknown.
double emReais(const QHash<QString, double>& taxas, const QString& moeda, double valor)
{
    if (moeda.isEmpty() || moeda.startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
        return valor;
    // A price of 10 in a currency whose rate is 5 gives 50.
    return valor * taxas.value(moeda, 1.0);
}

} // namespace

QList<ItemSeparado> AuditaSeparados(db::Connection& c, const QString& filial, const QString& nbook,
                                    const QString& cliforn)
{
    // An empty product or party means no filter. The product filter is the same in both halves,
    // while the party filter differs because its column does.
    QString filtro = QStringLiteral(" and it.qtsep > 0");
    QVariantList pLeg;
    if (!nbook.isEmpty()) {
        filtro += QStringLiteral(" and it.nbook = ?");
        pLeg << nbook;
    }
    // The two halves swap the header columns: for orc the branch is ctr.filial and the party
    // ctr.cliforn, for pedfil the branch is ctr.cliforn and the party ctr.filial. The type letter
    // lets the outer join find the party's name under the right kind of record.
    const QString perna = QStringLiteral(
        "select it.nreg as nreg, it.nped as nped, it.nbook as nbook, it.qtsep as qtsep, it.prunit as prunit, "
        "it.di as di, %1 as cliforn, '%2' as tipo from %3 it join ctrped ctr on ctr.nped = it.nped "
        "where %4 = ?%5%6");
    const QString parteCli = cliforn.isEmpty() ? QString() : QStringLiteral(" and ctr.cliforn = ?");
    const QString parteFil = cliforn.isEmpty() ? QString() : QStringLiteral(" and ctr.filial = ?");
    const QString sql =
        QStringLiteral("select a.nbook, ff.shortn, cl.nome, lv.author, lv.title, lv.edition, lv.ano, a.di, a.cliforn, "
                       "lv.moeda, lv.isbn1, a.prunit, a.qtsep from (%1 union all %2) a "
                       "left join livros lv on lv.nbook = a.nbook "
                       "left join cliforn cl on cl.codigo = a.cliforn and cl.tipo = a.tipo "
                       "left join cliforn ff on ff.codigo = lv.publisher and ff.tipo = 'F' "
                       "order by cl.nome, lv.title, a.nped, a.nreg")
            .arg(perna.arg(QStringLiteral("ctr.cliforn"), QStringLiteral("C"), QStringLiteral("orc"),
                           QStringLiteral("ctr.filial"), filtro, parteCli),
                 perna.arg(QStringLiteral("ctr.filial"), QStringLiteral("X"), QStringLiteral("pedfil"),
                           QStringLiteral("ctr.cliforn"), filtro, parteFil));
    QVariantList p;
    // The values follow the question marks of each half: branch, then product, then party. With
    // both filters given that makes six values; a new condition in the halves needs its value at
    // the same place here.
    for (int leg = 0; leg < 2; ++leg) {
        p << filial << pLeg;
        if (!cliforn.isEmpty())
            p << cliforn;
    }
    const QHash<QString, double> taxas = cotacoes(c);
    QList<ItemSeparado> r;
    QSqlQuery& q = c.select(sql, p);
    while (q.next()) {
        ItemSeparado i;
        const auto t = [&q](int n) { return q.value(n).toString().trimmed(); };
        i.nbook = t(0);
        i.shortn = t(1);
        i.nome = t(2);
        i.author = t(3);
        i.title = t(4);
        i.edition = t(5);
        i.ano = t(6);
        i.di = t(7);
        i.cliforn = t(8);
        i.moeda = t(9);
        i.isbn = t(10);
        i.prunit = q.value(11).toDouble();
        i.qtsep = q.value(12).toInt();
        // This is the value of one unit; a total for the row still needs multiplying by qtsep.
        i.valor = emReais(taxas, i.moeda, i.prunit);
        r.append(i);
    }
    q.finish();
    return r;
}

} // namespace nvx::shipping::separacao
