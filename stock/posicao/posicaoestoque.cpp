/*
 * Turns the criteria of a stock position into one SQL statement, binds its values and opens the
 * query; a second function words the matching title. The criteria first settle the branch, the
 * price and the quantity column, then the conditions are added one by one, each with its own
 * parameter. Negative stock takes a shorter path that ignores the other filters and orders. The
 * reports rely on the column names and on the row order fixed here.
 */
#include "stock/posicao/posicaoestoque.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::stock {

namespace {

// Every sort column is case-blind text: each is ordered by its folded key, which
// keeps the order and spares PostgreSQL folding both sides of every comparison.
QString ordemPosicao(const CriteriosPosicao& k, const db::Dialect& d)
{
    // The group column comes first so that the rows of a group stay together, and the code comes
    // last to settle ties: group 1 with order 2 gives editora, title, nbook.
    QStringList colunas;
    if (k.grupo == 1)
        colunas << QStringLiteral("editora");
    else if (k.grupo == 2)
        colunas << QStringLiteral("especialidade");
    switch (k.ordem) {
    case 1: colunas << QStringLiteral("author") << QStringLiteral("title"); break;
    case 2: colunas << QStringLiteral("title"); break;
    case 3: colunas << QStringLiteral("locest") << QStringLiteral("title"); break;
    default: break;
    }
    colunas << QStringLiteral("nbook");
    for (QString& c : colunas)
        c = d.caseBlindSortKey(c);
    return colunas.join(QStringLiteral(", "));
}

} // namespace

void AbrePosicaoEstoque(db::Query& q, db::Connection& c, const CriteriosPosicao& k)
{
    // "DP" is not a branch: the deposit is the dp column of the current branch's rows, so both it
    // and the negative listing read filialAtual.
    const bool dp = !k.negativo && k.deposito();
    const QString filial = k.negativo || dp || k.filial.trimmed().isEmpty() ? k.filialAtual : k.filial.trimmed();
    // Ignored without a publisher, which would otherwise list the whole catalogue.
    const bool zerados = !k.negativo && k.zerados && !k.editora.isEmpty();
    const QString preco = k.custo ? QStringLiteral("l.prcusto") : QStringLiteral("l.sellpr");
    // A missing price counts as 0 and a missing rate as 1: 10 at a rate of 5 gives 50, and 10
    // without a rate stays 10.
    const QString valor = QStringLiteral("coalesce(%1, 0) * coalesce(md.valor, 1)").arg(preco);
    const QString qtd = dp ? QStringLiteral("e.dp") : QStringLiteral("e.disp");
    // Every product of the publisher with its row, when any, or the branch's rows.
    const QString fonte = zerados ? QStringLiteral("livros l left join estoque e on e.nbook = l.nbook and e.filial = :filial")
                                  : QStringLiteral("estoque e join livros l on l.nbook = e.nbook");
    // The inner select names valor and qtdisp so the outer one can multiply them. The joins to
    // names and rates are left joins, so a product lacking any of them is still listed. "where 1 =
    // 1" lets each condition below begin with "and".
    QString sql = QStringLiteral(
                      "select x.*, x.valor * coalesce(x.qtdisp, 0) as vldisp, x.valor * coalesce(x.exame, 0) as vlexame,"
                      " x.valor * coalesce(x.consig, 0) as vlconsig, 1 as um from (select l.nbook, e.disp, e.dp, e.exame,"
                      " e.consig, e.locest, l.isbn1, l.author, l.title, l.ano, l.edition, l.sellpr, l.prcusto, l.di,"
                      " l.publisher, substr(l.moeda, 1, 1) as moeda, l.subj1, f.nome as editora,"
                      " s.nome as especialidade, %1 as valor, %2 as qtdisp from %3"
                      " left join cliforn f on f.codigo = l.publisher and f.tipo = 'F'"
                      " left join espec s on s.codigo = l.subj1"
                      " left join moedas md on md.codigo = substr(l.moeda, 1, 1) where 1 = 1")
                      .arg(valor, qtd, fonte);
    // With zerados the branch is tested in the join instead; here it would drop the products that
    // have no stock row.
    if (!zerados)
        sql += QStringLiteral(" and e.filial = :filial");
    if (k.negativo) {
        sql += QStringLiteral(" and (e.disp < 0 or e.exame < 0 or e.consig < 0)) x order by ")
               + c.dialect().caseBlindSortKey(QStringLiteral("nbook"));
    } else {
        if (!zerados)
            sql += dp ? QStringLiteral(" and e.dp <> 0") : QStringLiteral(" and (e.disp <> 0 or e.exame <> 0 or e.consig <> 0)");
        if (!k.editora.isEmpty())
            sql += QStringLiteral(" and l.publisher = :editora");
        if (!k.secao.isEmpty())
            sql += QStringLiteral(" and l.cst = :secao");
        if (!k.espec.isEmpty())
            sql += QStringLiteral(" and (l.subj1 = :espec or l.subj2 = :espec or l.subj3 = :espec)");
        sql += QStringLiteral(") x order by ") + ordemPosicao(k, c.dialect());
    }
    q.close();
    q.setConnection(&c);
    q.setSql(sql);
    const QStringList nomes = q.paramNames();
    // Sets only the parameters present in the final statement, so the calls below need no
    // conditions. The negative listing, for one, has just :filial, even when a publisher was
    // chosen.
    const auto define = [&](const char* nome, const QString& v) {
        if (nomes.contains(QLatin1String(nome), Qt::CaseInsensitive))
            q.setParam(QLatin1String(nome), v);
    };
    define("filial", filial);
    define("editora", k.editora);
    define("secao", k.secao);
    define("espec", k.espec);
    q.open();
}

QString TituloPosicao(const CriteriosPosicao& k, const QString& rotuloFilial, const QString& nomeEditora,
                      const QString& nomeEspec)
{
    // The codes decide which parts appear and the names supply the words, as in "Estoque - LOJA -
    // Editora: EDITORA UM".
    QString t = QStringLiteral("Estoque - ") + rotuloFilial;
    if (!k.editora.isEmpty())
        t += QStringLiteral(" - Editora: ") + nomeEditora;
    if (!k.espec.isEmpty())
        t += QStringLiteral(" - Espec: ") + nomeEspec;
    return t;
}

} // namespace nvx::stock
