/*
 * Finds the orders of a period with overdue instalments, builds the agency's file from them and
 * marks the instalments sent. The result of FiltraCobranca feeds MontaArquivoCobranca, whose
 * `parcelas` must reach GravaCobranca with the file's content. These steps run apart, so another
 * station may change an instalment in between; GravaCobranca therefore repeats the test for open
 * and out of collection inside its update. Orders are read in blocks of 300 to bound the number of
 * parameters, except for the array used on PostgreSQL.
 */
#include "receivables/remessacobrancabd.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "receivables/arquivoremessa.h"
#include "receivables/atualizacaoblocos.h"
#include "receivables/parcelaalterada.h"
#include "receivables/remessas/remessacobranca.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace nvx::receivables {

namespace {

// The null test is needed because a comparison with null is not true in SQL, which would drop
// those rows. Any statement using this must bind :nao to false, and the column has no alias, so it
// suits statements on movfin alone.
const QString kForaDeCobranca = QStringLiteral("(cobranca is null or cobranca=:nao)");

// Opens `q` on `sql` whose "%1" takes the bound keys `chaves`.
void abreComChaves(db::Query& q, const QString& sql, const QVariantList& chaves)
{
    // Three keys give ":k0,:k1,:k2". An empty list would give "in ()", so callers pass at least
    // one key.
    QStringList marcas;
    for (qsizetype i = 0; i < chaves.size(); ++i)
        marcas << QStringLiteral(":k%1").arg(i);
    // The query is only prepared here: the caller binds its other parameters and then calls
    // open().
    q.close();
    q.setSql(sql.arg(marcas.join(QLatin1Char(','))));
    for (qsizetype i = 0; i < chaves.size(); ++i)
        q.setParam(QStringLiteral("k%1").arg(i), chaves.at(i));
}

// The from and where part, with aliases m and c, for the caller to put a select list before and a
// grouping after. It needs :d1, :d2 and :nao bound; a `pessoa` other than 1 or 2 adds no condition
// on FJ.
QString pedidos(int pessoa)
{
    return QStringLiteral("from movfin m join cliforn c on c.codigo=m.cliforn and c.tipo='C'"
                          " where m.dtpgto between :d1 and :d2 and m.baixa='N' and (m.cobranca is null or m.cobranca=:nao)"
                          " and c.cgc is not null and trim(c.cgc)<>''")
           + (pessoa == 1 ? QStringLiteral(" and c.fj='F'") : pessoa == 2 ? QStringLiteral(" and c.fj='J'") : QString());
}

// Trimming matters for more than looks: the customer code from movfin is later looked up among the
// codes read from cliforn, and padding on one side would make them differ.
QString texto(const db::DataSet& q, const char* campo)
{
    return q[QLatin1String(campo)].asString().trimmed();
}

} // namespace

// The comparison is exact, including case. MontaArquivoCobranca treats whatever is not "GNN" like
// "SENARC", so the pattern has to be tested here beforehand.
bool PadraoCobranca(const QString& padrao)
{
    return padrao == QLatin1String("SENARC") || padrao == QLatin1String("GNN");
}

