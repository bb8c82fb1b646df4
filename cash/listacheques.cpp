/*
 * Selects the cheques and lays them out with daily and running totals. The select's pieces and
 * bound values depend on whether the list was opened for a closing, but both forms give the same
 * columns. The text routine makes its day breaks by comparing each row with the next, so it relies
 * on the rows coming in due date order.
 */
#include "cash/listacheques.h"
#include "cash/cupomcaixa.h"
#include "cash/listacupom.h"
#include "core/bib/bib_formato.h"
#include "core/bib/bib_textos.h"
#include "platform/base/currency.h"
#include "platform/db/query.h"

namespace nvx::cash {

namespace {

QString texto(db::DataSet& ds, const char* campo)
{
    return ds[QString::fromLatin1(campo)].asString().trimmed();
}

} // namespace

void AbreCheques(db::Query& crec, const CriteriosCheques& c)
{
    // The trailing comma needs the vendedor column that either branch adds next. A closing gives
    // it as an empty text and so spares the join with ctr.
    QStringList sql{QStringLiteral(
        "select m.dtpgto, m.cliforn, c.nome, c.telres, m.descricao, m.fpg, m.vlpgto, m.ndocto, m.compl,")};
    if (c.doFechamento)
        sql << QStringLiteral("'' as vendedor, m.nped, m.norc, m.nf from movfin m");
    else
        sql << QStringLiteral("t.vendedor, m.nped, m.norc, m.nf from movfin m left join ctr t on t.nped = m.nped");
    // The inner join drops a cheque whose customer has no 'C' row in cliforn.
    sql << QStringLiteral("join cliforn c on c.codigo = m.cliforn and c.tipo = 'C'")
        << QStringLiteral("where m.fpg = 'CH' and m.filial = :filial");
    QVariantMap p{{QStringLiteral("filial"), c.filial}};
    // Adds a condition and its value together, so that a parameter is bound only when the
    // statement names it.
    const auto condicao = [&](const char* linha, const char* nome, const QVariant& valor) {
        sql << QString::fromLatin1(linha);
        p.insert(QString::fromLatin1(nome), valor);
    };
    // A valid posting date applies in both modes and replaces the due period; a closing without
    // one gets no date condition.
    if (c.emissao.isValid()) {
        condicao("and m.dtlcto = :emissao", "emissao", c.emissao);
    } else if (!c.doFechamento) {
        if (c.inicio.isValid())
            condicao("and m.dtpgto >= :inicio", "inicio", c.inicio);
        if (c.fim.isValid())
            condicao("and m.dtpgto <= :fim", "fim", c.fim);
    }
    if (!c.doFechamento) {
        if (!c.cliente.isEmpty())
            condicao("and m.cliforn = :cliforn", "cliforn", c.cliente);
        // The left join gives a null vendedor to cheques without an order, so this condition
        // leaves them out.
        if (!c.vendedor.isEmpty())
            condicao("and t.vendedor = :vendedor", "vendedor", c.vendedor);
        if (!c.cheque.isEmpty())
            condicao("and m.ndocto = :ndocto", "ndocto", c.cheque);
    }
    // A closing ignores the chosen write-off state. The last branch tests null apart because null
    // <> 'E' is not true in SQL and would drop those rows.
    const BaixaCheque baixa = c.doFechamento ? BaixaCheque::Todos : c.baixa;
    if (baixa == BaixaCheque::Previstos)
        sql << QStringLiteral("and m.baixa = 'N'");
    else if (baixa == BaixaCheque::Realizados)
        sql << QStringLiteral("and m.baixa = 'S'");
    else
        sql << QStringLiteral("and (m.baixa is null or m.baixa <> 'E')");
    if (!c.caixa.isEmpty())
        condicao("and m.caixa = :caixa", "caixa", c.caixa);
    if (c.fechamento > 0)
        condicao("and m.nfecha = :nfecha", "nfecha", c.fechamento);
    // The due date must stay first: TextoCheques closes a day when the date changes. The record
    // number orders cheques of the same day.
    sql << QStringLiteral("order by m.dtpgto, m.nreg");

    AbreConsulta(crec, sql, p);
}

QStringList TextoCheques(db::DataSet& crec, int largura, const QString& empresa, const QString& titulo,
                         const QString& subtitulo)
{
    // 64 columns: date 8, code 8, name 16, document 7, bank 3, cheque 6, amount 10.
    const int nome = LarguraColuna(16, largura);
    // At 48 columns the name width is 16 - 16 = 0, so the column and its blank both disappear and
    // a row takes 47.
    const auto colunaNome = [nome](const QString& t) { return nome > 0 ? Coluna(t, nome) + QLatin1Char(' ') : QString(); };
    QStringList l = CabecalhoLista(largura, empresa, titulo, subtitulo,
                                   QString::fromUtf8("Vencto   Código   ") + colunaNome(QStringLiteral("Cliente")) +
                                       QStringLiteral("NF/Ped  Bco Cheque      Valor"));
    const QString traco(largura, QLatin1Char('-'));
    const auto valor = [](Currency v) { return Valor(v.toDouble()); };
    Currency dia, acumulado;
    int quantidade = 0;
    // The loop header does not advance; the body does, midway, to look at the following row.
    for (crec.first(); !crec.eof();) {
        // Kept before the move to the next row, which is compared with it.
        const QDate data = crec[QStringLiteral("DTPGTO")].asDate();
        l << data.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') +
                 Bib::AlinhaEsquerda(texto(crec, "CLIFORN"), 8, QLatin1Char(' ')) + QLatin1Char(' ') +
                 colunaNome(crec[QStringLiteral("NOME")].asString()) +
                 Bib::AlinhaEsquerda(DocumentoLinha(crec), 7, QLatin1Char(' ')) + QLatin1Char(' ') +
                 Bib::AlinhaEsquerda(texto(crec, "COMPL"), 3, QLatin1Char(' ')) + QLatin1Char(' ') +
                 Bib::AlinhaEsquerda(texto(crec, "NDOCTO"), 6, QLatin1Char(' ')) + QLatin1Char(' ') +
                 Bib::AlinhaDireita(valor(crec[QStringLiteral("VLPGTO")].asCurrency()), 10, QLatin1Char(' '));
        dia += crec[QStringLiteral("VLPGTO")].asCurrency();
        ++quantidade;
        crec.next();
        // The end is tested first, which closes the last day without reading a row beyond it. With
        // 100 and 50 on one day and 30 on the next, the lines show 150 and 150, then 30 and 180.
        if (crec.eof() || crec[QStringLiteral("DTPGTO")].asDate() != data) {
            acumulado += dia;
            l << LinhaDosLados(QStringLiteral("Total do dia: ") + valor(dia), QStringLiteral("Acumulado: ") + valor(acumulado),
                               largura)
              << traco;
            dia = Currency();
        }
    }
    // The running sum is complete here because the last day was added at the end of the set; an
    // empty list prints zeros.
    l << LinhaDosLados(QStringLiteral("Qtde Cheques: ") + Bib::FormataNumero("###,##0", quantidade),
                       QString::fromUtf8("Total Período: ") + valor(acumulado), largura)
      << QString(largura, QLatin1Char('='));
    return l;
}

} // namespace nvx::cash
