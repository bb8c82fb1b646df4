/*
 * Reads data for all rows of an item buffer with a few batched statements and returns it in hashes
 * keyed by product code. The distinct codes are first collected from the buffer, then passed to
 * the batch reader, which hands each result row to a callback that fills the hash. A code the
 * database does not return gets no entry, so callers must expect missing keys.
 */
#include "core/bib/bib_dadositens.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QSet>
#include <QStringList>

namespace Bib {

using nvx::core::DM;
using nvx::core::principal;

namespace {

// The distinct codes of a column; the buffer's position is kept.
QList<QVariant> codigos(nvx::db::DataSet& itens, const QString& campo)
{
    QList<QVariant> out;
    if (!itens.active())
        return out;
    QSet<QString> vistos;
    const int antes = itens.recNo();
    for (itens.first(); !itens.eof(); itens.next()) {
        // Empty codes are dropped and a repeated code goes in once, so ten rows of three books
        // give three bound values.
        const QString c = itens[campo].asString();
        if (!c.isEmpty() && !vistos.contains(c)) {
            vistos.insert(c);
            out << c;
        }
    }
    if (antes > 0)
        itens.setRecNo(antes);
    return out;
}

} // namespace

void LeEmLotes(const QString& sql, const QList<QVariant>& chaves, const std::function<void(nvx::db::DataSet&)>& linha)
{
    constexpr int kLote = 500;
    for (int i = 0; i < chaves.size(); i += kLote) {
        // The last batch takes only what is left: 1200 keys run as 500, 500 and 200. With no keys
        // the loop does not start, so no statement with an empty IN list is sent.
        const int n = std::min<int>(kLote, int(chaves.size()) - i);
        QStringList marcas;
        for (int k = 0; k < n; ++k)
            marcas << QStringLiteral(":k%1").arg(k);
        nvx::db::Query q(&DM->connection());
        q.setSql(sql.arg(marcas.join(QLatin1Char(','))));
        for (int k = 0; k < n; ++k)
            q.setParam(QStringLiteral("k%1").arg(k), chaves[i + k]);
        // Bound only when the text names it: the stock statement does, the product statement does
        // not.
        if (q.paramNames().contains(QStringLiteral("filial"), Qt::CaseInsensitive))
            q.setParam(QStringLiteral("filial"), principal().vFilial);
        q.open();
        for (; !q.eof(); q.next())
            linha(q);
    }
}

QHash<QString, ProdutoItem> ProdutosDosItens(nvx::db::DataSet& itens)
{
    QHash<QString, ProdutoItem> out;
    // The aggregate without GROUP BY yields one row and HAVING drops it unless exactly one
    // supplier matches, so two matches give null instead of an error.
    LeEmLotes(QStringLiteral("select l.nbook, l.title, l.edition, l.ano, l.autor, l.author, "
                             "(select max(f.nome) from fornec f where f.codigo = l.publisher "
                             "having count(*) = 1) as editora "
                             "from livros l where l.nbook in (%1)"),
              codigos(itens, QStringLiteral("NBOOK")), [&](nvx::db::DataSet& q) {
                  ProdutoItem p;
                  p.title = q[QStringLiteral("title")].asString();
                  p.edition = q[QStringLiteral("edition")].asString();
                  p.ano = q[QStringLiteral("ano")].asString();
                  p.autor = q[QStringLiteral("autor")].asString();
                  p.author = q[QStringLiteral("author")].asString();
                  p.editora = q[QStringLiteral("editora")].asString();
                  out.insert(q[QStringLiteral("nbook")].asString(), p);
              });
    return out;
}

QHash<QString, QString> LocaisDosItens(nvx::db::DataSet& itens, const QString& campo)
{
    QHash<QString, QString> out;
    LeEmLotes(QStringLiteral("select nbook, locest from estoque where filial = :filial and nbook in (%1)"),
              codigos(itens, campo),
              [&](nvx::db::DataSet& q) { out.insert(q[QStringLiteral("nbook")].asString(), q[QStringLiteral("locest")].asString()); });
    return out;
}

} // namespace Bib
