#include "sales/pedido/itemapedir.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/ampulheta.h"
#include "platform/db/sqlparams.h"
#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <functional>
#include <optional>

namespace nvx::sales {

namespace {

// Products a statement, padded to one of a few sizes so that the texts stay few (and an
// order of one product asks for one).
constexpr qsizetype PorComando = 50;

// `codigos` from `k` on, padded by repeating the last: the values of " in (?, ...)".
QVariantList blocoCodigos(const QStringList& codigos, qsizetype k, QString* marcas)
{
    const qsizetype n = std::min(PorComando, codigos.size() - k);
    qsizetype comPasso = PorComando;
    for (const qsizetype tamanho : {1, 2, 5, 10, 20})
        if (n <= tamanho) {
            comPasso = tamanho;
            break;
        }
    QVariantList valores;
    for (qsizetype j = 0; j < comPasso; ++j)
        valores << codigos.at(k + std::min(j, n - 1));
    *marcas = db::placeholders(comPasso);
    return valores;
}

// The promised quantity of each product less what is listed, unsent and on order for
// the branch `filial`, as rows of a product and a part to add up (a product without
// such rows has none): one grouped read of each item table, its rows found by product
// (`produtos`, a condition on i.nbook with its values in `valores`) and their orders
// by number. The bound values go to *p.
QString faltaSemEstoque(const QString& produtos, const QVariantList& valores, const QString& filial, QVariantList* p)
{
    const QString qtde = QStringLiteral("coalesce(i.qtde, 0) - coalesce(i.qtbaixa, 0)");
    const QString aberto = QStringLiteral("(i.baixa is null or i.baixa = '')");
    // An item table's rows of the products joined to their order headers, the items
    // first (the file engine keeps the order of a cross join).
    const auto itens = [&](const char* tabela) {
        return QStringLiteral(" from %1 i cross join ctrped c where c.nped = i.nped and i.%2 and ")
            .arg(QLatin1String(tabela), produtos);
    };
    QString sql;
    // Promised: sent reservations and ordered quotes.
    sql += QStringLiteral("select i.nbook, sum(%1)").arg(qtde) + itens("reserva")
           + QStringLiteral("c.filial = ? and c.env = 'E' and %1 group by i.nbook").arg(aberto);
    *p << valores << filial;
    sql += QStringLiteral(" union all select i.nbook, sum(%1)").arg(qtde) + itens("orc")
           + QStringLiteral("i.baixa = 'R' and c.filial = ? group by i.nbook");
    *p << valores << filial;
    // Branch orders: promised when placed with the branch and sent; unsent or on order
    // when the branch placed them.
    sql += QStringLiteral(" union all select i.nbook, sum(case when c.cliforn = ? and c.env = 'E' and %2 then %1 else 0 end "
                          "- case when c.filial = ? and (c.env is null or (c.env = 'E' and %2)) then %1 else 0 end)")
               .arg(qtde, aberto)
           + itens("pedfil") + QStringLiteral("(c.cliforn = ? or c.filial = ?) group by i.nbook");
    *p << filial << filial << valores << filial << filial;
    // Supplier orders not yet sent or still on order.
    sql += QStringLiteral(" union all select i.nbook, -sum(%1)").arg(qtde) + itens("pedfor")
           + QStringLiteral("c.filial = ? and (c.env is null or (c.env = 'E' and %1)) group by i.nbook").arg(aberto);
    *p << valores << filial;
    // Already listed.
    sql += QStringLiteral(" union all select i.nbook, -sum(coalesce(i.qtde, 0)) from pedfor i where i.nped = 0 and i.%1 "
                          "and i.filorigem = ? group by i.nbook")
               .arg(produtos);
    *p << valores << filial;
    return sql;
}

bool emReais(const QString& moeda)
{
    return moeda.trimmed().isEmpty() || moeda.trimmed() == QLatin1String("R$");
}

} // namespace

QString IncluiItemAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                         const QString& filDestino, const QString& nbook, const QString& moeda, int qtde, int norc)
{
    const QStringList avisos = IncluiItensAPedir(conn, op, filEstoque, filDestino, {{nbook, qtde}}, moeda, norc);
    return avisos.isEmpty() ? QString() : avisos.front();
}

QStringList IncluiItensAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                              const QString& filDestino, const std::vector<ItemAPedir>& itens, const QString& moeda,
                              int norc)
{
    return IncluiItensAPedir(conn, op, filEstoque, filDestino, itens, moeda, norc, {}, {});
}

