/*
 * Writes block C of the SPED Contribuições export, line by line, through the output `x.s`.
 * Bloco_CC drives it: it opens the block, writes C010, then has ParaCadaDocumentoC read the
 * documents and their items in batches and hand each one to a callback that writes C100 and its
 * C170 lines. Bloco_C300C then adds totals for series D notes, and Bloco_C400C_nvcash the
 * printers' daily coupon sales. A child line belongs to the parent written just before it, so the
 * calls must keep this order. The execution object `x` carries the filters, the progress display
 * and a cache of product tax types that lasts from one day to the next.
 */
#include "fiscal_export/sped_contribuicoes/blococ.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sped/bloco0.h"
#include "fiscal_export/sped/blococ.h"
#include "fiscal_export/sped/blococupons.h"
#include "fiscal_export/sped/itensporchave.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "fiscal_export/sped_contribuicoes/spedcontribuicoes.h"
#include "platform/db/connection.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace nvx::fiscal_export::sped_contribuicoes {

using sped::LinhasBanco;
using sped::MoedaDe;
using sped::NumeroDe;
using sped::NumeroSPED;
using sped::TextoDe;

namespace {

QString valorC(Currency v)
{
    return NumeroSPED(v.toDouble());
}

QString quatroCasas(double v)
{
    return NumeroSPED(v, QStringLiteral("#####0.0000"));
}

// Pads with zeros but never cuts: 123 gives 000123, a seven-digit number stays whole, and a null
// value gives 000000.
QString seisDigitos(const QVariant& v)
{
    return QString::number(v.toLongLong()).rightJustified(6, QLatin1Char('0'));
}

// Rounds away the last two digits of the raw integer, halves going away from zero. Integer
// division truncates towards zero, so the 50 must carry the sign of the value: raw 12350 becomes
// 12400, 12349 becomes 12300 and -12350 becomes -12400.
Currency arredondado(Currency v)
{
    const qint64 r = v.raw();
    return Currency::fromRaw((r + (r < 0 ? -50 : 50)) / 100 * 100);
}


// Statuses E and S, the two that registroC100 treats as in force, have no test of their own and
// get 00 from the last line, as would any status not listed here.
QString codigoSituacao(const QString& status)
{
    if (status == QLatin1String("C"))
        return QStringLiteral("02");
    if (status == QLatin1String("D"))
        return QStringLiteral("04");
    if (status == QLatin1String("I"))
        return QStringLiteral("05");
    return QStringLiteral("00");
}

// The same payer has a different code on each side of 1 January 2012, judged by the issue date:
// FRETECTA 1 gives 0 from that day on and 1 before it. A missing date compares as earlier and so
// takes the older codes.
QString indicadorFrete(const QVariantMap& d)
{
    const bool emitente = TextoDe(d, "FRETECTA") == QLatin1String("1");
    if (d.value(QStringLiteral("DTEMISSAO")).toDate() >= QDate(2012, 1, 1))
        return emitente ? QStringLiteral("0") : QStringLiteral("1");
    return emitente ? QStringLiteral("1") : QStringLiteral("2");
}

// Fits the IPI CST to the direction given by the first digit of the CFOP. Entries (1, 2, 3) keep
// codes below 50 and turn the rest into 49; exits (5, 6, 7) keep codes from 50 up and turn the
// rest into 99. So CFOP 5102 with CST 00 gives 99, and CFOP 1102 with CST 50 gives 49. The
// comparison is between texts, so an empty CST counts as below 50. With an empty CFOP, or another
// first digit, the CST passes unchanged.
QString cstIPI(const QString& cfop, const QString& cst)
{
    const QChar ini = cfop.isEmpty() ? QChar() : cfop.at(0);
    if (QStringLiteral("123").contains(ini))
        return cst < QLatin1String("50") ? cst : QStringLiteral("49");
    if (QStringLiteral("567").contains(ini))
        return cst < QLatin1String("50") ? QStringLiteral("99") : cst;
    return cst;
}

// Builds the line in two parts: nine fields that every document has, then twenty that only a
// document in force fills. Both paths must end with 29 fields, so a field added to one has to be
// added to the other.
void registroC100(ExecucaoContribuicoes& x, const QVariantMap& d)
{
    const QString status = TextoDe(d, "ES");
    const QString tpnf = TextoDe(d, "TPNF");
    const bool vigente = status == QLatin1String("E") || status == QLatin1String("S");
    // The party of an NF-e or model-01 note in force; an NFC-e names none.
    const QString codPart = vigente && tpnf != QLatin1String("NC")
                                ? sped::CodigoParticipante(x, TextoDe(d, "TIPOCF"), TextoDe(d, "CLIFORN"))
                                : QString();
    QStringList l{QStringLiteral("C100"),
                  status == QLatin1String("E") ? QStringLiteral("0") : QStringLiteral("1"),
                  d.value(QStringLiteral("NOSSANF")).toBool() ? QStringLiteral("0") : QStringLiteral("1"),
                  codPart,
                  tpnf == QLatin1String("NF") ? QStringLiteral("01") : tpnf == QLatin1String("NC") ? QStringLiteral("65")
                                                                                                  : QStringLiteral("55"),
                  codigoSituacao(status),
                  TextoDe(d, "SERIE"),
                  seisDigitos(d.value(QStringLiteral("NF"))),
                  TextoDe(d, "XML").left(44)};
    // A document not in force still reports its model, situation, series, number and key, but the
    // twenty fields of dates and values stay empty.
    if (!vigente) {
        for (int i = 0; i < 20; ++i)
            l << QString();
        x.s.linha(l);
        return;
    }
    // The document total is rebuilt from its parts, not read from a stored column. Products of
    // 100, discount 10, ICMS ST 5, IPI 3 and freight 2 give 100.
    const Currency vlDoc = MoedaDe(d, "TOTPROD") - MoedaDe(d, "DESCONTO") + MoedaDe(d, "IMPICMSST") + MoedaDe(d, "IMPIPI")
                           + MoedaDe(d, "VLFRETE") + MoedaDe(d, "VLSEG") + MoedaDe(d, "VLACESS");
    // The payment code comes from the number of instalments: one gives 0, more than one gives 1,
    // and none, including a null PARC, gives 2.
    const qint64 parc = d.value(QStringLiteral("PARC")).toLongLong();
    l << sped::DataSPED(d.value(QStringLiteral("DTEMISSAO")).toDate()) << sped::DataSPED(d.value(QStringLiteral("DTCAD")).toDate())
      << valorC(vlDoc) << (parc <= 0 ? QStringLiteral("2") : parc == 1 ? QStringLiteral("0") : QStringLiteral("1"))
      << valorC(MoedaDe(d, "DESCONTO")) << QStringLiteral("0,00") << valorC(MoedaDe(d, "TOTPROD")) << indicadorFrete(d);
    // The order of this list is the order of the fields in the line, so names can't be rearranged
    // freely.
    for (const char* c : {"VLFRETE", "VLSEG", "VLACESS", "BASEICMS", "IMPICMS", "BASEICMSST", "IMPICMSST", "IMPIPI", "PIS",
                          "COFINS"})
        l << valorC(MoedaDe(d, c));
    l << QStringLiteral("0,00") << QStringLiteral("0,00");
    x.s.linha(l);
}

// Writes one C170 per item, below the C100 that the caller has just written for the same document.
// Items with no positive quantity, or with a negative ICMS, ST or IPI base, rate or value, are
// left out.
void registrosC170(ExecucaoContribuicoes& x, const QVariantMap& d, const std::vector<sped::LinhaItem>& itens)
{
    x.rotulo(QStringLiteral("Criando reg C170 - NF %1 %2 Cli/Forn %3").arg(TextoDe(d, "NF"), TextoDe(d, "SERIE"), TextoDe(d, "CLIFORN")));
    if (itens.empty())
        return;
    // The column positions are looked up once, on the first item, and reused for the others. This
    // needs a non-empty list, hence the return above.
    const sped::ColunasItem k(itens.front());
    const bool propria = d.value(QStringLiteral("NOSSANF")).toBool();
    const QString ondeCST = QStringLiteral("na NF ") + TextoDe(d, "NF");
    int numero = 0;
    for (const sped::LinhaItem& i : itens) {
        // Counted before the skip below, so an item's number is its position in the list: if the
        // second of three items is left out, the lines are numbered 001 and 003.
        ++numero;
        bool negativo = false;
        for (const int c : {k.baseicms, k.aliqicms, k.vicms, k.baseicmsst, k.aliqicmsst, k.vst, k.baseipi, k.aliqipi, k.vipi})
            negativo = negativo || i.numero(c) < 0;
        const double qtde = i.numero(k.qtde);
        if (qtde <= 0 || negativo)
            continue;
        const Currency vlVenda = i.moeda(k.vlvenda);
        const bool livro = i.texto(k.tpprod) == QLatin1String("L");
        // The discount is the list price times the quantity, less the sale value: a list price of
        // 50, two units and a sale of 80 give 20. Own notes show it only for products of type L;
        // other products on them report zero.
        const Currency desconto = propria && !livro ? Currency() : i.moeda(k.prlista) * qint64(qtde) - vlVenda;
        const QString cfop = i.texto(k.cfop);
        // The PIS and COFINS bases are the item's value, as in SPED Fiscal.
        const double pis = i.numero(k.pis), cofins = i.numero(k.cofins);
        x.s.linha({QStringLiteral("C170"), QString::number(numero).rightJustified(3, QLatin1Char('0')),
                   x.codigoItem(i.texto(k.nbook)), QString(), NumeroSPED(qtde, QStringLiteral("#####0.00000")),
                   sped::UnidadeSPED(i.texto(k.un)), valorC(vlVenda), valorC(desconto), QStringLiteral("0"),
                   sped::CSTSPED(i.texto(k.cst), ondeCST), cfop, QString(), valorC(i.moeda(k.baseicms)),
                   NumeroSPED(i.numero(k.aliqicms)), valorC(i.moeda(k.vicms)), valorC(i.moeda(k.baseicmsst)),
                   NumeroSPED(i.numero(k.aliqicmsst)), valorC(i.moeda(k.vst)), QStringLiteral("0"),
                   cstIPI(cfop, i.texto(k.cstipi)), QString(), valorC(i.moeda(k.baseipi)), NumeroSPED(i.numero(k.aliqipi)),
                   valorC(i.moeda(k.vipi)), i.texto(k.cstpis), valorC(pis > 0 ? vlVenda : Currency()), quatroCasas(pis),
                   QString(), QString(), valorC(i.moeda(k.vpis)), i.texto(k.cstcofins),
                   valorC(cofins > 0 ? vlVenda : Currency()), quatroCasas(cofins), QString(), QString(),
                   valorC(i.moeda(k.vcofins)), QString()});
    }
}

// Condition shared by the three queries of Bloco_C300C. It appends its bound values to `v` in the
// order of the question marks, the two dates first, so each query needs a fresh list, and any
// placeholder placed ahead of this text needs its value added before the call.
QString filtroNotasC(ExecucaoContribuicoes& x, QVariantList& v)
{
    v << x.e.inicio << x.e.fim;
    return QStringLiteral(" NF.DTCAD BETWEEN ? AND ? AND NF.TPNF = 'NF' AND NF.SERIE = 'D'")
           + x.filtroFilial(QStringLiteral("NF.FILIAL"), v);
}

struct GrupoContribuicao {
    Currency valor, pis, cofins;
};

// One day's live coupon sales by product code, with the products' PIS or COFINS.
void vendasPorProduto(ExecucaoContribuicoes& x, const std::vector<std::pair<QString, Currency>>& codigos, const QString& reg,
                      const char* colunaCST, const char* colunaAliquota)
{
    // The types of the day's products not met yet, in one read.
    QStringList novos;
    for (const auto& par : codigos) {
        const QString nbook = x.produtoDoCupom(par.first);
        if (!nbook.isEmpty() && !x.contribuicoesDoProduto.contains(sped::ChaveTexto(nbook))) {
            // An empty entry goes in before the read. It keeps a product that appears under two
            // codes from being asked for twice, and marks one that has no type row as already
            // looked up, so later days don't query it again.
            x.contribuicoesDoProduto.insert(sped::ChaveTexto(nbook), QVariantMap());
            novos << nbook;
        }
    }
    for (const QVariantMap& t : sped::LinhasDosCodigos(x.c,
                                                       QStringLiteral("SELECT LV.NBOOK, TP.CSTPIS, TP.PIS, TP.CSTCOFINS, "
                                                                      "TP.COFINS FROM LIVROS LV INNER JOIN TIPO_PRODUTO TP ON "
                                                                      "LV.TPPROD = TP.CODIGO WHERE LV.NBOOK IN (%1)"),
                                                       novos)) {
        // Only an entry that is still empty is filled, so if a product comes back in several rows
        // the first one stays.
        QVariantMap& tipo = x.contribuicoesDoProduto[sped::ChaveTexto(t.value(QStringLiteral("NBOOK")).toString())];
        if (tipo.isEmpty())
            tipo = t;
    }
    Currency semProduto;
    for (const auto& [codigo, valor] : codigos) {
        const QString nbook = x.produtoDoCupom(codigo);
        if (nbook.isEmpty()) {
            // Sales whose code leads to no product are summed here and written as a single line
            // after the loop.
            semProduto += valor;
            continue;
        }
        const QVariantMap tipo = x.contribuicoesDoProduto.value(sped::ChaveTexto(nbook));
        // A product without a type row still gets its line, with an empty CST and a zero rate, so
        // its sales are not lost from the day. Otherwise the tax is the value times the rate over
        // 100: sales of 200 at 1.65 give 3.30.
        const double aliquota = tipo.isEmpty() ? 0 : NumeroDe(tipo, colunaAliquota);
        x.s.linha({reg, tipo.isEmpty() ? QString() : TextoDe(tipo, colunaCST), valorC(valor), valorC(valor),
                   quatroCasas(aliquota), QString(), QString(), valorC(arredondado(valor * (aliquota / 100.0))),
                   x.codigoItem(nbook), QString()});
    }
    // The leftover sales go out under the fixed item code 999999 with CST 06 and no tax. Nothing
    // is written when their sum is zero.
    if (semProduto > Currency())
        x.s.linha({reg, QStringLiteral("06"), valorC(semProduto), valorC(semProduto), QStringLiteral("0"), QString(), QString(),
                   QStringLiteral("0"), QStringLiteral("999999"), QString()});
}

} // namespace

