/*
 * Compares an order's header row with its invoice row and the invoice's items, and sorts what
 * disagrees into critical findings or adjustments that carry their own correction. LePedido
 * gathers the data into a DadosPedido first, and the checks then work on that alone, without a
 * query. CarregaPedido resets the findings and has to run first; the value, header and item checks
 * follow only when it found nothing critical. The corrections are closures kept for later, so they
 * hold copies of the values they need: the audited data is no longer reachable when they run.
 */
#include "fiscal_export/sped/tauditoriapedido.h"
#include "fiscal_export/sped/consultasauditoria.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "sales/pedido/recalculaimpostos.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace nvx::fiscal_export {

namespace {

// The first row of `sql` by its upper-case column names; empty when there is none.
QVariantMap primeiraLinha(db::Connection& c, const QString& sql, const QVariantList& valores)
{
    // select hands out a reference, so the query is not this function's own: the values are copied
    // into the map before finish ends the result set.
    QSqlQuery& q = c.select(sql, valores);
    QVariantMap linha;
    if (q.next()) {
        const QSqlRecord r = q.record();
        // Upper-case keys let the callers find a column whatever case the driver reports it in.
        for (int i = 0; i < r.count(); ++i)
            linha.insert(r.fieldName(i).toUpper(), q.value(i));
    }
    q.finish();
    return linha;
}

// A missing column, a null and a text of blanks all come back empty, so comparing two such values
// shows no difference.
QString textoDe(const QVariantMap& linha, const char* coluna)
{
    return linha.value(QLatin1String(coluna)).toString().trimmed();
}

// The update found the document no longer as the audit read it: the correction is
// not made and the whole set is undone.
void exigeLinha(int linhas, int nped)
{
    // No row updated means the WHERE no longer matches; more than one means NPED did not single
    // out the invoice. Both stop the set.
    if (linhas != 1)
        throw db::DbError(db::DbError::Kind::Conflict,
                          QStringLiteral("O documento do pedido %1 foi alterado desde a auditoria. Gere o arquivo novamente.")
                              .arg(nped));
}

// Ends the text of a difference that would have been an adjustment if the document were not
// authorised.
const QString kDifereAutorizado = QStringLiteral(" - difere do documento autorizado");

} // namespace

// An empty or unlisted kind falls to MOVFIL, so the answer is one of three fixed names and can be
// placed in statement text, where a table name cannot be bound.
QString TabelaItensPedido(const QString& tipo)
{
    if (tipo == QLatin1String("C"))
        return QStringLiteral("MOVCLI");
    if (tipo == QLatin1String("F"))
        return QStringLiteral("MOVFOR");
    return QStringLiteral("MOVFIL");
}

