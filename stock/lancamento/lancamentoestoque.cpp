/*
 * Posts stock movements at the working branch: a CTR header, MOVFIL items under its number and the
 * matching change of DISP in ESTOQUE. EntradaEstoque spreads this over several calls: the
 * constructor opens the transaction and writes the header, soma() runs once per product, and
 * fecha() stores the total and commits. AjustaEstoque does the whole sequence for one product in a
 * single call. CabecalhoAjuste and ItemAjuste write a header or an item alone; they open no
 * transaction and leave DISP untouched, so both are up to their caller.
 */
#include "stock/lancamento/lancamentoestoque.h"

#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"

#include <cmath>

namespace nvx::stock {

namespace {

QDateTime agora()
{
    return core::principal().fDataHoraServidor->pegaDataHora();
}

// Entries made by the spreadsheet imports are dated by the workstation's clock.
QDateTime agoraEstacao()
{
    const QDateTime t = QDateTime::currentDateTime();
    // Drops the milliseconds: 10:15:30.750 becomes 10:15:30.000.
    return t.addMSecs(-t.time().msec());
}

// Takes the next number of the CTR counter and inserts the header with vlped 0, since the total is
// known only after the items. An empty `cliforn` makes the branch itself the party. The one
// instant `t` fills the hour and both dates, so they cannot disagree.
int criaCabecalho(db::Connection& c, const QString& op, const QString& es, const QString& obs, const QDateTime& t,
                  const QString& cliforn = QString())
{
    const core::Principal& p = core::principal();
    const int nped = int(Bib::ProximoRegistro(c, QStringLiteral("CTR"), QStringLiteral("NPED")));
    c.exec(QStringLiteral("insert into ctr (nped, op, es, cliforn, tipo, filial, usuario, hora, dtped, dt_docto, obs, "
                          "vlped) values (?, ?, ?, ?, 'X', ?, ?, ?, ?, ?, ?, 0)"),
           {nped, op, es, cliforn.isEmpty() ? p.vFilial : cliforn, p.vFilial, p.vUsuario, t.toString(QStringLiteral("hh:mm")), t, t, obs});
    return nped;
}

// Moves DISP of the branch's row by `delta`, creating the row when missing, and flags it for export.
void moveDisp(db::Connection& c, const ProdutoEstoque& p, const QString& di, int delta, const QString& local,
              const QDateTime& t, const QStringList& marketplaces)
{
    // The database does the addition: a row with disp 5 and a delta of -2 ends at 3, and a missing
    // row starts with the delta itself. An empty `local` is bound as null, which the coalesce
    // reads as "keep the stored location"; di has no such guard and is overwritten on every call.
    const QString filial = core::principal().vFilial;
    // One statement creates the row or moves its quantity where it stands.
    c.exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, exame, consig, qtped, ev, qtsep, di, "
                          "dtatu, atualizar, locest) values (?, ?, ?, 0, 0, 0, 0, 0, 0, 0, ?, ?, 'S', ?) on conflict (nbook, filial) do update set "
                          "disp = coalesce(estoque.disp, 0) + excluded.disp, dtatu = excluded.dtatu, atualizar = 'S', "
                          "di = excluded.di, locest = coalesce(excluded.locest, estoque.locest)"),
           {p.nbook, filial, delta, di, t, local.isEmpty() ? QVariant() : QVariant(local)});
    Bib::LimpaMarketplacesEstoque(p.nbook, filial, marketplaces);
}

// An entry item: list price the product's sale price, unit price its list price, the
// value the quantity at the unit price cut (not rounded) to cents.
double itemEntrada(db::Connection& c, int nped, const ProdutoEstoque& p, int qtde)
{
    // The list price goes in as stored, without the currency conversion that ItemAjuste applies.
    const double valor = ValorCentavos(qtde, p.list);
    c.exec(QStringLiteral("insert into movfil (nped, nbook, es, filial, qtde, qtbaixa, di, tpprod, prlista, prunit, "
                          "prcusto, desconto, vlvenda) values (?, ?, 'E', ?, ?, 0, ?, ?, ?, ?, ?, 0, ?)"),
           {nped, p.nbook, core::principal().vFilial, qtde, p.di, p.tpprod, p.sellpr, p.list, p.prcusto, valor});
    return valor;
}

} // namespace

int CabecalhoAjuste(db::Connection& conn, const QString& op, const QString& es, const QString& obs, const QString& cliforn)
{
    return criaCabecalho(conn, op, es, obs, agora(), cliforn);
}

