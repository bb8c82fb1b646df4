/*
 * Works out what became of a quote: how much of each item is invoiced, can be invoiced from the
 * branch's stock, waits for stock or will not be supplied. MostraPedido loads the items into PED
 * and either totals the marked ones or, in order mode, runs CalculaPedido, which has
 * CalculaDisponibilidade fill QTDISP and BX first. Ordering, views and marking then work on these
 * rows in memory, by their index in PED, so an index holds only until the next MostraPedido. The
 * totals in C are rebuilt without freight and accessory charges by CalculaPedido, which is why
 * AdicionaDespesas follows it.
 */
#include "orders/resultadoorcamento.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <algorithm>
#include <exception>

namespace nvx::orders {

using nvx::core::DM;
using nvx::core::principal;

namespace {

// A quantity times a price, rounded to cents as every product of the counters is.
Currency produtoArredondado(int qtde, Currency preco)
{
    // Rounding is done line by line, so a total is the sum of rounded amounts and not a sum
    // rounded at the end.
    return Currency::fromDouble(Bib::Arredonda(-2, qtde * preco.toDouble()));
}

bool statusVazio(const QString& s)
{
    return s.trimmed().isEmpty();
}

// The committed quantities of every product of the quote, by product: the three sums
// of Bib::QtdeComprometida (each taken as 0 when negative) with the same conditions
// and cut-off, in one statement over the quote's products.
QHash<QString, int> comprometidosDoOrcamento(int nped, const QDateTime& corte)
{
    // The quote itself is left out by c.nped<>:nped, since CalculaDisponibilidade deducts its
    // earlier rows separately. Of the others only those authorised strictly before the cut-off
    // count, which makes the authorisation time the place in the queue.
    db::Query q(&DM->connection());
    // Each part is read from the quote's products through the product index of its
    // item table, then the header by its key ("cross join" keeps that order on SQLite;
    // PostgreSQL plans it as the inner join it is).
    q.setSql(QStringLiteral(
        "select x.tipo, x.nbook, sum(x.qt) as qt from ("
        " select 1 as tipo, i.nbook, i.qtde-coalesce(i.qtbaixa,0) as qt from orc i cross join ctrped c"
        " where (c.nped=i.nped) and (i.baixa='R') and (c.filial=:filial) and (c.env='P') and (c.dtautoriza<:corte)"
        " and (c.nped<>:nped) and i.nbook in (select nbook from orc where nped=:nped)"
        " union all"
        " select 2, i.nbook, i.qtde-coalesce(i.qtbaixa,0) from reserva i cross join ctrped c"
        " where (c.nped=i.nped) and ((i.baixa is null) or (i.baixa='')) and (c.filial=:filial) and (c.env='E')"
        " and (c.dtautoriza<:corte) and (c.nped<>:nped) and i.nbook in (select nbook from orc where nped=:nped)"
        " union all"
        " select 3, i.nbook, i.qtde-coalesce(i.qtbaixa,0) from pedfil i cross join ctrped c"
        " where (c.nped=i.nped) and ((i.baixa is null) or (i.baixa='')) and (c.cliforn=:filial) and (c.env='E')"
        " and (c.dtautoriza<:corte) and (c.nped<>:nped) and i.nbook in (select nbook from orc where nped=:nped)"
        ") x group by x.tipo, x.nbook"));
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    q.setParam(QStringLiteral("corte"), corte);
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    // There is one row per source and book. A negative sum becomes 0 before the sources are added,
    // so 5, -2 and 3 give 8 and not 6.
    QHash<QString, int> r;
    for (; !q.eof(); q.next())
        r[q[QStringLiteral("nbook")].asString()] += std::max(0, q[QStringLiteral("qt")].asInteger());
    return r;
}

// DISP + DP of the logged-in branch's stock row of every product of the quote.
QHash<QString, int> estoqueDoOrcamento(int nped)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nbook, coalesce(disp,0)+coalesce(dp,0) as qt from estoque"
                            " where (filial=:filial) and nbook in (select nbook from orc where nped=:nped)"));
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    // A book without a stock row in this branch gets no entry; the caller's value() then answers
    // 0.
    QHash<QString, int> r;
    for (; !q.eof(); q.next())
        r.insert(q[QStringLiteral("nbook")].asString(), q[QStringLiteral("qt")].asInteger());
    return r;
}

} // namespace

