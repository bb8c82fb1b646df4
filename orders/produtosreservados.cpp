#include "orders/produtosreservados.h"
#include "core/bib/bib_numeros.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "stock/estoque/linhaestoque.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <tuple>
#include <utility>

namespace nvx::orders {

namespace {

// The product filter of both reports: the publisher, else the section.
QString filtroProdutoReservado(const CriteriosReservados& c)
{
    if (!c.editora.isEmpty())
        return QStringLiteral(" and l.publisher = :editora");
    if (!c.secao.isEmpty())
        return QStringLiteral(" and l.cst = :secao");
    return QString();
}

void parametrosProdutoReservado(db::Query& q, const CriteriosReservados& c)
{
    q.setParam(QStringLiteral("filial"), c.filial);
    if (!c.editora.isEmpty())
        q.setParam(QStringLiteral("editora"), c.editora);
    else if (!c.secao.isEmpty())
        q.setParam(QStringLiteral("secao"), c.secao);
}

// The item rows of one kind joined to their headers: `tabela`, the item condition, the
// header condition and the order criteria.
QString itensReservados(const char* tabela, const char* condicao, const QString& pedido)
{
    return QStringLiteral("select c.dtped, c.nped, c.cliforn, i.nreg, i.nbook, i.qtde, i.qtbaixa, i.prunit from %1 i "
                          "join ctrped c on c.nped = i.nped where %2%3")
        .arg(QLatin1String(tabela), QLatin1String(condicao), pedido);
}

// The quantity `soma` per reserved product of the rows of `tabela` that `onde` picks
// (their header is h).
QString somaItens(const char* tabela, const char* soma, const char* onde)
{
    return QStringLiteral("(select p.nbook, sum(%2) as qt from %1 p join ctrped h on h.nped = p.nped "
                          "where %3 and p.nbook in (select nbook from r) group by p.nbook)")
        .arg(QLatin1String(tabela), QLatin1String(soma), QLatin1String(onde));
}

// A code as the database compares codes (without regard to case).
QString chaveCodigo(const QString& codigo)
{
    return codigo.toCaseFolded();
}

// The suppliers' name and short name by code (only `editora`'s when given).
QHash<QString, std::pair<QString, QString>> LeEditoras(db::Connection& c, const QString& editora)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select codigo, nome, shortn from cliforn where tipo = 'F'")
             + (editora.isEmpty() ? QString() : QStringLiteral(" and codigo = :editora")));
    if (!editora.isEmpty())
        q.setParam(QStringLiteral("editora"), editora);
    QHash<QString, std::pair<QString, QString>> nomes;
    q.readForward({}, [&](QVariantList& v) {
        nomes.insert(chaveCodigo(db::Field::toString(v[0], q.field(0).type())),
                     {db::Field::toString(v[1], q.field(1).type()), db::Field::toString(v[2], q.field(2).type())});
    });
    return nomes;
}

// A quantity read as the dataset gives it; null counts 0.
int inteiroDe(const QVariant& v)
{
    return db::Field::isBlank(v) ? 0 : int(db::Field::toInt(v));
}

} // namespace

bool AbreReservados(db::Query& q, const CriteriosReservados& c)
{
    QString pedido = QStringLiteral(" and c.dtped >= :inicio and c.dtped < :fim");
    if (!c.vendedor.isEmpty())
        pedido += QStringLiteral(" and c.vendedor = :vendedor");
    if (!c.cliforn.isEmpty())
        pedido += QStringLiteral(" and c.cliforn = :cliforn");
    if (!c.nbook.isEmpty())
        pedido += QStringLiteral(" and i.nbook = :nbook");
    QString itens = itensReservados("orc", "i.baixa = 'R' and c.filial = :filial", pedido)
                    + QStringLiteral(" union all ")
                    + itensReservados("reserva", "i.baixa is null and c.filial = :filial and c.env = 'E'", pedido);
    // Only quotes and reservations belong to a customer.
    if (c.cliforn.isEmpty())
        itens += QStringLiteral(" union all ")
                 + itensReservados("pedfil", "i.baixa is null and c.cliforn = :filial and c.env = 'E'", pedido);
    q.close();
    // The items lead the join, as in LeSemPedido.
    q.setSql(QStringLiteral("select u.dtped, u.nped, u.cliforn, u.nreg, u.nbook, "
                            "coalesce(u.qtde, 0) - coalesce(u.qtbaixa, 0) as qtde, u.prunit, "
                            "l.author, l.title, l.edition, l.publisher, l.cst, e.qtped, e.disp, "
                            "cf.nome, cf.telres, cf.contato from (")
             + itens
             + QStringLiteral(") u cross join livros l join estoque e on e.nbook = u.nbook and e.filial = :filial "
                              "left join cliforn cf on cf.codigo = u.cliforn and cf.tipo = 'C' where l.nbook = u.nbook")
             + filtroProdutoReservado(c) + QStringLiteral(" order by l.publisher, l.author, u.nbook, u.nped"));
    parametrosProdutoReservado(q, c);
    q.setParam(QStringLiteral("inicio"), QDateTime(c.inicio, QTime(0, 0)));
    q.setParam(QStringLiteral("fim"), QDateTime(c.fim.addDays(1), QTime(0, 0)));
    if (!c.vendedor.isEmpty())
        q.setParam(QStringLiteral("vendedor"), c.vendedor);
    if (!c.cliforn.isEmpty())
        q.setParam(QStringLiteral("cliforn"), c.cliforn);
    if (!c.nbook.isEmpty())
        q.setParam(QStringLiteral("nbook"), c.nbook);
    q.open();
    return !q.eof();
}

