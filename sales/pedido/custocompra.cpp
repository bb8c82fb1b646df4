/*
 * Brings a purchase's prices into the product registry, records where they differ from the
 * supplier order, and ties import declarations to the movement rows. The functions work on the
 * current row of DM->AuxPed and on the operation held in the context, so the caller places the
 * item first and calls them item by item. Each tests the kind of operation and returns without
 * doing anything when it does not apply. The cost worked out for the product is also written back
 * to the item.
 */
#include "core/bib/bib_produtos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "sales/pedido/lancamento.h"

#include <QSqlQuery>

namespace nvx::sales {

namespace {

using core::DM;

// Accepts a decimal comma, so "1,35" gives 1.35. Text that is still no number, such as "1.234,5"
// with its two separators, gives 0.
double numero(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? d : 0.0;
}

// The publisher's markup over the list price (DDD of its party row); 1 without one.
double fatorEditora(db::Connection& c, const QString& publisher)
{
    // A blank, unreadable, zero or negative value falls back to 1, so the selling price is never
    // multiplied down to nothing.
    const double f = numero(c.scalar(QStringLiteral("select ddd from cliforn where codigo=? and tipo='F'"), {publisher}));
    return f > 0 ? f : 1.0;
}

// Prices are compared as text with two decimals, so 10.001 and 10.004 count as equal and float
// noise raises no difference.
QString doisDecimais(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

void AtualizaCustoCompra(double cambio, int pendente)
{
    const QString opNome = core::contexto().Op;
    // Variants whose names begin with "Compra" or "Consig" are accepted here, whereas
    // GravaDiferencaPedido wants the exact names.
    if (!opNome.startsWith(QLatin1String("Compra")) && !opNome.startsWith(QLatin1String("Consig"))
        && opNome != QLatin1String("Vale/Compra"))
        return;
    db::Connection& c = DM->connection();
    db::DataSet& it = DM->AuxPed;
    const QString nbook = it[QStringLiteral("NBOOK")].asString().trimmed();
    const int qtde = it[QStringLiteral("QTDE")].asInteger();

    // Read through the connection's prepared statement: this runs for every item.
    QSqlQuery& lv = c.select(QStringLiteral("select l.list, l.sellpr, l.prcusto, l.flagpr, l.publisher, l.cadlocal,"
                                            " coalesce(e.disp,0)+coalesce(e.exame,0)+coalesce(e.dp,0)+coalesce(e.ev,0)"
                                            " from livros l left join estoque e on e.nbook=l.nbook and e.filial=?"
                                            " where l.nbook=?"),
                             {core::principal().vFilial, nbook});
    if (!lv.next()) {
        lv.finish();
        return;
    }
    // The stock held before this purchase: the row and what is still to be written of it count the item.
    const int antes = int(db::Field::toInt(lv.value(6))) + pendente - qtde;
    double lista = db::Field::toDouble(lv.value(0));
    double venda = db::Field::toDouble(lv.value(1));
    const double custo = db::Field::toDouble(lv.value(2));
    const bool precoFixo = db::Field::toBool(lv.value(3));
    const QString publisher = lv.value(4).toString().trimmed();
    QVariant cadlocal = lv.value(5);
    // The statement is released once its values are copied out, before the further queries on the
    // same connection.
    lv.finish();

    // Turns the item's list price into the registry's currency: 550 at a rate of 5.5 gives 100. A
    // rate of zero or less counts as 1.
    const double novaLista = it[QStringLiteral("PRLISTA")].asFloat() / (cambio > 0 ? cambio : 1.0);
    // Printed books follow the publisher's price list; other goods keep their prices.
    const bool livro = it[QStringLiteral("NCM")].asString().trimmed().startsWith(QLatin1String("4901"));
    // Only a rise changes the registry's list price; an equal or lower one leaves both it and the
    // selling price alone.
    const bool subiu = novaLista > lista && livro;
    if (subiu) {
        // A product flagged with a fixed price keeps its selling price while its list price still
        // moves. Otherwise a new list of 100 with a publisher factor of 1.2 sells at 120.
        if (!precoFixo)
            venda = novaLista * fatorEditora(c, publisher);
        lista = novaLista;
        cadlocal = QStringLiteral("S");
    }
    // Average cost weighted by quantity. With stock 10 that already includes the 6 bought and
    // nothing pending, `antes` is 4; an old cost of 10 and a VALOR of 90 give (40 + 90) / 10 = 13.
    // Without an earlier cost or stock there is nothing to average, and the item's unit price
    // becomes the cost.
    const double novoCusto = custo > 0 && antes > 0
        ? (custo * antes + it[QStringLiteral("VALOR")].asFloat()) / (antes + qtde)
        : it[QStringLiteral("PRUNIT")].asFloat();
    c.exec(QStringLiteral("update livros set list=?, sellpr=?, prcusto=?, disc=?, cadlocal=? where nbook=?"),
           {lista, venda, novoCusto, it[QStringLiteral("DESCONTO")].value(), cadlocal, nbook});
    if (subiu)
        Bib::AtualizaStatusMP(nbook, publisher, QStringLiteral("6"));
    it.edit();
    it[QStringLiteral("PRCUSTO")] = novoCusto;
    it.post();
}

void GravaDiferencaPedido()
{
    const QString opNome = core::contexto().Op;
    if (opNome != QLatin1String("Compra") && opNome != QLatin1String("Vale/Compra") && opNome != QLatin1String("Consig"))
        return;
    db::DataSet& it = DM->AuxPed;
    db::Query& dif = DM->DifPed;
    // The empty select gives the columns without any row. It is opened only once, so the
    // differences of successive items gather in the same dataset.
    if (!dif.active()) {
        dif.setSql(QStringLiteral("select * from difped where 1=0"));
        dif.setCachedUpdates(true);
        dif.open();
    }
    const qint64 nregAnt = it[QStringLiteral("NREGANT")].asInteger();
    const double lista = it[QStringLiteral("PRLISTA")].asFloat();
    const double unit = it[QStringLiteral("PRUNIT")].asFloat();
    // "I" stands for an item with no order row behind it. An order of 50.00 list and 40.00 unit
    // received at 50.00 and 38.00 gives "D"; received at 52.00 it gives "P", whatever the unit
    // price, because the list is tested first.
    QString tipo = QStringLiteral("I");
    QVariant listaPed, unitPed;
    if (nregAnt > 0) {
        QSqlQuery& p = DM->connection().select(QStringLiteral("select prlista, prunit from pedfor where nreg=?"), {nregAnt});
        const bool achou = p.next();
        if (achou) {
            listaPed = p.value(0);
            unitPed = p.value(1);
        }
        p.finish();
        // An item that points to an order row no longer found is not recorded at all, rather than
        // being taken for one that was never ordered.
        if (!achou)
            return;
        const bool listaDifere = doisDecimais(lista) != doisDecimais(listaPed.toDouble());
        if (!listaDifere && doisDecimais(unit) == doisDecimais(unitPed.toDouble()))
            return;
        tipo = listaDifere ? QStringLiteral("P") : QStringLiteral("D");
    }
    dif.append();
    dif[QStringLiteral("NBOOK")] = it[QStringLiteral("NBOOK")].value();
    dif[QStringLiteral("QTDE")] = it[QStringLiteral("QTDE")].value();
    dif[QStringLiteral("PRLISTA")] = lista;
    dif[QStringLiteral("PRUNIT")] = unit;
    // For type "I" the order's columns stay unset, as there are no ordered prices to show.
    if (nregAnt > 0) {
        dif[QStringLiteral("NREGANT")] = nregAnt;
        dif[QStringLiteral("PRLISTAPED")] = listaPed;
        dif[QStringLiteral("PRUNITPED")] = unitPed;
    }
    dif[QStringLiteral("TIPO")] = tipo;
    dif.post();
}

// Applies to entries from a party in state "EX" while the declarations are open. The item's NINT
// finds its declaration, whose NREG is then replaced by that of the stored movement row.
void VinculaDIMovimento(qint64 nreg)
{
    db::Query& di = DM->DI;
    if (core::contexto().vES != QLatin1String("E") || !di.active()
        || DM->AuxCtr[QStringLiteral("UF")].asString().trimmed() != QLatin1String("EX"))
        return;
    const qint64 nint = DM->AuxPed[QStringLiteral("NINT")].asInteger();
    // A row already linked carries its operation: its new NREG may equal a later NINT.
    for (di.first(); !di.eof(); di.next()) {
        // With NINT 3 and `nreg` 870, the free row numbered 3 becomes 870 and gets its NPED; a
        // later item with NINT 870 then passes over it. One row is linked per call.
        if (di[QStringLiteral("NREG")].asInteger() != nint || !di[QStringLiteral("NPED")].isNull())
            continue;
        di.edit();
        di[QStringLiteral("NREG")] = nreg;
        di[QStringLiteral("NPED")] = core::contexto().vNPED;
        di.post();
        return;
    }
}

} // namespace nvx::sales
