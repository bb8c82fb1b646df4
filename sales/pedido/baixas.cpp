#include "sales/pedido/baixas.h"
#include "sales/pedido/comissao.h"
#include "sales/pedido/estoquelancamento.h"
#include "sales/pedido/lancamento.h"
#include "core/bib/bib_logs.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace nvx::sales {

namespace {

using core::DM;

// An earlier row as read under its lock.
struct Linha {
    qint64 nreg = 0;
    qint64 nped = 0;
    QString nbook;
    int qtde = 0;
    int qtbaixa = 0;
    int qtsep = 0;
    qint64 nregant = 0;
    QString opant;
    int aberto() const { return std::max(0, qtde - qtbaixa); }
};

db::Connection& conexaoBaixas()
{
    return DM->connection();
}

bool ehTabelaMov(const QString& t)
{
    return t == QLatin1String("movcli") || t == QLatin1String("movfor") || t == QLatin1String("movfil");
}

// The earlier-row tables this unit reads; anything else never reaches a statement.
QString tabelaValida(const QString& tabela)
{
    const QString t = tabela.toLower();
    if (ehTabelaMov(t) || t == QLatin1String("pedfor") || t == QLatin1String("pedfil") || t == QLatin1String("orc")
        || t == QLatin1String("reserva"))
        return t;
    throw std::invalid_argument("Tabela de movimento inválida");
}

QString colunas(const QString& t, const QString& prefixo = {})
{
    QString s = QStringLiteral("%1nreg, %1nped, %1nbook, %1qtde, %1qtbaixa").arg(prefixo);
    if (t == QLatin1String("orc") || t == QLatin1String("pedfil"))
        s += QStringLiteral(", %1qtsep").arg(prefixo);
    if (ehTabelaMov(t))
        s += QStringLiteral(", %1nregant, %1opant").arg(prefixo);
    return s;
}

// The rows of `sql` (its parameters `params` in order), locked until the posting ends
// (the file engine holds the whole database for the transaction already). The
// statement is the connection's prepared one for its text: a posting reads a row per
// item with it.
std::vector<Linha> leLinhas(const QString& t, const QString& sql, const QVariantList& params,
                            const QString& trava = QStringLiteral(" for update"))
{
    db::Connection& c = conexaoBaixas();
    QSqlQuery& q = c.select(sql + (c.dialect().isPostgres() ? trava : QString()), params);
    std::vector<Linha> linhas;
    const bool temSep = t == QLatin1String("orc") || t == QLatin1String("pedfil");
    // The columns in the order colunas() gives them.
    const int mov = temSep ? 6 : 5;
    while (q.next()) {
        Linha l;
        l.nreg = db::Field::toInt(q.value(0));
        l.nped = db::Field::toInt(q.value(1));
        l.nbook = q.value(2).toString().trimmed();
        l.qtde = int(db::Field::toInt(q.value(3)));
        l.qtbaixa = int(db::Field::toInt(q.value(4)));
        if (temSep)
            l.qtsep = int(db::Field::toInt(q.value(5)));
        if (ehTabelaMov(t)) {
            l.nregant = db::Field::toInt(q.value(mov));
            l.opant = q.value(mov + 1).toString().trimmed();
        }
        linhas.push_back(l);
    }
    q.finish();
    return linhas;
}

std::optional<Linha> leLinha(const QString& tabela, qint64 nreg)
{
    const QString t = tabelaValida(tabela);
    // The statement of each table written once: a posting reads a row per item.
    static const QHash<QString, QString> textos = [] {
        QHash<QString, QString> h;
        for (const char* n : {"movcli", "movfor", "movfil", "pedfor", "pedfil", "orc", "reserva"}) {
            const QString tab = QString::fromLatin1(n);
            h.insert(tab, QStringLiteral("select %1 from %2 where nreg=?").arg(colunas(tab), tab));
        }
        return h;
    }();
    auto l = leLinhas(t, textos.value(t), {nreg});
    if (l.empty())
        return std::nullopt;
    return l.front();
}

// Writes off `linha` by up to `n`: what is open of it is settled, and at its full
// quantity the row takes the settling mark. Answers the quantity taken.
int baixa(const QString& tabela, const Linha& linha, int n, const QString& marca)
{
    const int tomado = std::min(n, linha.aberto());
    conexaoBaixas().exec(QStringLiteral("update %1 set qtbaixa=coalesce(qtbaixa,0)+?, baixa=case when coalesce(qtbaixa,0)+?>=qtde"
                                  " then ? else baixa end where nreg=?")
                       .arg(tabelaValida(tabela)),
                   {tomado, tomado, marca, linha.nreg});
    return tomado;
}

// Writes off the rows one after the other until `n` is spent; the quantity taken.
int baixaEmOrdem(const QString& tabela, const std::vector<Linha>& linhas, int n, const QString& marca)
{
    int total = 0;
    for (const Linha& l : linhas) {
        if (n <= 0)
            break;
        const int tomado = baixa(tabela, l, n, marca);
        // A row already settled still takes the mark and spends nothing.
        n -= tomado;
        total += tomado;
    }
    return total;
}

// The stock change of a write-off: gathered for the posting, or written at once.
template <typename F>
void ajustaEstoque(AtendimentosBaixa& a, F ajuste)
{
    if (a.estoque) {
        ajuste(*a.estoque);
        return;
    }
    EstoqueLancamento e;
    ajuste(e);
    e.aplica(conexaoBaixas(), core::principal().vFilial);
}

QString texto(const char* c)
{
    return DM->AuxPed[QString::fromLatin1(c)].asString().trimmed();
}

QString cabecalho(const char* c)
{
    return DM->AuxCtr[QString::fromLatin1(c)].asString().trimmed();
}

// The open supplier-order rows of a product, in row order.
std::vector<Linha> pedidosFornecedorAbertos(const QString& nbook, bool soEnviados)
{
    // Written once: a purchase asks them for every item.
    static const QString enviados =
        QStringLiteral("select %1 from pedfor p inner join ctrped c on c.nped=p.nped where p.nbook=:nbook"
                       " and (p.baixa is null or p.baixa='') and c.env='E' order by p.nreg")
            .arg(colunas(QStringLiteral("pedfor"), QStringLiteral("p.")));
    static const QString todos =
        QStringLiteral("select %1 from pedfor where nbook=:nbook and (baixa is null or baixa='') and nped>0"
                       " order by nreg")
            .arg(colunas(QStringLiteral("pedfor")));
    const QString& sql = soEnviados ? enviados : todos;
    return leLinhas(QStringLiteral("pedfor"), sql, {nbook},
                    soEnviados ? QStringLiteral(" for update of p") : QStringLiteral(" for update"));
}

} // namespace