int QuantidadeAPedir(int qtres, int disp, int qtpedido, int qtzero, int qtaberto, int qtpedfil)
{
    return qtres - (disp + qtpedido + qtzero + qtaberto + qtpedfil);
}

QList<LinhaSemPedido> LeSemPedido(db::Connection& c, const CriteriosReservados& crit)
{
    const QString itens =
        QStringLiteral("select nbook, qtde, qtbaixa, prunit from orc where baixa = 'R' and filial = :filial "
                       "union all select i.nbook, i.qtde, i.qtbaixa, i.prunit from reserva i join ctrped c on c.nped = i.nped "
                       "where (i.baixa is null or i.baixa = '') and c.filial = :filial and c.env = 'E' "
                       "union all select i.nbook, i.qtde, i.qtbaixa, i.prunit from pedfil i join ctrped c on c.nped = i.nped "
                       "where (i.baixa is null or i.baixa = '') and c.cliforn = :filial and c.env = 'E'");
    // Each covering table read once, over the reserved products only: the supplier
    // orders give the to-order list, the unsent and the open sent orders in one grouped
    // pass, the branch orders in another. The reserved products lead the join (a cross
    // join keeps the file engine from walking the whole catalogue in publisher order).
    db::Query q(&c);
    q.setSql(QStringLiteral("with u as (") + itens
             + QStringLiteral("), r as (select u.nbook, max(u.prunit) as preco, "
                              "sum(coalesce(u.qtde, 0) - coalesce(u.qtbaixa, 0)) as qtres from u group by u.nbook) "
                              "select l.publisher, r.nbook, l.author, l.title, l.edition, l.cst, e.disp, l.list, l.disc, "
                              "l.di, r.preco, r.qtres, z.qtzero, z.qtaberto, z.qtpedido, x.qt as qtpedfil "
                              "from r cross join livros l join estoque e on e.nbook = r.nbook and e.filial = :filial "
                              "left join (select p.nbook, "
                              "sum(case when p.nped = 0 and p.filorigem = :filial then p.qtde end) as qtzero, "
                              "sum(case when h.env is null and h.filial = :filial then p.qtde end) as qtaberto, "
                              "sum(case when (p.baixa is null or p.baixa = '') and h.env = 'E' and h.filial = :filial "
                              "then p.qtde - coalesce(p.qtbaixa, 0) end) as qtpedido "
                              "from pedfor p left join ctrped h on h.nped = p.nped "
                              "where p.nbook in (select nbook from r) group by p.nbook) z on z.nbook = r.nbook left join ")
             + somaItens("pedfil", "p.qtde - coalesce(p.qtbaixa, 0)",
                         "(p.baixa is null or p.baixa = '' or p.baixa = 'T') and h.env = 'E' and p.filial = :filial")
             + QStringLiteral(" x on x.nbook = r.nbook where l.nbook = r.nbook") + filtroProdutoReservado(crit)
             // Only what is still missing leaves the statement; the quantity itself is
             // worked out below by QuantidadeAPedir, with the same terms.
             + QStringLiteral(" and r.qtres - coalesce(e.disp, 0) - coalesce(z.qtzero, 0) - coalesce(z.qtaberto, 0) "
                              "- coalesce(z.qtpedido, 0) - coalesce(x.qt, 0) >= 1")
             + QStringLiteral(" order by l.publisher, l.title, r.nbook"));
    parametrosProdutoReservado(q, crit);
    QList<LinhaSemPedido> linhas;
    // The rows go straight into the lines, by the columns' places in the statement.
    enum Coluna { Publisher, Nbook, Author, Title, Edition, Cst, Disp, List, Disc, Di, Preco, Qtres, QtZero, QtAberto,
                  QtPedido, QtPedfil };
    const auto texto = [&q](const QVariantList& v, Coluna c) { return db::Field::toString(v[c], q.field(c).type()); };
    q.readForward({}, [&](QVariantList& v) {
        LinhaSemPedido l;
        l.disp = inteiroDe(v[Disp]);
        l.qtres = inteiroDe(v[Qtres]);
        l.qtzero = inteiroDe(v[QtZero]);
        l.qtaberto = inteiroDe(v[QtAberto]);
        l.qtpedido = inteiroDe(v[QtPedido]);
        l.qtpedfil = inteiroDe(v[QtPedfil]);
        l.qtped = QuantidadeAPedir(l.qtres, l.disp, l.qtpedido, l.qtzero, l.qtaberto, l.qtpedfil);
        if (l.qtped < 1)
            return;
        l.publisher = texto(v, Publisher);
        l.nbook = texto(v, Nbook);
        l.author = texto(v, Author);
        l.title = texto(v, Title);
        l.edition = texto(v, Edition);
        l.cst = texto(v, Cst);
        l.preco = Currency::fromDouble(db::Field::toDouble(v[Preco]));
        l.list = Currency::fromDouble(db::Field::toDouble(v[List]));
        l.disc = db::Field::toDouble(v[Disc]);
        l.di = texto(v, Di);
        linhas << std::move(l);
    });
    // The publishers' names and short names from one read of the suppliers.
    if (!linhas.isEmpty()) {
        const QHash<QString, std::pair<QString, QString>> editoras = LeEditoras(c, crit.editora);
        for (LinhaSemPedido& l : linhas) {
            const auto e = editoras.constFind(chaveCodigo(l.publisher));
            if (e != editoras.cend())
                std::tie(l.nomeEditora, l.shortn) = *e;
        }
    }
    return linhas;
}