FiltroCobranca FiltraCobranca(db::Connection& c, const QDate& inicio, const QDate& fim, int pessoa, const QDate& t2)
{
    FiltroCobranca f;
    f.inicio = inicio;
    f.fim = fim;
    f.t2 = t2;
    db::Query q(&c);
    // Grouping by customer as well means that an order listed under two customers yields two
    // entries.
    q.setSql(QStringLiteral("select m.nped, m.cliforn, count(*) as qt, sum(m.vlpgto) as vl ") + pedidos(pessoa)
             + QStringLiteral(" group by m.nped, m.cliforn order by m.nped, m.cliforn"));
    q.setParam(QStringLiteral("d1"), inicio);
    q.setParam(QStringLiteral("d2"), fim);
    q.setParam(QStringLiteral("nao"), false);
    for (q.open(); !q.eof(); q.next()) {
        f.pedidos.push_back({texto(q, "NPED"), texto(q, "CLIFORN"), q[QStringLiteral("QT")].asInteger(),
                             Currency::fromDouble(q[QStringLiteral("VL")].asFloat())});
        f.qtAtr += f.pedidos.back().qtde;
        f.vlAtr += f.pedidos.back().valor;
    }
    // With no orders the later counts and amounts stay at zero.
    if (f.pedidos.empty())
        return f;
    // The orders' later instalments, overdue after the period and not yet due: on the
    // server by one statement, the orders bound as one array; on the file engine by one
    // statement per block of the orders found.
    // An order listed under two customers is counted once: the orders are made distinct
    // before they are cut into blocks.
    std::vector<qint64> todos;
    todos.reserve(f.pedidos.size());
    for (const PedidoCobranca& p : f.pedidos)
        todos.push_back(p.nped.toLongLong());
    // std::unique drops only neighbouring repeats, hence the sort: 12, 7, 12 becomes 7, 12. A
    // repeat falling into two blocks would have its instalments summed twice.
    std::sort(todos.begin(), todos.end());
    todos.erase(std::unique(todos.begin(), todos.end()), todos.end());
    const bool servidor = c.backend() == db::Backend::PostgreSQL;
    // On the server the block is the whole list, so the loop runs once; it cannot be zero, as an
    // empty list has already returned. Elsewhere 650 orders run as 300, 300 and 50.
    const size_t bloco = servidor ? todos.size() : 300;
    // Inside this loop `inicio` is an index that hides the date parameter, while `fim` is still
    // the last day of the period.
    for (size_t inicio = 0; inicio < todos.size(); inicio += bloco) {
        const std::vector<qint64> npeds(todos.begin() + inicio, todos.begin() + std::min(todos.size(), inicio + bloco));
        // One pass splits the later instalments at :t2. With a period ending on the 10th and :t2
        // on the 20th, one due on the 15th goes to QA and VA, one due on the 20th to QN and VN,
        // and one due on the 10th to neither.
        const QString sql = QStringLiteral("select sum(case when dtpgto<:t2 then 1 else 0 end) as qa, sum(case when dtpgto<:t2"
                                           " then vlpgto else 0 end) as va, sum(case when dtpgto>=:t2 then 1 else 0 end) as qn,"
                                           " sum(case when dtpgto>=:t2 then vlpgto else 0 end) as vn from movfin where dtbaixa"
                                           " is null and ")
                            + kForaDeCobranca + QStringLiteral(" and dtpgto>:d2 and ");
        db::Query d(&c);
        if (servidor) {
            d.setSql(sql + QStringLiteral("nped = any(cast(:npeds as bigint[]))"));
            d.setParam(QStringLiteral("npeds"), ArrayDeChaves(npeds));
        } else {
            QVariantList chaves;
            for (const qint64 n : npeds)
                chaves << n;
            abreComChaves(d, sql + QStringLiteral("nped in (%1)"), chaves);
        }
        d.setParam(QStringLiteral("t2"), t2);
        d.setParam(QStringLiteral("d2"), fim);
        d.setParam(QStringLiteral("nao"), false);
        d.open();
        // A sum without group by returns exactly one row, even when no instalment matches, so
        // there is no eof() test.
        f.qtAtr2 += d[QStringLiteral("QA")].asInteger();
        f.vlAtr2 += Currency::fromDouble(d[QStringLiteral("VA")].asFloat());
        f.qtNvc += d[QStringLiteral("QN")].asInteger();
        f.vlNvc += Currency::fromDouble(d[QStringLiteral("VN")].asFloat());
    }
    return f;
}