void BaixaOperacaoAnterior(const QString& op, const QString& tabelaMov, AtendimentosBaixa& atendidos)
{
    const QString mov = tabelaValida(tabelaMov);
    if (!ehTabelaMov(mov))
        throw std::invalid_argument("Tabela de movimento inválida");
    db::Connection& c = conexaoBaixas();
    const QString nbook = texto("NBOOK");
    const QString opAnt = texto("OPANT");
    const qint64 nregAnt = DM->AuxPed[QStringLiteral("NREGANT")].asInteger();
    const int qtde = DM->AuxPed[QStringLiteral("QTDE")].asInteger();
    const QString opNome = core::contexto().Op;
    int n = qtde;

    // A purchase correcting an earlier purchase row.
    if (op == QLatin1String("6") && opAnt == QLatin1String("6")) {
        const auto l = leLinha(QStringLiteral("movfor"), nregAnt);
        if (!l)
            return;
        if (n < l->qtde)
            c.exec(QStringLiteral("update movfor set qtde=qtde-? where nreg=?"), {n, l->nreg});
        else
            c.exec(QStringLiteral("delete from movfor where nreg=?"), {l->nreg});
        return;
    }

    // Purchases against supplier orders.
    if (op == QLatin1String("5") || op == QLatin1String("6")) {
        std::vector<Linha> linhas;
        if (!opAnt.isEmpty()) {
            const auto l = leLinha(QStringLiteral("pedfor"), nregAnt);
            if (l && n <= l->aberto())
                linhas.push_back(*l);
            else
                linhas = pedidosFornecedorAbertos(nbook, false);
        } else {
            linhas = pedidosFornecedorAbertos(nbook, true);
        }
        if (!linhas.empty()) {
            const int tomado = baixaEmOrdem(QStringLiteral("pedfor"), linhas, n, op);
            ajustaEstoque(atendidos, [&](EstoqueLancamento& e) { e.baixaPedido(nbook, tomado); });
        }
        return;
    }

    // The shipment of a future-delivery sale, and what that sale came from.
    if (op == QLatin1String("J")) {
        const auto venda = leLinha(mov, nregAnt);
        if (!venda)
            return;
        baixa(mov, *venda, n, QStringLiteral("J"));
        if (venda->nregant > 0) {
            const bool doOrcamento = venda->opant == QLatin1String("O");
            const QString t = doOrcamento ? QStringLiteral("orc") : QStringLiteral("reserva");
            if (const auto origem = leLinha(t, venda->nregant)) {
                baixa(t, *origem, qtde, QStringLiteral("F"));
                if (doOrcamento && opAnt == QLatin1String("O"))
                    c.exec(QStringLiteral("update orc set env=true, qtsep=0 where nreg=?"), {origem->nreg});
            }
            (doOrcamento ? atendidos.orcamento : atendidos.reserva) = true;
        }
        return;
    }

    // A transfer out that serves an order.
    if (opNome == QStringLiteral("Transf.Saída") && !opAnt.isEmpty()) {
        if (opAnt == QLatin1String("P")) {
            c.exec(QStringLiteral("update pedfor set env=true where nreg=?"), {nregAnt});
            return;
        }
        db::Query q(&c);
        q.setSql(QStringLiteral("select nped, qtde, filial from pedfil where nreg=:nreg")
                 + (c.dialect().isPostgres() ? QStringLiteral(" for update") : QString()));
        q.setParam(QStringLiteral("nreg"), nregAnt);
        q.open();
        if (q.isEmpty())
            return;
        const int qtdePedido = q[QStringLiteral("QTDE")].asInteger();
        if (qtdePedido > n) {
            // The rest of the branch's order stays open as an item of its own.
            c.exec(QStringLiteral("update pedfil set qtde=? where nreg=?"), {n, nregAnt});
            c.exec(QStringLiteral("insert into pedfil (nped, nbook, qtde, prlista, prunit, di, qtbaixa, filial, env, qtsep)"
                                  " values (?,?,?,?,?,?,0,?,false,0)"),
                   {q[QStringLiteral("NPED")].value(), nbook, qtdePedido - n, DM->AuxPed[QStringLiteral("PRLISTA")].value(),
                    DM->AuxPed[QStringLiteral("PRUNIT")].value(), texto("DI"), q[QStringLiteral("FILIAL")].value()});
        }
        c.exec(QStringLiteral("update pedfil set baixa='T', qtsep=0, env=true where nreg=?"), {nregAnt});
        return;
    }

    // A transfer received from a branch.
    if (opNome == QLatin1String("Trf Entrada")) {
        std::vector<Linha> linhas;
        if (nregAnt > 0) {
            if (const auto l = leLinha(QStringLiteral("pedfil"), nregAnt))
                linhas.push_back(*l);
        } else {
            linhas = leLinhas(QStringLiteral("pedfil"),
                              QStringLiteral("select %1 from pedfil p inner join ctrped c on c.nped=p.nped"
                                             " where p.nbook=:nbook and (p.baixa is null or p.baixa='')"
                                             " and c.cliforn=:cliforn order by p.nreg")
                                  .arg(colunas(QStringLiteral("pedfil"), QStringLiteral("p."))),
                              {nbook, cabecalho("CLIFORN")},
                              QStringLiteral(" for update of p"));
        }
        const int tomado = baixaEmOrdem(QStringLiteral("pedfil"), linhas, n, op);
        if (tomado > 0)
            ajustaEstoque(atendidos, [&](EstoqueLancamento& e) { e.baixaPedido(nbook, tomado); });
        return;
    }

    // Any other earlier row: a reservation, a quote, a supplier order or a movement.
    const QString t = opAnt == QLatin1String("R")   ? QStringLiteral("reserva")
        : opAnt == QLatin1String("O")               ? QStringLiteral("orc")
        : opAnt == QLatin1String("P")               ? QStringLiteral("pedfor")
                                                    : mov;
    const auto l = leLinha(t, nregAnt);
    if (!l || l->nbook != nbook)
        return;
    // A reservation another workstation served or cancelled meanwhile is not sold again:
    // the posting stops, nothing of it kept (the row is locked, so of two postings
    // serving it at once the second sees it settled). A refusal told as it is: trying
    // again cannot help.
    if (opAnt == QLatin1String("R") && l->aberto() == 0)
        throw RecusaLancamento(
            QString(QStringLiteral("Reservas já atendidas ou sem estoque: ") + nbook).toStdString());
    // A sale return takes back no more than is still open on the sale row: two
    // workstations returning the same row at once cannot credit it twice (the row is
    // locked, so the second reads what the first took).
    if (op == QLatin1String("4") && opAnt == QLatin1String("2") && n > l->aberto())
        throw std::runtime_error(QString(QStringLiteral("A quantidade devolvida do produto ") + nbook
                                         + QStringLiteral(" é maior que a quantidade em aberto da venda. Refaça a operação."))
                                     .toStdString());
    // An exam return likewise: two runs returning a salesperson's exam at once return it once.
    if (op == QLatin1String("3") && opAnt == QLatin1String("1") && n > l->aberto())
        throw std::runtime_error(QString(QStringLiteral("A quantidade devolvida do produto ") + nbook
                                         + QStringLiteral(" é maior que a quantidade em aberto do exame. Refaça a operação."))
                                     .toStdString());
    if (opAnt == QLatin1String("R"))
        atendidos.reserva = true;
    if (opAnt == QLatin1String("O"))
        atendidos.orcamento = true;
    const bool fim = op == QLatin1String("2") || op == QLatin1String("1") || op == QLatin1String("E");
    const QString marca = fim ? QStringLiteral("F") : op;
    const QString env = opAnt == QLatin1String("O")
        ? QStringLiteral(", env=case when coalesce(qtbaixa,0)+?>=qtde then true else env end")
        : QString();
    QVariantList p{n, n, n, marca};
    if (!env.isEmpty())
        p << n;
    p << l->nreg;
    c.exec(QStringLiteral("update %1 set qtbaixa=case when coalesce(qtbaixa,0)+?>=qtde then qtde else coalesce(qtbaixa,0)+? end,"
                          " baixa=case when coalesce(qtbaixa,0)+?>=qtde then ? else baixa end%2 where nreg=?")
               .arg(t, env),
           p);
    if (opAnt == QLatin1String("O") && l->qtsep > 0) {
        const int separado = std::min(l->qtsep, n);
        c.exec(QStringLiteral("update orc set qtsep=qtsep-? where nreg=?"), {separado, l->nreg});
        ajustaEstoque(atendidos, [&](EstoqueLancamento& e) { e.baixaSeparado(nbook, separado); });
    }
    if (opAnt == QLatin1String("O") || opAnt == QLatin1String("X"))
        c.exec(QStringLiteral("update ctrped set conf=null where nped=?"), {l->nped});
    // A symbolic consignment return also settles the consignment entry behind it.
    if (opAnt == QLatin1String("Q") && l->nregant > 0) {
        const auto entrada = leLinha(QStringLiteral("movfor"), l->nregant);
        if (entrada && entrada->nbook == nbook)
            c.exec(QStringLiteral("update movfor set qtbaixa=case when coalesce(qtbaixa,0)+?>=qtde then qtde"
                                  " else coalesce(qtbaixa,0)+? end, baixa=case when coalesce(qtbaixa,0)+?>=qtde then ?"
                                  " else baixa end where nreg=?"),
                   {n, n, n, op, entrada->nreg});
    }
}