// Each step rests on the one before: header, invoice row, sums of the items, incomplete items.
// Without a header the rest stays empty. Without an invoice row it stops after the sum in the
// order's direction, as the remaining figures are about the invoice.
DadosPedido TAuditoriaPedido::LePedido(db::Connection& c, int nped)
{
    DadosPedido d;
    d.nped = nped;
    d.ctr = primeiraLinha(c, QStringLiteral("SELECT * FROM CTR WHERE NPED = ?"), {nped});
    if (d.ctr.isEmpty())
        return d;
    const bool temNota = d.ctr.value(QStringLiteral("NF")).toLongLong() != 0;
    if (temNota)
        d.nfiscal = primeiraLinha(c, QStringLiteral("SELECT * FROM NFISCAL WHERE NPED = ?"), {nped});
    const QString tabela = TabelaItensPedido(textoDe(d.ctr, "TIPO"));

    // The items of every order of the invoice by the order's own invoice keys, so that
    // an invoice row that differs from its order still finds the order's items.
    auto selecao = [&](const QString& es, QVariantList& valores) {
        // Without an invoice the direction plays no part: the order's own items are all summed,
        // and one value is bound instead of six.
        if (!temNota) {
            valores << nped;
            return QStringLiteral(" FROM %1 MOV INNER JOIN CTR ON MOV.NPED = CTR.NPED WHERE CTR.NPED = ?").arg(tabela);
        }
        // The six values must stand in the order of the placeholders below. Orders 10 and 11 on
        // the same invoice share these keys, so the items of both are found whichever of them is
        // audited.
        valores << d.ctr.value(QStringLiteral("NF")) << textoDe(d.ctr, "SERIE") << textoDe(d.ctr, "TPNF")
                << textoDe(d.ctr, "CLIFORN") << es << textoDe(d.ctr, "FILIAL");
        return QStringLiteral(" FROM %1 MOV INNER JOIN CTR ON MOV.NPED = CTR.NPED WHERE CTR.NF = ? AND TRIM(CTR.SERIE) = ? "
                              "AND CTR.TPNF = ? AND CTR.CLIFORN = ? AND CTR.ES = ? AND CTR.FILIAL = ?")
            .arg(tabela);
    };
    auto soma = [&](const QString& es) {
        QVariantList valores;
        // selecao fills valores, so it needs its own statement: inside the select call the order
        // in which the arguments are evaluated is not fixed.
        const QString de = selecao(es, valores);
        QSqlQuery& q = c.select(QStringLiteral("SELECT ") + ColunasSomaItens() + de, valores);
        SomaItens s;
        if (q.next())
            s = LeSomaItens(q, 0);
        q.finish();
        return s;
    };
    const QString esPedido = textoDe(d.ctr, "ES");
    const QString esNota = textoDe(d.nfiscal, "ES");
    d.naDirecaoDoPedido = soma(esPedido);
    if (d.nfiscal.isEmpty())
        return d;
    // The second sum is read only when the two rows disagree on the direction; otherwise the first
    // serves for both.
    d.naDirecaoDaNota = esNota == esPedido ? d.naDirecaoDoPedido : soma(esNota);

    QVariantList valores;
    const QString de = selecao(esNota, valores);
    QSqlQuery& q = c.select(QStringLiteral("SELECT MOV.CST, MOV.NCM, MOV.CFOP, MOV.NBOOK") + de + QStringLiteral(" AND ")
                                + CondicaoItemIncompleto() + QStringLiteral(" ORDER BY MOV.NREG"),
                            valores);
    while (q.next())
        d.incompletos.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    q.finish();
    // Unlike the sums, this count covers a single order, the invoice row's, which is also the only
    // one the price correction updates.
    if (esNota == QLatin1String("E"))
        d.precosEntrada = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 MOV WHERE MOV.NPED = ? AND ").arg(tabela)
                                       + CondicaoPrecoEntrada(),
                                   {d.nfiscal.value(QStringLiteral("NPED"))})
                              .toInt();
    return d;
}

void TAuditoriaPedido::Auditar(int cNPED, bool cExibeMensagem, bool cPermissaoAlteracao)
{
    const DadosPedido dados = LePedido(c_, cNPED);
    Auditar(dados, cExibeMensagem, cPermissaoAlteracao);
}

void TAuditoriaPedido::Auditar(const DadosPedido& dados, bool cExibeMensagem, bool cPermissaoAlteracao)
{
    // The checks reach the data through this pointer instead of parameters. It is valid only
    // during this call, so a correction must not capture it.
    d_ = &dados;
    fNPED = dados.nped;
    fExibeMensagem = cExibeMensagem;
    fPermissaoAlteracao = cPermissaoAlteracao;
    fTextoPedido = QStringLiteral("Pedido %1 ").arg(fNPED);
    CarregaPedido();
    // One critical finding here ends the audit. With no items, for example, the total would be 0
    // and the value check would report the whole invoice amount as a difference.
    if (fErrosCriticos.Quantidade() == 0) {
        AuditaValores();
        AuditaCabecalho();
        AuditaItens();
    }
    d_ = nullptr;
}

QString TAuditoriaPedido::doPedido(const char* coluna) const
{
    return textoDe(d_->ctr, coluna);
}

QString TAuditoriaPedido::daNota(const char* coluna) const
{
    return textoDe(d_->nfiscal, coluna);
}

bool TAuditoriaPedido::temNota() const
{
    return d_->ctr.value(QStringLiteral("NF")).toLongLong() != 0;
}