std::optional<PedidoUrgente> PedUrgente(db::Connection& c, const QString& nbook)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select c.nped, c.dtautoriza from ctrped c join orc o on o.nped = c.nped "
                            "where o.nbook = :nbook and c.op = 'O' and c.env = 'P' and c.priori = 1 order by c.nped"));
    q.setParam(QStringLiteral("nbook"), nbook);
    q.open();
    if (q.eof())
        return std::nullopt;
    return PedidoUrgente{q[QStringLiteral("nped")].asInteger(), q[QStringLiteral("dtautoriza")].asDateTime()};
}

ResultadoInclusao IncluiSemPedido(db::Connection& c, const CriteriosReservados& crit,
                                  const QList<std::pair<QString, int>>& relatorio)
{
    ResultadoInclusao r;
    db::Transaction t(c);
    QStringList nbooks;
    for (const auto& [nbook, qtde] : relatorio)
        nbooks << nbook;
    // The same locks as every other inclusion in the to-order list, so whoever lists
    // these products next waits and then counts these rows.
    stock::TravaLinhasEstoque(c, crit.filial, nbooks);
    QHash<QString, LinhaSemPedido> agora;
    for (const LinhaSemPedido& l : LeSemPedido(c, crit))
        agora.insert(l.nbook, l);
    for (const auto& [nbook, qtde] : relatorio) {
        const auto l = agora.constFind(nbook);
        const int falta = l == agora.cend() ? 0 : std::min(qtde, l->qtped);
        if (falta < 1) {
            ++r.cobertos;
            continue;
        }
        const Currency prunit = l->disc <= 0 ? l->list : l->list * (1 - l->disc / 100);
        const std::optional<PedidoUrgente> urgente = PedUrgente(c, nbook);
        c.exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, prlista, prunit, di, filial, filorigem, qtbaixa, "
                              "desconto, vlvenda, shortn, norc, dtpedorc, priori) "
                              "values (0, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)"),
               {nbook, falta, l->list.toDouble(), prunit.toDouble(), l->di, crit.filial, crit.filial,
                Bib::Arredonda(-2, falta * prunit.toDouble()), l->shortn,
                urgente ? QVariant(urgente->nped) : QVariant(),
                urgente ? QVariant(urgente->dtautoriza.date()) : QVariant(), urgente ? 1 : 0});
        ++r.incluidos;
    }
    t.commit();
    return r;
}

} // namespace nvx::orders
