#include "sales/pedido/itemapedir.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/ampulheta.h"
#include "platform/db/sqlparams.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <optional>

namespace nvx::sales {

namespace {

// The open quantity of the product (the stock row's E.NBOOK) over the item rows of
// `tabela` joined to their order headers, for the headers `onde` picks (open rows only
// with `aberto`); the branch is bound.
QString soma(const char* tabela, const char* onde, bool aberto)
{
    return QStringLiteral("(select coalesce(sum(coalesce(i.qtde, 0) - coalesce(i.qtbaixa, 0)), 0) from %1 i "
                          "join ctrped c on c.nped = i.nped where i.nbook = e.nbook and %2%3)")
        .arg(QLatin1String(tabela), QLatin1String(onde),
             aberto ? QStringLiteral(" and (i.baixa is null or i.baixa = '')") : QString());
}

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

// For the stock rows of the branch (bound last but the products listed after it): the
// product and its promised quantity less what is listed, unsent and on order for the
// branch, in one statement of bound sums.
QString faltaSemEstoque(const QString& marcas)
{
    return QStringLiteral("select e.nbook, ")
           // Promised: sent reservations, branch orders placed with the branch, ordered quotes.
           + soma("reserva", "c.filial = ? and c.env = 'E'", true) + QStringLiteral(" + ")
           + soma("pedfil", "c.cliforn = ? and c.env = 'E'", true) + QStringLiteral(" + ")
           + soma("orc", "c.filial = ? and i.baixa = 'R'", false)
           // Already listed.
           + QStringLiteral(" - (select coalesce(sum(coalesce(i.qtde, 0)), 0) from pedfor i "
                            "where i.nped = 0 and i.nbook = e.nbook and i.filorigem = ?)")
           // Not yet sent.
           + QStringLiteral(" - ") + soma("pedfor", "c.filial = ? and c.env is null", false)
           + QStringLiteral(" - ") + soma("pedfil", "c.filial = ? and c.env is null", false)
           // On order.
           + QStringLiteral(" - ") + soma("pedfor", "c.filial = ? and c.env = 'E'", true)
           + QStringLiteral(" - ") + soma("pedfil", "c.filial = ? and c.env = 'E'", true)
           + QStringLiteral(" from estoque e where e.filial = ? and e.nbook in (%1)").arg(marcas);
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
    if (itens.empty())
        return {};
    // The hourglass only on the program's own thread (a worker has no cursor to set).
    std::optional<core::Ampulheta> ampulheta;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        ampulheta.emplace();
    // In the caller's transaction when there is one (its all-or-nothing covers these
    // rows: no savepoint of their own), otherwise in one of its own.
    std::optional<db::Transaction> propria;
    if (!conn.inTransaction())
        propria.emplace(conn);

    // The products, each once; codes compare as the database's texts do.
    QStringList codigos;
    QHash<QString, qsizetype> indice;
    for (const ItemAPedir& i : itens)
        if (!indice.contains(i.nbook.toCaseFolded())) {
            indice.insert(i.nbook.toCaseFolded(), codigos.size());
            codigos << i.nbook;
        }

    // Each product as its row has it; an unknown code is listed with no prices, and the
    // zero list price tells the user to correct it.
    struct Produto {
        double lista = 0, venda = 0, desconto = 0;
        QString moeda, di, shortn;
        int estoque = 0, semEstoque = 0; // available and deposit; promised less listed and ordered
    };
    std::vector<Produto> produtos(size_t(codigos.size()));
    QString marcas;
    for (qsizetype k = 0; k < codigos.size(); k += PorComando) {
        const QVariantList valores = blocoCodigos(codigos, k, &marcas);
        QSqlQuery& q = conn.select(QStringLiteral("select l.nbook, l.list, l.sellpr, l.disc, l.moeda, l.di, e.shortn from livros l "
                                                  "left join editoras e on e.codigo = l.publisher where l.nbook in (%1)")
                                       .arg(marcas),
                                   valores);
        while (q.next()) {
            const auto i = indice.constFind(q.value(0).toString().toCaseFolded());
            if (i != indice.constEnd())
                produtos[size_t(*i)] = {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                                        q.value(4).toString(),  q.value(5).toString(), q.value(6).toString()};
        }
        q.finish();
    }

    // The stock rows are the lock: whoever lists one of the products for the branch next
    // waits here and then sees this row listed.
    for (qsizetype k = 0; k < codigos.size(); k += PorComando) {
        const qsizetype fim = std::min(codigos.size(), k + PorComando);
        QStringList tuplas;
        QVariantList valores;
        for (qsizetype j = k; j < fim; ++j) {
            tuplas << QStringLiteral("(?, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?)");
            valores << codigos.at(j) << filEstoque << produtos[size_t(j)].di;
        }
        conn.exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep, di) "
                                 "values %1 on conflict (nbook, filial) do nothing")
                      .arg(tuplas.join(QStringLiteral(", "))),
                  valores);
    }

    // Locked, the products' available and deposit stock; the sums are read after the
    // lock, so that they see what a workstation that held it listed.
    for (qsizetype k = 0; k < codigos.size(); k += PorComando) {
        QVariantList valores{filEstoque};
        valores << blocoCodigos(codigos, k, &marcas);
        QSqlQuery& q = conn.select(QStringLiteral("select nbook, coalesce(disp, 0) + coalesce(dp, 0) from estoque "
                                                  "where filial = ? and nbook in (%1)")
                                           .arg(marcas)
                                       + (conn.dialect().isPostgres() ? QStringLiteral(" for update") : QString()),
                                   valores);
        while (q.next()) {
            const auto i = indice.constFind(q.value(0).toString().toCaseFolded());
            if (i != indice.constEnd())
                produtos[size_t(*i)].estoque = q.value(1).toInt();
        }
        q.finish();
    }

    // The shortfall of the given products, each after what the items before listed.
    auto leFaltas = [&](const QStringList& lista) {
        for (qsizetype k = 0; k < lista.size(); k += PorComando) {
            QVariantList valores;
            for (int j = 0; j < 9; ++j)
                valores << filEstoque;
            valores << blocoCodigos(lista, k, &marcas);
            QSqlQuery& q = conn.select(faltaSemEstoque(marcas), valores);
            while (q.next()) {
                const auto i = indice.constFind(q.value(0).toString().toCaseFolded());
                if (i != indice.constEnd())
                    produtos[size_t(*i)].semEstoque = q.value(1).toInt();
            }
            q.finish();
        }
    };
    leFaltas(codigos);

    QStringList avisos;
    QHash<QString, double> cotacoes;
    const bool orcamento = op == QLatin1String("O");
    QSet<qsizetype> listados; // products listed by an item before: read again for the next
    for (const ItemAPedir& item : itens) {
        const qsizetype n = indice.value(item.nbook.toCaseFolded());
        if (listados.contains(n)) {
            leFaltas({codigos.at(n)});
            listados.remove(n);
        }
        Produto& produto = produtos[size_t(n)];
        const int falta = std::min(produto.semEstoque - produto.estoque, item.qtde);
        if (falta <= 0)
            continue;
        QString aviso;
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
        listados.insert(n);
    }
    if (propria)
        propria->commit();
    return avisos;
}

} // namespace nvx::sales
