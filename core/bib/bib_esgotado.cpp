/*
 * Takes a book out of sale in every branch as one transaction, and tells whether a book is used in
 * the item tables. A first pass over the branches only reads and may refuse; a second pass updates
 * the waiting orders, cancels the unserved part of their items, closes open supplier, branch and
 * reservation rows and recomputes the stock totals. Only then is the book itself marked and the
 * change logged. The refusal travels back as text, empty meaning success, and the outer routine
 * shows it to the user.
 */
#include "core/bib/bib_esgotado.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/ampulheta.h"
#include "core/bib/bib_datas.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/ui/ui.h"
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

using nvx::core::DM;
using nvx::core::principal;
using nvx::db::Query;

namespace Bib {

using nvx::core::Ampulheta;

namespace {

void abre(Query& q, const QString& sql, const QVariantMap& params)
{
    q.close();
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

int inteiro(Query& q, const char* campo)
{
    return q[QString::fromLatin1(campo)].asInteger(); // null counts as 0
}

// Step on one order with a reserved item of the book: what its other items in the
// branch leave it to do.
void trataPedido(const QString& nbook, const QString& filial, int nped, int nsite, const QString& vendedor)
{
    nvx::db::Connection& c = DM->connection();
    const bool site = nsite > 0;
    // Counts the order's items of other books in the branch that meet the condition. The book
    // being withdrawn is left out, so the answers do not depend on whether its own rows were
    // already cancelled.
    auto conta = [&](const QString& condicao) {
        return c.scalar(QStringLiteral("select count(*) from orc where (nped=?) and (nbook<>?) and (filial=?) and ")
                            + condicao,
                        {nped, nbook, filial})
            .toInt();
    };
    // Both kinds of order get env 'C'; a web-shop order also gets its status and a log entry with
    // the same status number.
    auto cancela = [&] {
        if (site) {
            c.exec(QStringLiteral("update ctrped set estorno=1, stsite=6, env='C' where (nped=?)"), {nped});
            GravaLogSite(6, nsite, nped, QString(), QString(), QString(), vendedor);
        } else {
            c.exec(QStringLiteral("update ctrped set env='C' where (nped=?)"), {nped});
        }
    };
    // Zero means the other items are all 'E' or there are none. The coalesce matters because a
    // null baixa compared with 'E' gives null, and such an open item would go uncounted.
    if (conta(QStringLiteral("(coalesce(baixa,'')<>'E')")) == 0) {
        cancela();
    } else if (conta(QStringLiteral("(baixa='R')")) > 0) {
        // The order still waits for other books: only the web shop hears of the change.
        if (site) {
            c.exec(QStringLiteral("update ctrped set estorno=1, stsite=7 where (nped=?)"), {nped});
            GravaLogSite(7, nsite, nped, QString(), QString(), QString(), vendedor);
        }
    } else if (conta(QStringLiteral("(baixa='2')")) > 0) {
        // Reached only when no other item is 'R', so a waiting item takes precedence over one in
        // '2'.
        if (site) {
            c.exec(QStringLiteral("update ctrped set env='F', estorno=1, stsite=98 where (nped=?)"), {nped});
            GravaLogSite(98, nsite, nped, QString(), QString(), QString(), vendedor);
        } else {
            c.exec(QStringLiteral("update ctrped set env='F' where (nped=?)"), {nped});
        }
    } else {
        // Other items remain, but none is 'R' or '2', for instance when they are all 'F'.
        cancela();
    }
}

// Reserved items of the book in the branch: the part not yet served is cancelled.
void cancelaItens(const QString& nbook, const QString& filial)
{
    nvx::db::Connection& c = DM->connection();
    Query q(&c);
    abre(q,
         QStringLiteral("select nreg, nped, qtde, qtbaixa, qtsep, prlista, prunit, di, shortn from orc"
                        " where (nbook=:nbook) and (baixa='R') and (filial=:filial) order by nreg"),
         {{QStringLiteral("nbook"), nbook}, {QStringLiteral("filial"), filial}});
    struct Item {
        QVariant nreg;
        int nped, qtde, qtbaixa, qtsep;
        double prlista, prunit;
        QString di, shortn;
    };
    // The rows are copied and the query closed before the first write, because the loop below
    // inserts into and updates the same table.
    std::vector<Item> itens;
    for (; !q.eof(); q.next())
        itens.push_back({q[QStringLiteral("nreg")].value(), inteiro(q, "nped"), inteiro(q, "qtde"),
                         inteiro(q, "qtbaixa"), inteiro(q, "qtsep"), q[QStringLiteral("prlista")].asFloat(),
                         q[QStringLiteral("prunit")].asFloat(), q[QStringLiteral("di")].asString(),
                         q[QStringLiteral("shortn")].asString()});
    q.close();
    for (const Item& it : itens) {
        // Written-off and separated copies both count as served. With qtde 10, qtbaixa 3 and qtsep
        // 2, 5 are served and 5 are left to cancel.
        const int servido = it.qtbaixa + it.qtsep;
        // Nothing served: the whole row is cancelled in place and no split is needed.
        if (servido == 0) {
            c.exec(QStringLiteral("update orc set baixa='E' where (nreg=?)"), {it.nreg});
            continue;
        }
        const int resto = it.qtde - servido;
        if (resto <= 0)
            continue; // served in full: the item stays reserved
        // A list price of 0 gives no discount rather than a division by zero.
        const double desconto = it.prlista != 0 ? (it.prlista - it.prunit) / it.prlista * 100 : 0.0;
        // The cancelled rest becomes its own 'E' row with nothing written off or separated. For 5
        // copies at 40.00 with a list price of 50.00, vlvenda is 200.00 and desconto 20.
        c.exec(QStringLiteral("insert into orc (nped, nbook, prlista, prunit, di, shortn, filial, baixa, env, qtde,"
                              " qtbaixa, qtsep, vlvenda, desconto) values (?,?,?,?,?,?,?,'E',?,?,0,0,?,?)"),
               {it.nped, nbook, it.prlista, it.prunit, it.di, it.shortn, filial, true, resto,
                Arredonda(-2, resto * it.prunit), desconto});
        // The original row keeps the served quantity. With 3 written off and 2 separated it keeps
        // 5 and stays 'R', since 2 copies are not written off yet; with 3 written off and none
        // separated it keeps 3, equal to qtbaixa, and becomes 'F'.
        const int fica = it.qtde - resto;
        c.exec(fica == it.qtbaixa ? QStringLiteral("update orc set qtde=?, baixa='F' where (nreg=?)")
                                  : QStringLiteral("update orc set qtde=? where (nreg=?)"),
               {fica, it.nreg});
    }
}

} // namespace

bool ProdutoEmUso(const QString& nbook)
{
    static const char* const Tabelas[] = {"movcli", "movfor", "movfil", "reserva", "orc",
                                          "pedfor", "pedfil", "invoice", "lista"};
    nvx::db::Connection& c = DM->connection();
    for (const char* t : Tabelas) {
        // The query returns the constant 1, so a valid value means a row exists, whatever its
        // columns hold. The search stops at the first table with a hit.
        if (c.scalar(QStringLiteral("select 1 from %1 where (nbook=?) limit 1").arg(QLatin1String(t)), {nbook})
                .isValid())
            return true;
    }
    return false;
}

QString TentaEsgotarProduto(const QString& nbook)
{
    nvx::db::Connection& c = DM->connection();
    nvx::db::Transaction t(c);

    QStringList filiais;
    {
        Query tab(&c);
        abre(tab, QStringLiteral("select filial from empresa"), {});
        for (; !tab.eof(); tab.next())
            filiais << tab.field(0).asString();
    }

    // A branch holding both stock and reservations of the book refuses the whole step,
    // before anything is written.
    for (const QString& filial : filiais) {
        Query est(&c);
        abre(est, QStringLiteral("select disp, reserva from estoque where (nbook=:nbook) and (filial=:filial)"),
             {{QStringLiteral("nbook"), nbook}, {QStringLiteral("filial"), filial}});
        // Both quantities must be positive to refuse. Stock without reservations passes, and so do
        // reservations without stock, which the second pass then cancels; a branch with no stock
        // row passes too.
        if (!est.isEmpty() && inteiro(est, "disp") > 0 && inteiro(est, "reserva") > 0)
            return QStringLiteral("O produto ") + nbook
                   + QStringLiteral(" não pode ser esgotado pois tem estoque e reservas pendentes") + QStringLiteral("\r")
                   + QStringLiteral("Atenda as reservas antes de fazer esta operação");
    }

    for (const QString& filial : filiais) {
        const QVariantMap chave{{QStringLiteral("nbook"), nbook}, {QStringLiteral("filial"), filial}};

        // Orders of the branch waiting for the book.
        struct Pedido {
            int nped, nsite;
            QString vendedor;
        };
        std::vector<Pedido> pedidos;
        {
            Query ch(&c);
            // An order may hold the book on several rows; distinct makes it be handled and logged
            // once. The list has to be read before cancelaItens runs, which turns unserved rows
            // from 'R' to 'E' and would hide their orders.
            abre(ch,
                 QStringLiteral("select distinct ctrped.nped, ctrped.nsite, ctrped.vendedor from orc"
                                " inner join ctrped on orc.nped=ctrped.nped"
                                " where (orc.nbook=:nbook) and (orc.baixa='R') and (ctrped.filial=:filial)"
                                " order by ctrped.nped"),
                 chave);
            for (; !ch.eof(); ch.next())
                pedidos.push_back(
                    {inteiro(ch, "nped"), inteiro(ch, "nsite"), ch[QStringLiteral("vendedor")].asString()});
        }
        for (const Pedido& p : pedidos)
            trataPedido(nbook, filial, p.nped, p.nsite, p.vendedor);

        cancelaItens(nbook, filial);

        // Open supplier and branch order items, closed for lack of stock.
        for (const char* tabela : {"pedfor", "pedfil"})
            c.exec(QStringLiteral("update %1 set baixa='0', qtbaixa=qtde where (nbook=?) and (filial=?)"
                                  " and ((baixa is null) or (baixa=''))")
                       .arg(QLatin1String(tabela)),
                   {nbook, filial});

        // Open reservations: their orders are touched, then they are closed.
        c.exec(QStringLiteral("update ctrped set dtatual=? where nped in (select nped from reserva"
                              " where (nbook=?) and (filial=?) and ((baixa is null) or (baixa='')))"),
               {DataHoraServidor(), nbook, filial});
        // Must follow the ctrped update above, which finds its orders through the reservations
        // that are still open.
        c.exec(QStringLiteral("update reserva set baixa='0', qtbaixa=qtde where (nbook=?) and (filial=?)"
                              " and ((baixa is null) or (baixa=''))"),
               {nbook, filial});

        // The reservation total recomputed in the statement itself.
        c.exec(QStringLiteral("update estoque set reserva=coalesce((select sum(orc.qtde) from orc where"
                              " (orc.nbook=estoque.nbook) and (orc.baixa='R') and (orc.filial=estoque.filial)),0),"
                              " qtped=0 where (nbook=?) and (filial=?)"),
               {nbook, filial});
    }

    // Not limited to a branch, unlike the updates in the loop: it removes the book's pedfor rows
    // with order number 0, including those just closed.
    c.exec(QStringLiteral("delete from pedfor where (nbook=?) and (nped=0)"), {nbook});
    c.exec(QStringLiteral("update livros set statcd='X', dtatual=? where (nbook=?)"), {DataHoraServidor().date(), nbook});
    GravaLogUS(QStringLiteral("AltStLv"), QStringLiteral("X"), nbook, 0);
    // The only commit: a refusal returns earlier, before any write, and a statement that raises
    // leaves the function without reaching this line.
    t.commit();
    return QString();
}

void EsgotaProduto(const QString& nbook)
{
    QString recusa;
    {
        // The inner block ends this object's life before the message appears, so it covers the
        // database work and not the wait for the user.
        Ampulheta ampulheta;
        recusa = TentaEsgotarProduto(nbook);
    }
    if (!recusa.isEmpty())
        nvx::ui::showMessage(recusa);
}

} // namespace Bib