void FechaOrcamentos()
{
    db::Connection& c = conexaoBaixas();
    const QString cliforn = cabecalho("CLIFORN");
    const bool semSite = DM->AuxCtr[QStringLiteral("NSITE")].asInteger() <= 0;
    const int nped = core::contexto().vNPED;
    const QString nf = DM->AuxCtr[QStringLiteral("NF")].asInteger() > 0 ? cabecalho("NF") : QString();
    const QString serie = cabecalho("SERIE");
    const QString tpnf = cabecalho("TPNF");

    db::Query q(&c);
    q.setSql(QStringLiteral("select c.nped, c.nsite, c.vendedor, (select count(*) from orc o where o.nped=c.nped"
                            " and o.env=true and o.baixa='R') as esperando from ctrped c"
                            " where c.cliforn=:cliforn and c.env='P' order by c.nped"));
    q.setParam(QStringLiteral("cliforn"), cliforn);
    q.open();
    for (; !q.eof(); q.next()) {
        if (q[QStringLiteral("ESPERANDO")].asInteger() > 0)
            continue;
        const int orc = q[QStringLiteral("NPED")].asInteger();
        const int nsite = q[QStringLiteral("NSITE")].asInteger();
        c.exec(QStringLiteral("update ctrped set env='F', atualizar='S' where nped=?"), {orc});
        if (semSite && nsite > 0) {
            c.exec(QStringLiteral("update ctrped set stsite=99 where nped=?"), {orc});
            Bib::GravaLogSite(99, nsite, orc, nf, serie, tpnf, q[QStringLiteral("VENDEDOR")].asString());
        }
    }
    q.close();
    if (!semSite)
        return;
    q.setSql(QStringLiteral("select distinct c.nped, c.nsite, c.vendedor from ctrped c inner join orc o on o.nped=c.nped"
                            " inner join movcli m on m.nregant=o.nreg and m.opant='O'"
                            " where m.nped=:nped and c.env='P' order by c.nped"));
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
    for (; !q.eof(); q.next()) {
        const int orc = q[QStringLiteral("NPED")].asInteger();
        const int nsite = q[QStringLiteral("NSITE")].asInteger();
        c.exec(QStringLiteral("update ctrped set atualizar='S' where nped=?"), {orc});
        if (nsite > 0) {
            c.exec(QStringLiteral("update ctrped set stsite=97 where nped=?"), {orc});
            Bib::GravaLogSite(97, nsite, orc, nf, serie, tpnf, q[QStringLiteral("VENDEDOR")].asString());
        }
    }
}

