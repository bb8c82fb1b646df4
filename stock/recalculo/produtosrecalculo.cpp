#include "stock/recalculo/produtosrecalculo.h"
#include "platform/db/connection.h"

#include <QSet>
#include <QSqlQuery>

namespace nvx::stock {

namespace {

// The distinct codes in code order. The file engine's order is the one its batches
// are read by (a range from the first code to the last). On the server the codes are
// made distinct and sorted as plain text under "C" (as citext every row is lowered for
// its hash and both sides of each comparison of the sort, most of the list's time),
// and codes that differ only in case, one product to citext, are taken once here.
QStringList codigos(db::Connection& c, const QString& sql, const QVariantList& p)
{
    QStringList r;
    const bool servidor = c.dialect().isPostgres();
    QSqlQuery& q = c.select(
        servidor ? QStringLiteral("select distinct cast(x.nbook as text) collate \"C\" as nbook from (%1) x where "
                                  "x.nbook is not null order by 1")
                       .arg(sql)
                 : QStringLiteral("select distinct x.nbook from (%1) x where x.nbook is not null order by x.nbook").arg(sql),
        p);
    QSet<QString> vistos; // lower case on the server
    while (q.next()) {
        const QString n = q.value(0).toString().trimmed();
        const QString chave = servidor ? n.toLower() : n;
        if (!vistos.contains(chave)) {
            vistos.insert(chave);
            r << n;
        }
    }
    q.finish();
    return r;
}

// Every product with items or open orders in the branch, and every stock row of it
// (the codes made distinct once, by the outer select).
const char* kTodos =
    "select nbook from movcli where filial = ? union all select nbook from movfor where filial = ? "
    "union all select nbook from movfil where filial = ? union all select nbook from reserva where filial = ? "
    "union all select nbook from orc where filial = ? union all select nbook from pedfor where filial = ? "
    "union all select i.nbook from pedfil i join ctrped p on p.nped = i.nped where p.cliforn = ? "
    "union all select nbook from estoque where filial = ?";

} // namespace

QStringList ProdutosDoModo(db::Connection& c, ModoRecalculo modo, const QString& f, const CriterioRecalculo& k)
{
    switch (modo) {
    case ModoRecalculo::Livro:
        return k.nbook.isEmpty() ? QStringList() : QStringList{k.nbook};
    case ModoRecalculo::Pedido: {
        // The table comes from the order lookup, never from what was typed.
        const QStringList tabelas{QStringLiteral("movcli"), QStringLiteral("movfor"), QStringLiteral("movfil")};
        if (!tabelas.contains(k.tabelaPedido))
            return {};
        return codigos(c, QStringLiteral("select nbook from %1 where nped = ?").arg(k.tabelaPedido), {k.nped});
    }
    case ModoRecalculo::Congresso:
        return codigos(c,
                       QStringLiteral("select m.nbook from movcli m join ctr c on c.nped = m.nped "
                                      "where c.cliforn = ? and c.op = 'E'"),
                       {k.codigo});
    case ModoRecalculo::Reservas:
        return codigos(c,
                       QStringLiteral(
                           "select nbook from orc where coalesce(trim(baixa), '') = 'R' and filial = ? "
                           "union select nbook from reserva where coalesce(trim(baixa), '') = '' and filial = ? "
                           "union select i.nbook from pedfil i join ctrped p on p.nped = i.nped "
                           "where p.cliforn = ? and coalesce(trim(i.baixa), '') = '' "
                           "union select nbook from estoque where filial = ? and reserva <> 0"),
                       {f, f, f, f});
    case ModoRecalculo::Consignacoes:
    case ModoRecalculo::Exames: {
        const bool csg = modo == ModoRecalculo::Consignacoes;
        const QString tab = csg ? QStringLiteral("movfor") : QStringLiteral("movcli");
        const QString col = csg ? QStringLiteral("consig") : QStringLiteral("exame");
        if (!k.nbook.isEmpty())
            return codigos(c,
                           QStringLiteral("select nbook from %1 where nbook = ? and filial = ? "
                                          "union select nbook from estoque where nbook = ? and filial = ? and %2 <> 0")
                               .arg(tab, col),
                           {k.nbook, f, k.nbook, f});
        return codigos(c,
                       QStringLiteral("select m.nbook from %1 m join ctr c on c.nped = m.nped where c.op = '%2' and "
                                      "c.filial = ? union select nbook from estoque where filial = ? and %3 <> 0")
                           .arg(tab, csg ? QStringLiteral("5") : QStringLiteral("1"), col),
                       {f, f});
    }
    case ModoRecalculo::PedidosFornec:
        return codigos(c,
                       QStringLiteral(
                           "select i.nbook from pedfor i join ctrped p on p.nped = i.nped where p.op = 'P' and "
                           "p.env = 'E' and p.filial = ? and coalesce(trim(i.baixa), '') = '' "
                           "union select i.nbook from pedfil i join ctrped p on p.nped = i.nped where p.op = 'X' and "
                           "p.env = 'E' and p.filial = ? and coalesce(trim(i.baixa), '') in ('', 'T') "
                           "union select nbook from estoque where filial = ? and qtped <> 0"),
                       {f, f, f});
    case ModoRecalculo::Fornecedor:
        return codigos(c,
                       QStringLiteral("select m.nbook from movfor m join ctr c on c.nped = m.nped where c.cliforn = ? "
                                      "and c.filial = ? union select i.nbook from pedfor i join ctrped p on "
                                      "p.nped = i.nped where p.cliforn = ? and p.filial = ?"),
                       {k.codigo, f, k.codigo, f});
    case ModoRecalculo::Geral:
        if (!k.zerarTudo && c.scalar(QStringLiteral("select count(*) from estoque where filial = ?"), {f}).toInt() > 0)
            return codigos(c, QStringLiteral("select nbook from estoque where filial = ? and dtatu >= ?"),
                           {f, QDateTime(k.inicio, QTime(0, 0))});
        return codigos(c, QString::fromLatin1(kTodos), {f, f, f, f, f, f, f, f});
    }
    return {};
}

ListaProdutos LeListaProdutos(db::Connection& c, const QByteArray& conteudo)
{
    ListaProdutos r;
    // A file with NUL bytes is not text: none of its lines is a code.
    const bool texto = !conteudo.contains('\0');
    QList<QByteArray> linhas = conteudo.split('\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    QSet<QString> vistos;
    for (int i = 1; i < linhas.size(); ++i) {
        QByteArray l = linhas[i];
        if (l.endsWith('\r'))
            l.chop(1);
        const QString linha = QString::fromLatin1(l);
        const QString codigo = linha.left(6);
        // Six characters, not blank inside, and nothing glued after them: a code of
        // another length is not taken for its first six characters.
        bool ok = texto && codigo.size() == 6 && !codigo.contains(QLatin1Char(' '));
        for (QChar ch : codigo)
            ok = ok && ch.isPrint() && ch.unicode() < 128;
        if (ok && linha.size() > 6) {
            const QChar depois = linha.at(6);
            ok = depois.isSpace() || depois == QLatin1Char(';') || depois == QLatin1Char(',');
        }
        // A code already taken is a product: its repeat is skipped without asking again.
        if (ok && vistos.contains(codigo))
            continue;
        if (ok)
            ok = c.scalar(QStringLiteral("select count(*) from livros where nbook = ?"), {codigo}).toInt() > 0;
        if (!ok) {
            r.ignoradas << linha.left(60);
            continue;
        }
        if (!vistos.contains(codigo)) {
            vistos.insert(codigo);
            r.codigos << codigo;
        }
    }
    return r;
}

} // namespace nvx::stock
