/*
 * Writes block C of the SPED Fiscal file: a C100 for each document of the period and, for those of
 * status "E" or "S", the C116, C170 and C190 that apply. Bloco_C reads the documents once, takes
 * them in stretches of 1000, reads a stretch's items with one statement per item table and hands
 * the same rows to C170 and C190. The C190 totals also feed the run's ICMS credit and debit and
 * the TblST table, which Bloco_C empties first. The records of consumer sales come from three
 * further calls, made before the block is closed.
 */
#include "fiscal_export/sped/blococ.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sped/bloco0.h"
#include "fiscal_export/sped/blococupons.h"
#include "fiscal_export/sped/itensporchave.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/db/connection.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace nvx::fiscal_export::sped {

namespace {

using Linha = QVariantMap;

// Documents whose items one statement per item table reads.
constexpr size_t kDocumentosPorLeitura = 1000;

// A column that is missing or null gives an empty string, so the rows built for voided numbers can
// be read like the invoices.
QString t(const Linha& m, const char* coluna)
{
    return m.value(QString::fromLatin1(coluna)).toString().trimmed();
}

double d(const Linha& m, const char* coluna)
{
    return m.value(QString::fromLatin1(coluna)).toDouble();
}

Currency moeda(const Linha& m, const char* coluna)
{
    return Currency::fromDouble(d(m, coluna));
}

// An amount as the records carry most of them: absolute, two decimals.
QString abs2(double v)
{
    return NumeroSPED(std::fabs(v));
}

QString abs2(const Linha& m, const char* coluna)
{
    return abs2(d(m, coluna));
}

// A CST as a three-digit number; a CST that is not a number stops the run (the
// audit reports it before the file is written).
} // namespace

