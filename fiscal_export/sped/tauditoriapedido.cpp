#include "fiscal_export/sped/tauditoriapedido.h"
#include "platform/base/currency.h"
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
    QSqlQuery& q = c.select(sql, valores);
    QVariantMap linha;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            linha.insert(r.fieldName(i).toUpper(), q.value(i));
    }
    q.finish();
    return linha;
}

// The item table of an order by its party kind (CTR.TIPO).
QString tabelaDoPedido(const QString& tipo)
{
    if (tipo == QLatin1String("C"))
        return QStringLiteral("MOVCLI");
    if (tipo == QLatin1String("F"))
        return QStringLiteral("MOVFOR");
    return QStringLiteral("MOVFIL");
}

// The update found the document no longer as the audit read it: the correction is
// not made and the whole set is undone.
void exigeLinha(int linhas, int nped)
{
    if (linhas != 1)
        throw db::DbError(db::DbError::Kind::Conflict,
                          QStringLiteral("O documento do pedido %1 foi alterado desde a auditoria. Gere o arquivo novamente.")
                              .arg(nped));
}

const QString kDifereAutorizado = QStringLiteral(" - difere do documento autorizado");

} // namespace

void TAuditoriaPedido::Auditar(int cNPED, bool cExibeMensagem, bool cPermissaoAlteracao)
{
    fNPED = cNPED;
    fExibeMensagem = cExibeMensagem;
    fPermissaoAlteracao = cPermissaoAlteracao;
    fTextoPedido = QStringLiteral("Pedido %1 ").arg(cNPED);
    CarregaPedido();
    if (fErrosCriticos.Quantidade() > 0)
        return;
    AuditaValores();
    AuditaCabecalho();
    AuditaItens();
}

QString TAuditoriaPedido::doPedido(const char* coluna) const
{
    return ctr_.value(QLatin1String(coluna)).toString().trimmed();
}

QString TAuditoriaPedido::daNota(const char* coluna) const
{
    return nfiscal_.value(QLatin1String(coluna)).toString().trimmed();
}

bool TAuditoriaPedido::temNota() const
{
    return ctr_.value(QStringLiteral("NF")).toLongLong() != 0;
}

bool TAuditoriaPedido::documentoAutorizado() const
{
    return !nfiscal_.isEmpty() && nfiscal_.value(QStringLiteral("NOSSANF")).toBool()
        && !nfiscal_.value(QStringLiteral("STATUSNF")).isNull() && nfiscal_.value(QStringLiteral("STATUSNF")).toInt() == 0
        && !daNota("XML").isEmpty();
}

bool TAuditoriaPedido::naturezaSemValores() const
{
    return daNota("NATOP").startsWith(QLatin1String("999"));
}

QString TAuditoriaPedido::selecaoItens(const QString& es, QVariantList& valores) const
{
    // The items of every order of the invoice: the order's own invoice keys, so that
    // an invoice row that differs from its order still finds the order's items. An
    // order without an invoice has only its own items.
    if (!temNota()) {
        valores << fNPED;
        return QStringLiteral(" FROM %1 MOV INNER JOIN CTR ON MOV.NPED = CTR.NPED WHERE CTR.NPED = ?").arg(fTabelaMOV);
    }
    valores << ctr_.value(QStringLiteral("NF")) << doPedido("SERIE") << doPedido("TPNF") << doPedido("CLIFORN") << es
            << doPedido("FILIAL");
    return QStringLiteral(" FROM %1 MOV INNER JOIN CTR ON MOV.NPED = CTR.NPED WHERE CTR.NF = ? AND TRIM(CTR.SERIE) = ? "
                          "AND CTR.TPNF = ? AND CTR.CLIFORN = ? AND CTR.ES = ? AND CTR.FILIAL = ?")
        .arg(fTabelaMOV);
}

void TAuditoriaPedido::ajuste(const QString& texto, std::function<void(db::Connection&, const QDate&)> aplica)
{
    fAjustes.Adiciona(fTextoPedido + texto);
    AjusteFiscal a;
    a.texto = fTextoPedido + texto;
    // The document's date decides whether the fiscal lock lets it change.
    a.data = nfiscal_.value(QStringLiteral("DTCAD")).toDate();
    if (!a.data.isValid())
        a.data = ctr_.value(QStringLiteral("DTPED")).toDate();
    a.nped = fNPED;
    a.aplica = std::move(aplica);
    correcoes_ << a;
}

void TAuditoriaPedido::CarregaPedido()
{
    fErrosCriticos.Limpa();
    fAjustes.Limpa();
    correcoes_.clear();
    nfiscal_.clear();
    ctr_ = primeiraLinha(c_, QStringLiteral("SELECT * FROM CTR WHERE NPED = ?"), {fNPED});
    if (ctr_.isEmpty()) {
        critico(QStringLiteral(" inexistente."));
        return;
    }
    if (temNota()) {
        nfiscal_ = primeiraLinha(c_, QStringLiteral("SELECT * FROM NFISCAL WHERE NPED = ?"), {fNPED});
        if (nfiscal_.isEmpty())
            critico(QStringLiteral(" com o campo CTR.NF preenchido, mas sem registro correspondente na tabela NFISCAL."));
        else if (daNota("TPNF") == QLatin1String("NE") && daNota("XML").isEmpty())
            critico(QStringLiteral(" faltando Chave da Nota Fiscal Eletrônica"));
    }
    fTabelaMOV = tabelaDoPedido(doPedido("TIPO"));
    QVariantList valores;
    const QString de = selecaoItens(doPedido("ES"), valores);
    if (c_.scalar(QStringLiteral("SELECT COUNT(*)") + de, valores).toInt() == 0)
        critico(QStringLiteral(" sem ítens."));
}