bool TAuditoriaPedido::documentoAutorizado() const
{
    // A null STATUSNF would convert to 0, the very value tested for, so it is ruled out first.
    // When one of the conditions fails the document counts as not authorised, and its differences
    // may become adjustments.
    const QVariant status = d_->nfiscal.value(QStringLiteral("STATUSNF"));
    return !d_->nfiscal.isEmpty() && d_->nfiscal.value(QStringLiteral("NOSSANF")).toBool() && !status.isNull()
        && status.toInt() == 0 && !daNota("XML").isEmpty();
}

bool TAuditoriaPedido::naturezaSemValores() const
{
    // Such operations skip the value and header checks; AuditaItens does not ask this and still
    // looks at their items.
    return daNota("NATOP").startsWith(QLatin1String("999"));
}

void TAuditoriaPedido::ajuste(const QString& texto, std::function<void(db::Connection&, const QDate&)> aplica)
{
    // The text and its correction are added together, which keeps the two lists in step: entry n
    // of one belongs to entry n of the other.
    fAjustes.Adiciona(fTextoPedido + texto);
    AjusteFiscal a;
    a.texto = fTextoPedido + texto;
    // The document's date decides whether the fiscal lock lets it change.
    a.data = d_->nfiscal.value(QStringLiteral("DTCAD")).toDate();
    // DTCAD may be null; the order's own date then takes its place. If that is missing too, the
    // date stays invalid.
    if (!a.data.isValid())
        a.data = d_->ctr.value(QStringLiteral("DTPED")).toDate();
    a.nped = fNPED;
    a.aplica = std::move(aplica);
    correcoes_ << a;
}

void TAuditoriaPedido::CarregaPedido()
{
    // One object audits many orders in turn, so the previous order's findings are dropped here.
    // Whoever wants them must copy them before the next Auditar.
    fErrosCriticos.Limpa();
    fAjustes.Limpa();
    correcoes_.clear();
    if (d_->ctr.isEmpty()) {
        critico(QStringLiteral(" inexistente."));
        return;
    }
    if (temNota()) {
        if (d_->nfiscal.isEmpty())
            critico(QStringLiteral(" com o campo CTR.NF preenchido, mas sem registro correspondente na tabela NFISCAL."));
        else if (daNota("TPNF") == QLatin1String("NE") && daNota("XML").isEmpty())
            critico(QStringLiteral(" faltando Chave da Nota Fiscal Eletrônica"));
    }
    fTabelaMOV = TabelaItensPedido(doPedido("TIPO"));
    if (d_->naDirecaoDoPedido.itens == 0)
        critico(QStringLiteral(" sem ítens."));
}

void TAuditoriaPedido::AuditaValores()
{
    if (d_->nfiscal.isEmpty() || naturezaSemValores())
        return;
    const SomaItens& itens = d_->naDirecaoDaNota;
    const Currency total = itens.total;
    const Currency contabil = Currency::fromDouble(d_->nfiscal.value(QStringLiteral("VLCONTABIL")).toDouble());
    // Any difference other than zero counts. With VLCONTABIL 100,00 and items of 99,98 the 0,02 is
    // taken as rounding; with items of 99,00 the difference of 1,00 reaches the limit and is
    // critical, as is -1,00 on the other side.
    const Currency diferenca = contabil - total;
    if (diferenca != Currency()) {
        const QString soma = QStringLiteral("(NFISCAL.VLCONTABIL <> SOMA(%1.VLVENDA)).").arg(fTabelaMOV);
        if (diferenca >= Currency::fromUnits(1) || diferenca <= Currency::fromUnits(-1))
            critico(QStringLiteral(" com grande diferença entre valores ") + soma);
        else if (documentoAutorizado())
            critico(QStringLiteral(" com diferença no arredondamento ") + soma + kDifereAutorizado);
        else
            ajuste(QStringLiteral(" com diferença no arredondamento ") + soma,
                   [nped = fNPED, contabil, total](db::Connection& c, const QDate&) {
                       // Asking for the old VLCONTABIL as well makes the update miss when the
                       // amount was changed after the audit, and exigeLinha turns that miss into
                       // an error.
                       exigeLinha(c.exec(QStringLiteral("UPDATE NFISCAL SET VLCONTABIL = ? WHERE NPED = ? AND VLCONTABIL = ?"),
                                         {total.toDouble(), nped, contabil.toDouble()}),
                                  nped);
                   });
    }
    if (itens.negativos > 0)
        critico(QStringLiteral(" com valores negativos"));

    // Entry items whose discount never reached the unit price: only the rows found,
    // and never one of quantity 0.
    if (daNota("ES") == QLatin1String("E") && d_->precosEntrada > 0)
        ajuste(QStringLiteral(" com preço unitário das entradas sem o desconto (%1.PRUNIT = %1.PRLISTA).").arg(fTabelaMOV),
               [tabela = fTabelaMOV, nped = d_->nfiscal.value(QStringLiteral("NPED")).toInt()](db::Connection& c, const QDate&) {
                   // The price is rebuilt from the item's value: VLVENDA 100 over QTDE 3 gives
                   // 33,3333. The factor 1.0 keeps the division from being done on integers. The
                   // condition is the one used for the count, without its MOV. prefix because the
                   // update has no alias. No number of rows is demanded here.
                   c.exec(QStringLiteral("UPDATE %1 SET PRUNIT = ROUND(VLVENDA * 1.0 / QTDE, 4) WHERE NPED = ? AND %2")
                              .arg(tabela, CondicaoPrecoEntrada().remove(QStringLiteral("MOV."))),
                          {nped});
               });
}