bool NaVisao(const ItemResultado& item, VisaoResultado visao)
{
    if (!item.ENV)
        return false;
    const int rem = item.restante();
    const int d = item.QTDISP;
    switch (visao) {
    case VisaoResultado::Todos:
        return true;
    case VisaoResultado::ResPedido:
        // The views may overlap. With 5 outstanding and 2 available an item is listed both here
        // and in AFaturar, because part can go now and part waits; with none available it is
        // listed only here, with 5 or more only there.
        return item.BX == QLatin1String("R") && d < rem;
    case VisaoResultado::AFaturar:
        return item.BX == QLatin1String("R") && (d >= rem || d > 0);
    case VisaoResultado::Faturado:
        // Goes by the invoiced quantity alone, so an item invoiced in part can also appear in
        // another view.
        return item.QTBAIXA > 0;
    case VisaoResultado::NaoAtendido:
        return item.BX == QLatin1String("C") || item.BX == QLatin1String("E");
    }
    return false;
}

CabecalhoOrcamento LeCabecalhoOrcamento(int nped)
{
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select * from ctrped where nped=:nped"));
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    CabecalhoOrcamento c;
    // Without a row the record goes back before achado is set, so a caller has to test achado
    // before using the other fields.
    if (q.isEmpty())
        return c;
    const auto s = [&q](const char* campo) { return q[QString::fromLatin1(campo)].asString(); };
    const auto i = [&q](const char* campo) { return q[QString::fromLatin1(campo)].asInteger(); };
    c.achado = true;
    c.NPED = nped;
    c.CLIFORN = s("CLIFORN");
    c.ENV = s("ENV").trimmed();
    c.FPG = s("FPG");
    c.TRANSP = s("TRANSP");
    c.NDOCTO = s("NDOCTO");
    c.COMPL = s("COMPL");
    c.VALIDADE = s("VALIDADE");
    c.AUTORIZA = s("AUTORIZA");
    c.INSTITUICAO = s("INSTITUICAO");
    c.OBS = s("OBS");
    c.VENDEDOR = s("VENDEDOR");
    c.DTPED = q[QStringLiteral("DTPED")].asDateTime();
    // A null date leaves the field as it was created instead of storing a converted null.
    // MostraPedido likewise takes an invalid date as "not authorised yet", see corteFila.
    if (!q[QStringLiteral("DTAUTORIZA")].isNull())
        c.DTAUTORIZA = q[QStringLiteral("DTAUTORIZA")].asDateTime();
    c.VLPED = q[QStringLiteral("VLPED")].asCurrency();
    c.VLOUTROS = q[QStringLiteral("VLOUTROS")].asCurrency();
    c.VLACESS = q[QStringLiteral("VLACESS")].asCurrency();
    c.PARC = i("PARC");
    c.NSITE = i("NSITE");
    c.STSITE = i("STSITE");
    c.ALUNO = i("ALUNO");
    c.ENTREGA = i("ENTREGA");
    c.NARQ = i("NARQ");
    return c;
}

Currency SinalOrcamento(int nped, const QString& ndocto)
{
    bool ok = false;
    const int grupo = ndocto.trimmed().toInt(&ok);
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select sum(vlpgto) as vl from movfin where norc=:norc"));
    // Payments are looked up by the number in ndocto when it is a positive integer, otherwise by
    // the quote's own number: "1200" sums those of 1200, while "", "0" or "A1" sums those of nped.
    q.setParam(QStringLiteral("norc"), ok && grupo > 0 ? grupo : nped);
    q.open();
    return q.isEmpty() ? Currency() : q[QStringLiteral("vl")].asCurrency();
}

