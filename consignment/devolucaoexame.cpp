/*
 * Finds the parties with books still out on exam and builds, in the shared buffers of DM, the
 * return that brings one party's books back. AbreResExame gives the summary by party; for a chosen
 * party LeExameVendedor loads the exam operations, MontaCabecalhoDevolucao starts the return's
 * header and MontaItensDevolucao turns the open items into return items. The last two must run in
 * that order, since each item is added to the header as it is posted.
 */
#include "consignment/devolucaoexame.h"
#include "core/bib/bib_numeros.h"
#include "core/bib/bib_produtos.h"
#include "core/principal/pendencias.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "sales/pedido/utilpedidos.h"

#include <QDateTime>

namespace nvx::consignment {

using core::DM;

namespace {

const QString kObsDevolucao = QStringLiteral("Ajuste de Estoque de Vendedor");

// Up to the end of the limit day, whatever the time of the operation.
QDateTime depoisDoLimite(const QDate& limite)
{
    // Midnight of the following day, for use with a strict "<": a limit of 10 March gives 11 March
    // 00:00, so an operation of 10 March at 23:59 is still in.
    return QDateTime(limite.addDays(1), QTime(0, 0));
}

} // namespace

void AbreResExame(db::Query& q, const QDate& limite, const QString& filial, const QString& contaExame)
{
    // An item partly returned is still open and enters with both sums: 10 sent and 4 back give
    // qtde 10 and qtbaixa 4, and the subtraction is left to the caller.
    QString sql = QStringLiteral(
        "select h.cliforn, sum(i.qtde) as qtde, sum(coalesce(i.qtbaixa, 0)) as qtbaixa from ctr h "
        "join movcli i on i.nped = h.nped where h.op = :op and h.dtped < :fim and h.filial = :filial "
        "and (i.baixa is null or i.baixa = '')");
    if (!contaExame.isEmpty())
        sql += QStringLiteral(" and h.cliforn <> :conta");
    // The account condition enters the text only when there is an account, and its parameter below
    // is set under the same test, so text and parameters stay matched.
    sql += QStringLiteral(" group by h.cliforn order by h.cliforn");
    q.close();
    q.setSql(sql);
    q.setParam(QStringLiteral("op"), QStringLiteral("1"));
    q.setParam(QStringLiteral("fim"), depoisDoLimite(limite));
    q.setParam(QStringLiteral("filial"), filial);
    if (!contaExame.isEmpty())
        q.setParam(QStringLiteral("conta"), contaExame);
    q.open();
}

void LeExameVendedor(const QString& cliforn, const QDate& limite)
{
    // The branch is the one of core::principal(), not a parameter as in AbreResExame: the two
    // agree only when the caller passed that same branch there.
    core::AbreCabecalhos(DM->AxExame1,
                         QStringLiteral("select dtped, nped, filial, op, tipo, nf, vendedor from ctr where cliforn = :c "
                                        "and op = :op and filial = :f and dtped < :fim order by dtped, nped"),
                         {{QStringLiteral("c"), cliforn},
                          {QStringLiteral("op"), QStringLiteral("1")},
                          {QStringLiteral("f"), core::principal().vFilial},
                          {QStringLiteral("fim"), depoisDoLimite(limite)}});
}

void MontaCabecalhoDevolucao(const QString& cliforn, const QDate& limite)
{
    db::DataSet& cf = DM->CF;
    sales::IniciaAuxCtr();
    // Type and salesperson come from the current row of DM->CF, which is not compared with
    // `cliforn`: the caller must have opened that party first.
    sales::DefineAuxCtr(QStringLiteral("3"), cliforn, cf[QStringLiteral("TIPO")].asString().trimmed(),
                        cf[QStringLiteral("VENDEDOR")].asString().trimmed());
    db::DataSet& ctr = DM->AuxCtr;
    ctr.edit();
    ctr[QStringLiteral("DTPED")] = limite;
    ctr[QStringLiteral("UF")] = cf[QStringLiteral("ESTADO")].asString().trimmed();
    ctr[QStringLiteral("OBS")] = kObsDevolucao;
    ctr.post();
}

int MontaItensDevolucao()
{
    db::DataSet& ex = DM->AxExame;
    db::DataSet& p = DM->AuxPed;
    if (!p.active())
        DM->AuxPed.createDataSet();
    // Drops the items of the party handled before, which would otherwise join this return.
    DM->AuxPed.emptyDataSet();
    const QString filial = core::principal().vFilial;
    int n = 0;
    const auto texto = [&ex](const char* c) { return ex[QLatin1String(c)].asString().trimmed(); };
    for (ex.first(); !ex.eof(); ex.next()) {
        const double prunit = ex[QStringLiteral("prunit")].asFloat();
        const double lista = ex[QStringLiteral("prlista")].asFloat();
        // With no list price and a unit price of 40, the list price becomes 40 and the discount
        // below 0.
        const double prlista = lista > 0 ? lista : prunit;
        const int qtde = ex[QStringLiteral("qtde")].asInteger();
        const int nf = ex[QStringLiteral("NF")].asInteger();
        // The description is cut to 50 characters before the origin is added, so a long title
        // never cuts off the NF or order number.
        const QString descricao = Bib::MontaDescricao(texto("author"), texto("title"), texto("edition"), texto("ano")).left(50)
            + (nf >= 1 ? QStringLiteral(" NF ") + QString::number(nf) : QStringLiteral(" Ped ") + texto("NPED"));
        p.append();
        p[QStringLiteral("NBOOK")] = texto("nbook");
        p[QStringLiteral("ISBN")] = texto("isbn1");
        p[QStringLiteral("OPANT")] = texto("op");
        // Ties the return item to the exam item it came from.
        p[QStringLiteral("NREGANT")] = ex[QStringLiteral("nreg")].value();
        p[QStringLiteral("NF_ANT")] = nf;
        p[QStringLiteral("TITULO")] = descricao;
        p[QStringLiteral("DI")] = texto("di");
        p[QStringLiteral("TPPROD")] = texto("tpprod");
        p[QStringLiteral("PRCUSTO")] = ex[QStringLiteral("prcusto")].asFloat();
        p[QStringLiteral("PRLISTA")] = prlista;
        p[QStringLiteral("PRUNIT")] = prunit;
        p[QStringLiteral("QTDE")] = qtde;
        p[QStringLiteral("ST")] = QStringLiteral("I");
        p[QStringLiteral("SHORTN")] = texto("shortn");
        p[QStringLiteral("FILIAL")] = filial;
        // List 50 and unit 40 give 20 per cent; the test avoids a division by zero when both
        // prices are zero.
        p[QStringLiteral("DESCONTO")] = prlista > 0 ? (prlista - prunit) / prlista * 100 : 0.0;
        p[QStringLiteral("VALOR")] = Bib::Arredonda(-2, qtde * prunit);
        p.post();
        sales::SomaItemAuxCtr();
        ++n;
    }
    ex.first();
    return n;
}

} // namespace nvx::consignment