// The inner join drops a note with no CTR row, and CTR supplies PARC for the payment code. NPED
// breaks ties between notes with the same number, which keeps the output order stable.
std::vector<QVariantMap> DocumentosC(ExecucaoContribuicoes& x)
{
    QVariantList v;
    return LinhasBanco(x.c,
                                  QStringLiteral("SELECT NF.NPED, C.PARC, NF.ES, NF.TPNF, NF.NOSSANF, NF.TIPOCF, NF.CLIFORN, "
                                                 "NF.SERIE, NF.NF, NF.XML, NF.DTEMISSAO, NF.DTCAD, NF.TOTPROD, NF.DESCONTO, "
                                                 "NF.FRETECTA, NF.VLFRETE, NF.VLSEG, NF.VLACESS, NF.BASEICMS, NF.IMPICMS, "
                                                 "NF.BASEICMSST, NF.IMPICMSST, NF.IMPIPI, NF.PIS, NF.COFINS FROM NFISCAL NF "
                                                 "INNER JOIN CTR C ON NF.NPED = C.NPED WHERE")
                                      + CondicaoDocumentos(x, v) + QStringLiteral(" ORDER BY NF.NF, NF.NPED"),
                                  v);
}

// Calls `f` once per document, in the order of DocumentosC, with its items, or with an empty list
// when its status is neither E nor S. Items are read per batch and table instead of per document:
// 2500 documents make batches of 1000, 1000 and 500. The item list is only good during the call,
// so `f` must copy whatever it wants to keep.
void ParaCadaDocumentoC(ExecucaoContribuicoes& x, bool soProdutos,
                        const std::function<void(const QVariantMap& doc, const std::vector<sped::LinhaItem>& itens)>& f)
{
    // Documents whose items one statement per item table reads.
    constexpr size_t porLeitura = 1000;
    static const QString todas = QStringLiteral(
        "MOV.NBOOK, MOV.QTDE, MOV.UN, MOV.TPPROD, MOV.PRLISTA, MOV.PRUNIT, MOV.CST, MOV.CFOP, MOV.BASEICMS, MOV.ALIQICMS, "
        "MOV.VICMS, MOV.BASEICMSST, MOV.ALIQICMSST, MOV.VST, MOV.BASEIPI, MOV.ALIQIPI, MOV.VIPI, MOV.CSTIPI, MOV.CSTPIS, "
        "MOV.CSTCOFINS, MOV.VPIS, MOV.VCOFINS, MOV.PIS, MOV.COFINS, MOV.VLVENDA");
    // With `soProdutos` the items carry just these two columns, so a callback used in that mode
    // can't read quantities, values or taxes.
    const QString colunas = soProdutos ? QStringLiteral("MOV.NBOOK, MOV.UN") : todas;
    static const std::vector<sped::LinhaItem> nenhum;
    const auto docs = DocumentosC(x);
    auto vigente = [](const QVariantMap& d) {
        return TextoDe(d, "ES") == QLatin1String("E") || TextoDe(d, "ES") == QLatin1String("S");
    };
    for (size_t ini = 0; ini < docs.size(); ini += porLeitura) {
        const size_t fim = std::min(docs.size(), ini + porLeitura);
        QHash<QString, std::shared_ptr<sped::ItensPorChave>> porTabela;
        QVariantList numeros;
        for (size_t k = ini; k < fim; ++k)
            if (vigente(docs[k])) {
                // The null entries only collect the distinct item tables of the batch; the next
                // loop replaces each with its loaded items. As every document in force registers
                // its table here, the lookup further down finds a filled pointer.
                porTabela.insert(sped::TabelaDoTipo(TextoDe(docs[k], "TIPOCF")), nullptr);
                numeros << docs[k].value(QStringLiteral("NF"));
            }
        for (auto it = porTabela.begin(); it != porTabela.end(); ++it) {
            // The condition is built again for each table, with its own list of bound values, so
            // values never pile up from one read to the next.
            QVariantList v;
            const QString notas = CondicaoDocumentos(x, v);
            it.value() = std::make_shared<sped::ItensPorChave>(
                sped::ItensPorChave::DoTrecho(x, it.key(), colunas, numeros, notas, v, QStringLiteral("MOV.NREG")));
        }
        for (size_t k = ini; k < fim; ++k) {
            const QVariantMap& d = docs[k];
            // The number alone doesn't identify a document, so its items are found by number,
            // series, type, party and status together.
            if (vigente(d))
                f(d, porTabela.value(sped::TabelaDoTipo(TextoDe(d, "TIPOCF")))
                         ->de(sped::ChaveDoDocumento(d.value(QStringLiteral("NF")), TextoDe(d, "SERIE"), TextoDe(d, "TPNF"),
                                                     TextoDe(d, "CLIFORN"), TextoDe(d, "ES"))));
            else
                f(d, nenhum);
            x.avanca(int(k) + 1, int(docs.size()));
        }
    }
}

