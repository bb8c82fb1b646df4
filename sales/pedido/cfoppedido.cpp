#include "sales/pedido/cfoppedido.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"

#include <QSqlQuery>
#include "sales/pedido/cfop.h"

#include <QStringList>

#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace nvx::sales {

struct LeituraCFOPPedido::Dados {
    std::map<QString, OperacaoTPOP> operacoes;
    std::optional<std::pair<QString, QString>> empresa; // state and CNPJ
    std::optional<QStringList> zfm, selos, base;
};

namespace {

using core::DM;

// The readings kept by the innermost LeituraCFOPPedido alive; none outside one.
LeituraCFOPPedido::Dados* leitura = nullptr;

// What `ler` answers, read once while a reading is kept, else at every call.
template <class T, class F>
T lembrado(std::optional<T> LeituraCFOPPedido::Dados::*campo, F ler)
{
    if (!leitura)
        return ler();
    std::optional<T>& v = leitura->*campo;
    if (!v)
        v = ler();
    return *v;
}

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
    return lembrado(&LeituraCFOPPedido::Dados::zfm, [] { return coluna(QStringLiteral("select NOME from ZFM")); });
}

QStringList selos()
{
    return lembrado(&LeituraCFOPPedido::Dados::selos, [] { return coluna(QStringLiteral("select CODIGO from SELOS")); });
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
OperacaoTPOP leOperacao(const QString& op)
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
    return o;
}

OperacaoTPOP operacao(const QString& op)
{
    OperacaoTPOP o;
    if (!leitura) {
        o = leOperacao(op);
    } else {
        auto it = leitura->operacoes.find(op);
        if (it == leitura->operacoes.end())
            it = leitura->operacoes.emplace(op, leOperacao(op)).first;
        o = it->second;
    }
    if (!DM->OP.active())
        DM->OP.open();
    DM->OP.locate(QStringLiteral("CODIGO"), op);
    return o;
}

// The product's stock rows in the branch (parameters :nbook and :filial), to follow
// "select ": how many, the own stock and the consignment stock.
constexpr const char* kEstoqueDaFilial =
    "count(*) as LINHAS, sum(coalesce(DISP,0) + coalesce(EXAME,0) + coalesce(EV,0) + coalesce(DP,0)) as PROPRIO,"
    " sum(coalesce(CONSIG,0)) as CONSIG from ESTOQUE where NBOOK=:nbook and FILIAL=:filial";

std::optional<EstoqueProduto> estoqueDaFilial(db::Query& q)
{
    if (q[QStringLiteral("LINHAS")].asInteger() == 0)
        return std::nullopt;
    return EstoqueProduto{q[QStringLiteral("PROPRIO")].asFloat(), q[QStringLiteral("CONSIG")].asFloat()};
}

QString codigoBase()
{
    return lembrado(&LeituraCFOPPedido::Dados::base, [] { return coluna(QStringLiteral("select CODIGO from BASE")); })
        .value(0);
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
    std::tie(parte.ufEmpresa, parte.cgcEmpresa) = lembrado(&LeituraCFOPPedido::Dados::empresa, [] {
        db::Query empresa(&conexao());
        empresa.setSql(QStringLiteral("select ESTADO, CGC from EMPRESA where FILIAL=:filial"));
        empresa.setParam(QStringLiteral("filial"), core::principal().vFilial);
        empresa.open();
        if (empresa.eof())
            return std::pair<QString, QString>();
        return std::pair(empresa[QStringLiteral("ESTADO")].asString().trimmed(),
                         empresa[QStringLiteral("CGC")].asString().trimmed());
    });
    contexto.zfm = cidadesZFM();
    contexto.selos = selos();
    contexto.base = codigoBase();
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
        // The product's imprint and its stock in the branch in one statement, kept
        // prepared by the connection (it runs for every item).
        QSqlQuery& q = conexao().select(
            QStringLiteral("select (select count(*) from LIVROS where NBOOK=:nbook),"
                           " (select max(PUBLISHER) from LIVROS where NBOOK=:nbook), ")
                + QString::fromLatin1(kEstoqueDaFilial),
            {produto, core::principal().vFilial});
        std::optional<EstoqueProduto> estoque;
        if (q.next()) {
            if (q.value(0).toInt() > 0)
                p.editora = q.value(1).toString().trimmed();
            if (q.value(2).toInt() > 0)
                estoque = EstoqueProduto{q.value(3).toDouble(), q.value(4).toDouble()};
        }
        q.finish();
        p.consignado = ProdutoConsignado(contexto.base, estoque);
    }
    return DefineCFOP(contexto, p, uso, st);
}

QString NaturezaZFM(const QString& op, const QString& fj)
{
    return NaturezaZFM(operacao(op), fj, campoCF("CIDADE"), cidadesZFM());
}

bool ProdutoConsignado(const QString& produto)
{
    db::Query q(&conexao());
    q.setSql(QStringLiteral("select ") + QString::fromLatin1(kEstoqueDaFilial));
    q.setParam(QStringLiteral("nbook"), produto);
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    q.open();
    return ProdutoConsignado(codigoBase(), estoqueDaFilial(q));
}

QString CFOPProducaoPropria(const QString& cfop, const QString& produto)
{
    return CFOPProducaoPropria(cfop, editora(produto), selos());
}

LeituraCFOPPedido::LeituraCFOPPedido() : d_(std::make_unique<Dados>()), anterior_(leitura)
{
    leitura = d_.get();
}

LeituraCFOPPedido::~LeituraCFOPPedido()
{
    leitura = anterior_;
}

} // namespace nvx::sales
