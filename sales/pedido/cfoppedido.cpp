#include "sales/pedido/cfoppedido.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "sales/pedido/cfop.h"

#include <QStringList>

namespace nvx::sales {

namespace {

using core::DM;

db::Connection& conexao()
{
    return DM->connection();
}

// The first column of every row the statement gives, as texts.
QStringList coluna(const QString& sql, const QVariantMap& params = {})
{
    db::Query q(&conexao());
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QStringList valores;
    for (q.first(); !q.eof(); q.next())
        valores << q.field(0).asString().trimmed();
    return valores;
}

QStringList cidadesZFM()
{
    return coluna(QStringLiteral("select NOME from ZFM"));
}

QStringList selos()
{
    return coluna(QStringLiteral("select CODIGO from SELOS"));
}

std::optional<QString> editora(const QString& produto)
{
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select PUBLISHER from LIVROS where NBOOK=:nbook"));
    q.setParam(QStringLiteral("nbook"), produto);
    q.open();
    if (q.eof())
        return std::nullopt;
    return q[QStringLiteral("PUBLISHER")].asString().trimmed();
}

// The operation's row of TPOP read on its own, so that a missing code never lends
// another operation's CFOPs; then OP is positioned on it for the callers that read it.
OperacaoTPOP operacao(const QString& op)
{
    OperacaoTPOP o;
    o.codigo = op;
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select * from TPOP where CODIGO=:codigo"));
    q.setParam(QStringLiteral("codigo"), op);
    q.open();
    if (!q.eof()) {
        auto t = [&q](const char* c) { return q[QString::fromLatin1(c)].asString().trimmed(); };
        o = {op, t("NOME"), t("ESTADO"), t("FORA"), t("EXTERIOR"), t("ISENTOPF"), t("STESTADO"), t("STFORA")};
    }
    if (!DM->OP.active())
        DM->OP.open();
    DM->OP.locate(QStringLiteral("CODIGO"), op);
    return o;
}

QString campoCF(const char* campo)
{
    if (!DM->CF.active() || DM->CF.eof())
        return {};
    return DM->CF[QString::fromLatin1(campo)].asString().trimmed();
}

} // namespace

ContextoCFOP LeContextoCFOP(const QString& op, const QString& fj, const QString& uf, bool contribuinte)
{
    ContextoCFOP contexto;
    contexto.op = operacao(op);
    ParteCFOP& parte = contexto.parte;
    parte.codigo = campoCF("CODIGO");
    parte.cgc = campoCF("CGC");
    parte.cidade = campoCF("CIDADE");
    parte.fj = fj;
    parte.uf = uf;
    parte.contribuinte = contribuinte;
    db::Query empresa(&conexao());
    empresa.setSql(QStringLiteral("select ESTADO, CGC from EMPRESA where FILIAL=:filial"));
    empresa.setParam(QStringLiteral("filial"), core::principal().vFilial);
    empresa.open();
    if (!empresa.eof()) {
        parte.ufEmpresa = empresa[QStringLiteral("ESTADO")].asString().trimmed();
        parte.cgcEmpresa = empresa[QStringLiteral("CGC")].asString().trimmed();
    }
    contexto.zfm = cidadesZFM();
    contexto.selos = selos();
    contexto.base = coluna(QStringLiteral("select CODIGO from BASE")).value(0);
    return contexto;
}

QString DefineCFOP(const ContextoCFOP& contexto, const ProdutoCFOP& produto, const QString& uso, bool st)
{
    return DefineCFOP(contexto.op, contexto.parte, produto, uso, st, contexto.zfm, contexto.selos);
}

QString DefineCFOP(const QString& op, const QString& fj, const QString& uf, const QString& produto,
                   const QString& uso, bool contribuinte, bool st)
{
    const ContextoCFOP contexto = LeContextoCFOP(op, fj, uf, contribuinte);
    ProdutoCFOP p;
    p.codigo = produto;
    if (!produto.isEmpty()) {
        p.editora = editora(produto);
        p.consignado = ProdutoConsignado(produto);
    }
    return DefineCFOP(contexto, p, uso, st);
}

QString NaturezaZFM(const QString& op, const QString& fj)
{
    return NaturezaZFM(operacao(op), fj, campoCF("CIDADE"), cidadesZFM());
}

bool ProdutoConsignado(const QString& produto)
{
    const QStringList base = coluna(QStringLiteral("select CODIGO from BASE"));
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select count(*) as LINHAS, sum(coalesce(DISP,0) + coalesce(EXAME,0) + coalesce(EV,0) + "
                            "coalesce(DP,0)) as PROPRIO, sum(coalesce(CONSIG,0)) as CONSIG "
                            "from ESTOQUE where NBOOK=:nbook and FILIAL=:filial"));
    q.setParam(QStringLiteral("nbook"), produto);
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.open();
    std::optional<EstoqueProduto> estoque;
    if (q[QStringLiteral("LINHAS")].asInteger() > 0)
        estoque = EstoqueProduto{q[QStringLiteral("PROPRIO")].asFloat(), q[QStringLiteral("CONSIG")].asFloat()};
    return ProdutoConsignado(base.value(0), estoque);
}

QString CFOPProducaoPropria(const QString& cfop, const QString& produto)
{
    return CFOPProducaoPropria(cfop, editora(produto), selos());
}

} // namespace nvx::sales