void ResultadoOrcamento::MostraPedido(int nped, bool modoPedido, const QString& tipoEnv, const QDateTime& dtAutoriza,
                                      Currency frete, Currency acess)
{
    // Kept because later calls need them: the availability uses the number, type and date, and
    // FuraFila and MarcaTodos add the charges again.
    vNPed = nped;
    vTipoEnv = tipoEnv;
    vDtAutoriza = dtAutoriza;
    vFrete = frete;
    vAcess = acess;
    C = {};
    PED.clear();
    Ausentes.clear();

    db::Query q(&DM->connection());
    q.setSql(QStringLiteral(
        "select orc.nreg, orc.nped, orc.nbook, orc.prlista, orc.prunit, orc.di, orc.baixa, orc.filial, orc.env,"
        " orc.qtde, orc.qtbaixa, orc.qtsep, orc.shortn, orc.desconto, lv.nbook as lvnbook, lv.publisher, lv.author,"
        " lv.title, lv.edition, lv.ano, lv.isbn1, lv.tpprod, lv.prcusto, est.disp, est.dp"
        " from orc left join livros lv on lv.nbook=orc.nbook"
        " left join estoque est on (est.nbook=orc.nbook and est.filial=:filial)"
        " where orc.nped=:nped order by orc.nreg"));
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    for (; !q.eof(); q.next()) {
        const auto s = [&q](const char* campo) { return q[QString::fromLatin1(campo)].asString(); };
        const auto i = [&q](const char* campo) { return q[QString::fromLatin1(campo)].asInteger(); };
        // A null here means the left join found no product record. The code is noted once in
        // Ausentes and the item stays out of PED, and so out of all totals and views.
        if (q[QStringLiteral("lvnbook")].isNull()) {
            if (!Ausentes.contains(s("nbook")))
                Ausentes << s("nbook");
            continue;
        }
        ItemResultado it;
        it.NREG = i("nreg");
        it.NPED = i("nped");
        it.NBOOK = s("nbook");
        it.PRLISTA = q[QStringLiteral("prlista")].asCurrency();
        it.PRUNIT = q[QStringLiteral("prunit")].asCurrency();
        it.DI = s("di");
        it.BAIXA = s("baixa").trimmed();
        it.FILIAL = s("filial");
        it.ENV = q[QStringLiteral("env")].asBoolean();
        it.QTDE = i("qtde");
        it.QTBAIXA = i("qtbaixa");
        it.QTSEP = i("qtsep");
        it.SHORTN = s("shortn");
        it.Desconto = q[QStringLiteral("desconto")].asFloat();
        it.publisher = s("publisher");
        it.author = s("author");
        it.title = s("title");
        it.edition = s("edition");
        it.ANO = s("ano");
        it.ISBN1 = s("isbn1");
        it.TpProd = s("tpprod");
        it.PrCusto = q[QStringLiteral("prcusto")].asCurrency();
        it.Disp = i("disp");
        it.Dp = i("dp");
        // BX is the working status and may be changed by aplicaDisponivel; BAIXA keeps what the
        // database holds.
        it.BX = it.BAIXA;
        it.DESCRICAO = Bib::MontaDescricao(it.author, it.title, it.edition, it.ANO).left(75);
        PED.push_back(std::move(it));
    }
    // Until ConfiguraTelaPedido runs, the display order is that of the query, by nreg, with
    // unmarked rows included.
    Ordem.resize(PED.size());
    for (size_t k = 0; k < PED.size(); ++k)
        Ordem[k] = int(k);

    // A quote shown as such needs only the quantity and total of its marked rows. Availability is
    // an extra here, left out when the company flag is set.
    if (!modoPedido) {
        if (!Bib::FlagEmpresa("GRAVAR_SAIR_ATORC"))
            CalculaDisponibilidade(true);
        for (const ItemResultado& it : PED)
            if (it.ENV) {
                C.Qtde += it.QTDE;
                C.Total += produtoArredondado(it.QTDE, it.PRUNIT);
            }
    } else {
        CalculaPedido(true);
    }
    // Has to come last, as CalculaPedido resets C and would wipe out charges added earlier.
    AdicionaDespesas();
}

// Without an authorisation date the order queues behind everything authorised up to now, by the
// server's clock.
QDateTime ResultadoOrcamento::corteFila() const
{
    return vDtAutoriza.isValid() ? vDtAutoriza : core::agoraServidor();
}

void ResultadoOrcamento::aplicaDisponivel(ItemResultado& item, int disponivel) const
{
    item.QTDISP = std::max(0, disponivel);
    // Starting again from BAIXA makes the result independent of an earlier run. In an order of
    // type "P" a blank status then counts as reserved, in memory only.
    item.BX = item.BAIXA;
    if (vTipoEnv == QLatin1String("P") && statusVazio(item.BX))
        item.BX = QStringLiteral("R");
}

