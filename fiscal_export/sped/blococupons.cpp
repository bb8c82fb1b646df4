/*
 * Writes block C's consumer sales: series-D notes, fiscal-printer coupons and SAT coupons. Each
 * Bloco_ function reads rows from the database and sends them to x.s.linha, a parent record before
 * its children, so the ORDER BY of each query and the order of the calls decide the order in the
 * file. For notes and printer coupons, profile "B" gets values summed by day and other profiles
 * get them document by document. The ICMS written in the tax records is also added to
 * x.e.debitoICMS, so a function run twice for one ExecucaoSPED would count it twice. A printer's
 * day is gathered whole by LeDiaReducao before reducao writes it.
 */
#include "fiscal_export/sped/blococupons.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sped/blococ.h"
#include "fiscal_export/sped/inconsistenciassped.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "fiscal_export/sped/spedfiscal.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"

#include <QHash>
#include <map>
#include <vector>

namespace nvx::fiscal_export::sped {

namespace {

// Compared exactly, case included, with the totaliser codes of R03; cuponsDoDia repeats the same
// text inside its SQL, so the two have to change together.
const QString kCanT = QStringLiteral("Can-T");
// Product code for coupon items that x.produtoDoCupom cannot resolve: C470 uses it item by item,
// while C425 sums such items into one line.
const QString kGenerico = QStringLiteral("999999");

// Uses NumeroSPED's default format; quantities pass their own three-decimal pattern instead.
QString dinheiro(Currency v)
{
    return NumeroSPED(v.toDouble());
}

// A value rounded to cents, as the records write it and the totals add it.
Currency centavos(Currency v)
{
    // The raw value counts ten-thousandths, so 100 raw units are one cent. Division truncates
    // toward zero, which is why the half cent added takes the value's sign: 12.345 is raw 123450,
    // becomes 123500 and gives 12.35, and -12.345 gives -12.35.
    const qint64 r = v.raw();
    return Currency::fromRaw((r + (r < 0 ? -50 : 50)) / 100 * 100);
}

// A record number with at least six digits: 42 gives "000042", null gives "000000", and a longer
// number is kept whole rather than cut.
QString seis(const QVariant& v)
{
    return QString::number(v.toLongLong()).rightJustified(6, QLatin1Char('0'));
}

// ---- Series-D consumer notes ----

QString filtroNotasD(ExecucaoSPED& x, QVariantList& valores)
{
    // The values are appended in the order of the question marks, dates first and then the branch,
    // so a caller may add conditions with placeholders of their own only after this text. The
    // period is tested on DTCAD, not on the issue date, so DTEMISSAO may fall outside it.
    valores << x.e.inicio << x.e.fim;
    return QStringLiteral(" NF.DTCAD BETWEEN ? AND ? AND NF.TPNF = 'NF' AND NF.SERIE = 'D'")
           + x.filtroFilial(QStringLiteral("NF.FILIAL"), valores);
}

// Counts the period's series-D notes, cancelled ones included, whose NPED has a CTR row with an OP
// other than '0'. Zero makes Bloco_C300 write nothing.
int notasD(ExecucaoSPED& x)
{
    QVariantList v;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM NFISCAL NF INNER JOIN CTR ON NF.NPED = CTR.NPED WHERE")
                        + filtroNotasD(x, v) + QStringLiteral(" AND CTR.OP <> '0'");
    return x.c.scalar(sql, v).toInt();
}

// Sums of one CST, CFOP and ICMS rate. Callers fill it by position, so the order of the fields
// matters. The CST stays as stored here, and gravaGrupo converts it.
struct GrupoImposto {
    QString cst, cfop;
    double aliq = 0;
    Currency opr, bc, icms;
};

// Writes one tax group as C390 or C320 and adds its ICMS to the debit in the same place, which
// keeps the debit in step with the records. `onde` only serves the message given when the CST is
// not a whole number.
void gravaGrupo(ExecucaoSPED& x, const QString& reg, const GrupoImposto& g, const QString& onde)
{
    x.e.debitoICMS += g.icms;
    x.s.linha({reg, CSTSPED(g.cst, onde), g.cfop, NumeroSPED(g.aliq), dinheiro(g.opr), dinheiro(g.bc), dinheiro(g.icms),
               QStringLiteral("0"), QString()});
}

// Profile other than "B": one C350 per live note with its items and their taxes.
void notasPorDocumento(ExecucaoSPED& x)
{
    // Each note is written complete before the next one: C350, then its C370 items, then its C390
    // tax groups.
    QVariantList v;
    const auto notas = LinhasBanco(x.c,
                                   QStringLiteral("SELECT NF.NPED, NF.NF, NF.DTEMISSAO, NF.TOTPROD, NF.VLCONTABIL, NF.DESCONTO "
                                                  "FROM NFISCAL NF WHERE")
                                       + filtroNotasD(x, v) + QStringLiteral(" AND NF.ES <> 'C' ORDER BY NF.NF"),
                                   v);
    for (const QVariantMap& n : notas) {
        x.s.linha({QStringLiteral("C350"), QStringLiteral("D"), QString(), TextoDe(n, "NF"),
                   DataSPED(n.value(QStringLiteral("DTEMISSAO")).toDate()), QString(), dinheiro(MoedaDe(n, "TOTPROD")),
                   dinheiro(MoedaDe(n, "VLCONTABIL")), dinheiro(MoedaDe(n, "DESCONTO")), QStringLiteral("0"),
                   QStringLiteral("0"), QString()});
        // Both queries below look up MOVCLI by this one value, so the items and the tax groups
        // describe the same rows.
        const QVariantList nped{n.value(QStringLiteral("NPED"))};
        // Item numbers start again at 1 for each note and follow NREG.
        int item = 0;
        for (const QVariantMap& i : LinhasBanco(x.c,
                                                QStringLiteral("SELECT NBOOK, QTDE, UN, VLVENDA, DESCONTO FROM MOVCLI WHERE "
                                                               "NPED = ? ORDER BY NREG"),
                                                nped))
            x.s.linha({QStringLiteral("C370"), QString::number(++item), TextoDe(i, "NBOOK").toUpper(),
                       NumeroSPED(NumeroDe(i, "QTDE"), QStringLiteral("#####0.000")), UnidadeSPED(TextoDe(i, "UN")),
                       dinheiro(MoedaDe(i, "VLVENDA")), dinheiro(MoedaDe(i, "DESCONTO"))});
        // The database sums the items here, so a note whose five items share one CST, CFOP and
        // rate gets five C370 and a single C390.
        for (const QVariantMap& g : LinhasBanco(x.c,
                                                QStringLiteral("SELECT CST, CFOP, ALIQICMS, SUM(VLVENDA) AS VLOPR, SUM(BASEICMS) "
                                                               "AS VLBC, SUM(VICMS) AS VLICMS FROM MOVCLI WHERE NPED = ? "
                                                               "GROUP BY CST, CFOP, ALIQICMS ORDER BY CST, CFOP, ALIQICMS"),
                                                nped))
            gravaGrupo(x, QStringLiteral("C390"),
                       {TextoDe(g, "CST"), TextoDe(g, "CFOP"), NumeroDe(g, "ALIQICMS"), MoedaDe(g, "VLOPR"),
                        MoedaDe(g, "VLBC"), MoedaDe(g, "VLICMS")},
                       QStringLiteral("na nota série D ") + TextoDe(n, "NF"));
    }
}

// A product's sums within one tax group of one day. A product sold under two rates on that day has
// an entry in each group, and so two C321 records.
struct ProdutoDia {
    QString nbook, un;
    double qtde = 0;
    Currency valor, desconto, bc, icms;
};

// Profile "B": one C300 per issue day, its cancelled numbers (C310), and the day's
// live items summed by taxes (C320) and by product (C321).
void notasPorDia(ExecucaoSPED& x)
{
    // Three reads with the same filter are joined in memory by issue day. Cancelled notes stay in
    // the day's number range but add 0 to its value: notes 10 of 50.00, 11 cancelled and 12 of
    // 20.00 give a C300 from 000010 to 000012 with 70.00.
    QVariantList v;
    const auto dias = LinhasBanco(
        x.c,
        QStringLiteral("SELECT NF.DTEMISSAO, MIN(NF.NF) AS MENORNF, MAX(NF.NF) AS MAIORNF, SUM(CASE WHEN NF.ES = 'C' THEN 0 "
                       "ELSE NF.VLCONTABIL END) AS VLNF FROM NFISCAL NF WHERE")
            + filtroNotasD(x, v) + QStringLiteral(" GROUP BY NF.DTEMISSAO ORDER BY NF.DTEMISSAO"),
        v);
    // Each query needs a list of its own, because filtroNotasD appends: reusing `v` would leave
    // more values than placeholders.
    QVariantList vc;
    // Equal keys keep their order of insertion, so the numbers of a day come out in the NF order
    // of the query.
    std::multimap<QDate, QString> cancelados;
    for (const QVariantMap& n : LinhasBanco(x.c,
                                            QStringLiteral("SELECT NF.DTEMISSAO, NF.NF FROM NFISCAL NF WHERE")
                                                + filtroNotasD(x, vc) + QStringLiteral(" AND NF.ES = 'C' ORDER BY NF.NF"),
                                            vc))
        cancelados.emplace(n.value(QStringLiteral("DTEMISSAO")).toDate(), TextoDe(n, "NF"));
    // The sort has to begin with DTEMISSAO, as the day list does, and go on with the tax fields
    // and the product. The loops below find days, groups and products only by noticing that a
    // value changed from one row to the next.
    QVariantList vi;
    const auto itens = LinhasBanco(
        x.c,
        QStringLiteral("SELECT NF.DTEMISSAO, MOV.CST, MOV.CFOP, MOV.ALIQICMS, MOV.NBOOK, MOV.UN, MOV.QTDE, MOV.VLVENDA, "
                       "MOV.DESCONTO, MOV.BASEICMS, MOV.VICMS FROM MOVCLI MOV INNER JOIN NFISCAL NF ON MOV.NPED = NF.NPED "
                       "WHERE")
            + filtroNotasD(x, vi)
            + QStringLiteral(" AND NF.ES <> 'C' ORDER BY NF.DTEMISSAO, MOV.CST, MOV.CFOP, MOV.ALIQICMS, MOV.NBOOK"),
        vi);
    // Position in `itens`, never reset between days. Both lists rise by date, so when a day is
    // done it already stands on the first item of a later day.
    size_t p = 0;
    for (const QVariantMap& d : dias) {
        const QDate dia = d.value(QStringLiteral("DTEMISSAO")).toDate();
        x.s.linha({QStringLiteral("C300"), QStringLiteral("02"), QStringLiteral("D"), QString(),
                   seis(d.value(QStringLiteral("MENORNF"))), seis(d.value(QStringLiteral("MAIORNF"))), DataSPED(dia),
                   dinheiro(MoedaDe(d, "VLNF")), QStringLiteral("0"), QStringLiteral("0"), QString()});
        // A day without cancelled notes gives an empty range and no C310.
        const auto [de, ate] = cancelados.equal_range(dia);
        for (auto it = de; it != ate; ++it)
            x.s.linha({QStringLiteral("C310"), it->second});
        // Each turn handles one tax group and takes its key from the current row, so the inner
        // loop consumes at least that row and this loop cannot stall. A day with only cancelled
        // notes does not enter it and has no C320.
        while (p < itens.size() && itens[p].value(QStringLiteral("DTEMISSAO")).toDate() == dia) {
            GrupoImposto g{TextoDe(itens[p], "CST"), TextoDe(itens[p], "CFOP"), NumeroDe(itens[p], "ALIQICMS"), {}, {}, {}};
            std::vector<ProdutoDia> produtos;
            for (; p < itens.size(); ++p) {
                const QVariantMap& i = itens[p];
                // Leaves `p` on the first row that does not belong, which then opens the next
                // group or waits for its day.
                if (i.value(QStringLiteral("DTEMISSAO")).toDate() != dia || TextoDe(i, "CST") != g.cst
                    || TextoDe(i, "CFOP") != g.cfop || NumeroDe(i, "ALIQICMS") != g.aliq)
                    break;
                g.opr += MoedaDe(i, "VLVENDA");
                g.bc += MoedaDe(i, "BASEICMS");
                g.icms += MoedaDe(i, "VICMS");
                const QString nbook = TextoDe(i, "NBOOK").toUpper();
                // Only the last entry is compared, which is enough because the rows come sorted by
                // NBOOK within the group. The unit is the one of the product's first row.
                if (produtos.empty() || produtos.back().nbook != nbook)
                    produtos.push_back({nbook, UnidadeSPED(TextoDe(i, "UN")), 0, {}, {}, {}, {}});
                ProdutoDia& pr = produtos.back();
                pr.qtde += NumeroDe(i, "QTDE");
                pr.valor += MoedaDe(i, "VLVENDA");
                pr.desconto += MoedaDe(i, "DESCONTO");
                pr.bc += MoedaDe(i, "BASEICMS");
                pr.icms += MoedaDe(i, "VICMS");
            }
            // The parent C320 needs the whole group's sums, so the products wait in `produtos`
            // until it has been written.
            gravaGrupo(x, QStringLiteral("C320"), g, QStringLiteral("nas notas série D de ") + dia.toString("dd/MM/yyyy"));
            for (const ProdutoDia& pr : produtos)
                x.s.linha({QStringLiteral("C321"), pr.nbook, NumeroSPED(pr.qtde, QStringLiteral("#####0.000")), pr.un,
                           dinheiro(pr.valor), dinheiro(pr.desconto), dinheiro(pr.bc), dinheiro(pr.icms), QStringLiteral("0"),
                           QStringLiteral("0")});
        }
    }
}

// ---- Fiscal-printer coupons ----

} // namespace

// EXISTS lists a printer once however many reductions it has in the period; a join would repeat it
// for each one. The two dates enter the list before filtroFilial adds the branch, matching the
// placeholders.
std::vector<Impressora> ImpressorasComReducao(ExecucaoSPED& x)
{
    QVariantList v{x.e.inicio, x.e.fim};
    const auto linhas = LinhasBanco(
        x.c,
        QStringLiteral("SELECT P.NUMERODEFABRICACAO, P.MODELODOECF, P.FILIAL FROM R01 P WHERE EXISTS (SELECT 1 FROM R02 Z "
                       "WHERE Z.NFABRICACAO = P.NUMERODEFABRICACAO AND Z.FILIAL = P.FILIAL AND Z.DATA BETWEEN ? AND ?)")
            + x.filtroFilial(QStringLiteral("P.FILIAL"), v) + QStringLiteral(" ORDER BY P.NUMERODEFABRICACAO, P.FILIAL"),
        v);
    std::vector<Impressora> lista;
    for (const QVariantMap& r : linhas)
        lista.push_back({TextoDe(r, "NUMERODEFABRICACAO"), TextoDe(r, "MODELODOECF"), TextoDe(r, "FILIAL")});
    return lista;
}

// LeDiaReducao and LinhaC405 take these columns by name from the row. A column dropped from this
// SELECT would not fail there but would read as an empty value, which `seis` writes as zeros.
std::vector<QVariantMap> ReducoesDe(ExecucaoSPED& x, const Impressora& ecf)
{
    return LinhasBanco(x.c,
                       QStringLiteral("SELECT CRZ, DATA, CRO, COO, GT, VDBRUTADIARIA FROM R02 WHERE NFABRICACAO = ? AND "
                                      "FILIAL = ? AND DATA BETWEEN ? AND ? ORDER BY CRZ"),
                       {ecf.serie, ecf.filial, x.e.inicio, x.e.fim});
}

namespace {

// The cancelled items' value of the printer's day, for a day whose reduction lacks
// its single "Can-T" totaliser. The period's days of a printer come from one grouped
// read; a day outside the period is read by itself.
Currency canceladosDoDia(ExecucaoSPED& x, const Impressora& ecf, const QDate& dia)
{
    // Ends in "AND " so that each use adds its own date condition; the first two values are always
    // the printer's serial and the branch. It sums the cancelled items of coupons with a value
    // above 0.
    static const QString base = QStringLiteral("SELECT C.DATA, SUM(I.VLVENDA) AS VALOR FROM R04 C INNER JOIN R05 I ON "
                                               "I.NUMERODEFABRICACAO = C.NUMERODEFABRICACAO AND I.FILIAL = C.FILIAL AND "
                                               "I.NF = C.NF WHERE C.NUMERODEFABRICACAO = ? AND C.FILIAL = ? AND C.VLPED > 0 "
                                               "AND I.CANC = 'S' AND ");
    // SUM gives null when all the values it adds are null, and that counts as zero.
    auto soma = [](const QVariantMap& l) { return l.value(QStringLiteral("VALOR")).isNull() ? Currency() : MoedaDe(l, "VALOR"); };
    // The stored map covers only the period, so looking up an outside day there would give zero
    // even if it had cancelled items.
    if (dia < x.e.inicio || dia > x.e.fim) {
        const auto l = LinhasBanco(x.c, base + QStringLiteral("C.DATA = ? GROUP BY C.DATA"), {ecf.serie, ecf.filial, dia});
        return l.empty() ? Currency() : soma(l.front());
    }
    // The line break keeps the two parts apart: serial "12" with branch "3" does not collide with
    // serial "1" with branch "23".
    const QString chave = ecf.serie + QLatin1Char('\n') + ecf.filial;
    auto it = x.canceladosPorImpressora.find(chave);
    // An empty result is stored too, so a printer without cancelled items is queried only once per
    // run. The stored days hold only while the period in x.e stays the same.
    if (it == x.canceladosPorImpressora.end()) {
        QHash<QDate, Currency> dias;
        for (const QVariantMap& l : LinhasBanco(x.c, base + QStringLiteral("C.DATA BETWEEN ? AND ? GROUP BY C.DATA"),
                                                {ecf.serie, ecf.filial, x.e.inicio, x.e.fim})) {
            // A day stored as text counts only as the day itself, as the day's own
            // comparison would take it.
            const QVariant d = l.value(QStringLiteral("DATA"));
            const QDate data = d.toDate();
            if (d.typeId() == QMetaType::QString && d.toString() != data.toString(Qt::ISODate))
                continue;
            dias.insert(data, soma(l));
        }
        it = x.canceladosPorImpressora.insert(chave, dias);
    }
    // A day without an entry gives a zero value.
    return it->value(dia);
}

// Rebuilds the document from its digits as a number, dropping leading zeros and padding again: up
// to 11 remaining digits become 11, more become 14. So "123" gives "00000000123", and a number of
// 13 digits gets one zero in front.
QString cpfCnpj(const QString& documento)
{
    const QString digitos = SoDigitos(documento);
    bool ok = false;
    const qulonglong n = digitos.toULongLong(&ok);
    // Conversion fails for a text without digits and for one too large for 64 bits; these and an
    // all-zero document leave the field blank.
    if (!ok || n == 0)
        return QString();
    const QString t = QString::number(n);
    return t.rightJustified(t.size() <= 11 ? 11 : 14, QLatin1Char('0'));
}

void cuponsDoDia(ExecucaoSPED& x, const Impressora& ecf, const QDate& dia)
{
    // Writes one C460 per coupon of the day, followed by its C470 items. Coupons and items come
    // from two reads matched by coupon number, instead of one more query for each coupon.
    const auto cupons = LinhasBanco(x.c,
                                    QStringLiteral("SELECT NF, CANC, DATA, VLPED, CPFCNPJCLI, NOMECLI FROM R04 WHERE DATA = ? "
                                                   "AND NUMERODEFABRICACAO = ? AND FILIAL = ? AND VLPED > 0 ORDER BY NF"),
                                    {dia, ecf.serie, ecf.filial});
    // The live items of the day's coupons, read at once and found by coupon number.
    QHash<qlonglong, std::vector<QVariantMap>> itensDoCupom;
    // COALESCE keeps items whose totaliser is null, which a bare <> would drop silently. Ordering
    // by NITEM inside each NF gives the C470 their order.
    for (QVariantMap& i : LinhasBanco(x.c,
                                      QStringLiteral("SELECT I.NF, I.CODIGO, I.QTDE, I.UNIDADE, I.VLVENDA, I.TOTALIZADORPARCIAL "
                                                     "FROM R05 I WHERE I.NUMERODEFABRICACAO = ? AND I.FILIAL = ? AND "
                                                     "COALESCE(I.TOTALIZADORPARCIAL, '') <> 'Can-T' AND I.CANC = 'N' AND I.NF IN "
                                                     "(SELECT C.NF FROM R04 C WHERE C.DATA = ? AND C.NUMERODEFABRICACAO = ? AND "
                                                     "C.FILIAL = ? AND C.VLPED > 0) ORDER BY I.NF, I.NITEM"),
                                      {ecf.serie, ecf.filial, dia, ecf.serie, ecf.filial}))
        if (!i.value(QStringLiteral("NF")).isNull())
            itensDoCupom[i.value(QStringLiteral("NF")).toLongLong()].push_back(std::move(i));
    // A named empty list lets both sides of the conditional below be references, so the loop walks
    // the stored items without copying them.
    static const std::vector<QVariantMap> semItens;
    for (const QVariantMap& c : cupons) {
        const QString nf = TextoDe(c, "NF");
        x.rotulo(QStringLiteral("Criando reg C460 - Cupom ") + nf);
        // Whatever is not exactly "N" counts as cancelled, an empty CANC too. Such a coupon keeps
        // only its number and situation "02", with no items.
        if (TextoDe(c, "CANC") != QLatin1String("N")) {
            x.s.linha({QStringLiteral("C460"), QStringLiteral("2D"), QStringLiteral("02"), nf, QString(), QString(), QString(),
                       QString(), QString(), QString()});
            continue;
        }
        x.s.linha({QStringLiteral("C460"), QStringLiteral("2D"), QStringLiteral("00"), nf,
                   DataSPED(c.value(QStringLiteral("DATA")).toDate()), dinheiro(MoedaDe(c, "VLPED")), QStringLiteral("0"),
                   QStringLiteral("0"), cpfCnpj(TextoDe(c, "CPFCNPJCLI")), TextoDe(c, "NOMECLI")});
        // A null number would convert to 0 and could pick up the items of a coupon 0, so it is
        // treated as having none.
        const QVariant numero = c.value(QStringLiteral("NF"));
        const auto doCupom = numero.isNull() ? itensDoCupom.cend() : itensDoCupom.constFind(numero.toLongLong());
        for (const QVariantMap& i : doCupom == itensDoCupom.cend() ? semItens : doCupom.value()) {
            const TributacaoTotalizador t = TributacaoDe(TextoDe(i, "TOTALIZADORPARCIAL"));
            // An item cannot be written without CST and CFOP, so this ends the writing with a
            // message naming the coupon, printer and totaliser. The C490 loop in `reducao` skips
            // such a totaliser instead.
            if (!t.definida)
                throw RecusaSPED(QStringLiteral("Cupom %1 do ECF %2: totalizador %3 sem tributação definida.")
                                     .arg(nf.rightJustified(6, QLatin1Char('0')), ecf.serie, TextoDe(i, "TOTALIZADORPARCIAL")));
            const QString produto = x.produtoDoCupom(TextoDe(i, "CODIGO"));
            // An item without a known product gets the generic code and also the unit "UN" in
            // place of its own.
            x.s.linha({QStringLiteral("C470"), produto.isEmpty() ? kGenerico : produto.toUpper(),
                       NumeroSPED(NumeroDe(i, "QTDE"), QStringLiteral("#####0.000")), QStringLiteral("0"),
                       produto.isEmpty() ? QStringLiteral("UN") : UnidadeSPED(TextoDe(i, "UNIDADE")),
                       dinheiro(MoedaDe(i, "VLVENDA")), t.cst, t.cfop, NumeroSPED(t.aliquota, QStringLiteral("000000")),
                       QStringLiteral("0"), QStringLiteral("0")});
        }
    }
}

// Profile "B": the day's live items of a totaliser summed per product.
void itensDoTotalizador(ExecucaoSPED& x, const Impressora& ecf, const QDate& dia, const QString& totalizador)
{
    // Writes the C425 records under the C420 just written for this totaliser. Grouping by CODIGO
    // alone needs one unit per code, which MIN picks if the rows differ.
    const auto codigos = LinhasBanco(
        x.c,
        QStringLiteral("SELECT I.CODIGO, MIN(I.UNIDADE) AS UN, SUM(I.QTDE) AS QTDE, SUM(I.VLVENDA) AS VLVENDA FROM R05 I "
                       "INNER JOIN R04 C ON C.NUMERODEFABRICACAO = I.NUMERODEFABRICACAO AND C.FILIAL = I.FILIAL AND C.NF = I.NF "
                       "WHERE I.DATA = ? AND I.NUMERODEFABRICACAO = ? AND I.FILIAL = ? AND I.TOTALIZADORPARCIAL = ? AND "
                       "C.CANC = 'N' GROUP BY I.CODIGO ORDER BY I.CODIGO"),
        {dia, ecf.serie, ecf.filial, totalizador});
    // Codes without a known product are gathered and written once after the loop: two of them with
    // 1.5 and 2 give a single 999999 line with 3.5.
    double qtdeGenerico = 0;
    Currency valorGenerico;
    for (const QVariantMap& c : codigos) {
        const QString produto = x.produtoDoCupom(TextoDe(c, "CODIGO"));
        if (produto.isEmpty()) {
            qtdeGenerico += NumeroDe(c, "QTDE");
            valorGenerico += MoedaDe(c, "VLVENDA");
            continue;
        }
        x.s.linha({QStringLiteral("C425"), produto.toUpper(), NumeroSPED(NumeroDe(c, "QTDE"), QStringLiteral("#####0.000")),
                   UnidadeSPED(TextoDe(c, "UN")), dinheiro(MoedaDe(c, "VLVENDA")), QStringLiteral("0"), QStringLiteral("0")});
    }
    if (qtdeGenerico > 0)
        x.s.linha({QStringLiteral("C425"), kGenerico, NumeroSPED(qtdeGenerico, QStringLiteral("#####0.000")), QStringLiteral("UN"),
                   dinheiro(valorGenerico), QStringLiteral("0"), QStringLiteral("0")});
}

// Writes one reduction in the order C405, C420 with its C425 in profile "B", coupons in the other
// profiles, then C490. The day is read whole first because C405 carries the gross sales, known
// only after all the totalisers.
void reducao(ExecucaoSPED& x, const Impressora& ecf, const QVariantMap& z)
{
    x.rotulo(QStringLiteral("Criando reg C405"));
    const DiaReducao r = LeDiaReducao(x, ecf, z);
    const QDate& dia = r.dia;
    const std::vector<Totalizador>& totais = r.totais;
    const Currency& cancelados = r.cancelados;
    x.s.linha(LinhaC405(r));
    const auto c420 = [&](const QString& codigo, Currency valor) {
        // A "T" in the third place marks a taxed totaliser, whose first two characters fill the
        // number field: "01T1800" gives "01". "Can-T" has an "n" there and "F1" is too short, so
        // both leave it blank.
        const bool tributado = codigo.size() >= 3 && codigo.at(2) == QLatin1Char('T');
        x.s.linha({QStringLiteral("C420"), codigo, dinheiro(valor), tributado ? codigo.left(2) : QString(), QString()});
    };
    const bool perfilB = x.e.Perfil.trimmed() == QLatin1String("B");
    // "OPNF" gets its C420 here like the others, although it is left out of the gross sales.
    for (const Totalizador& t : totais) {
        c420(t.codigo, t.valor);
        if (perfilB)
            itensDoTotalizador(x, ecf, dia, t.codigo);
    }
    // Above zero only when LeDiaReducao had to sum the cancelled items itself. With a single
    // "Can-T" totaliser this is zero, and the loop above has written that totaliser if it had a
    // value.
    if (cancelados > Currency())
        c420(kCanT, cancelados);
    if (!perfilB)
        cuponsDoDia(x, ecf, dia);
    // A second pass over the same totalisers, because the C490 come after all the C420 and coupons
    // of the day.
    for (const Totalizador& t : totais) {
        const TributacaoTotalizador trib = TributacaoDe(t.codigo);
        if (!trib.definida)
            continue;
        // The rate is a percentage, and the result is rounded before it is added, so the debit
        // equals the sum of the C490 as written: 33.33 at 18 is 5.9994 and counts as 6.00. Untaxed
        // totalisers have zero base and ICMS.
        const Currency icms = trib.tributado ? centavos(t.valor * (trib.aliquota / 100.0)) : Currency();
        x.e.debitoICMS += icms;
        x.s.linha({QStringLiteral("C490"), trib.cst, trib.cfop, NumeroSPED(trib.aliquota, QStringLiteral("000000")),
                   NumeroSPED(t.valor.toDouble(), QStringLiteral("#######0.00")),
                   dinheiro(trib.tributado ? t.valor : Currency()), dinheiro(icms), QString()});
    }
}

// ---- SAT coupons ----

QString filtroSAT(ExecucaoSPED& x, QVariantList& valores)
{
    // The text relies on the alias NF, so it also fits inside the subquery of Bloco_C800. A coupon
    // without XML is left out, since its key is taken from there.
    valores << x.e.inicio << x.e.fim;
    return QStringLiteral(" NF.DTCAD BETWEEN ? AND ? AND NF.TPNF = 'CE' AND NF.XML IS NOT NULL AND NF.XML <> ''")
           + x.filtroFilial(QStringLiteral("NF.FILIAL"), valores);
}

} // namespace

DiaReducao LeDiaReducao(ExecucaoSPED& x, const Impressora& ecf, const QVariantMap& z)
{
    DiaReducao r;
    r.dia = z.value(QStringLiteral("DATA")).toDate();
    r.z = z;
    const QDate& dia = r.dia;
    std::vector<Totalizador>& totais = r.totais;
    int canT = 0;
    Currency& bruto = r.bruto;
    for (const QVariantMap& t : LinhasBanco(x.c,
                                            QStringLiteral("SELECT TOTALIZADORPARCIAL, VALORACUMULADO FROM R03 WHERE "
                                                           "NUMERODEFABRICACAO = ? AND FILIAL = ? AND CRZ = ? ORDER BY "
                                                           "TOTALIZADORPARCIAL"),
                                            {ecf.serie, ecf.filial, z.value(QStringLiteral("CRZ"))})) {
        const QString codigo = TextoDe(t, "TOTALIZADORPARCIAL");
        const Currency valor = MoedaDe(t, "VALORACUMULADO");
        // Counted before the test for a value above 0: a single "Can-T" row of 0.00 is enough to
        // keep the cancelled items from being summed.
        if (codigo == kCanT)
            ++canT;
        if (valor > Currency()) {
            totais.push_back({codigo, valor});
            if (codigo != QLatin1String("OPNF"))
                bruto += valor;
        }
    }
    // Without exactly one "Can-T" totaliser the cancelled items count in the gross sales.
    r.cancelados = canT != 1 ? canceladosDoDia(x, ecf, dia) : Currency();
    // With 500.00 in "01T1800", 100.00 in "F1", 30.00 in "OPNF", no "Can-T" and 20.00 of cancelled
    // items, the gross is 620.00. With one "Can-T" of 20.00 it is the same, as the loop has
    // already added it.
    if (r.cancelados > Currency())
        bruto += r.cancelados;
    // LinhaC405 takes only the grand total from these values; its gross sales come from the sum of
    // the totalisers.
    r.valores = sintegra::ValoresReducao(z.value(QStringLiteral("GT")), z.value(QStringLiteral("VDBRUTADIARIA")));
    return r;
}

// `r.z` has to be a row of ReducoesDe, as the counters are read from it. CRO takes three digits,
// so 7 gives "007", while CRZ and COO take six.
QStringList LinhaC405(const DiaReducao& r)
{
    return {QStringLiteral("C405"), DataSPED(r.dia),
            QString::number(r.z.value(QStringLiteral("CRO")).toLongLong()).rightJustified(3, QLatin1Char('0')),
            seis(r.z.value(QStringLiteral("CRZ"))), seis(r.z.value(QStringLiteral("COO"))), dinheiro(r.valores.gt()),
            dinheiro(r.bruto)};
}

// Stops at the first kind of sale found. Printers and SAT are queried only when their flags are
// on, the same flags that Bloco_C400_nvcash and Bloco_C800 test before writing.
bool TemVendasConsumidor(ExecucaoSPED& x)
{
    if (notasD(x) > 0)
        return true;
    if (x.e.vTemNVCASH && !ImpressorasComReducao(x).empty())
        return true;
    QVariantList v;
    return x.e.vTemSAT
           && x.c.scalar(QStringLiteral("SELECT COUNT(*) FROM NFISCAL NF WHERE") + filtroSAT(x, v), v).toInt() > 0;
}

void Bloco_C300(ExecucaoSPED& x)
{
    x.rotulo(QStringLiteral("Criando registro C300"));
    if (notasD(x) == 0)
        return;
    // Trimmed, so a "B" stored with padding still selects the daily summary.
    if (x.e.Perfil.trimmed() == QLatin1String("B"))
        notasPorDia(x);
    else
        notasPorDocumento(x);
}

void Bloco_C400_nvcash(ExecucaoSPED& x)
{
    if (!x.e.vTemNVCASH)
        return;
    // A printer with no reduction in the period is absent from this list, so a C400 has at least
    // one reduction to report.
    const std::vector<Impressora> ecfs = ImpressorasComReducao(x);
    int n = 0;
    for (const Impressora& ecf : ecfs) {
        x.rotulo(QStringLiteral("Criando reg C400"));
        x.s.linha({QStringLiteral("C400"), QStringLiteral("2D"), ecf.modelo, ecf.serie, QStringLiteral("1")});
        for (const QVariantMap& z : ReducoesDe(x, ecf))
            reducao(x, ecf, z);
        x.avanca(++n, int(ecfs.size()));
    }
}

void Bloco_C800(ExecucaoSPED& x)
{
    if (!x.e.vTemSAT)
        return;
    x.rotulo(QStringLiteral("Criando registro C800"));
    QVariantList v;
    // Writes one C800 per coupon, in the order of OBS1 and then number, and under it the C850 tax
    // groups found by NPED.
    const auto cupons = LinhasBanco(x.c,
                                    QStringLiteral("SELECT NF.NPED, NF.NF, NF.ES, NF.DTEMISSAO, NF.VLCONTABIL, NF.PIS, "
                                                   "NF.COFINS, NF.XML, NF.DESCONTO, NF.TOTPROD, NF.VLACESS, NF.IMPICMS, "
                                                   "CTR.CPFCNPJ FROM NFISCAL NF INNER JOIN CTR ON NF.NPED = CTR.NPED WHERE")
                                        + filtroSAT(x, v) + QStringLiteral(" ORDER BY NF.OBS1, NF.NF"),
                                    v);
    // The coupons' items by origin, CST, CFOP and rate, read at once.
    QVariantList vg;
    // The GROUP BY order survives in each list, so a coupon's C850 follow origin, CST, CFOP and
    // rate.
    QHash<qlonglong, std::vector<QVariantMap>> grupos;
    for (QVariantMap& g : LinhasBanco(x.c,
                                      QStringLiteral("SELECT MOV.NPED, MOV.ORIG, MOV.CST, MOV.CFOP, MOV.ALIQICMS, SUM(MOV.VLVENDA) "
                                                     "AS VLOPR, SUM(MOV.BASEICMS) AS VLBC, SUM(MOV.VICMS) AS VLICMS FROM MOVCLI MOV "
                                                     "WHERE MOV.NPED IN (SELECT NF.NPED FROM NFISCAL NF WHERE")
                                          + filtroSAT(x, vg)
                                          + QStringLiteral(") GROUP BY MOV.NPED, MOV.ORIG, MOV.CST, MOV.CFOP, "
                                                           "MOV.ALIQICMS ORDER BY MOV.NPED, MOV.ORIG, MOV.CST, MOV.CFOP, "
                                                           "MOV.ALIQICMS"),
                                      vg))
        grupos[g.value(QStringLiteral("NPED")).toLongLong()].push_back(std::move(g));
    static const std::vector<QVariantMap> semGrupos;
    for (const QVariantMap& c : cupons) {
        const QString xml = TextoDe(c, "XML");
        const QString numero = seis(c.value(QStringLiteral("NF")));
        const QString es = TextoDe(c, "ES");
        // The XML column is read as beginning with the 44-character access key, whose characters
        // 23 to 31 are the SAT equipment's serial number. A cancelled coupon keeps only its
        // number, serial and key.
        if (es == QLatin1String("C")) {
            x.s.linha({QStringLiteral("C800"), QStringLiteral("59"), QStringLiteral("02"), numero, QString(), QString(),
                       QString(), QString(), QString(), xml.mid(22, 9), xml.left(44), QString(), QString(), QString(),
                       QString(), QString(), QString()});
            continue;
        }
        x.s.linha({QStringLiteral("C800"), QStringLiteral("59"), QStringLiteral("00"), numero,
                   DataSPED(c.value(QStringLiteral("DTEMISSAO")).toDate()), dinheiro(MoedaDe(c, "VLCONTABIL")),
                   dinheiro(MoedaDe(c, "PIS")), dinheiro(MoedaDe(c, "COFINS")), SoDigitos(TextoDe(c, "CPFCNPJ")),
                   xml.mid(22, 9), xml.left(44), dinheiro(MoedaDe(c, "DESCONTO")), dinheiro(MoedaDe(c, "TOTPROD")),
                   dinheiro(MoedaDe(c, "VLACESS")), dinheiro(MoedaDe(c, "IMPICMS")), QStringLiteral("0,00"),
                   QStringLiteral("0,00")});
        // Only coupons with ES "S" go on to tax groups and the ICMS debit; any other value ends
        // with its C800.
        if (es != QLatin1String("S"))
            continue;
        // As with the printer coupons, a null key must not turn into 0 and match another order's
        // groups.
        const QVariant nped = c.value(QStringLiteral("NPED"));
        const auto doCupom = nped.isNull() ? grupos.cend() : grupos.constFind(nped.toLongLong());
        for (const QVariantMap& g : doCupom == grupos.cend() ? semGrupos : doCupom.value()) {
            // The origin followed by the CST's last two digits; its ICMS is a debit
            // of the month like every other output document's.
            const QString cst = CSTSPED(TextoDe(g, "CST"), QStringLiteral("no cupom SAT ") + numero);
            const Currency icms = MoedaDe(g, "VLICMS");
            x.e.debitoICMS += icms;
            // Origin "1" with CST "060" gives "160", and a blank origin counts as 0, giving "060".
            x.s.linha({QStringLiteral("C850"), (TextoDe(g, "ORIG").isEmpty() ? QStringLiteral("0") : TextoDe(g, "ORIG").left(1)) + cst.right(2),
                       TextoDe(g, "CFOP"), NumeroSPED(NumeroDe(g, "ALIQICMS"), QStringLiteral("000.00")),
                       dinheiro(MoedaDe(g, "VLOPR")), dinheiro(MoedaDe(g, "VLBC")), dinheiro(icms), QString()});
        }
    }
}

} // namespace nvx::fiscal_export::sped
