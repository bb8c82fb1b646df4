#include "sales/pedido/itemapedir.h"
#include "core/bib/bib_numeros.h"
#include "core/sistema/ampulheta.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <algorithm>
#include <optional>

namespace nvx::sales {

namespace {

// The open quantity of the product over the item rows of `tabela` joined to their
// order headers, for the headers `onde` picks (open rows only with `aberto`); the
// product is bound first, the branch second.
QString soma(const char* tabela, const char* onde, bool aberto)
{
    return QStringLiteral("(select coalesce(sum(coalesce(i.qtde, 0) - coalesce(i.qtbaixa, 0)), 0) from %1 i "
                          "join ctrped c on c.nped = i.nped where i.nbook = ? and %2%3)")
        .arg(QLatin1String(tabela), QLatin1String(onde),
             aberto ? QStringLiteral(" and (i.baixa is null or i.baixa = '')") : QString());
}

// The product's promised quantity less what is listed, unsent and on order for the
// branch, in one statement of bound sums.
QString faltaSemEstoque()
{
    return QStringLiteral("select ")
           // Promised: sent reservations, branch orders placed with the branch, ordered quotes.
           + soma("reserva", "c.filial = ? and c.env = 'E'", true) + QStringLiteral(" + ")
           + soma("pedfil", "c.cliforn = ? and c.env = 'E'", true) + QStringLiteral(" + ")
           + soma("orc", "c.filial = ? and i.baixa = 'R'", false)
           // Already listed.
           + QStringLiteral(" - (select coalesce(sum(coalesce(i.qtde, 0)), 0) from pedfor i "
                            "where i.nped = 0 and i.nbook = ? and i.filorigem = ?)")
           // Not yet sent.
           + QStringLiteral(" - ") + soma("pedfor", "c.filial = ? and c.env is null", false)
           + QStringLiteral(" - ") + soma("pedfil", "c.filial = ? and c.env is null", false)
           // On order.
           + QStringLiteral(" - ") + soma("pedfor", "c.filial = ? and c.env = 'E'", true)
           + QStringLiteral(" - ") + soma("pedfil", "c.filial = ? and c.env = 'E'", true);
}

bool emReais(const QString& moeda)
{
    return moeda.trimmed().isEmpty() || moeda.trimmed() == QLatin1String("R$");
}

} // namespace

QString IncluiItemAPedir(db::Connection& conn, const QString& op, const QString& filEstoque,
                         const QString& filDestino, const QString& nbook, const QString& moeda, int qtde, int norc)
{
    // The hourglass only on the program's own thread (a worker has no cursor to set).
    std::optional<core::Ampulheta> ampulheta;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        ampulheta.emplace();
    db::Transaction t(conn);

    // The product as its row has it; an unknown code is listed with no prices, and the
    // zero list price tells the user to correct it.
    struct {
        double lista = 0, venda = 0, desconto = 0;
        QString moeda, di, shortn;
    } produto;
    {
        db::Query q(&conn);
        q.setSql(QStringLiteral("select l.list, l.sellpr, l.disc, l.moeda, l.di, e.shortn from livros l "
                                "left join editoras e on e.codigo = l.publisher where l.nbook = :n"));
        q.setParam(QStringLiteral("n"), nbook);
        q.open();
        if (!q.eof())
            produto = {q[QStringLiteral("LIST")].asFloat(),  q[QStringLiteral("SELLPR")].asFloat(),
                       q[QStringLiteral("DISC")].asFloat(),  q[QStringLiteral("MOEDA")].asString(),
                       q[QStringLiteral("DI")].asString(),   q[QStringLiteral("SHORTN")].asString()};
    }
    const QString& di = produto.di;

    // The stock row is the lock: whoever lists the product for the branch next waits
    // here and then sees this row listed.
    conn.exec(QStringLiteral("insert into estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep, di) "
                             "values (?, ?, 0, 0, 0, 0, 0, 0, 0, 0, ?) on conflict (nbook, filial) do nothing"),
              {nbook, filEstoque, di});
    db::Query est(&conn);
    est.setSql(QStringLiteral("select coalesce(disp, 0) as disp, coalesce(dp, 0) as dp from estoque "
                              "where nbook = :n and filial = :f")
               + (conn.dialect().isPostgres() ? QStringLiteral(" for update") : QString()));
    est.setParam(QStringLiteral("n"), nbook);
    est.setParam(QStringLiteral("f"), filEstoque);
    est.open();
    const int estoque = est[QStringLiteral("DISP")].asInteger() + est[QStringLiteral("DP")].asInteger();

    static const QString sql = faltaSemEstoque();
    QVariantList params;
    for (int i = 0; i < 8; ++i)
        params << nbook << filEstoque;
    const int falta = std::min(conn.scalar(sql, params).toInt() - estoque, qtde);
    if (falta <= 0) {
        t.commit();
        return QString();
    }

    QString aviso;
    double prLista = produto.lista;
    if (!emReais(produto.moeda) && emReais(moeda)) {
        const QVariant cotacao =
            conn.scalar(QStringLiteral("select valor from moedas where codigo = ?"), {produto.moeda});
        prLista *= cotacao.isValid() ? cotacao.toDouble() : 1.0;
    }
    if (prLista == 0) {
        prLista = produto.venda;
        aviso = QStringLiteral("O produto ") + nbook + QStringLiteral(" está com preço de lista zerado. Corrija");
    }
    const double prUnit = prLista * (1 - produto.desconto / 100);
    const double desconto = prLista == 0 ? 0 : (prLista - prUnit) / prLista * 100;
    const bool orcamento = op == QLatin1String("O");
    conn.exec(QStringLiteral("insert into pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, desconto, vlvenda, "
                             "filial, filorigem, di, shortn, norc, dtpedorc, priori) "
                             "values (0, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {nbook, falta, prLista, prUnit, desconto, Bib::Arredonda(-2, prUnit * falta), filDestino, filEstoque, di,
               produto.shortn, orcamento ? QVariant(norc) : QVariant(),
               orcamento ? QVariant(QDate::currentDate()) : QVariant(), orcamento ? QVariant(0) : QVariant()});
    t.commit();
    return aviso;
}

} // namespace nvx::sales