QHash<QString, ProdutoAPedir> LeProdutosAPedir(db::Connection& conn, const QStringList& codigos)
{
    QHash<QString, ProdutoAPedir> r;
    QString marcas;
    for (qsizetype k = 0; k < codigos.size(); k += PorComando) {
        const QVariantList valores = blocoCodigos(codigos, k, &marcas);
        QSqlQuery& q = conn.select(QStringLiteral("select l.nbook, l.list, l.sellpr, l.disc, l.moeda, l.di, e.shortn from livros l "
                                                  "left join editoras e on e.codigo = l.publisher where l.nbook in (%1)")
                                       .arg(marcas),
                                   valores);
        while (q.next())
            r.insert(q.value(0).toString().toCaseFolded(),
                     {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toString(),
                      q.value(5).toString(), q.value(6).toString()});
        q.finish();
    }
    return r;
}

namespace {

// A product as the list works it out: its row, its available and deposit stock and its
// shortfall without stock (promised less listed and ordered).
struct ProdutoListado {
    ProdutoAPedir livro;
    int estoque = 0, semEstoque = 0;
};

// Creates the stock rows of `codigos` in `filEstoque` that are missing (every quantity 0,
// with the origin flag `di` gives) and locks them; hands each row's available and deposit
// stock to `lido`. Whoever lists one of the products for the branch next waits here.
void travaEstoque(db::Connection& conn, const QString& filEstoque, const QStringList& codigos,
                  const std::function<QString(const QString&)>& di, const std::function<void(const QString&, int)>& lido)
{
    QString marcas;
    for (qsizetype k = 0; k < codigos.size(); k += PorComando) {
        const qsizetype fim = std::min(codigos.size(), k + PorComando);
        QStringList tuplas;
        QVariantList valores;
        for (qsizetype j = k; j < fim; ++j) {
            tuplas << QStringLiteral("(?, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?)");
            valores << codigos.at(j) << filEstoque << di(codigos.at(j));
        }
        conn.exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep, di) "
                                 "values %1 on conflict (nbook, filial) do nothing")
                      .arg(tuplas.join(QStringLiteral(", "))),
                  valores);
    }
    for (qsizetype k = 0; k < codigos.size(); k += PorComando) {
        QVariantList valores{filEstoque};
        valores << blocoCodigos(codigos, k, &marcas);
        QSqlQuery& q = conn.select(QStringLiteral("select nbook, coalesce(disp, 0) + coalesce(dp, 0) from estoque "
                                                  "where filial = ? and nbook in (%1)")
                                           .arg(marcas)
                                       + (conn.dialect().isPostgres() ? QStringLiteral(" for update") : QString()),
                                   valores);
        while (q.next())
            lido(q.value(0).toString(), q.value(1).toInt());
        q.finish();
    }
}

// The shortfall without stock of `lista` in `filEstoque`, handed to `soma` in parts to add
// up. On the server the products go as one array, in a statement planned for the tables
// as they are at each run (a plan kept from when they were nearly empty, as a shop's
// first order file grows them inside one transaction, would read them whole).
void leFaltas(db::Connection& conn, const QString& filEstoque, const QStringList& lista,
              const std::function<void(const QString&, qint64)>& soma)
{
    if (conn.dialect().isPostgres()) {
        QVariantList p;
        const QString sql = faltaSemEstoque(QStringLiteral("nbook = any(cast(? as citext[]))"),
                                            {db::arrayLiteral(QVariantList(lista.cbegin(), lista.cend()))}, filEstoque, &p);
        db::readForward(conn, sql, p, [&](const db::ForwardRow& r) { soma(r.text(0), r.integer(1)); });
        return;
    }
    QString marcas;
    for (qsizetype k = 0; k < lista.size(); k += PorComando) {
        const QVariantList valores = blocoCodigos(lista, k, &marcas);
        QVariantList p;
        QSqlQuery& q = conn.select(faltaSemEstoque(QStringLiteral("nbook in (%1)").arg(marcas), valores, filEstoque, &p), p);
        while (q.next())
            soma(q.value(0).toString(), q.value(1).toLongLong());
        q.finish();
    }
}

