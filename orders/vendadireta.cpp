/*
 * Turns the items of a quote or reservation into lines of a sale and marks the source order when
 * nothing in it is open. IncluiVenda selects the items by their write-off mark, checks the
 * branch's stock and hands each accepted one to IncluiItVenda, which appends it to the shared list
 * DM->AuxPed and updates the running totals. VendaGravada tells whether the sale screen's order
 * reached ctr. FechaOrigemVenda changes nothing while an item has a blank mark, so it has an
 * effect only after the items are written off. In both functions that take a source, "O" means orc
 * and any other letter reserva.
 */
#include "orders/vendadireta.h"
#include "core/bib/bib_datas.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"
#include "platform/db/connection.h"
#include "sales/pedido/telapedido.h"
#include "sales/pedido/utilpedidos.h"

#include <QStringList>

namespace nvx::orders {

using nvx::core::DM;

void IncluiItVenda(const ItemVenda& item, const QString& vOP)
{
    // A blank currency or "R$" leaves the cost as it is; any other is multiplied by its rate, so a
    // cost of 10 at a rate of 5 is stored as 50.
    const QString moeda = item.MOEDA.trimmed();
    const double custo = moeda.isEmpty() || moeda == QLatin1String("R$") ? item.PRCUSTO
                                                                          : item.PRCUSTO * Bib::CotacaoMoeda(moeda);
    // With list price 80 and unit price 60 the discount below is (80 - 60) / 80 * 100 = 25; a unit
    // price above the list price gives a negative one.
    const double lista = item.PRLISTA.toDouble();
    const double unit = item.PRUNIT.toDouble();
    db::MemDataSet& i = DM->AuxPed;
    i.append();
    i[QStringLiteral("NBOOK")] = item.NBOOK;
    i[QStringLiteral("QTDE")] = item.QTDE;
    i[QStringLiteral("PRCUSTO")] = custo;
    i[QStringLiteral("PRLISTA")] = lista;
    i[QStringLiteral("PRUNIT")] = unit;
    // A product without list price has no discount to show.
    i[QStringLiteral("DESCONTO")] = lista == 0 ? 0.0 : (lista - unit) / lista * 100;
    i[QStringLiteral("VALOR")] = Bib::Arredonda(-2, item.QTDE * unit);
    // A blank branch is not written, so the field keeps what the new row started with.
    if (!item.FILIAL.trimmed().isEmpty())
        i[QStringLiteral("FILIAL")] = item.FILIAL;
    // The source operation and the item's row number there tie the sale line to the item it came
    // from.
    i[QStringLiteral("OPANT")] = vOP;
    i[QStringLiteral("NREGANT")] = item.NREG;
    i[QStringLiteral("DI")] = item.DI;
    i[QStringLiteral("ST")] = QStringLiteral("I");
    i[QStringLiteral("TPPROD")] = item.TPPROD;
    i[QStringLiteral("TITULO")] = Bib::MontaDescricao(item.AUTHOR, item.TITLE, item.EDITION, item.ANO);
    i[QStringLiteral("SHORTN")] = item.SHORTN;
    i[QStringLiteral("ISBN")] = item.ISBN1;
    i.post();
    // Runs after the post because it takes no argument: the line has to be in the list already.
    sales::SomaItemAuxCtr();
}

// Returns how many lines were added. "Normal" takes the items with a blank or null mark and "Pago"
// those marked "R"; any other Tipo returns 0 before a query is made.
int IncluiVenda(const QString& vOp, const QString& Tipo, int vNPed)
{
    const bool normal = Tipo == QLatin1String("Normal");
    if (!normal && Tipo != QLatin1String("Pago"))
        return 0;
    const QString tabela = vOp == QLatin1String("O") ? QStringLiteral("orc") : QStringLiteral("reserva");
    db::Query q(&DM->connection());
    // The branch is part of the join condition, not of the where, so a product with no stock row
    // in this branch still comes back, with estnbook null. Only texts fixed in this function are
    // put into the statement; branch and order number are bound.
    q.setSql(QStringLiteral("select i.nreg, i.nbook, i.qtde, i.prlista, i.prunit, i.filial, i.di, i.shortn,"
                            " lv.prcusto, lv.moeda, lv.tpprod, lv.isbn1, lv.author, lv.title, lv.edition, lv.ano,"
                            " est.nbook as estnbook, coalesce(est.disp,0)+coalesce(est.dp,0) as estoque"
                            " from %1 i left join livros lv on lv.nbook=i.nbook"
                            " left join estoque est on (est.nbook=i.nbook and est.filial=:filial)"
                            " where i.nped=:nped and %2 order by i.nreg")
                 .arg(tabela, normal ? QStringLiteral("coalesce(i.baixa,'')=''") : QStringLiteral("i.baixa='R'")));
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.setParam(QStringLiteral("nped"), vNPed);
    q.open();
    const bool bloqueia = Bib::FlagEmpresa("BLOQNDISP");
    QStringList semEstoque;
    int incluidos = 0;
    for (; !q.eof(); q.next()) {
        const auto s = [&q](const char* campo) { return q[QString::fromLatin1(campo)].asString(); };
        ItemVenda it;
        it.NREG = q[QStringLiteral("nreg")].asInteger();
        it.NBOOK = s("nbook");
        it.QTDE = q[QStringLiteral("qtde")].asInteger();
        it.PRLISTA = q[QStringLiteral("prlista")].asCurrency();
        it.PRUNIT = q[QStringLiteral("prunit")].asCurrency();
        it.FILIAL = s("filial");
        it.DI = s("di");
        it.SHORTN = s("shortn");
        it.PRCUSTO = q[QStringLiteral("prcusto")].asFloat();
        it.MOEDA = s("moeda");
        it.TPPROD = s("tpprod");
        it.ISBN1 = s("isbn1");
        it.AUTHOR = s("author");
        it.TITLE = s("title");
        it.EDITION = s("edition");
        it.ANO = s("ano");
        // The stock row must exist and disp plus dp must cover the quantity: for 3 units, disp 2
        // and dp 1 are enough.
        const bool temEstoque =
            !q[QStringLiteral("estnbook")].isNull() && q[QStringLiteral("estoque")].asInteger() >= it.QTDE;
        bool inclui = temEstoque;
        // Only a "Normal" run asks or reports; in a "Pago" run an item short of stock is left out
        // without a message.
        if (!temEstoque && normal) {
            const QString linha = it.NBOOK.trimmed() + QLatin1Char(' ') + it.TITLE.trimmed();
            // With BLOQNDISP the refused items are gathered for one message after the loop;
            // without it the user decides item by item, and only Yes adds the line.
            if (bloqueia)
                semEstoque << linha;
            else
                inclui = nvx::ui::ui().message(QStringLiteral("Atenção"),
                                               linha + u8("\rNão há estoque disponível para esta operação. Incluir?"),
                                               nvx::ui::Icon::Question, nvx::ui::Yes | nvx::ui::No)
                         == nvx::ui::Yes;
        }
        if (inclui) {
            IncluiItVenda(it, vOp);
            ++incluidos;
        }
    }
    if (!semEstoque.isEmpty())
        nvx::ui::error(u8("O ítens abaixo não possuem estoque disponível para esta operação:\r")
                       + semEstoque.join(QStringLiteral("\r")));
    return incluidos;
}

// While the screen can still save, the sale counts as not recorded and the database is not asked.
// After that the number must be a positive integer with exactly one row in ctr.
bool VendaGravada(const sales::TelaPedido& tela)
{
    if (tela.gravarHabilitado())
        return false;
    bool ok = false;
    const int nped = tela.numeroPedido().trimmed().toInt(&ok);
    return ok && nped > 0
           && DM->connection().scalar(QStringLiteral("select count(*) from ctr where nped=?"), {nped}).toInt() == 1;
}

// The test for open items is part of the update itself, so no separate read can go stale before
// the write. True means exactly one ctrped row was marked; an open item or an unknown number gives
// false. An order with no items in the table also meets the condition.
bool FechaOrigemVenda(const QString& vOp, int nped)
{
    const QString tabela = vOp == QLatin1String("O") ? QStringLiteral("orc") : QStringLiteral("reserva");
    return DM->connection().exec(
               QStringLiteral("update ctrped set env='F', dtatual=?, atualizar='S' where nped=? and not exists"
                              " (select 1 from %1 i where i.nped=ctrped.nped and coalesce(i.baixa,'')='')")
                   .arg(tabela),
               {Bib::DataHoraServidor(), nped})
           == 1;
}

} // namespace nvx::orders