// Stands outside the unnamed namespace so that other files can link to it. "0" becomes "000" and
// "60" becomes "060"; a longer number is not cut. `onde` ends the message and tells the user which
// order or invoice to look for.
QString CSTSPED(const QString& cst, const QString& onde)
{
    bool ok = false;
    const int n = cst.trimmed().toInt(&ok);
    // An empty CST fails the conversion too, so it stops the run just like letters would.
    if (!ok)
        throw RecusaSPED(QStringLiteral("CST \"%1\" inválido %2.").arg(cst, onde));
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

namespace {

// Looks only at the first three characters of the operation's description. A document that matches
// is handled as a reversal: C100 writes it as an entry, and C170 keeps its items of negative or
// zero quantity.
bool natureza999(const Linha& doc)
{
    return t(doc, "NATOP").left(3) == QLatin1String("999");
}

// The period's invoices and voided numbers, in number order.
std::vector<Linha> documentos(ExecucaoSPED& x)
{
    // The placeholders are bound by position and the branch filter ends the statement, so the two
    // dates must stay first in this list.
    QVariantList v{x.e.inicio, x.e.fim};
    // Two direction letters meet here: ES is the order's (C.ES), while the invoice's own ES is
    // read as STATUS, which decides whether the document is regular. The conditions on date, type
    // and series are repeated in leItensDoTrecho and must stay the same in both.
    const QString nf =
        QStringLiteral("SELECT C.NPED, C.FPG, C.PARC, C.ES, NF.TPNF, NF.NOSSANF, NF.TIPOCF, NF.CLIFORN, NF.SERIE, NF.NF, "
                       "NF.ES AS STATUS, NF.XML, NF.DTEMISSAO, NF.DTCAD, NF.TOTPROD, NF.DESCONTO, NF.FRETECTA, NF.VLSEG, "
                       "NF.VLACESS, NF.BASEICMS, NF.IMPICMS, NF.BASEICMSST, NF.IMPICMSST, NF.IMPIPI, NF.PIS, NF.COFINS, "
                       "NF.VLFRETE, NF.UF, C.OP, NF.NATOP FROM NFISCAL NF INNER JOIN CTR C ON NF.NPED = C.NPED WHERE NF.DTCAD "
                       "BETWEEN ? AND ? AND NF.TPNF IN ('NE', 'NC', 'NF') AND NF.SERIE <> 'D'")
        + x.filtroFilial(QStringLiteral("NF.FILIAL"), v);
    std::vector<Linha> docs = LinhasBanco(x.c, nf, v);
    QVariantList u{x.e.inicio, x.e.fim};
    const QString inut = QStringLiteral("SELECT ES, TIPO AS TIPOCF, CLIFORN, SERIE, NF, STATUS, XML, DTEMISSAO FROM NFINUTIL "
                                        "WHERE DTEMISSAO BETWEEN ? AND ?")
                         + x.filtroFilial(QStringLiteral("FILIAL"), u);
    // A voided number has no order, so the columns that C100 needs are filled in: order 0, type
    // "NE" (model "55"), issued by the company, and the issue date as the entry date. The rows are
    // copied because they are changed.
    for (Linha l : LinhasBanco(x.c, inut, u)) {
        l.insert(QStringLiteral("NPED"), 0);
        l.insert(QStringLiteral("TPNF"), QStringLiteral("NE"));
        l.insert(QStringLiteral("NOSSANF"), true);
        l.insert(QStringLiteral("DTCAD"), l.value(QStringLiteral("DTEMISSAO")));
        docs.push_back(std::move(l));
    }
    // Each number taken once, not at every comparison.
    std::vector<std::pair<qlonglong, size_t>> porNumero;
    porNumero.reserve(docs.size());
    for (size_t k = 0; k < docs.size(); ++k)
        porNumero.emplace_back(docs[k].value(QStringLiteral("NF")).toLongLong(), k);
    // Stable, so rows of equal number keep the order they were read in: an invoice 10 comes before
    // a voided 10 of another series. A number that cannot be converted counts as 0 and goes to the
    // front.
    std::stable_sort(porNumero.begin(), porNumero.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Linha> emOrdem;
    emOrdem.reserve(docs.size());
    // Each index occurs once in the list, so each row is moved out once; `docs` holds emptied rows
    // afterwards and must not be read again.
    for (const auto& [nf, k] : porNumero)
        emOrdem.push_back(std::move(docs[k]));
    return emOrdem;
}

// Any status not listed, an empty one included, gives "05". The letters that give "00" are the
// ones registroC100 and Bloco_C test as regular, so the three places must change together.
QString codSit(const QString& status)
{
    if (status == QLatin1String("E") || status == QLatin1String("S"))
        return QStringLiteral("00");
    if (status == QLatin1String("C"))
        return QStringLiteral("02");
    if (status == QLatin1String("D"))
        return QStringLiteral("04");
    return QStringLiteral("05");
}

// The line starts with nine fields common to all documents, followed by twenty that only a regular
// document fills.
void registroC100(ExecucaoSPED& x, const Linha& doc)
{
    const QString status = t(doc, "STATUS");
    const bool regular = status == QLatin1String("E") || status == QLatin1String("S");
    const QString tpnf = t(doc, "TPNF");
    const bool nfce = tpnf == QLatin1String("NC");
    QString codPart;
    // A participant code is looked up only for a regular document that is not a consumer note; the
    // others leave the field empty.
    if (regular && !nfce) {
        const QString tipo = t(doc, "TIPOCF");
        codPart = CodigoParticipante(x, tipo, t(doc, "CLIFORN"));
    }
    // A reversal is written as an entry ("0") even when its order is not of direction "E". The
    // model follows the type: "NF" gives "01", "NC" gives "65", and "NE" gives "55".
    QStringList c{QStringLiteral("C100"),
                  t(doc, "ES") == QLatin1String("E") || natureza999(doc) ? QStringLiteral("0") : QStringLiteral("1"),
                  doc.value(QStringLiteral("NOSSANF")).toBool() ? QStringLiteral("0") : QStringLiteral("1"),
                  codPart,
                  tpnf == QLatin1String("NF") ? QStringLiteral("01") : nfce ? QStringLiteral("65") : QStringLiteral("55"),
                  codSit(status),
                  t(doc, "SERIE"),
                  t(doc, "NF"),
                  t(doc, "XML").left(44)};
    // Twenty blanks, one for each field the other branch adds, so that both kinds of line have 29
    // fields. A field added to one branch needs its counterpart here.
    if (!regular) {
        for (int i = 0; i < 20; ++i)
            c << QString();
    } else {
        // Products less discount, plus ST, IPI, freight, insurance and other charges. With
        // products 100, discount 10, ST 5, IPI 2, freight 8 and insurance 1 the document is worth
        // 106.
        const Currency vlDoc = moeda(doc, "TOTPROD") - moeda(doc, "DESCONTO") + moeda(doc, "IMPICMSST") + moeda(doc, "IMPIPI")
                               + moeda(doc, "VLFRETE") + moeda(doc, "VLSEG") + moeda(doc, "VLACESS");
        // The number of instalments chooses the payment code: none (or a null) gives "2", one
        // gives "0", two or more give "1".
        const int parc = doc.value(QStringLiteral("PARC")).toInt();
        const QDate emissao = doc.value(QStringLiteral("DTEMISSAO")).toDate();
        const bool fretePorConta = t(doc, "FRETECTA") == QLatin1String("1");
        // The freight codes depend on the issue date: FRETECTA "1" is written as "0" from 1
        // January 2012 and as "1" before it; any other value as "1" and "2" respectively.
        const QString indFrt = emissao >= QDate(2012, 1, 1) ? (fretePorConta ? QStringLiteral("0") : QStringLiteral("1"))
                                                            : (fretePorConta ? QStringLiteral("1") : QStringLiteral("2"));
        // Blanks the value but keeps its place: a consumer note leaves its last seven fields
        // empty, from the ST base onwards, without shifting the line.
        auto semNC = [&](const QString& v) { return nfce ? QString() : v; };
        c << DataSPED(emissao) << DataSPED(doc.value(QStringLiteral("DTCAD")).toDate()) << abs2(vlDoc.toDouble())
          << (parc <= 0 ? QStringLiteral("2") : parc == 1 ? QStringLiteral("0") : QStringLiteral("1"))
          << abs2(doc, "DESCONTO") << QStringLiteral("0,00") << abs2(doc, "TOTPROD") << indFrt << abs2(doc, "VLFRETE")
          << abs2(doc, "VLSEG") << abs2(doc, "VLACESS") << abs2(doc, "BASEICMS") << abs2(doc, "IMPICMS")
          << semNC(abs2(doc, "BASEICMSST")) << semNC(abs2(doc, "IMPICMSST")) << semNC(abs2(doc, "IMPIPI"))
          << semNC(abs2(doc, "PIS")) << semNC(abs2(doc, "COFINS")) << semNC(QStringLiteral("0,00"))
          << semNC(QStringLiteral("0,00"));
    }
    // This layout ends with two more fields, for regular and irregular documents alike.
    if (x.contmatic())
        c << QString() << QString();
    x.s.linha(c);
}

// The SAT coupon a reversal of an NF-e refers to.
void registroC116(ExecucaoSPED& x, const Linha& doc)
{
    // The whole description must match here, accents included, not just the "999" that natureza999
    // looks for.
    if (t(doc, "OP") != QLatin1String("4")
        || t(doc, "NATOP") != QString::fromUtf8("999 - Estorno de NF-e não cancelada no prazo legal"))
        return;
    // Goes from the reversal back to the sale: the lowest NREGANT among the reversal's rows is the
    // NREG of a row of the sale, and that row gives the sale's order. The invoice of that order
    // and the equipment of its series are read next; if any of these steps finds nothing, no C116
    // is written.
    const QVariant venda = x.c.scalar(QStringLiteral("SELECT NPED FROM MOVCLI WHERE NREG = (SELECT MIN(NREGANT) FROM MOVCLI "
                                                     "WHERE NPED = ?)"),
                                      {doc.value(QStringLiteral("NPED"))});
    if (!venda.isValid() || venda.isNull())
        return;
    const auto nf = LinhasBanco(x.c, QStringLiteral("SELECT SERIE, XML, NF, DTEMISSAO FROM NFISCAL WHERE NPED = ?"), {venda});
    if (nf.empty())
        return;
    // Ordered so that a series with several devices always yields the lowest one, not whichever
    // row the server returns first.
    const auto sat = LinhasBanco(x.c, QStringLiteral("SELECT EQUIPAMENTO FROM NVSAT WHERE SERIE = ? ORDER BY EQUIPAMENTO"),
                                 {t(nf.front(), "SERIE")});
    if (sat.empty())
        return;
    // Zeros fill the equipment number to 9 places and the key to 44: "1234" becomes "000001234".
    // Longer values are not cut.
    x.s.linha({QStringLiteral("C116"), QStringLiteral("59"), t(sat.front(), "EQUIPAMENTO").rightJustified(9, QLatin1Char('0')),
               t(nf.front(), "XML").rightJustified(44, QLatin1Char('0')), t(nf.front(), "NF"),
               DataSPED(nf.front().value(QStringLiteral("DTEMISSAO")).toDate())});
}

// The columns C170 reads of an item.
const QString kColunasC170 = QStringLiteral(
    "MOV.NBOOK, MOV.QTDE, MOV.UN, MOV.TPPROD, "
    "MOV.PRLISTA, MOV.PRUNIT, MOV.CST, MOV.CFOP, MOV.BASEICMS, MOV.ALIQICMS, MOV.VICMS, MOV.BASEICMSST, MOV.ALIQICMSST, "
    "MOV.VST, MOV.BASEIPI, MOV.ALIQIPI, MOV.VIPI, MOV.CSTIPI, MOV.CSTPIS, MOV.CSTCOFINS, MOV.VPIS, MOV.VCOFINS, MOV.PIS, "
    "MOV.COFINS, MOV.VLVENDA");
// The columns C190 sums besides those, and each item's order and own number, by which
// C170 puts a document's items back in their order.
const QString kColunasC190 =
    QStringLiteral("CTR.OP AS K_OP, MOV.VFRETE, MOV.VSEG, MOV.VOUTRO, MOV.NPED AS K_NPED, MOV.NREG AS K_NREG");

// The items of a stretch of the period's documents, one statement per item table: the
// orders whose invoice number lies in the stretch and belongs to a document of the
// period, found again by each document's key.
using ItensDoTrecho = QHash<QString, std::shared_ptr<ItensPorChave>>;

// Whether a product code is in the catalogue, by the code as the columns compare it
// (LIVROS.NBOOK is its key: a code has one row or none).
using ProdutosCadastrados = QHash<QString, bool>;

// The stretch's item codes not yet asked, asked of the catalogue in a few statements,
// so that the month's products are read once rather than once an item.
void cadastraProdutos(ExecucaoSPED& x, const ItensDoTrecho& itens, ProdutosCadastrados& cadastrados)
{
    // Collects the codes as the items spell them, while the map is keyed by ChaveTexto, so two
    // spellings with the same key are asked once.
    QStringList novos;
    for (const std::shared_ptr<ItensPorChave>& tabela : itens)
        for (const QVariant& v : tabela->valoresDe(QStringLiteral("NBOOK"))) {
            const QString codigo = v.toString();
            if (!v.isNull() && !cadastrados.contains(ChaveTexto(codigo))) {
                // Entered as absent first. That keeps a repeated code out of the list, and a code
                // the catalogue lacks stays false and is not asked again in later stretches.
                cadastrados.insert(ChaveTexto(codigo), false);
                novos << codigo;
            }
        }
    for (const QVariantMap& l : LinhasDosCodigos(x.c, QStringLiteral("SELECT NBOOK FROM LIVROS WHERE NBOOK IN (%1)"), novos))
        cadastrados.insert(ChaveTexto(l.value(QStringLiteral("NBOOK")).toString()), true);
}

// Covers the documents from `ini` up to, but not including, `fim`. Each party type in the stretch
// adds its table, so the lookup Bloco_C makes with the same TabelaDoTipo finds an entry for any
// document of the stretch.
ItensDoTrecho leItensDoTrecho(ExecucaoSPED& x, const std::vector<Linha>& docs, size_t ini, size_t fim)
{
    QSet<QString> tabelas;
    QVariantList numeros;
    for (size_t k = ini; k < fim; ++k) {
        tabelas.insert(TabelaDoTipo(t(docs[k], "TIPOCF")));
        numeros << docs[k].value(QStringLiteral("NF"));
    }
    // As in documentos, the dates must precede whatever the branch filter needs.
    QVariantList v{x.e.inicio, x.e.fim};
    const QString notas = QStringLiteral(" NF.DTCAD BETWEEN ? AND ? AND NF.TPNF IN ('NE', 'NC', 'NF') AND NF.SERIE <> 'D'")
                          + x.filtroFilial(QStringLiteral("NF.FILIAL"), v);
    ItensDoTrecho itens;
    // In the order C190 groups them by (the database's order of CST, CFOP and rate),
    // one sort for both records: C170 sorts a document's few items by their numbers.
    // Nothing breaks the ties: they are many, and the server's sort compares its
    // case-blind texts of equal rows cheaply only when nothing follows them.
    for (const QString& tabela : std::as_const(tabelas))
        itens.insert(tabela, std::make_shared<ItensPorChave>(ItensPorChave::DoTrecho(
                                 x, tabela, kColunasC170 + QStringLiteral(", ") + kColunasC190, numeros, notas, v,
                                 QStringLiteral("MOV.CST, MOV.CFOP, MOV.ALIQICMS"))));
    return itens;
}

// The patterns of C170's numbers, read once.
const PadraoSPED kDuasCasas(u"#####0.00");
// Rates of PIS and COFINS.
const PadraoSPED kQuatroCasas(u"#####0.0000");
// Item quantities.
const PadraoSPED kCincoCasas(u"#####0.00000");
const QString kPecaAcentuada = QString::fromUtf8("PÇ");

// Writes one C170 per item that passes the sign test. The rows are shared with C190, so they are
// only read here, never reordered.
void registrosC170(ExecucaoSPED& x, const Linha& doc, const ItensPorChave& itens, const ProdutosCadastrados& cadastrados)
{
    // The items of a reversal are looked up under direction "S", whatever direction its order
    // carries.
    const QString es = natureza999(doc) ? QStringLiteral("S") : t(doc, "ES");
    const bool nossa = doc.value(QStringLiteral("NOSSANF")).toBool();
    const bool reversao = natureza999(doc);
    const std::vector<LinhaItem>& lidas = itens.de(ChaveDoDocumento(doc.value(QStringLiteral("NF")), t(doc, "SERIE"),
                                                                    t(doc, "TPNF"), t(doc, "CLIFORN"), es));
    if (lidas.empty())
        return;
    // Built from the first row and then used to read all of them, which is why the empty case has
    // to leave before this line.
    const ColunasItem k(lidas.front());
    // The items in their order and number (NREG is the items' key).
    std::vector<std::pair<std::pair<qlonglong, qlonglong>, const LinhaItem*>> emOrdem;
    // Pointers are sorted instead of the rows themselves: the rows stay in the CST, CFOP and rate
    // order that registrosC190 depends on.
    emOrdem.reserve(lidas.size());
    for (const LinhaItem& i : lidas)
        emOrdem.push_back({{i[k.npedItem].toLongLong(), i[k.nreg].toLongLong()}, &i});
    std::sort(emOrdem.begin(), emOrdem.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const QString pedido = t(doc, "NPED"), tipoCF = t(doc, "TIPOCF");
    const QString natOp = x.contmatic() ? t(doc, "NATOP") : QString();
    const QString ondeCST = QStringLiteral("no pedido ") + pedido;
    int item = 0;
    for (const auto& [numero, linha] : emOrdem) {
        const LinhaItem& i = *linha;
        // Counted before the sign test, so an omitted item keeps its number: if the second of
        // three is skipped, the lines carry 001 and 003.
        ++item;
        x.rotulo(QStringLiteral("Criando reg C170 - Pedido %1 %2 - Produto %3").arg(pedido, tipoCF, i.texto(k.nbook).toUpper()));
        bool negativo = false;
        for (const int c : {k.baseicms, k.aliqicms, k.vicms, k.baseicmsst, k.aliqicmsst, k.vst, k.baseipi, k.aliqipi, k.vipi})
            negativo = negativo || i.numero(c) < 0;
        // Outside a reversal, an item is left out when its quantity is zero or negative or when
        // any of the nine ICMS, ST and IPI figures above is negative.
        if (!reversao && (i.numero(k.qtde) <= 0 || negativo))
            continue;
        const bool livro = i.texto(k.tpprod) == QLatin1String("L");
        const Currency bruto = i.moeda(k.qtde) * i.numero(k.prlista);
        const Currency venda = i.moeda(k.vlvenda);
        // The gross value is quantity times list price. For ten copies of a book at 50 sold for
        // 400, the contmatic layout shows 500 as the item's value and the other shows 400.
        const QString vlItem = x.contmatic() && (livro || !nossa) ? abs2(bruto.toDouble()) : abs2(venda.toDouble());
        // The discount is the gross value less the sale value, 100 in the same example. A non-book
        // item on the company's own document shows none.
        const QString vlDesc = !livro && nossa ? QStringLiteral("0,00") : abs2((bruto - venda).toDouble());
        const QString cfop = i.texto(k.cfop);
        const QString cstIpi = i.texto(k.cstipi);
        // A text comparison, so an empty CST counts as below "50".
        const bool abaixo50 = cstIpi < QLatin1String("50");
        // Keeps the IPI code on the side of the CFOP. With a CFOP starting with 1, 2 or 3, or with
        // none, codes from "50" up become "49"; with other CFOPs codes below "50" become "99". So
        // "50" under 1102 gives "49", and "00" under 5102 gives "99".
        const QString cstIpiCampo = (cfop.isEmpty() || QStringLiteral("123").contains(cfop.at(0)))
                                        ? (abaixo50 ? cstIpi : QStringLiteral("49"))
                                        : (abaixo50 ? QStringLiteral("99") : cstIpi);
        // The line is written field by field, the numbers straight into it by patterns
        // read once; the CST is checked before its first field.
        const QString cst = CSTSPED(i.texto(k.cst), ondeCST);
        SaidaSPED& s = x.s;
        auto abs2i = [&](int c) { s.adi(std::fabs(i.numero(c)), kDuasCasas); };
        // With a percentage rate the quantity base and the rate per unit stay empty;
        // the base is the item's value.
        auto contribuicao = [&](int taxa, int valor, int cstContribuicao) {
            bool ok = false;
            const double aliq = i.texto(taxa).toDouble(&ok);
            s.adi(i.texto(cstContribuicao));
            // A rate that is missing, not a number or not positive gives a base of 0. With a rate
            // of 1.65 on an item sold for 200 the base is 200. The tax value is taken from the
            // item in either case.
            s.adi(ok && aliq > 0 ? std::fabs(venda.toDouble()) : 0.0, kDuasCasas);
            s.adi(std::fabs(ok ? aliq : 0), kQuatroCasas);
            s.adiVazios(2);
            abs2i(valor);
        };
        const QString un = i.texto(k.un);
        s.adi(QStringLiteral("C170"));
        s.adi(QString::number(item).rightJustified(3, QLatin1Char('0')));
        // The lookup uses the untrimmed code, as cadastraProdutos keyed it. A null code, or one
        // the catalogue lacks, is written as "999999".
        s.adi(!i[k.nbook].isNull() && cadastrados.value(ChaveTexto(i[k.nbook].toString())) ? i.texto(k.nbook).toUpper()
                                                                                             : QStringLiteral("999999"));
        s.adiVazios(1);
        s.adi(std::fabs(i.numero(k.qtde)), kCincoCasas);
        // The accented unit is replaced by its plain spelling; other units pass unchanged.
        s.adi(un == kPecaAcentuada ? QStringLiteral("PC") : un);
        s.adi(vlItem);
        s.adi(vlDesc);
        s.adi(QStringLiteral("0"));
        s.adi(cst);
        s.adi(cfop);
        s.adi(natOp);
        for (const int c : {k.baseicms, k.aliqicms, k.vicms, k.baseicmsst, k.aliqicmsst, k.vst})
            abs2i(c);
        s.adi(QStringLiteral("0"));
        s.adi(cstIpiCampo);
        s.adiVazios(1);
        for (const int c : {k.baseipi, k.aliqipi, k.vipi})
            abs2i(c);
        contribuicao(k.pis, k.vpis, k.cstpis);
        contribuicao(k.cofins, k.vcofins, k.cstcofins);
        // One empty field closes the line, plus one when the file has block B and twenty in the
        // contmatic layout: 1 at least, 22 with both.
        s.adiVazios(1 + (x.temBlocoB() ? 1 : 0) + (x.contmatic() ? 20 : 0));
        s.gravaLinha();
    }
}

// The running sums of one C190 line: the items of a document that share CST, CFOP and ICMS rate.
struct GrupoC190 {
    QString cst, cfop;
    double aliq = 0;
    Currency opr, bc, icms, bcSt, st, ipi;
};

// Adds the group to the run's totals before writing its line, so calling it twice for one group
// would count its tax twice.
void gravaC190(ExecucaoSPED& x, const Linha& doc, const GrupoC190& g)
{
    const QString& cfop = g.cfop;
    const QChar ini = cfop.isEmpty() ? QChar() : cfop.at(0);
    // CFOPs starting with 1, 2 or 3 are credits and those with 5, 6 or 7 debits, except that 5605
    // and 1605 change sides: 5605 adds to the credit and 1605 to the debit. An empty CFOP gives a
    // null character, found in neither list, and adds to neither total.
    if ((QStringLiteral("123").contains(ini) || cfop == QLatin1String("5605")) && cfop != QLatin1String("1605"))
        x.e.creditoICMS += g.icms;
    if ((QStringLiteral("567").contains(ini) || cfop == QLatin1String("1605")) && cfop != QLatin1String("5605"))
        x.e.debitoICMS += g.icms;
    // A positive ST goes to the document's state, in just one of three amounts. Operation "8" is
    // tested first and uses the last amount whatever the CFOP; otherwise a CFOP starting with 1 or
    // 2 uses the first and one with 5 or 6 the second. Other CFOPs add nothing.
    if (positivo(g.st)) {
        const QString uf = t(doc, "UF");
        if (t(doc, "OP") == QLatin1String("8"))
            sintegra::IncluiTblST(x.e, uf, Currency(), Currency(), g.st);
        else if (ini == QLatin1Char('1') || ini == QLatin1Char('2'))
            sintegra::IncluiTblST(x.e, uf, g.st, Currency(), Currency());
        else if (ini == QLatin1Char('5') || ini == QLatin1Char('6'))
            sintegra::IncluiTblST(x.e, uf, Currency(), g.st, Currency());
    }
    // The sums are passed with their sign, unlike the amounts of C100 and C170, which are made
    // absolute.
    x.s.linha({QStringLiteral("C190"), CSTSPED(g.cst, QStringLiteral("na NF ") + t(doc, "NF")), g.cfop, NumeroSPED(g.aliq),
               NumeroSPED(g.opr.toDouble()), NumeroSPED(g.bc.toDouble()), NumeroSPED(g.icms.toDouble()),
               NumeroSPED(g.bcSt.toDouble()), NumeroSPED(g.st.toDouble()), QStringLiteral("0,00"),
               NumeroSPED(g.ipi.toDouble()), QString()});
}

void registrosC190(ExecucaoSPED& x, const Linha& doc, const ItensPorChave& itens)
{
    x.rotulo(QStringLiteral("Criando reg C190 - NF %1 %2 Cli/Forn %3").arg(t(doc, "NF"), t(doc, "SERIE"), t(doc, "CLIFORN")));
    // A consumer note takes every live NFC-e sale of its number and series; another
    // document its own party's items, of the order's direction.
    const bool nfce = t(doc, "TPNF") == QLatin1String("NC");
    // The direction is forced to "S" only for a reversal whose operation is "0"; other documents
    // use their order's own.
    const QString es = !nfce && t(doc, "OP") == QLatin1String("0") && natureza999(doc) ? QStringLiteral("S") : t(doc, "ES");
    const std::vector<LinhaItem>& linhas =
        nfce ? itens.deQualquerParte(ChaveDoDocumento(doc.value(QStringLiteral("NF")), t(doc, "SERIE"), QStringLiteral("NC"),
                                                      QStringLiteral(""), QStringLiteral("S")))
             : itens.de(ChaveDoDocumento(doc.value(QStringLiteral("NF")), t(doc, "SERIE"), t(doc, "TPNF"), t(doc, "CLIFORN"), es));
    if (linhas.empty())
        return;
    const ColunasItem k(linhas.front());
    // Orders of operation "0" count only for a reversal.
    const bool todasAsOperacoes = !nfce && natureza999(doc);
    std::vector<GrupoC190> grupos;
    for (const LinhaItem& i : linhas) {
        const QVariant& op = i[k.op];
        // A null operation is left out together with "0".
        if (!todasAsOperacoes && (op.isNull() || op.toString().toCaseFolded() == QLatin1String("0")))
            continue;
        const QString cst = i.texto(k.cst), cfop = i.texto(k.cfop);
        const double aliq = i.numero(k.aliqicms);
        // Only the last group is compared, which works because the rows arrive sorted by CST, CFOP
        // and rate. Were that order lost, the same combination could produce several C190 lines in
        // one document.
        if (grupos.empty() || grupos.back().cst != cst || grupos.back().cfop != cfop || grupos.back().aliq != aliq)
            grupos.push_back({cst, cfop, aliq, {}, {}, {}, {}, {}, {}});
        GrupoC190& g = grupos.back();
        // The quantity is made absolute, so a returned quantity still adds to the operation's
        // value; the other parts keep their sign. Two units at 50 with IPI 5, ST 8 and freight 10
        // give 123.
        g.opr += Currency::fromDouble(std::fabs(i.numero(k.qtde)) * i.numero(k.prunit)) + i.moeda(k.vipi) + i.moeda(k.vst)
                 + i.moeda(k.vfrete) + i.moeda(k.vseg) + i.moeda(k.voutro);
        g.bc += i.moeda(k.baseicms);
        g.icms += i.moeda(k.vicms);
        g.bcSt += i.moeda(k.baseicmsst);
        g.st += i.moeda(k.vst);
        g.ipi += i.moeda(k.vipi);
    }
    for (const GrupoC190& g : grupos)
        gravaC190(x, doc, g);
}

} // namespace

void Bloco_C(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registro C100"));
    // gravaC190 adds to this table, so it must be empty before the first document.
    x.e.TblST.clear();
    const std::vector<Linha> docs = documentos(x);
    // The block's opening must know whether anything follows, so the documents are read first;
    // consumer sales alone are enough to make it non-empty.
    x.s.abreBloco(QLatin1Char('C'), !docs.empty() || TemVendasConsumidor(x));
    // The items are read a stretch of documents at a time, which bounds what is held.
    ProdutosCadastrados cadastrados;
    // 2500 documents make the stretches 0 to 999, 1000 to 1999 and 2000 to 2499. The items are
    // released after each stretch, while the catalogue answers are kept for the next.
    for (size_t ini = 0; ini < docs.size(); ini += kDocumentosPorLeitura) {
        const size_t fim = std::min(docs.size(), ini + kDocumentosPorLeitura);
        const ItensDoTrecho itens = leItensDoTrecho(x, docs, ini, fim);
        // Must come before the C170 lines of the stretch: a code not yet asked reads as absent and
        // would be written as "999999".
        cadastraProdutos(x, itens, cadastrados);
        for (size_t k = ini; k < fim; ++k) {
            const Linha& doc = docs[k];
            x.rotulo(QStringLiteral("Criando reg C100 - NF %1 %2 Cli/Forn %3 Pedido %4")
                         .arg(t(doc, "NF"), t(doc, "SERIE"), t(doc, "CLIFORN"), t(doc, "NPED")));
            registroC100(x, doc);
            const QString status = t(doc, "STATUS");
            // Documents of any other status have their C100 and nothing below it.
            if (status == QLatin1String("E") || status == QLatin1String("S")) {
                registroC116(x, doc);
                const QString tabela = TabelaDoTipo(t(doc, "TIPOCF"));
                // Items are listed for documents issued by others, and for the company's own only
                // when x.sefaz() is false. The C190 totals are written either way.
                if (!doc.value(QStringLiteral("NOSSANF")).toBool() || !x.sefaz())
                    registrosC170(x, doc, *itens.value(tabela), cadastrados);
                registrosC190(x, doc, *itens.value(tabela));
            }
            x.avanca(int(k) + 1, int(docs.size()));
        }
    }
    // These calls write into the block still open, so they must stay between the last document and
    // fechaBloco, in this order.
    Bloco_C300(x);
    Bloco_C400_nvcash(x);
    Bloco_C800(x);
    x.s.fechaBloco(QLatin1Char('C'));
}

} // namespace nvx::fiscal_export::sped