double ItemAjuste(db::Connection& c, int nped, const ProdutoEstoque& p, const QString& es, int qtde, double preco)
{
    // What one unit of the product's currency is worth; price and cost are both multiplied by it.
    // With a price of 10 and a rate of 5, prlista and prunit are both stored as 50.
    const double taxa = Bib::ConverteMoeda(p.moeda, 1.0);
    const double unitario = preco * taxa;
    const double valor = ValorCentavos(qtde, unitario);
    // The publisher's short name, unless the caller read it, is read by the insert
    // itself: one statement per item. The texts are made once: a run of many items
    // finds its prepared statement by them.
    static const QString colunas = QStringLiteral(
        "insert into movfil (nped, nbook, es, filial, qtde, qtbaixa, di, tpprod, shortn, prlista, prunit, prcusto, "
        "desconto, vlvenda) values (?, ?, ?, ?, ?, 0, ?, ?, ");
    static const QString comShortn = colunas + QStringLiteral("?, ?, ?, ?, 0, ?)");
    static const QString lendoShortn =
        colunas + QStringLiteral("(select e.shortn from livros l join editoras e on e.codigo = l.publisher "
                                 "where l.nbook = ?), ?, ?, ?, 0, ?)");
    // The flag tells a short name that was read and is null from one that was not read. In the
    // first case null is stored without a lookup; in the second the subselect finds it through the
    // product's publisher and yields null when none matches. The two value lists differ in one
    // place only, the short name against the nbook the subselect needs.
    if (p.shortnLido)
        c.exec(comShortn, {nped, p.nbook, es, core::principal().vFilial, qtde, p.di, p.tpprod,
                           p.shortn.isNull() ? QVariant() : QVariant(p.shortn), unitario, unitario, p.prcusto * taxa, valor});
    else
        c.exec(lendoShortn, {nped, p.nbook, es, core::principal().vFilial, qtde, p.di, p.tpprod, p.nbook, unitario,
                             unitario, p.prcusto * taxa, valor});
    // The row keeps the cut value but the caller gets the full product, so cents lost per item do
    // not pile up in a total: 3 x 0.335 stores 1.00 and answers 1.005.
    return qtde * unitario;
}

// A real fraction of a cent is still dropped: 3 x 0.335 is 100.5 cents and gives 1.00, as the
// margin of a millionth of a cent is far too small to lift it to 101.
double ValorCentavos(int qtde, double preco)
{
    // The small margin keeps a product such as 3 x 19.99 from falling a cent short.
    return std::trunc(qtde * preco * 100.0 + 1e-6) / 100.0;
}

// Relies on the order in which the members are declared: the transaction is open and agora_ is set
// before the initializer of nped_ inserts the header. Moving nped_ up in the class would put the
// header outside the transaction or date it with an unset time.
EntradaEstoque::EntradaEstoque(db::Connection& conn, const QString& obs)
    : conn_(conn), transacao_(conn), agora_(agoraEstacao()), marketplaces_(Bib::CodigosMarketplace()),
      nped_(criaCabecalho(conn, QStringLiteral("G"), QStringLiteral("E"), obs, agora_))
{
}

double EntradaEstoque::soma(const ProdutoEstoque& p, const QString& modo, const QString& local, int qtde)
{
    int somar = qtde;
    // Here `qtde` is a target, not an amount to add. With 5 in stock and 8 wanted, 3 are added;
    // with 10 in stock the result is 0, so this mode never lowers the stock. A null quantity reads
    // as 0.
    if (modo == QLatin1String("Acervo")) {
        const int atual = conn_.scalar(QStringLiteral("select disp from estoque where nbook = ? and filial = ?"),
                                       {p.nbook, core::principal().vFilial})
                              .toInt();
        somar = qMax(0, qtde - atual);
    }
    // Runs even when there is nothing to add, so the product still gets its stock row, location
    // and export flag; only the item is skipped.
    moveDisp(conn_, p, p.di, somar, local, agora_, marketplaces_);
    return somar > 0 ? itemEntrada(conn_, nped_, p, somar) : 0.0;
}

// The total is the caller's to add up, as this class does not keep the values soma() answers. Call
// it once, after the last item.
void EntradaEstoque::fecha(double valor)
{
    conn_.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {valor, nped_});
    transacao_.commit();
}

void GravaLocalEstoque(db::Connection& conn, const ProdutoEstoque& p, const QString& local)
{
    // A delta of 0 leaves an existing quantity as it is and makes the statement update only the
    // location, DI, time and export flag. An empty `local` keeps the location already stored.
    moveDisp(conn, p, p.di, 0, local, agoraEstacao(), Bib::CodigosMarketplace());
}

// The sign chooses the operation and the item takes the absolute quantity: -4 writes an "H"/"S"
// header, an item of 4 and lowers DISP by 4. A quantity of 0 takes the exit branch.
int AjustaEstoque(db::Connection& conn, const ProdutoEstoque& p, int qtde, const QString& obs)
{
    const bool entrada = qtde > 0;
    const QString es = entrada ? QStringLiteral("E") : QStringLiteral("S");
    const int q = std::abs(qtde);
    db::Transaction t(conn);
    // The server is asked for the time once, so the header and the stock row carry the same
    // instant.
    const QDateTime momento = agora();
    const int nped = criaCabecalho(conn, entrada ? QStringLiteral("G") : QStringLiteral("H"), es, obs, momento);
    const double valor = ItemAjuste(conn, nped, p, es, q, p.sellpr);
    conn.exec(QStringLiteral("update ctr set vlped = ? where nped = ?"), {valor, nped});
    moveDisp(conn, p, DIMoeda(p.moeda), entrada ? q : -q, QString(), momento, Bib::CodigosMarketplace());
    t.commit();
    return nped;
}

} // namespace nvx::stock
