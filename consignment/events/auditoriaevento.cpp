/*
 * Lists what an event still holds of a branch's sends and closes it with a single operation, a
 * sale or a stock adjustment. Both entry points use the same selection of open send items:
 * AbreAuditCgr shows it, and FechaDiferencaCgr reads it again under lock, so the closing rests on
 * the current rows and not on what was shown. The closing then writes the operation's header, its
 * items, the cash and receivable rows of a sale, the final total and the stock, all before one
 * commit.
 */
#include "consignment/events/auditoriaevento.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido/estoquelancamento.h"
#include "sales/pedido/estoqueoperacao.h"
#include "sales/pedido/financeiro.h"

#include <QSqlQuery>
#include <stdexcept>
#include <vector>

namespace nvx::consignment {

namespace {

// The open send items of an event in a branch; `%1` the extra columns.
const char* const kSqlAbertosCgr =
    "select %1 from movcli m join ctr c on c.nped = m.nped left join livros l on l.nbook = m.nbook"
    " where c.cliforn = :evento and c.op = 'E' and c.filial = :filial and coalesce(trim(m.baixa), '') = ''";

// A send item copied out of the locked read. `nf` stays a QVariant so that a null invoice number
// is passed on as null and not as 0.
struct EnvioAberto {
    qint64 nreg = 0;
    QString nbook, di, tpprod, shortn, vendedor;
    int qtde = 0, qtbaixa = 0;
    QVariant nf;
    Currency prunit, prcusto, sellpr;
};

} // namespace

void AbreAuditCgr(db::Query& q, const QString& evento, const QString& filial)
{
    q.close();
    // `dif` is what remains open: 10 sent with 3 written off show 7. The left join keeps an item
    // whose product is not in LIVROS, with its product columns null.
    q.setSql(QString::fromLatin1(kSqlAbertosCgr)
                 .arg(QStringLiteral("c.dtped, c.nped, c.op, c.nf, c.vendedor, m.nreg, m.nbook, m.shortn, m.qtde, m.baixa,"
                                     " coalesce(m.qtbaixa, 0) as qtbaixa, m.qtde - coalesce(m.qtbaixa, 0) as dif, m.prunit,"
                                     " l.isbn1, l.author, l.title, l.edition, l.ano, l.di, l.sellpr, l.tpprod, l.prcusto"))
             + QStringLiteral(" order by l.author, m.nreg"));
    q.setParam(QStringLiteral("evento"), evento);
    q.setParam(QStringLiteral("filial"), filial);
    q.open();
}

ResultadoAuditoriaCgr FechaDiferencaCgr(db::Connection& c, const AuditoriaCgr& a)
{
    ResultadoAuditoriaCgr r;
    const bool venda = a.tipo == FechamentoCgr::Venda;
    const QString op = venda ? QStringLiteral("2") : QStringLiteral("H");
    db::Transaction t(c);
    // The event's row first, as the sales import holds it: two audits, or an audit and
    // an import of the same event, run one after the other.
    c.exec(QStringLiteral("update cliforn set ativo = ativo where codigo = ? and tipo = 'C'"), {a.evento});
    // Row locking is added for PostgreSQL only. It names `m` alone because PostgreSQL refuses to
    // lock the nullable side of an outer join, which `livros` is here.
    const bool pg = c.dialect().isPostgres();
    // The shared text has named parameters and this call binds by position; the event comes before
    // the branch in the text, so the values are given in that order.
    QString sql = QString::fromLatin1(kSqlAbertosCgr)
                      .arg(QStringLiteral("m.nreg, m.nbook, l.di, l.tpprod, m.shortn, c.vendedor, m.qtde,"
                                          " coalesce(m.qtbaixa, 0), c.nf, m.prunit, l.prcusto, l.sellpr"))
                      .replace(QStringLiteral(":evento"), QStringLiteral("?"))
                      .replace(QStringLiteral(":filial"), QStringLiteral("?"))
        + QStringLiteral(" order by l.author, m.nreg");
    // The send items held while they are written off; the latest send names the salesperson.
    if (pg)
        sql += QStringLiteral(" for update of m");
    std::vector<EnvioAberto> envios;
    {
        QSqlQuery& q = c.select(sql, {a.evento, a.filial});
        while (q.next()) {
            EnvioAberto e;
            e.nreg = q.value(0).toLongLong();
            e.nbook = q.value(1).toString().trimmed();
            e.di = q.value(2).toString();
            e.tpprod = q.value(3).toString();
            e.shortn = q.value(4).toString();
            e.vendedor = q.value(5).toString().trimmed();
            e.qtde = q.value(6).toInt();
            e.qtbaixa = q.value(7).toInt();
            e.nf = q.value(8);
            e.prunit = Currency::fromDouble(q.value(9).toDouble());
            e.prcusto = Currency::fromDouble(q.value(10).toDouble());
            e.sellpr = Currency::fromDouble(q.value(11).toDouble());
            envios.push_back(e);
        }
        // The read is finished before the connection runs the statements that change these same
        // rows.
        q.finish();
    }
    // Nothing open: the function leaves before a number is taken from the CTR counter, and `nped`
    // stays 0 to tell the caller.
    if (envios.empty()) {
        t.commit();
        return r;
    }
    // Looked up among all the event's sends from the branch, not just those still open, skipping
    // the ones with a blank salesperson; with none found the operation is written with null.
    const QString vendedor =
        c.scalar(QStringLiteral("select vendedor from ctr where cliforn = ? and op = 'E' and filial = ?"
                                " and coalesce(trim(vendedor), '') <> '' order by dtped desc, nped desc"),
                 {a.evento, a.filial})
            .toString()
            .trimmed();
    // A single reading of the server's clock gives both date and time, so the two cannot fall on
    // different sides of midnight.
    const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
    const QDateTime hoje(agora.date(), QTime(0, 0));
    r.nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTR"), QStringLiteral("NPED")));
    // The value starts at 0 and is filled in after the items are known. A sale carries payment
    // form, instalment and register; an adjustment leaves these null and carries the remark
    // instead.
    c.exec(QStringLiteral("insert into ctr (nped, op, cliforn, cgr, es, usuario, filial, tipo, hora, dtped, dt_docto,"
                          " vendedor, fpg, parc, caixa, obs, vlped, vloutros, vlfrete, vlipi)"
                          " values (?, ?, ?, ?, 'S', ?, ?, 'C', ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
           {r.nped, op, a.evento, a.evento, a.usuario, a.filial, agora.time().toString(QStringLiteral("hh:mm")), hoje,
            hoje, vendedor.isEmpty() ? QVariant() : QVariant(vendedor), venda ? QVariant(QStringLiteral("R$")) : QVariant(),
            venda ? QVariant(1) : QVariant(), venda ? QVariant(QStringLiteral("9")) : QVariant(),
            venda ? QVariant() : QVariant(QStringLiteral("Ajuste de Cgr/Evento"))});
    sales::EstoqueLancamento estoque;
    // The deltas depend on the operation and the event, not on the item, so they are worked out
    // once for the loop.
    const sales::DeltasEstoque deltas =
        sales::MovimentoEstoque(op, QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("CL"), a.evento);
    for (const EnvioAberto& e : envios) {
        const int dif = e.qtde - e.qtbaixa;
        // The item is marked with the closing operation and counted as wholly written off. The
        // condition on `baixa` makes the update touch no row if the item was closed meanwhile; the
        // exception then gives up the whole closing.
        if (c.exec(QStringLiteral("update movcli set baixa = ?, qtbaixa = qtde where nreg = ? and coalesce(trim(baixa), '') = ''"),
                   {op, e.nreg})
            != 1)
            throw std::runtime_error("O envio já foi baixado por outra estação.");
        // An item with nothing left, such as 10 sent and 10 already written off, is marked closed
        // above but gets no line in the new operation and moves no stock.
        if (dif <= 0)
            continue;
        const Currency valor = e.prunit * qint64(dif);
        // The item's value cut to cents.
        const Currency vlvenda = Currency::fromRaw(valor.raw() / (Currency::Scale / 100) * (Currency::Scale / 100));
        // `nregant` and opant 'E' point back to the send item. The unit price is that of the send,
        // while the list price is the product's present one.
        c.exec(QStringLiteral("insert into movcli (nped, filial, nbook, di, tpprod, prcusto, nregant, opant, nf_ant, qtde,"
                              " qtbaixa, prlista, prunit, vlvenda, shortn, op, es)"
                              " values (?, ?, ?, ?, ?, ?, ?, 'E', ?, ?, 0, ?, ?, ?, ?, ?, 'S')"),
               {r.nped, a.filial, e.nbook, e.di, e.tpprod, e.prcusto.toDouble(), e.nreg, e.nf, dif, e.sellpr.toDouble(),
                e.prunit.toDouble(), vlvenda.toDouble(), e.shortn, op});
        estoque.movimenta(e.nbook, op, e.di, dif, deltas);
        r.total += vlvenda;
        ++r.itens;
    }
    // A sum of values already cut to cents, so the header agrees with its items.
    const double total = r.total.toDouble();
    if (venda) {
        // The seven values that open both inserts, in the order of their columns. The debit and
        // the credit have the same amount and so cancel out.
        const QVariantList comuns{r.nped, hoje, agora.date(), QString::number(r.nped), total, a.evento, a.filial};
        c.exec(QStringLiteral("insert into caixa (nped, data, dtvencto, ndocto, valor, cliforn, filial, caixa, dc, fpg,"
                              " descricao) values (?, ?, ?, ?, ?, ?, ?, '9', 'D', 'NF', 'Venda em Reais')"),
               comuns);
        c.exec(QStringLiteral("insert into caixa (nped, data, dtvencto, ndocto, valor, cliforn, filial, caixa, dc, fpg,"
                              " descricao, cgr) values (?, ?, ?, ?, ?, ?, ?, '9', 'C', 'R$', ?, ?)"),
               QVariantList(comuns) << QStringLiteral("Pagto R$ Ped %1").arg(r.nped) << a.evento);
        // The receivable is entered as already paid: due date and payment date are today's and
        // both amounts are the total.
        c.exec(QStringLiteral("insert into movfin (tipo, cliforn, filial, nped, dtlcto, dtvencto, dtpgto, dt_docto, fpg,"
                              " vlvencto, vlpgto, baixa, ndocto, vendedor, descricao, dc, conta, ccusto, caixa, cgr, rem)"
                              " values ('C', ?, ?, ?, ?, ?, ?, ?, 'R$', ?, ?, 'N', ?, ?, ?, 'C', '99', ?, '9', ?, 0)"),
               {a.evento, a.filial, r.nped, agora.date(), agora.date(), agora.date(), hoje, total, total,
                QString::number(r.nped), vendedor.isEmpty() ? QVariant() : QVariant(vendedor),
                QString(QStringLiteral("Ajuste de Congresso/Evento ") + a.nomeEvento.trimmed()).left(70),
                sales::CentroCusto(true), a.evento});
    }
    c.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {total, r.nped});
    // Applied before the commit, so that stock and operation are kept or dropped together.
    estoque.aplica(c, a.filial);
    t.commit();
    return r;
}

} // namespace nvx::consignment
