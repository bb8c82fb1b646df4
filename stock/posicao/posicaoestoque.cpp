#include "stock/posicao/posicaoestoque.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace nvx::stock {

namespace {

QString ordemPosicao(const CriteriosPosicao& k)
{
    QString o;
    if (k.grupo == 1)
        o = QStringLiteral("editora, ");
    else if (k.grupo == 2)
        o = QStringLiteral("especialidade, ");
    switch (k.ordem) {
    case 1: return o + QStringLiteral("author, title, nbook");
    case 2: return o + QStringLiteral("title, nbook");
    case 3: return o + QStringLiteral("locest, title, nbook");
    default: return o + QStringLiteral("nbook");
    }
}

} // namespace

void AbrePosicaoEstoque(db::Query& q, db::Connection& c, const CriteriosPosicao& k)
{
    const bool dp = !k.negativo && k.deposito();
    const QString filial = k.negativo || dp || k.filial.trimmed().isEmpty() ? k.filialAtual : k.filial.trimmed();
    const bool zerados = !k.negativo && k.zerados && !k.editora.isEmpty();
    const QString preco = k.custo ? QStringLiteral("l.prcusto") : QStringLiteral("l.sellpr");
    const QString valor = QStringLiteral("coalesce(%1, 0) * coalesce(md.valor, 1)").arg(preco);
    const QString qtd = dp ? QStringLiteral("e.dp") : QStringLiteral("e.disp");
    // Every product of the publisher with its row, when any, or the branch's rows.
    const QString fonte = zerados ? QStringLiteral("livros l left join estoque e on e.nbook = l.nbook and e.filial = :filial")
                                  : QStringLiteral("estoque e join livros l on l.nbook = e.nbook");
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
    if (!zerados)
        sql += QStringLiteral(" and e.filial = :filial");
    if (k.negativo) {
        sql += QStringLiteral(" and (e.disp < 0 or e.exame < 0 or e.consig < 0)) x order by nbook");
    } else {
        if (!zerados)
            sql += dp ? QStringLiteral(" and e.dp <> 0") : QStringLiteral(" and (e.disp <> 0 or e.exame <> 0 or e.consig <> 0)");
        if (!k.editora.isEmpty())
            sql += QStringLiteral(" and l.publisher = :editora");
        if (!k.secao.isEmpty())
            sql += QStringLiteral(" and l.cst = :secao");
        if (!k.espec.isEmpty())
            sql += QStringLiteral(" and (l.subj1 = :espec or l.subj2 = :espec or l.subj3 = :espec)");
        sql += QStringLiteral(") x order by ") + ordemPosicao(k);
    }
    q.close();
    q.setConnection(&c);
    q.setSql(sql);
    const QStringList nomes = q.paramNames();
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
    QString t = QStringLiteral("Estoque - ") + rotuloFilial;
    if (!k.editora.isEmpty())
        t += QStringLiteral(" - Editora: ") + nomeEditora;
    if (!k.espec.isEmpty())
        t += QStringLiteral(" - Espec: ") + nomeEspec;
    return t;
}

} // namespace nvx::stock