void TAuditoriaPedido::AuditaValores()
{
    if (nfiscal_.isEmpty() || naturezaSemValores())
        return;
    QVariantList valores;
    const QString de = selecaoItens(daNota("ES"), valores);
    const QVariantMap somas = primeiraLinha(
        c_,
        QStringLiteral("SELECT SUM(MOV.VLVENDA) AS VLVENDA, SUM(MOV.VFRETE) AS VLFRETE, SUM(MOV.VST) AS VLST, "
                       "SUM(MOV.VIPI) AS VLIPI, SUM(MOV.VSEG) AS VLSEG, SUM(MOV.VOUTRO) AS VLOUTRO")
            + de,
        valores);
    Currency total;
    for (const char* c : {"VLVENDA", "VLFRETE", "VLST", "VLIPI", "VLSEG", "VLOUTRO"})
        total += Currency::fromDouble(somas.value(QLatin1String(c)).toDouble());
    const Currency contabil = Currency::fromDouble(nfiscal_.value(QStringLiteral("VLCONTABIL")).toDouble());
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
                       exigeLinha(c.exec(QStringLiteral("UPDATE NFISCAL SET VLCONTABIL = ? WHERE NPED = ? AND VLCONTABIL = ?"),
                                         {total.toDouble(), nped, contabil.toDouble()}),
                                  nped);
                   });
    }

    QVariantList negativos = valores;
    if (c_.scalar(QStringLiteral("SELECT COUNT(*)") + de + QStringLiteral(" AND ((MOV.VLVENDA < 0) OR ((MOV.VLVENDA - (MOV.QTDE * MOV.PRUNIT)) > 0.1))"),
                  negativos)
            .toInt()
        > 0)
        critico(QStringLiteral(" com valores negativos"));

    // Entry items whose discount never reached the unit price: only the rows found,
    // and never one of quantity 0.
    if (daNota("ES") == QLatin1String("E")) {
        const int nped = nfiscal_.value(QStringLiteral("NPED")).toInt();
        const QString condicao = QStringLiteral("NPED = ? AND PRLISTA = PRUNIT AND DESCONTO > 0 AND QTDE <> 0");
        if (c_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(fTabelaMOV, condicao), {nped}).toInt() > 0)
            ajuste(QStringLiteral(" com preço unitário das entradas sem o desconto (%1.PRUNIT = %1.PRLISTA).").arg(fTabelaMOV),
                   [tabela = fTabelaMOV, condicao, nped](db::Connection& c, const QDate&) {
                       c.exec(QStringLiteral("UPDATE %1 SET PRUNIT = ROUND(VLVENDA * 1.0 / QTDE, 4) WHERE %2").arg(tabela, condicao),
                              {nped});
                   });
    }
}

void TAuditoriaPedido::AuditaCabecalho()
{
    if (!temNota() || nfiscal_.isEmpty() || naturezaSemValores())
        return;
    const bool autorizado = documentoAutorizado();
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
        ajuste(texto, [nome, nped = fNPED, valor = ctr_.value(nome)](db::Connection& c, const QDate&) {
            exigeLinha(c.exec(QStringLiteral("UPDATE NFISCAL SET %1 = ? WHERE NPED = ?").arg(nome), {valor, nped}), nped);
        });
    }
}

void TAuditoriaPedido::AuditaItens()
{
    if (!temNota() || nfiscal_.isEmpty())
        return;
    QVariantList valores;
    const QString de = selecaoItens(daNota("ES"), valores);
    QSqlQuery& q = c_.select(QStringLiteral("SELECT MOV.CST, MOV.NCM, MOV.CFOP, MOV.NBOOK") + de
                                 + QStringLiteral(" AND ((MOV.CST IS NULL) OR (MOV.CFOP IS NULL) OR (MOV.NCM IS NULL)"
                                                  " OR (MOV.CST = '') OR (MOV.CFOP = '') OR (MOV.NCM = '')) ORDER BY MOV.NREG"),
                             valores);
    QStringList faltas;
    while (q.next()) {
        const QString nbook = q.value(3).toString();
        const char* campos[] = {"CST", "NCM", "CFOP"};
        for (int i = 0; i < 3; ++i)
            if (q.value(i).toString().trimmed().isEmpty())
                faltas << QStringLiteral(" sem o campo %1.%2 preenchido no item %3").arg(fTabelaMOV, QLatin1String(campos[i]), nbook);
    }
    q.finish();
    for (const QString& f : faltas)
        critico(f);
    if (!faltas.isEmpty() && fPermissaoAlteracao)
        ajuste(QStringLiteral(" com os impostos dos ítens recalculados (%1.CST, %1.NCM, %1.CFOP).").arg(fTabelaMOV),
               [nped = nfiscal_.value(QStringLiteral("NPED")).toInt()](db::Connection&, const QDate&) {
                   QString mensagem;
                   if (!sales::RecalculaImpostosPedido(nped, &mensagem))
                       throw db::DbError(db::DbError::Kind::Other, mensagem);
               });
}

} // namespace nvx::fiscal_export