// Works out the availability of a single row with its own queries, by the same rule that
// CalculaDisponibilidade applies to the whole list. An index outside PED raises out_of_range
// through at().
void ResultadoOrcamento::PedCalcDisp(int linha, bool Fila)
{
    ItemResultado& item = PED.at(size_t(linha));
    db::Query q(&DM->connection());
    // Earlier rows of the same book in this quote are served first, so what they still reserve is
    // taken off this row.
    q.setSql(QStringLiteral("select sum(qtde-coalesce(qtbaixa,0)) as qt from orc where (nbook=:nbook) and (baixa='R')"
                            " and (nped=:nped) and (nreg<:nreg) and (filial=:filial)"));
    q.setParam(QStringLiteral("nbook"), item.NBOOK);
    q.setParam(QStringLiteral("nped"), vNPed);
    q.setParam(QStringLiteral("nreg"), item.NREG);
    q.setParam(QStringLiteral("filial"), principal().vFilial);
    q.open();
    const int anteriores = q.isEmpty() ? 0 : q[QStringLiteral("qt")].asInteger();
    int disponivel = 0;
    if (Fila) {
        // With 10 in Disp, 2 in Dp, 3 held by earlier rows and 4 committed to other orders, 5 are
        // left. Without the queue the 4 are ignored and the stock is read afresh, which gives 9
        // for the same figures.
        disponivel = item.Disp + item.Dp - anteriores - Bib::QtdeComprometida(item.NBOOK, vNPed, corteFila());
    } else {
        db::Query e(&DM->connection());
        e.setSql(QStringLiteral("select coalesce(disp,0)+coalesce(dp,0) as qt from estoque"
                                " where (nbook=:nbook) and (filial=:filial)"));
        e.setParam(QStringLiteral("nbook"), item.NBOOK);
        e.setParam(QStringLiteral("filial"), principal().vFilial);
        e.open();
        disponivel = (e.isEmpty() ? 0 : e[QStringLiteral("qt")].asInteger()) - anteriores;
    }
    aplicaDisponivel(item, disponivel);
}

void ResultadoOrcamento::CalculaDisponibilidade(bool Fila)
{
    if (PED.empty())
        return;
    // Only the map needed for the chosen mode is loaded, each with one query for the whole quote.
    // With the queue the stock figures are those already read into PED; without it they are read
    // again.
    const QHash<QString, int> comprometidos = Fila ? comprometidosDoOrcamento(vNPed, corteFila()) : QHash<QString, int>();
    const QHash<QString, int> estoque = Fila ? QHash<QString, int>() : estoqueDoOrcamento(vNPed);
    // The reserved rows met so far of each book, in item order: what the earlier rows
    // of the same book already hold.
    std::vector<int> porNreg(PED.size());
    for (size_t k = 0; k < PED.size(); ++k)
        porNreg[k] = int(k);
    // Sorting a separate list of indexes serves the rows in nreg order without moving PED, on
    // whose positions Ordem relies.
    std::sort(porNreg.begin(), porNreg.end(), [this](int a, int b) { return PED[size_t(a)].NREG < PED[size_t(b)].NREG; });
    QHash<QString, int> anteriores;
    const QString filial = principal().vFilial.trimmed();
    for (int k : porNreg) {
        ItemResultado& item = PED[size_t(k)];
        // Read before the row adds its own quantity, so an item does not compete with itself. With
        // a base of 10 and three reserved rows of 4 outstanding, the rows see 10, 6 and 2.
        const int antes = anteriores.value(item.NBOOK);
        const int base = Fila ? item.Disp + item.Dp - comprometidos.value(item.NBOOK) : estoque.value(item.NBOOK);
        // Tests the stored BAIXA and not BX, since BX may be "R" by assumption only. Rows of
        // another branch hold nothing of this branch's stock.
        if (item.BAIXA == QLatin1String("R") && item.FILIAL.trimmed().compare(filial, Qt::CaseInsensitive) == 0)
            anteriores[item.NBOOK] += item.restante();
        aplicaDisponivel(item, base - antes);
    }
}

void ResultadoOrcamento::CalculaPedido(bool Fila)
{
    // The sums start from zero on each run, so the method can be repeated; the charges are left
    // for the caller to add.
    C = {};
    CalculaDisponibilidade(Fila);
    for (const ItemResultado& it : PED) {
        if (!it.ENV)
            continue;
        const int rem = it.restante();
        const int d = it.QTDISP;
        // The invoiced part counts as sold whatever the status; the branches below share out only
        // what remains.
        C.Vendido += it.QTBAIXA;
        C.VlVendido += produtoArredondado(it.QTBAIXA, it.PRUNIT);
        if (it.BX == QLatin1String("F")) {
            // invoiced in full: only what was sold and the totals
        } else if (it.BX == QLatin1String("C") || it.BX == QLatin1String("E")) {
            C.Nat += rem;
            C.VlNat += produtoArredondado(rem, it.PRUNIT);
        } else if (d >= rem) {
            C.Faturar += rem;
            C.VlFaturar += produtoArredondado(rem, it.PRUNIT);
        } else {
            if (d > 0) {
                C.Faturar += d;
                C.VlFaturar += produtoArredondado(d, it.PRUNIT);
            }
            // What neither stock nor earlier invoices cover: of 10 ordered, with 2 invoiced and 3
            // available, 3 go to Faturar and 5 wait here.
            const int espera = it.QTDE - d - it.QTBAIXA;
            C.Res += espera;
            C.VlRes += produtoArredondado(espera, it.PRUNIT);
        }
        // The full quantity counts for each marked row, also for those that will not be supplied.
        C.Qtde += it.QTDE;
        C.Total += produtoArredondado(it.QTDE, it.PRUNIT);
    }
}