// Entry point of the block. The C010 line must precede all the documents, and the closing call
// must come last, after the optional coupon part.
void Bloco_CC(ExecucaoContribuicoes& x)
{
    x.rotulo(QStringLiteral("Criando registro C100"));
    x.s.abreBloco(QLatin1Char('C'), true);
    x.s.linha({QStringLiteral("C010"), x.e.vCNPJEmpr, QStringLiteral("2")});
    ParaCadaDocumentoC(x, false, [&](const QVariantMap& d, const std::vector<sped::LinhaItem>& itens) {
        x.rotulo(QStringLiteral("Criando reg C100 - NF %1 %2 Cli/Forn %3").arg(TextoDe(d, "NF"), TextoDe(d, "SERIE"), TextoDe(d, "CLIFORN")));
        registroC100(x, d);
        const QString status = TextoDe(d, "ES");
        if (status == QLatin1String("E") || status == QLatin1String("S"))
            registrosC170(x, d, itens);
    });
    Bloco_C300C(x);
    if (x.e.vTemNVCASH)
        Bloco_C400C_nvcash(x);
    x.s.fechaBloco(QLatin1Char('C'));
}

// Writes one C380 for the whole period, then its C381 (PIS) and C385 (COFINS) lines.
void Bloco_C300C(ExecucaoContribuicoes& x)
{
    x.rotulo(QStringLiteral("Criando registro C380"));
    QVariantList vc;
    // The totals query below has no GROUP BY and so returns a row even when it matches nothing.
    // This count prevents a C380 with empty dates and numbers.
    if (x.c.scalar(QStringLiteral("SELECT COUNT(*) FROM NFISCAL NF INNER JOIN CTR ON NF.NPED = CTR.NPED WHERE")
                       + filtroNotasC(x, vc) + QStringLiteral(" AND CTR.OP <> '0'"),
                   vc)
            .toInt()
        == 0)
        return;
    QVariantList v;
    // Cancelled notes go into their own sum, yet still count for the first and last dates and
    // numbers. Live notes of 100 and 50 and a cancelled one of 30 give 150 and 30.
    const auto t = LinhasBanco(x.c,
                               QStringLiteral("SELECT MIN(NF.DTEMISSAO) AS MENORDT, MAX(NF.DTEMISSAO) AS MAIORDT, MIN(NF.NF) AS "
                                              "MENORNF, MAX(NF.NF) AS MAIORNF, SUM(CASE WHEN NF.ES = 'C' THEN 0 ELSE "
                                              "NF.VLCONTABIL END) AS VLNF, SUM(CASE WHEN NF.ES = 'C' THEN NF.VLCONTABIL ELSE 0 "
                                              "END) AS VLCANC FROM NFISCAL NF WHERE")
                                   + filtroNotasC(x, v),
                               v)
                       .front();
    x.s.linha({QStringLiteral("C380"), QStringLiteral("02"), sped::DataSPED(t.value(QStringLiteral("MENORDT")).toDate()),
               sped::DataSPED(t.value(QStringLiteral("MAIORDT")).toDate()), seisDigitos(t.value(QStringLiteral("MENORNF"))),
               seisDigitos(t.value(QStringLiteral("MAIORNF"))), valorC(MoedaDe(t, "VLNF")), valorC(MoedaDe(t, "VLCANC"))});
    // The live notes' items by product, CSTs and rates.
    QVariantList vi;
    const auto itens = LinhasBanco(x.c,
                                   QStringLiteral("SELECT MOV.NBOOK, MOV.CSTPIS, MOV.CSTCOFINS, MOV.PIS, MOV.COFINS, "
                                                  "SUM(MOV.VLVENDA) AS VLITEM, SUM(MOV.VPIS) AS VPIS, SUM(MOV.VCOFINS) AS VCOFINS "
                                                  "FROM MOVCLI MOV INNER JOIN NFISCAL NF ON MOV.NPED = NF.NPED WHERE")
                                       + filtroNotasC(x, vi)
                                       + QStringLiteral(" AND NF.ES <> 'C' GROUP BY MOV.NBOOK, MOV.CSTPIS, MOV.CSTCOFINS, "
                                                        "MOV.PIS, MOV.COFINS ORDER BY MOV.NBOOK, MOV.CSTPIS, MOV.CSTCOFINS, "
                                                        "MOV.PIS, MOV.COFINS"),
                                   vi);
    // Goes through the same rows twice, so all C381 lines come before the first C385. The rows are
    // grouped by both CSTs and both rates, so a product sold under two COFINS rates also gets two
    // C381 lines, even if its PIS is the same.
    for (const auto& [reg, cst, aliq, imposto] : {std::tuple{"C381", "CSTPIS", "PIS", "VPIS"},
                                                  std::tuple{"C385", "CSTCOFINS", "COFINS", "VCOFINS"}})
        for (const QVariantMap& i : itens) {
            const Currency valor = MoedaDe(i, "VLITEM");
            x.s.linha({QString::fromLatin1(reg), TextoDe(i, cst).rightJustified(2, QLatin1Char('0')),
                       x.codigoItem(TextoDe(i, "NBOOK")), valorC(valor), valorC(valor), NumeroSPED(NumeroDe(i, aliq)), QString(),
                       QString(), valorC(MoedaDe(i, imposto)), QString()});
        }
}