// Lists what each item lacks, its product `produtos[indice of its code case-folded]`;
// `antes` runs before each item with its product's place, `listou` after each row
// listed with the quantity. Answers the warnings.
QStringList listaItens(db::Connection& conn, const QString& op, const QString& filEstoque, const QString& filDestino,
                       const std::vector<ItemAPedir>& itens, const QString& moeda, int norc,
                       const QHash<QString, qsizetype>& indice, std::vector<ProdutoListado>& produtos,
                       const std::function<void(qsizetype)>& antes, const std::function<void(qsizetype, int)>& listou)
{
    QStringList avisos;
    QHash<QString, double> cotacoes;
    const bool orcamento = op == QLatin1String("O");
    for (const ItemAPedir& item : itens) {
        const qsizetype n = indice.value(item.nbook.toCaseFolded());
        antes(n);
        const ProdutoAPedir& produto = produtos[size_t(n)].livro;
        const int estoque = produtos[size_t(n)].estoque, semEstoque = produtos[size_t(n)].semEstoque;
        const int falta = std::min(semEstoque - estoque, item.qtde);
        if (falta <= 0)
            continue;
        double prLista = produto.lista;
        if (!emReais(produto.moeda) && emReais(moeda)) {
            auto c = cotacoes.constFind(produto.moeda);
            if (c == cotacoes.constEnd()) {
                const QVariant cotacao =
                    conn.scalar(QStringLiteral("select valor from moedas where codigo = ?"), {produto.moeda});
                c = cotacoes.insert(produto.moeda, cotacao.isValid() ? cotacao.toDouble() : 1.0);
            }
            prLista *= *c;
        }
        if (prLista == 0) {
            prLista = produto.venda;
            avisos << QStringLiteral("O produto ") + item.nbook + QStringLiteral(" está com preço de lista zerado. Corrija");
        }
        const double prUnit = prLista * (1 - produto.desconto / 100);
        const double desconto = prLista == 0 ? 0 : (prLista - prUnit) / prLista * 100;
        conn.exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, "
                                 "filial, filorigem, di, shortn, norc, dtpedorc, priori) "
                                 "values (0, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {item.nbook, falta, prLista, prUnit, desconto, Bib::Arredonda(-2, prUnit * falta), filDestino, filEstoque,
                   produto.di, produto.shortn, orcamento ? QVariant(norc) : QVariant(),
                   orcamento ? QVariant(QDate::currentDate()) : QVariant(), orcamento ? QVariant(0) : QVariant()});
        listou(n, falta);
    }
    return avisos;
}

// The products of `itens`, each once (codes compare as the database's texts do), with
// the place of each by code case-folded.
QStringList produtosDosItens(const std::vector<ItemAPedir>& itens, QHash<QString, qsizetype>& indice)
{
    QStringList codigos;
    for (const ItemAPedir& i : itens)
        if (!indice.contains(i.nbook.toCaseFolded())) {
            indice.insert(i.nbook.toCaseFolded(), codigos.size());
            codigos << i.nbook;
        }
    return codigos;
}

// Each product's row as the caller read it, else read now; an unknown code is listed
// with no prices, and the zero list price tells the user to correct it.
std::vector<ProdutoListado> produtosListados(db::Connection& conn, const QStringList& codigos,
                                             const QHash<QString, ProdutoAPedir>& produtosLidos)
{
    std::vector<ProdutoListado> produtos(size_t(codigos.size()));
    QStringList ler;
    for (const QString& n : codigos)
        if (!produtosLidos.contains(n.toCaseFolded()))
            ler << n;
    const QHash<QString, ProdutoAPedir> lidosAgora = LeProdutosAPedir(conn, ler);
    for (qsizetype j = 0; j < codigos.size(); ++j) {
        const QString chave = codigos.at(j).toCaseFolded();
        if (const auto dado = produtosLidos.constFind(chave); dado != produtosLidos.constEnd())
            produtos[size_t(j)].livro = *dado;
        else if (const auto lido = lidosAgora.constFind(chave); lido != lidosAgora.constEnd())
            produtos[size_t(j)].livro = *lido;
    }
    return produtos;
}

// A run of the list: the hourglass only on the program's own thread (a worker has no
// cursor to set); in the caller's transaction when there is one (its all-or-nothing
// covers these rows: no savepoint of their own), otherwise in one of its own, which
// `conclui` commits.
class RodadaAPedir {
public:
    explicit RodadaAPedir(db::Connection& conn)
    {
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            ampulheta_.emplace();
        if (!conn.inTransaction())
            propria_.emplace(conn);
    }
    void conclui()
    {
        if (propria_)
            propria_->commit();
    }

private:
    std::optional<core::Ampulheta> ampulheta_;
    std::optional<db::Transaction> propria_;
};

} // namespace