void TAuditoriaPedido::AuditaCabecalho()
{
    if (!temNota() || d_->nfiscal.isEmpty() || naturezaSemValores())
        return;
    const bool autorizado = documentoAutorizado();
    // Both sides are compared as trimmed text, so blanks around a SERIE are not a difference. The
    // names go into the statement text below, which is possible because they come from this fixed
    // list.
    for (const char* coluna : {"NF", "FILIAL", "TPNF", "ES", "SERIE", "CLIFORN"}) {
        if (doPedido(coluna) == daNota(coluna))
            continue;
        const QString nome = QLatin1String(coluna);
        const QString texto = QStringLiteral(" com diferença entre os dados do pedido e da nota (CTR.%1 <> NFISCAL.%1))").arg(nome);
        // What the signed document carries is not changed; the branch is not in it.
        if (autorizado && nome != QLatin1String("FILIAL")) {
            critico(texto + kDifereAutorizado);
            continue;
        }
        // The order's header wins: its value, untrimmed, is written into the invoice row. Each
        // differing column gets its own correction.
        ajuste(texto, [nome, nped = fNPED, valor = d_->ctr.value(nome)](db::Connection& c, const QDate&) {
            exigeLinha(c.exec(QStringLiteral("UPDATE NFISCAL SET %1 = ? WHERE NPED = ?").arg(nome), {valor, nped}), nped);
        });
    }
}

void TAuditoriaPedido::AuditaItens()
{
    if (!temNota() || d_->nfiscal.isEmpty())
        return;
    for (const ItemIncompleto& i : d_->incompletos) {
        // One finding for each empty field: an item without CST and NCM gives two.
        const std::pair<const char*, const QString*> campos[] = {{"CST", &i.CST}, {"NCM", &i.NCM}, {"CFOP", &i.CFOP}};
        for (const auto& [nome, valor] : campos)
            if (valor->trimmed().isEmpty())
                critico(QStringLiteral(" sem o campo %1.%2 preenchido no item %3").arg(fTabelaMOV, QLatin1String(nome), i.NBOOK));
    }
    // Offered once for the whole invoice however many items lack a field, and in addition to the
    // critical findings, not in their place.
    if (!d_->incompletos.isEmpty() && fPermissaoAlteracao)
        ajuste(QStringLiteral(" com os impostos dos ítens recalculados (%1.CST, %1.NCM, %1.CFOP).").arg(fTabelaMOV),
               [nped = d_->nfiscal.value(QStringLiteral("NPED")).toInt()](db::Connection&, const QDate&) {
                   QString mensagem;
                   // The recalculation tells of failure by its return value; raised as a DbError,
                   // it leaves the correction the same way as a failed exigeLinha.
                   if (!sales::RecalculaImpostosPedido(nped, &mensagem))
                       throw db::DbError(db::DbError::Kind::Other, mensagem);
               });
}

} // namespace nvx::fiscal_export