void FechaReservas()
{
    conexaoBaixas().exec(QStringLiteral("update ctrped set env='F', atualizar='S', dtatual=? where cliforn=?"
                                  " and (env='E' or env='' or env is null) and not exists (select 1 from reserva r"
                                  " where r.nped=ctrped.nped and (r.baixa is null or r.baixa=''))"),
                   {core::agoraServidor(), cabecalho("CLIFORN")});
}

void GravaComissaoItens(const QString& cliforn)
{
    db::Connection& c = conexaoBaixas();
    ItemComissao item;
    item.vendedor = cabecalho("VENDEDOR");
    item.cliente = cliforn;
    // The salesperson's row once for all the items: only a salesperson of type 1 has rates per item.
    const std::optional<double> geral = ComissaoGeralPerfil(c, item.vendedor);
    if (!geral)
        return;
    // The operation's rows read once through the connection's prepared statement, and
    // let go before the rates are asked.
    struct Linha {
        QVariant nreg;
        ItemComissao item;
    };
    std::vector<Linha> linhas;
    QSqlQuery& q = c.select(QStringLiteral("select m.nreg, m.nbook, m.prlista, m.prunit, l.publisher, l.cst from movcli m"
                                           " left join livros l on l.nbook=m.nbook where m.nped=? order by m.nreg"),
                            {core::contexto().vNPED});
    while (q.next()) {
        Linha l{q.value(0), item};
        l.item.nbook = q.value(1).toString().trimmed();
        l.item.editora = q.value(4).toString().trimmed();
        l.item.secao = q.value(5).toString().trimmed();
        l.item.desconto = DescontoItem(db::Field::toDouble(q.value(2)), db::Field::toDouble(q.value(3)));
        linhas.push_back(std::move(l));
    }
    q.finish();
    std::vector<std::pair<QVariant, double>> taxas;
    for (const Linha& l : linhas) {
        const double taxa = ComissaoPerfil(c, l.item, *geral);
        if (taxa > 0)
            taxas.emplace_back(l.nreg, taxa);
    }
    if (!c.dialect().isPostgres()) {
        for (const auto& [nreg, taxa] : taxas)
            c.exec(QStringLiteral("update movcli set comissaovd=? where nreg=?"), {taxa, nreg});
        return;
    }
    // The server engine takes the rates of a batch of rows in one statement.
    constexpr size_t Lote = 500;
    for (size_t i = 0; i < taxas.size(); i += Lote) {
        QStringList linhas;
        QVariantList v;
        for (size_t j = i; j < std::min(taxas.size(), i + Lote); ++j) {
            linhas << QStringLiteral("(cast(? as integer),cast(? as double precision))");
            v << taxas[j].first << taxas[j].second;
        }
        c.exec(QStringLiteral("update movcli set comissaovd=v.taxa from (values %1) v(nreg, taxa) where movcli.nreg=v.nreg")
                   .arg(linhas.join(QLatin1Char(','))),
               v);
    }
}

} // namespace nvx::sales