// Nests three levels: a C400 for each printer that has reductions, a C405 for each of its
// reductions, and under that the day's sales by product as C481 and C485.
void Bloco_C400C_nvcash(ExecucaoContribuicoes& x)
{
    for (const sped::Impressora& ecf : sped::ImpressorasComReducao(x)) {
        x.rotulo(QStringLiteral("Criando reg C400"));
        x.s.linha({QStringLiteral("C400"), QStringLiteral("2D"), ecf.modelo, ecf.serie, QStringLiteral("1")});
        const auto reducoes = sped::ReducoesDe(x, ecf);
        int n = 0;
        for (const QVariantMap& z : reducoes) {
            x.rotulo(QStringLiteral("Criando reg C405"));
            // The same day, gross sales and grand total as SPED Fiscal's C405.
            const sped::DiaReducao dia = sped::LeDiaReducao(x, ecf, z);
            x.s.linha(sped::LinhaC405(dia));
            std::vector<std::pair<QString, Currency>> codigos;
            // Adds up the day's sales by product code, leaving out cancelled coupons, cancelled
            // items and coupons without a positive value. COALESCE matters: comparing a null
            // totalizer with 'Can-T' would yield null, and the item would drop out of the sum.
            for (const QVariantMap& r : LinhasBanco(
                     x.c,
                     QStringLiteral("SELECT I.CODIGO, SUM(I.VLVENDA) AS VLITEM FROM R04 C INNER JOIN R05 I ON "
                                    "I.NUMERODEFABRICACAO = C.NUMERODEFABRICACAO AND I.FILIAL = C.FILIAL AND I.NF = C.NF "
                                    "WHERE C.NUMERODEFABRICACAO = ? AND C.FILIAL = ? AND C.DATA = ? AND C.VLPED > 0 AND "
                                    "COALESCE(I.TOTALIZADORPARCIAL, '') <> 'Can-T' AND C.CANC = 'N' AND I.CANC = 'N' "
                                    "GROUP BY I.CODIGO ORDER BY I.CODIGO"),
                     {ecf.serie, ecf.filial, dia.dia}))
                codigos.emplace_back(TextoDe(r, "CODIGO"), MoedaDe(r, "VLITEM"));
            // The first call loads the tax types of the day's products into the cache, and the
            // second, with the same codes, finds them there without another read.
            vendasPorProduto(x, codigos, QStringLiteral("C481"), "CSTPIS", "PIS");
            vendasPorProduto(x, codigos, QStringLiteral("C485"), "CSTCOFINS", "COFINS");
            x.avanca(++n, int(reducoes.size()));
        }
    }
}

} // namespace nvx::fiscal_export::sped_contribuicoes