QStringList IncluiItensAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                              const QString& filDestino, const std::vector<ItemAPedir>& itens, const QString& moeda,
                              int norc, const QHash<QString, int>& estoqueTravado,
                              const QHash<QString, ProdutoAPedir>& produtosLidos)
{
    if (itens.empty())
        return {};
    RodadaAPedir rodada(conn);

    QHash<QString, qsizetype> indice;
    const QStringList codigos = produtosDosItens(itens, indice);
    std::vector<ProdutoListado> produtos = produtosListados(conn, codigos, produtosLidos);

    // The stock rows are the lock; rows the caller locked are read already. The sums are
    // read after the lock, so that they see what a workstation that held it listed.
    QStringList travar;
    for (qsizetype j = 0; j < codigos.size(); ++j) {
        const auto lido = estoqueTravado.constFind(codigos.at(j).toCaseFolded());
        if (lido == estoqueTravado.constEnd())
            travar << codigos.at(j);
        else
            produtos[size_t(j)].estoque = *lido;
    }
    travaEstoque(
        conn, filEstoque, travar, [&](const QString& n) { return produtos[size_t(indice.value(n.toCaseFolded()))].livro.di; },
        [&](const QString& n, int estoque) {
            const auto i = indice.constFind(n.toCaseFolded());
            if (i != indice.constEnd())
                produtos[size_t(*i)].estoque = estoque;
        });

    // The shortfall of the given products, each after what the items before listed.
    const auto somaFalta = [&](const QString& nbook, qint64 parte) {
        const auto i = indice.constFind(nbook.toCaseFolded());
        if (i != indice.constEnd())
            produtos[size_t(*i)].semEstoque += int(parte);
    };
    const auto releFaltas = [&](const QStringList& lista) {
        for (const QString& n : lista)
            produtos[size_t(indice.value(n.toCaseFolded()))].semEstoque = 0;
        leFaltas(conn, filEstoque, lista, somaFalta);
    };
    releFaltas(codigos);

    QSet<qsizetype> listados; // products listed by an item before: read again for the next
    const QStringList avisos = listaItens(
        conn, op, filEstoque, filDestino, itens, moeda, norc, indice, produtos,
        [&](qsizetype n) {
            if (listados.remove(n))
                releFaltas({codigos.at(n)});
        },
        [&](qsizetype n, int) { listados.insert(n); });
    rodada.conclui();
    return avisos;
}

QHash<QString, FaltaAPedir> LeFaltasAPedir(db::Connection& conn, const QString& filEstoque, const QStringList& codigos,
                                           const QHash<QString, ProdutoAPedir>& produtosLidos)
{
    QHash<QString, FaltaAPedir> r;
    QStringList lista;
    for (const QString& n : codigos)
        if (!r.contains(n.toCaseFolded())) {
            r.insert(n.toCaseFolded(), {});
            lista << n;
        }
    if (lista.isEmpty())
        return r;
    QHash<QString, ProdutoAPedir> faltam;
    const auto di = [&](const QString& n) -> QString {
        if (const auto lido = produtosLidos.constFind(n.toCaseFolded()); lido != produtosLidos.constEnd())
            return lido->di;
        if (faltam.isEmpty())
            faltam = LeProdutosAPedir(conn, lista);
        return faltam.value(n.toCaseFolded()).di;
    };
    travaEstoque(conn, filEstoque, lista, di, [&](const QString& n, int estoque) {
        if (const auto i = r.find(n.toCaseFolded()); i != r.end())
            i->estoque = estoque;
    });
    leFaltas(conn, filEstoque, lista, [&](const QString& n, qint64 parte) {
        if (const auto i = r.find(n.toCaseFolded()); i != r.end())
            i->semEstoque += int(parte);
    });
    return r;
}

QStringList IncluiItensAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                              const QString& filDestino, const std::vector<ItemAPedir>& itens, const QString& moeda,
                              int norc, QHash<QString, FaltaAPedir>& faltas,
                              const QHash<QString, ProdutoAPedir>& produtosLidos)
{
    if (itens.empty())
        return {};
    RodadaAPedir rodada(conn);
    QHash<QString, qsizetype> indice;
    const QStringList codigos = produtosDosItens(itens, indice);
    QStringList ler;
    for (const QString& n : codigos)
        if (!faltas.contains(n.toCaseFolded()))
            ler << n;
    // The quote's items are promised now, as a read of the sums finds them: what was read
    // before they were written counts them here.
    for (const ItemAPedir& i : itens)
        if (const auto f = faltas.find(i.nbook.toCaseFolded()); f != faltas.end())
            f->semEstoque += i.qtde;
    faltas.insert(LeFaltasAPedir(conn, filEstoque, ler, produtosLidos));
    std::vector<ProdutoListado> produtos = produtosListados(conn, codigos, produtosLidos);
    const auto falta = [&](qsizetype n) -> FaltaAPedir& { return faltas[codigos.at(n).toCaseFolded()]; };
    const QStringList avisos = listaItens(
        conn, op, filEstoque, filDestino, itens, moeda, norc, indice, produtos,
        [&](qsizetype n) {
            produtos[size_t(n)].estoque = falta(n).estoque;
            produtos[size_t(n)].semEstoque = falta(n).semEstoque;
        },
        // What is listed is no longer lacking.
        [&](qsizetype n, int qtde) { falta(n).semEstoque -= qtde; });
    rodada.conclui();
    return avisos;
}

} // namespace nvx::sales