namespace {

// What the file takes of the orders of one block, read by one statement each.
struct BlocoCobranca {
    std::map<QString, DevedorCobranca> devedores;
    QHash<int, std::pair<QDate, Currency>> dividas; // the first document date and its open amount
    QHash<int, int> todas;                          // every instalment of the order
    QHash<int, std::vector<std::tuple<qint64, QString, QDate, Currency>>> parcelas;
};

// Reads the orders at positions `inicio` up to but not including `fim`. The same query object
// serves the four statements in turn, each result being copied into the block before the next is
// prepared.
BlocoCobranca leBloco(db::Connection& c, const FiltroCobranca& f, bool gnn, const std::vector<PedidoCobranca>& pedidos,
                      size_t inicio, size_t fim)
{
    BlocoCobranca b;
    QVariantList npeds, clientes;
    for (size_t i = inicio; i < fim; ++i) {
        npeds << pedidos[i].nped.toInt();
        // A customer with several orders in the block is bound once.
        if (!clientes.contains(pedidos[i].cliforn))
            clientes << pedidos[i].cliforn;
    }
    db::Query q(&c);
    abreComChaves(q, QStringLiteral("select codigo, nome, cgc, inscr, endereco, num, complemento, bairro, cidade, estado, cep,"
                                    " telres, filiacao, dtnasc from cliforn where tipo='C' and codigo in (%1)"),
                  clientes);
    // The values fill DevedorCobranca by position, so a change in the order of its fields has to
    // be followed here.
    for (q.open(); !q.eof(); q.next())
        b.devedores[texto(q, "CODIGO")] = {texto(q, "CODIGO"), texto(q, "NOME"),   texto(q, "CGC"),    texto(q, "INSCR"),
                                           texto(q, "ENDERECO"), texto(q, "NUM"),  texto(q, "COMPLEMENTO"), texto(q, "BAIRRO"),
                                           texto(q, "CIDADE"), texto(q, "ESTADO"), texto(q, "CEP"),    texto(q, "TELRES"),
                                           texto(q, "FILIACAO"), q[QStringLiteral("DTNASC")].asDate()};
    abreComChaves(q, QStringLiteral("select nped, dt_docto, sum(vlpgto) as vl from movfin where nped in (%1) and dtbaixa is null"
                                    " and dtpgto>=:d1 group by nped, dt_docto order by nped, dt_docto"),
                  npeds);
    q.setParam(QStringLiteral("d1"), f.inicio);
    for (q.open(); !q.eof(); q.next()) {
        const int nped = q[QStringLiteral("NPED")].asInteger();
        // Rows come sorted by document date and only the first per order is kept: 100.00 dated the
        // 1st and 40.00 dated the 5th leave the 1st with 100.00.
        if (!b.dividas.contains(nped))
            b.dividas.insert(nped, {q[QStringLiteral("DT_DOCTO")].asDate(), Currency::fromDouble(q[QStringLiteral("VL")].asFloat())});
    }
    abreComChaves(q, QStringLiteral("select nped, count(*) as qt from movfin where nped in (%1) group by nped"), npeds);
    for (q.open(); !q.eof(); q.next())
        b.todas.insert(q[QStringLiteral("NPED")].asInteger(), q[QStringLiteral("QT")].asInteger());
    // "GNN" stops at the end of the period, while the other pattern takes later instalments too.
    // The trailer count in MontaArquivoCobranca makes the same distinction, so the two must change
    // together.
    abreComChaves(q, QStringLiteral("select nped, nreg, compl, dtpgto, vlpgto from movfin where nped in (%1) and dtbaixa is null and ")
                         + kForaDeCobranca
                         + (gnn ? QStringLiteral(" and dtpgto between :d1 and :d2") : QStringLiteral(" and dtpgto>=:d1"))
                         + QStringLiteral(" order by nped, dtpgto, nreg"),
                  npeds);
    q.setParam(QStringLiteral("d1"), f.inicio);
    // :d2 appears in the text only for "GNN", so it is bound only then.
    if (gnn)
        q.setParam(QStringLiteral("d2"), f.fim);
    q.setParam(QStringLiteral("nao"), false);
    for (q.open(); !q.eof(); q.next())
        b.parcelas[q[QStringLiteral("NPED")].asInteger()].emplace_back(
            q[QStringLiteral("NREG")].asLargeInt(), texto(q, "COMPL"), q[QStringLiteral("DTPGTO")].asDate(),
            q[QStringLiteral("VLPGTO")].asCurrency());
    return b;
}

} // namespace

