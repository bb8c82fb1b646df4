/*
 * Turns rows of a sale into a customer return held in the shared DM buffers, then posts it.
 * PreencheItemDevolucao fills the current AuxPed row from the sale row, ValorDevolvido tells what
 * a row is worth, and TiraItemDevolucao takes it out of the AuxCtr totals again. GravaDevolucao
 * posts the buffers and hangs the return's own updates on the posting as a follow-up step. The
 * item functions work on the rows where the datasets stand, so positioning comes first.
 */
#include "cash/devolucaovenda.h"
#include "core/bib/bib_numeros.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "sales/pedido/lancamento.h"
#include "sales/pedido/notafiscal.h"
#include "sales/pedido/utilpedidos.h"

#include <QDateTime>

namespace nvx::cash {

using core::DM;

namespace {

// The tax values and bases of a row, scaled with the returned part.
constexpr const char* kValoresImposto[] = {"BASEICMS", "VICMS", "BASEIPI", "VIPI", "BASEICMSST", "VST", "VPIS", "VCOFINS"};
// The rates, which stay as sold.
constexpr const char* kAliquotas[] = {"ALIQICMS", "ALIQIPI", "ALIQICMSST", "MVA", "PIS", "COFINS"};
// What SomaItemAuxCtr adds of an item's taxes to the header: header column, item column.
constexpr std::pair<const char*, const char*> kImpostosCabecalho[] = {
    {"BASEICMS", "BASEICMS"}, {"VLICMS", "VICMS"},     {"VLIPI", "VIPI"},          {"VPIS", "VPIS"},
    {"VCOFINS", "VCOFINS"},   {"VLICMSST", "VST"},     {"BASEICMSST", "BASEICMSST"}};

QString txt(db::DataSet& ds, const char* c)
{
    return ds[QString::fromLatin1(c)].asString().trimmed();
}

double num(db::DataSet& ds, const char* c)
{
    return ds[QString::fromLatin1(c)].asFloat();
}

// Reads the row on which Tipo_Produto stands, so the locate must come before it; a closed set
// gives an empty text.
QString tipoProduto(const char* coluna)
{
    return DM->Tipo_Produto.active() ? txt(DM->Tipo_Produto, coluna) : QString();
}

} // namespace

// The name test is case-sensitive: "CLIENTE BALCAO" passes, "Cliente Balcao" does not.
bool EhConsumidor(const QString& codigo, const QString& nome)
{
    return codigo.trimmed() == QLatin1String("000001") || nome.trimmed().startsWith(QLatin1String("CLIENTE"));
}

void PreencheItemDevolucao(db::DataSet& venda, int qtde, const QString& cfop)
{
    db::DataSet& i = DM->AuxPed;
    const auto copia = [&](const char* c) { i[QString::fromLatin1(c)] = venda[QString::fromLatin1(c)].value(); };
    const qint64 nreg = venda[QStringLiteral("NREG")].asInteger();
    i[QStringLiteral("NREG")] = nreg;
    i[QStringLiteral("NREGANT")] = nreg;
    i[QStringLiteral("OPANT")] = QStringLiteral("2");
    for (const char* c : {"NBOOK", "DI", "TPPROD", "PRCUSTO", "PRLISTA", "PRUNIT", "DESCONTO", "SHORTN"})
        copia(c);
    i[QStringLiteral("ST")] = QStringLiteral("I");
    i[QStringLiteral("QTDE")] = qtde;
    // Worked out again from the unit price, not scaled from the sale's VALOR: 3 units at 12,35
    // give 37,05.
    i[QStringLiteral("VALOR")] = Bib::Arredonda(-2, num(venda, "PRUNIT") * qtde);
    const QString titulo = txt(venda, "TITULO").isEmpty() ? txt(venda, "TITLE") : txt(venda, "TITULO");
    const bool comDocumento = !venda[QStringLiteral("NF")].isNull();
    if (!comDocumento) {
        i[QStringLiteral("TITULO")] = QString(titulo + QStringLiteral(" Ped ") + txt(venda, "NPED")).left(75);
        return;
    }
    const QString nf = txt(venda, "NF");
    // The title is cut before the number is added, so the NF number stays whole.
    i[QStringLiteral("TITULO")] = titulo.left(50) + QStringLiteral(" NF ") + nf;
    i[QStringLiteral("NF_ANT")] = nf.toInt();
    copia("UN");
    copia("ORIG");
    DM->Tipo_Produto.locate(QStringLiteral("CODIGO"), txt(venda, "TPPROD"));
    const int crt = DM->Empr.active() ? DM->Empr[QStringLiteral("CRT")].asInteger() : 0;
    QString cst = tipoProduto(crt == 1 ? "CSOSN" : "CSTNAC");
    if (cst == QLatin1String("10"))
        cst = QStringLiteral("60");
    i[QStringLiteral("CST")] = cst;
    i[QStringLiteral("NCM")] = tipoProduto("CLASSFISC");
    i[QStringLiteral("CFOP")] = cfop;
    i[QStringLiteral("CSTIPI")] = tipoProduto("CSTIPIE");
    i[QStringLiteral("CSTPIS")] = QStringLiteral("98");
    i[QStringLiteral("CSTCOFINS")] = QStringLiteral("98");
    const int vendida = venda[QStringLiteral("QTDE")].asInteger();
    for (const char* c : kAliquotas)
        if (!venda[QString::fromLatin1(c)].isNull())
            copia(c);
    for (const char* c : kValoresImposto) {
        if (venda[QString::fromLatin1(c)].isNull())
            continue;
        const double v = num(venda, c);
        // VICMS 10,00 over 3 units sold gives 6,67 for 2 returned. The whole quantity takes the
        // sale's value as it is, and a sold quantity of 0 does so too, which avoids a division by
        // zero.
        i[QString::fromLatin1(c)] = qtde == vendida || vendida == 0 ? v : Bib::Arredonda(-2, v * qtde / vendida);
    }
}

// VALOR 50,00 with VST 4,00 and VIPI 2,50 counts 56,50. Each part becomes Currency before the sum,
// so the addition is done in money, not in floating point.
Currency ValorDevolvido(db::DataSet& item)
{
    return Currency::fromDouble(num(item, "VALOR")) + Currency::fromDouble(num(item, "VST"))
        + Currency::fromDouble(num(item, "VIPI"));
}

// Call it while AuxPed still stands on the row with the values that were added: if the row is
// changed or deleted first, the wrong amounts leave the totals.
void TiraItemDevolucao()
{
    db::DataSet& i = DM->AuxPed;
    sales::SubtraiItemAuxCtr();
    db::DataSet& c = DM->AuxCtr;
    c.edit();
    for (const auto& [cab, item] : kImpostosCabecalho)
        c[QString::fromLatin1(cab)] = num(c, cab) - num(i, item);
    // Only IPI and ST come off TOTALNF here; the other taxes reduce just their own header columns.
    c[QStringLiteral("TOTALNF")] = num(c, "TOTALNF") - num(i, "VIPI") - num(i, "VST");
    c.post();
}

bool GravaDevolucao(const Devolucao& d)
{
    sales::ArgumentosLancamento a{QStringLiteral("4"), d.cfop, d.natOp, QStringLiteral("movcli")};
    a.numeroNFDepois = !d.nf.isEmpty();
    auto& relogio = core::principal().fDataHoraServidor;
    const QDateTime agora = relogio ? relogio->pegaDataHora() : QDateTime::currentDateTime();
    // The step keeps its own copies of d and agora, and reads vNPED when it runs rather than when
    // it is built. The notes go to ctr first, then the invoice row if there is a number, then the
    // transfer of the consumer's sale.
    a.seguimento = [d, agora] {
        db::Connection& c = DM->connection();
        const int nped = core::contexto().vNPED;
        c.exec(QStringLiteral("update ctr set obs1=?, obs2=? where nped=?"), {d.obs1, d.obs2, nped});
        if (!d.nf.isEmpty()) {
            QString etapa;
            sales::GravaNumeroNFNaOperacao(QStringLiteral("4"), QStringLiteral("NE"), d.nf, d.serie, d.cfop, d.natOp,
                                           d.arquivoXML, QString(), d.uf, d.fj, QString(), d.obs1, d.obs2, agora, 9,
                                           etapa);
        }
        // The consumer's sale passes to the customer who brought it back; its issued
        // document keeps the party that the authorised document names.
        if (d.npedVendaConsumidor > 0)
            for (const char* t : {"ctr", "caixa", "movfin"})
                c.exec(QStringLiteral("update %1 set cliforn=? where nped=?").arg(QLatin1String(t)),
                       {d.cliente, d.npedVendaConsumidor});
    };
    a.etapaSeguimento = QStringLiteral("TRANSFERÊNCIA DA VENDA AO CLIENTE");
    return sales::PostaOperacao(a);
}

} // namespace nvx::cash
