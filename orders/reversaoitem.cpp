/*
 * Reads the item rows of an order and undoes parts of them with conditional writes: the updates
 * and deletes repeat in their WHERE the quantities read before, and the count of changed rows
 * tells whether another workstation got there first. In that case the item split raises, while the
 * to-order list goes on to its next row. LeItens fills the ItemOrc that these conditions compare.
 */
#include "orders/reversaoitem.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <vector>

namespace nvx::orders {

AlteradoEmOutraEstacao::AlteradoEmOutraEstacao()
    : std::runtime_error("O pedido foi alterado em outra estação. Filtre novamente.")
{
}

// A list price of 100 sold at 80 gives 20; a unit price above the list price gives a negative
// percent.
double DescontoItem(Currency prlista, Currency prunit)
{
    if (prlista == Currency())
        return 0;
    return (prlista - prunit).toDouble() / prlista.toDouble() * 100;
}

std::vector<ItemOrc> LeItens(db::Connection& c, const QString& tabela, int nped)
{
    // The qtsep column is asked for only on ORC; for another table a constant 0 takes its name, so
    // one reading loop serves them all.
    const bool orc = tabela.compare(QLatin1String("orc"), Qt::CaseInsensitive) == 0;
    db::Query q(&c);
    q.setSql(QStringLiteral("select nreg, nped, nbook, di, filial, shortn, baixa, qtde, qtbaixa, %1 as qtsep, prlista,"
                            " prunit from %2 where nped=:nped order by nreg")
                 .arg(orc ? QStringLiteral("qtsep") : QStringLiteral("0"), tabela.toLower()));
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    std::vector<ItemOrc> itens;
    for (; !q.eof(); q.next()) {
        ItemOrc i;
        i.NREG = q[QStringLiteral("nreg")].asInteger();
        i.NPED = q[QStringLiteral("nped")].asInteger();
        i.NBOOK = q[QStringLiteral("nbook")].asString();
        i.DI = q[QStringLiteral("di")].asString();
        i.FILIAL = q[QStringLiteral("filial")].asString();
        i.SHORTN = q[QStringLiteral("shortn")].asString();
        // Trimmed because the conditional updates compare it with trim(baixa).
        i.BAIXA = q[QStringLiteral("baixa")].asString().trimmed();
        i.QTDE = q[QStringLiteral("qtde")].asInteger();
        i.QTBAIXA = q[QStringLiteral("qtbaixa")].asInteger();
        i.QTSEP = q[QStringLiteral("qtsep")].asInteger();
        i.PRLISTA = q[QStringLiteral("prlista")].asCurrency();
        i.PRUNIT = q[QStringLiteral("prunit")].asCurrency();
        itens.push_back(i);
    }
    return itens;
}

void DivideItemParcial(db::Connection& c, const ItemOrc& item, const QString& baixa)
{
    const int aberto = item.QTDE - item.QTBAIXA;
    // With QTDE 10 and QTBAIXA 4 this row ends as 4 of 4 with "F", and the insert below adds a row
    // of 6 with nothing invoiced. The count is checked before that insert, so a changed item never
    // gets a second open part.
    const int n = c.exec(QStringLiteral("update orc set baixa='F', qtde=qtbaixa where nreg=? and qtde=? and coalesce(qtbaixa,0)=?"
                                        " and coalesce(trim(baixa),'')=coalesce(?,'')"),
                         {item.NREG, item.QTDE, item.QTBAIXA, item.BAIXA});
    if (n != 1)
        throw AlteradoEmOutraEstacao();
    c.exec(QStringLiteral("insert into orc (nped, nbook, prlista, prunit, di, filial, shortn, baixa, env, qtde, qtbaixa,"
                          " qtsep, vlvenda, desconto) values (?,?,?,?,?,?,?,?,?,?,0,0,?,?)"),
           {item.NPED, item.NBOOK, item.PRLISTA.toDouble(), item.PRUNIT.toDouble(), item.DI, item.FILIAL, item.SHORTN,
            baixa, true, aberto, Bib::Arredonda(-2, item.PRUNIT.toDouble() * aberto),
            DescontoItem(item.PRLISTA, item.PRUNIT)});
}

void ReduzListaAPedir(db::Connection& c, const QString& nbook, const QString& filial, int qtde)
{
    if (qtde <= 0)
        return;
    struct Linha {
        int nreg, qtde;
    };
    // The rows are read to the end first, so the query is gone before PEDFOR is written.
    std::vector<Linha> linhas;
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select nreg, qtde from pedfor where nped=0 and nbook=:nbook and filial=:filial"
                                " order by nreg"));
        q.setParam(QStringLiteral("nbook"), nbook);
        q.setParam(QStringLiteral("filial"), filial);
        q.open();
        for (; !q.eof(); q.next())
            linhas.push_back({q[QStringLiteral("nreg")].asInteger(), q[QStringLiteral("qtde")].asInteger()});
    }
    // Taking 5 from rows of 3 and 4 deletes the first, leaving 2 to take, and reduces the second
    // to 2. If the rows run out, the remainder is dropped without an error.
    for (const Linha& l : linhas) {
        if (qtde <= 0)
            break;
        if (l.qtde > qtde) {
            // Reduced from what was read: a row another workstation already changed is
            // left to it and the quantity goes to the next rows.
            if (c.exec(QStringLiteral("update pedfor set qtde=qtde-? where nreg=? and nped=0 and qtde=?"),
                       {qtde, l.nreg, l.qtde})
                == 1)
                qtde = 0;
        } else if (c.exec(QStringLiteral("delete from pedfor where nreg=? and nped=0 and qtde=?"), {l.nreg, l.qtde}) == 1) {
            // Counted only once the delete has really removed the row.
            qtde -= l.qtde;
        }
    }
}

} // namespace nvx::orders