ArquivoCobranca MontaArquivoCobranca(db::Connection& c, const FiltroCobranca& f, const QString& padrao,
                                     const QString& cgcEmpresa, const QString& razaoEmpresa, const QDate& hoje)
{
    const bool gnn = padrao == QLatin1String("GNN");
    ArquivoCobranca a;
    a.linhas << CabecalhoCobranca(cgcEmpresa, razaoEmpresa, hoje);
    // The orders in blocks: each block's debtors, debts, counts and instalments by one
    // statement each, rather than four per order.
    constexpr size_t bloco = 300;
    for (size_t inicio = 0; inicio < f.pedidos.size(); inicio += bloco) {
        const size_t fim = std::min(f.pedidos.size(), inicio + bloco);
        const BlocoCobranca b = leBloco(c, f, gnn, f.pedidos, inicio, fim);
        for (size_t i = inicio; i < fim; ++i) {
            const PedidoCobranca& p = f.pedidos[i];
            const auto achado = b.devedores.find(p.cliforn);
            // The customer existed when the orders were filtered but may be gone by now. The whole
            // build stops, rather than sending an order without its debtor.
            if (achado == b.devedores.end())
                throw std::runtime_error(u8("Cliente %1 do pedido %2 não encontrado.").arg(p.cliforn, p.nped).toStdString());
            const DevedorCobranca& dv = achado->second;
            const QString aviso = AvisoTelefoneCobranca(dv);
            // A customer with several orders gives the same warning each time; it is kept once.
            if (!aviso.isEmpty() && !a.avisos.contains(aviso))
                a.avisos << aviso;
            // Each number is the lines so far plus one. After the header, an order with two
            // instalments takes 2 for the debtor, 3 for the debt, 4 and 5 for the instalments, and
            // the next order starts at 6. The debtor record is repeated for each order.
            a.linhas << DevedorCobrancaRegistro(int(a.linhas.size()) + 1, dv);
            const int nped = p.nped.toInt();
            // An order without open instalments left, for instance one paid since the filter,
            // falls back to a null date and a zero amount.
            const auto divida = b.dividas.value(nped, {QDate(), Currency()});
            a.linhas << DividaCobranca(int(a.linhas.size()) + 1, p.nped, dv.CGC, divida.first, hoje, b.todas.value(nped),
                                       divida.second);
            for (const auto& [nreg, compl_, dtpgto, valor] : b.parcelas.value(nped)) {
                a.linhas << ParcelaCobranca(int(a.linhas.size()) + 1, p.nped, compl_, dtpgto, valor);
                // Collected in step with the records, so that GravaCobranca marks the instalments
                // that are in the file.
                a.parcelas.push_back(nreg);
            }
        }
    }
    // With 4 instalments in the period, 3 later ones overdue and 5 not yet due, "GNN" reports 4
    // and "SENARC" 12. These counts come from the filter, not from the records just written.
    a.linhas << TrailerCobranca(int(a.linhas.size()) + 1, int(f.pedidos.size()),
                                gnn ? f.qtAtr : f.qtAtr + f.qtAtr2 + f.qtNvc);
    ConfereRegistrosCobranca(a.linhas);
    return a;
}

void GravaCobranca(db::Connection& c, ArquivoRemessa& arquivo, const QByteArray& conteudo, const std::vector<qint64>& parcelas)
{
    db::Transaction t(c);
    // The update tests each instalment again: if 40 were sent and only 39 still qualify, the count
    // differs and the exception comes before the file is written.
    if (AtualizaMovfin(c, QStringLiteral("cobranca=?"), {true}, parcelas,
                       QStringLiteral("dtbaixa is null and (cobranca is null or cobranca=?)"), {false})
        != qint64(parcelas.size()))
        throw ParcelaAlterada();
    arquivo.grava(conteudo);
    arquivo.publicaECommita(t);
}

} // namespace nvx::receivables
