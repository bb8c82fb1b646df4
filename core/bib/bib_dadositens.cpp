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
QStringList codigos(nvx::db::DataSet& itens, const QString& campo)
{
    QStringList out;
    if (!itens.active())
        return out;
    QSet<QString> vistos;
    const int antes = itens.recNo();
    for (itens.first(); !itens.eof(); itens.next()) {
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

// Runs `sql` (with "%1" for the parameters of an IN list) over the codes in
// slices, with the branch as ":filial" when the text has it; `linha` gets each row.
template <typename F>
void porFatias(const QString& sql, const QStringList& todos, F linha)
{
    constexpr int Fatia = 500;
    for (int i = 0; i < todos.size(); i += Fatia) {
        const QStringList parte = todos.mid(i, Fatia);
        QStringList marcas;
        for (int p = 0; p < parte.size(); ++p)
            marcas << QStringLiteral(":c%1").arg(p);
        nvx::db::Query q(&DM->connection());
        q.setSql(sql.arg(marcas.join(QLatin1Char(','))));
        for (int p = 0; p < parte.size(); ++p)
            q.setParam(QStringLiteral("c%1").arg(p), parte[p]);
        if (q.paramNames().contains(QStringLiteral("filial"), Qt::CaseInsensitive))
            q.setParam(QStringLiteral("filial"), principal().vFilial);
        q.open();
        for (; !q.eof(); q.next())
            linha(q);
    }
}

} // namespace

QHash<QString, ProdutoItem> ProdutosDosItens(nvx::db::DataSet& itens)
{
    QHash<QString, ProdutoItem> out;
    porFatias(QStringLiteral("select l.nbook, l.title, l.edition, l.ano, l.autor, l.author, "
                             "(select max(f.nome) from fornec f where f.codigo = l.publisher "
                             "having count(*) = 1) as editora "
                             "from livros l where l.nbook in (%1)"),
              codigos(itens, QStringLiteral("NBOOK")), [&](nvx::db::Query& q) {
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
    porFatias(QStringLiteral("select nbook, locest from estoque where filial = :filial and nbook in (%1)"),
              codigos(itens, campo),
              [&](nvx::db::Query& q) { out.insert(q[QStringLiteral("nbook")].asString(), q[QStringLiteral("locest")].asString()); });
    return out;
}

} // namespace Bib