// Adds the charges anew on each call, so it may run only once after C has been recomputed.
void ResultadoOrcamento::AdicionaDespesas()
{
    C.Total += vFrete + vAcess;
}

void ResultadoOrcamento::ConfiguraTelaPedido(const QString& ordemPed)
{
    // Rebuilt from PED with the marked rows only, so rows unmarked at this moment are missing from
    // Visao until the next call.
    Ordem.clear();
    for (size_t k = 0; k < PED.size(); ++k)
        if (PED[k].ENV)
            Ordem.push_back(int(k));
    const bool porTitulo = ordemPed == QLatin1String("T");
    // "T" sorts by title and "A" by author; another value keeps the order of PED. The stable sort
    // leaves items with equal keys in nreg order.
    if (porTitulo || ordemPed == QLatin1String("A"))
        std::stable_sort(Ordem.begin(), Ordem.end(), [this, porTitulo](int a, int b) {
            const ItemResultado& x = PED[size_t(a)];
            const ItemResultado& y = PED[size_t(b)];
            return porTitulo ? x.title < y.title : x.author < y.author;
        });
}

// The answer holds indexes into PED in display order, which can be passed as linha to Marca or
// PedCalcDisp.
std::vector<int> ResultadoOrcamento::Visao(VisaoResultado visao) const
{
    std::vector<int> r;
    for (int k : Ordem)
        if (NaVisao(PED[size_t(k)], visao))
            r.push_back(k);
    return r;
}

bool ResultadoOrcamento::Marca(int linha)
{
    ItemResultado& it = PED.at(size_t(linha));
    // Reserved and invoiced items cannot be switched; false tells the caller that nothing changed.
    if (it.BX == QLatin1String("R") || it.BX == QLatin1String("F"))
        return false;
    it.ENV = !it.ENV;
    // The totals are corrected by this row alone, which leaves the charges in Total untouched.
    // Using the same rounding as the full sum makes marking and unmarking cancel out exactly.
    const int sinal = it.ENV ? 1 : -1;
    C.Qtde += sinal * it.QTDE;
    const Currency valor = produtoArredondado(it.QTDE, it.PRUNIT);
    C.Total += it.ENV ? valor : -valor;
    return true;
}

int ResultadoOrcamento::MarcaTodos(bool marcar)
{
    C.Qtde = 0;
    // The total is rebuilt from scratch, so it begins with the charges that Marca leaves in place.
    C.Total = vFrete + vAcess;
    int mantidos = 0;
    for (ItemResultado& it : PED) {
        // When unmarking, a marked item that is reserved or invoiced keeps its mark and is
        // counted, so the caller can report it. When marking, the count stays 0.
        if (!marcar && it.ENV && (it.BX == QLatin1String("R") || it.BX == QLatin1String("F")))
            ++mantidos;
        else
            it.ENV = marcar;
        if (it.ENV) {
            C.Qtde += it.QTDE;
            C.Total += produtoArredondado(it.QTDE, it.PRUNIT);
        }
    }
    return mantidos;
}

bool ResultadoOrcamento::FuraFila()
{
    try {
        // The lock is taken inside the transaction and before the delete, so the two belong to the
        // same unit of work, closed by the commit.
        db::Transaction t(DM->connection());
        // The branch's queue run lock: a queue being built is deleted once it is whole.
        Bib::TravaSerie(DM->connection(), QStringLiteral("AXATPED") + principal().vFilial);
        db::Query q(&DM->connection());
        q.setSql(QStringLiteral("delete from axatped where filial=:filial"));
        q.setParam(QStringLiteral("filial"), principal().vFilial);
        q.execSql();
        t.commit();
    } catch (const std::exception&) {
        // On failure the rows and totals in memory stay as they were, because the recalculation
        // comes only after the commit.
        return false;
    }
    // Calculated without the queue: what other orders have reserved no longer reduces the stock,
    // while earlier rows of this quote still do. C is reset on the way, so the charges have to be
    // added again.
    CalculaPedido(false);
    AdicionaDespesas();
    return true;
}

} // namespace nvx::orders
