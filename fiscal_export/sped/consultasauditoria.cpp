/*
 * Loads a whole period of orders with their invoices and attaches to each the item figures the
 * audit compares. The documents are read first; then each item table they refer to is summarised
 * once, when the first document needs it, and later documents look their figures up in memory.
 * Invoiced orders find their sums by a composed text key, the others by order number. The SQL
 * fragments at the end define the item checks, and the column list there must stay in step with
 * the function that reads it.
 */
#include "fiscal_export/sped/consultasauditoria.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QSqlQuery>

namespace nvx::fiscal_export {

namespace {

// The position in these arrays is also the position in the SELECT and in the row read back, so
// NPED must stay first: the order number is taken from column 0.
const char* const kColunasCTR[] = {"NPED", "TIPO", "ES", "NF", "SERIE", "TPNF", "CLIFORN", "FILIAL", "DTPED"};
const char* const kColunasNFISCAL[] = {"NPED",       "NF",    "SERIE",   "TPNF",     "ES",  "CLIFORN", "FILIAL",
                                       "VLCONTABIL", "NATOP", "NOSSANF", "STATUSNF", "XML", "DTCAD"};

// The invoice keys an order's items are found by, as one text.
QString chaveNota(const QVariant& nf, const QString& serie, const QString& tpnf, const QString& cliforn,
                  const QString& es, const QString& filial)
{
    // The separator keeps neighbouring fields apart: without it, number 12 with series "3" and
    // number 1 with series "23" would begin alike. Trimming makes padded columns equal to unpadded
    // ones.
    return QStringList{QString::number(nf.toLongLong()), serie.trimmed(), tpnf.trimmed(), cliforn.trimmed(), es.trimmed(),
                       filial.trimmed()}
        .join(QChar(0x1f));
}

// The direction is passed in rather than taken from the order, because the invoice may state
// another one and the caller looks up both.
QString chaveDoPedido(const QVariantMap& ctr, const QString& es)
{
    auto t = [&](const char* c) { return ctr.value(QLatin1String(c)).toString(); };
    return chaveNota(ctr.value(QStringLiteral("NF")), t("SERIE"), t("TPNF"), t("CLIFORN"), es, t("FILIAL"));
}

// The period's documents as a condition on NFISCAL `N`, with its values.
struct PeriodoDocumentos {
    // The condition holds placeholders, so a query must include it exactly once and pass `valores`
    // in the same order.
    QString condicao;
    QVariantList valores;
};

PeriodoDocumentos periodoDocumentos(const EstadoExportacao& estado)
{
    // SERIE is tested for null explicitly, since a comparison with null would drop invoices
    // without a series.
    PeriodoDocumentos p{QStringLiteral("N.DTCAD BETWEEN ? AND ? AND N.TPNF IN ('NE', 'NC', 'NF') "
                                       "AND (N.SERIE IS NULL OR N.SERIE <> 'D') AND N.ES IN ('E', 'S')"),
                        {estado.inicio, estado.fim}};
    if (!estado.filial.isEmpty()) {
        p.condicao += QStringLiteral(" AND N.FILIAL = ?");
        p.valores << estado.filial;
    }
    return p;
}

// The figures of one item table for the period's documents.
struct ItensDaTabela {
    QHash<QString, SomaItens> porNota;      // by chaveNota
    QHash<int, SomaItens> porPedido;        // orders without an invoice number
    // Keyed by chaveNota, as the sums of an invoice are.
    QHash<QString, QList<ItemIncompleto>> incompletos;
    // Count of suspicious entry prices, keyed by order number.
    QHash<int, int> precosEntrada;
};

void somaEm(SomaItens& s, const SomaItens& mais)
{
    s.itens += mais.itens;
    s.total += mais.total;
    s.negativos += mais.negativos;
}

ItensDaTabela leItensDaTabela(db::Connection& c, const QString& tabela, const PeriodoDocumentos& p)
{
    ItensDaTabela t;
    const QString chaves = QStringLiteral("CTR.NF, TRIM(CTR.SERIE), CTR.TPNF, CTR.CLIFORN, CTR.ES, CTR.FILIAL");
    const QString de = QStringLiteral(" FROM %1 MOV INNER JOIN CTR ON MOV.NPED = CTR.NPED ").arg(tabela);
    // Selects by invoice number alone, so orders of other parties, branches or dates sharing a
    // number come along. They do not mix with the wanted ones, as the full key separates them when
    // the sums are stored and looked up.
    const QString notasDoPeriodo =
        QStringLiteral("CTR.NF IN (SELECT C.NF FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED WHERE %1)").arg(p.condicao);
    // Reads columns 0 to 5, which must follow the order of `chaves`; the figures therefore start
    // at column 6.
    auto chaveDaLinha = [](const QSqlQuery& q) {
        return chaveNota(q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString());
    };
    {
        // Summed per order (along the items' index), then per invoice here.
        QSqlQuery& q = c.select(QStringLiteral("SELECT ") + chaves + QStringLiteral(", ") + ColunasSomaItens() + de
                                    + QStringLiteral("WHERE ") + notasDoPeriodo
                                    + QStringLiteral(" GROUP BY CTR.NPED, CTR.NF, CTR.SERIE, CTR.TPNF, CTR.CLIFORN, CTR.ES, "
                                                     "CTR.FILIAL"),
                                p.valores);
        while (q.next())
            somaEm(t.porNota[chaveDaLinha(q)], LeSomaItens(q, 6));
        q.finish();
    }
    {
        // Orders with a null or zero number have no usable invoice key and would all fall together
        // under it, so they are grouped by order.
        QSqlQuery& q = c.select(QStringLiteral("SELECT CTR.NPED, ") + ColunasSomaItens() + de
                                    + QStringLiteral("WHERE CTR.NPED IN (SELECT C.NPED FROM NFISCAL N JOIN CTR C ON "
                                                     "C.NPED = N.NPED WHERE %1 AND COALESCE(C.NF, 0) = 0) GROUP BY CTR.NPED")
                                          .arg(p.condicao),
                                p.valores);
        while (q.next())
            t.porPedido.insert(q.value(0).toInt(), LeSomaItens(q, 1));
        q.finish();
    }
    {
        QSqlQuery& q = c.select(QStringLiteral("SELECT ") + chaves + QStringLiteral(", MOV.CST, MOV.NCM, MOV.CFOP, MOV.NBOOK")
                                    + de + QStringLiteral("WHERE ") + notasDoPeriodo + QStringLiteral(" AND ")
                                    + CondicaoItemIncompleto() + QStringLiteral(" ORDER BY MOV.NREG"),
                                p.valores);
        while (q.next())
            t.incompletos[chaveDaLinha(q)].append(
                {q.value(6).toString(), q.value(7).toString(), q.value(8).toString(), q.value(9).toString()});
        q.finish();
    }
    {
        // Filters on the direction of the invoice, not of the order, matching the test made when
        // the count is used.
        QSqlQuery& q = c.select(QStringLiteral("SELECT MOV.NPED, COUNT(*) FROM %1 MOV WHERE MOV.NPED IN (SELECT N.NPED FROM "
                                               "NFISCAL N WHERE %2 AND N.ES = 'E') AND %3 GROUP BY MOV.NPED")
                                    .arg(tabela, p.condicao, CondicaoPrecoEntrada()),
                                p.valores);
        while (q.next())
            t.precosEntrada.insert(q.value(0).toInt(), q.value(1).toInt());
        q.finish();
    }
    return t;
}

} // namespace

QList<DadosPedido> LeDocumentosDoPeriodo(db::Connection& c, const EstadoExportacao& estado)
{
    const PeriodoDocumentos p = periodoDocumentos(estado);
    QStringList colunas;
    for (const char* col : kColunasCTR)
        colunas << QStringLiteral("C.") + QLatin1String(col);
    for (const char* col : kColunasNFISCAL)
        colunas << QStringLiteral("N.") + QLatin1String(col);
    QList<DadosPedido> documentos;
    {
        QSqlQuery& q = c.select(QStringLiteral("SELECT %1 FROM NFISCAL N JOIN CTR C ON C.NPED = N.NPED WHERE %2 "
                                               "ORDER BY N.NF, C.NPED")
                                    .arg(colunas.join(QStringLiteral(", ")), p.condicao),
                                p.valores);
        const int nCtr = int(std::size(kColunasCTR));
        while (q.next()) {
            DadosPedido d;
            d.nped = q.value(0).toInt();
            for (int i = 0; i < nCtr; ++i)
                d.ctr.insert(QLatin1String(kColunasCTR[i]), q.value(i));
            // The invoice row counts only for an order that carries its number.
            if (d.ctr.value(QStringLiteral("NF")).toLongLong() != 0)
                for (int i = 0; i < int(std::size(kColunasNFISCAL)); ++i)
                    d.nfiscal.insert(QLatin1String(kColunasNFISCAL[i]), q.value(nCtr + i));
            documentos << d;
        }
        q.finish();
    }

    QHash<QString, ItensDaTabela> tabelas;
    for (DadosPedido& d : documentos) {
        const QString tabela = TabelaItensPedido(d.ctr.value(QStringLiteral("TIPO")).toString().trimmed());
        // The first document of a table triggers its queries, which cover the whole period; the
        // rest reuse the result.
        if (!tabelas.contains(tabela))
            tabelas.insert(tabela, leItensDaTabela(c, tabela, p));
        const ItensDaTabela& t = tabelas[tabela];
        const QString esPedido = d.ctr.value(QStringLiteral("ES")).toString().trimmed();
        // An empty `nfiscal` marks an order without a number. It gets only its own sum, and the
        // invoice-side figures keep their defaults.
        if (d.nfiscal.isEmpty()) {
            d.naDirecaoDoPedido = t.porPedido.value(d.nped);
            continue;
        }
        const QString esNota = d.nfiscal.value(QStringLiteral("ES")).toString().trimmed();
        // When order and invoice agree on the direction both lookups give the same sums. If the
        // order says "S" and the invoice "E", the first finds the items of exits and the second
        // those of entries under the same number.
        d.naDirecaoDoPedido = t.porNota.value(chaveDoPedido(d.ctr, esPedido));
        d.naDirecaoDaNota = t.porNota.value(chaveDoPedido(d.ctr, esNota));
        d.incompletos = t.incompletos.value(chaveDoPedido(d.ctr, esNota));
        if (esNota == QLatin1String("E"))
            d.precosEntrada = t.precosEntrada.value(d.nped);
    }
    return documentos;
}

// An item counts as negative when its value is below zero or exceeds quantity times unit price by
// more than 0.1. Two pieces at 10.00 valued 20.05 pass, while 20.20 is counted.
QString ColunasSomaItens()
{
    return QStringLiteral("COUNT(*), SUM(MOV.VLVENDA), SUM(MOV.VFRETE), SUM(MOV.VST), SUM(MOV.VIPI), SUM(MOV.VSEG), "
                          "SUM(MOV.VOUTRO), SUM(CASE WHEN (MOV.VLVENDA < 0) OR ((MOV.VLVENDA - (MOV.QTDE * MOV.PRUNIT)) > 0.1) "
                          "THEN 1 ELSE 0 END)");
}

// Expects eight consecutive columns. From column 6, the count is at 6, the sums at 7 to 12 and the
// negatives at 13. A sum that is null because no item has the value adds zero.
SomaItens LeSomaItens(const QSqlQuery& q, int primeira)
{
    SomaItens s;
    s.itens = q.value(primeira).toInt();
    for (int i = 1; i <= 6; ++i)
        s.total += Currency::fromDouble(q.value(primeira + i).toDouble());
    s.negativos = q.value(primeira + 7).toInt();
    return s;
}

// Null and empty text are tested separately, because comparing null with '' is not true in SQL.
QString CondicaoItemIncompleto()
{
    return QStringLiteral("((MOV.CST IS NULL) OR (MOV.CFOP IS NULL) OR (MOV.NCM IS NULL) "
                          "OR (MOV.CST = '') OR (MOV.CFOP = '') OR (MOV.NCM = ''))");
}

// For example, a list price and unit price both of 10.00 with a discount of 2.00 on record.
QString CondicaoPrecoEntrada()
{
    return QStringLiteral("MOV.PRLISTA = MOV.PRUNIT AND MOV.DESCONTO > 0 AND MOV.QTDE <> 0");
}

} // namespace nvx::fiscal_export
